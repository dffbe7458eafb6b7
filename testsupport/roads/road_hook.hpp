#pragma once
// The K file the user extension of the roads' growth record writes (roads_hook_k.txt: one line
// "step front point K_I" per front point, each time its step hook runs) read back, and held
// against the SIF table the run wrote for that step. Header-only.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace KelTest {

/// One line of the hook's K file.
struct HookK {
    int step = 0;
    int front = 0;
    int point = 0;
    double k = 0.0;
};

/// The lines of the hook's K file; `error` names the first line that is not four fields
/// (three whole numbers and a number), empty when every line is.
inline std::vector<HookK> ReadHookKFile(const std::filesystem::path& path, std::string& error)
{
    std::vector<HookK> lines;
    error.clear();
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path.string();
        return lines;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        HookK entry;
        std::string k, extra;
        if (!(fields >> entry.step >> entry.front >> entry.point >> k) || (fields >> extra)) {
            error = "line " + std::to_string(number) + ": \"" + line + "\"";
            return lines;
        }
        char* end = nullptr;
        entry.k = std::strtod(k.c_str(), &end);
        if (end == k.c_str() || *end != '\0') {
            error = "line " + std::to_string(number) + ": \"" + line + "\"";
            return lines;
        }
        lines.push_back(entry);
    }
    return lines;
}

/// Half a unit in the last digit a table field is written with ("162.972": 0.0005,
/// "1.5e+02": 5), the most a value written to it may be away from the field's value.
inline double HalfUnitOfLastDigit(const std::string& field)
{
    const std::size_t exponentAt = field.find_first_of("eE");
    const std::string mantissa = field.substr(0, exponentAt);
    const int exponent = exponentAt == std::string::npos ? 0 : std::atoi(field.c_str() + exponentAt + 1);
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    return 0.5 * std::pow(10.0, exponent - decimals);
}

/// Where the hook's lines of `step` part from the SIF table (header NCoord,KI,...: K_I in the
/// second field) written for that step, "" when they agree: the hook saw the table's points
/// in its order (front 0, points 0, 1, ...) and each K_I rounds to the table's field.
inline std::string HookKDifferenceFromSifTable(const std::vector<HookK>& lines, int step,
                                               const std::filesystem::path& table)
{
    std::ifstream in(table);
    std::string row;
    if (!std::getline(in, row) || row.rfind("NCoord,KI,", 0) != 0) return "no SIF table header in " + table.string();
    std::vector<std::string> fields;
    while (std::getline(in, row)) {
        if (row.empty() || row == "\r") continue;
        std::istringstream cells(row);
        std::string cell;
        std::getline(cells, cell, ',');
        if (!std::getline(cells, cell, ',')) return "a row without K_I in " + table.string() + ": " + row;
        fields.push_back(cell);
    }
    std::vector<HookK> seen;
    for (const HookK& line : lines)
        if (line.step == step) seen.push_back(line);
    if (seen.size() != fields.size())
        return "the hook wrote " + std::to_string(seen.size()) + " points of step " + std::to_string(step) +
               ", the table has " + std::to_string(fields.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        std::ostringstream where;
        where.precision(17);
        where << "step " << step << " line " << i << " (front " << seen[i].front << ", point " << seen[i].point
              << ", K_I " << seen[i].k << ") against the table's " << fields[i];
        if (seen[i].front != 0 || seen[i].point != static_cast<int>(i)) return where.str() + ": not in its order";
        const double tabled = std::strtod(fields[i].c_str(), nullptr);
        if (!(std::fabs(seen[i].k - tabled) <= HalfUnitOfLastDigit(fields[i]) * (1.0 + 1e-12)))
            return where.str() + ": not the same K_I";
    }
    return {};
}

/// "" when the hook ran once in each of the steps 0 to `steps` - 1 and in no other: every
/// (step, front, point) appears once, and the steps seen are exactly those.
inline std::string HookStepsDifference(const std::vector<HookK>& lines, int steps)
{
    std::set<std::tuple<int, int, int>> points;
    std::set<int> seen;
    for (const HookK& line : lines) {
        if (!points.insert({line.step, line.front, line.point}).second)
            return "step " + std::to_string(line.step) + ", front " + std::to_string(line.front) + ", point " +
                   std::to_string(line.point) + " written twice";
        seen.insert(line.step);
    }
    std::set<int> expected;
    for (int s = 0; s < steps; ++s) expected.insert(s);
    if (seen != expected) {
        std::string text = "steps seen:";
        for (const int s : seen) text += " " + std::to_string(s);
        return text + "; expected 0 to " + std::to_string(steps - 1);
    }
    return {};
}

}  // namespace KelTest

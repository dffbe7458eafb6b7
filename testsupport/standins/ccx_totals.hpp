#pragma once
// The forces ccx prints for a *NODE PRINT of RF, read from its .dat file, for the job tests that
// hold a solve's support reactions to the applied loads: the total of a TOTALS=ONLY print, and
// the rows of every print of every step. Header only.
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/c_numbers.hpp"

namespace KelTest {

/// The first "total force" block of a ccx .dat: the three components after its heading, in the
/// "C" locale; false when the file holds none.
inline bool ReadCcxTotalForce(const std::filesystem::path& dat, double f[3])
{
    std::ifstream in(dat);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("total force") == std::string::npos) continue;
        while (std::getline(in, line)) {
            std::istringstream row(line);
            std::string a, b, c;
            if (row >> a >> b >> c) {
                f[0] = KTools::AtofC(a);
                f[1] = KTools::AtofC(b);
                f[2] = KTools::AtofC(c);
                return true;
            }
        }
    }
    return false;
}

/// One print of the forces of a node set: its set (as ccx prints it, upper case), the total
/// time of the increment, and its rows node -> (fx, fy, fz); `total` holds the "total force" line
/// of a print with TOTALS (then `hasTotal`).
struct CcxForcePrint {
    std::string set;
    double time = 0.0;
    std::map<int, std::array<double, 3>> rows;
    bool hasTotal = false;
    std::array<double, 3> total{};
};

/// Every "forces (fx,fy,fz) for set S and time T" block and every "total force (fx,fy,fz) for set
/// S and time T" line of a ccx .dat, in the file's order; a total that follows the rows of the
/// same set and time joins their print. Numbers in the "C" locale; empty when the file holds none.
inline std::vector<CcxForcePrint> ReadCcxForcePrints(const std::filesystem::path& dat)
{
    std::vector<CcxForcePrint> prints;
    std::ifstream in(dat);
    std::string line;
    // The set and the time of a heading "... for set S and time T".
    auto heading = [](const std::string& text, std::string& set, double& time) {
        std::istringstream words(text.substr(text.find(" for set ") + 9));
        std::string and_, time_, value;
        if (!(words >> set >> and_ >> time_ >> value) || and_ != "and" || time_ != "time") return false;
        time = KTools::AtofC(value);
        return true;
    };
    bool inRows = false;
    while (std::getline(in, line)) {
        const bool total = line.find("total force (fx,fy,fz) for set ") != std::string::npos;
        const bool rows = !total && line.find("forces (fx,fy,fz) for set ") != std::string::npos;
        if (total || rows) {
            std::string set;
            double time = 0.0;
            if (!heading(line, set, time)) continue;
            if (rows || prints.empty() || prints.back().set != set || prints.back().time != time ||
                prints.back().hasTotal)
                prints.push_back(CcxForcePrint{set, time, {}, false, {}});
            inRows = rows;
            if (total) {
                while (std::getline(in, line)) {
                    std::istringstream row(line);
                    std::string a, b, c;
                    if (row >> a >> b >> c) {
                        prints.back().total = {KTools::AtofC(a), KTools::AtofC(b), KTools::AtofC(c)};
                        prints.back().hasTotal = true;
                        break;
                    }
                }
            }
            continue;
        }
        if (!inRows) continue;
        std::istringstream row(line);
        std::string id, a, b, c, rest;
        if (!(row >> id >> a >> b >> c)) {
            if (!prints.back().rows.empty()) inRows = false;  // the empty line after the rows
            continue;
        }
        if (row >> rest) {
            inRows = false;  // a line of another table
            continue;
        }
        prints.back().rows[KTools::AtoiC(id)] = {KTools::AtofC(a), KTools::AtofC(b), KTools::AtofC(c)};
    }
    return prints;
}

}  // namespace KelTest

#pragma once
// Test-only: the resultant force and moment of the face pressures of an ABAQUS deck, read by a
// line parser of its own (never the system's reader), so that a test can hold a deck the system
// wrote against the load it was given. It reads *NODE, *ELEMENT (C3D4, C3D6, C3D8, C3D10,
// C3D15, C3D20 and their R forms), *ELSET (GENERATE too), *SURFACE of TYPE=ELEMENT and the
// pressures P of *DSLOAD (surface) and *DLOAD (element or element set, label P1 ... P6). Faces
// are taken flat with straight edges (mid-side nodes at the middle), as on plane faces of a
// body: a face's force is -p times its area vector, its moment about the origin that force at
// the face centroid; the outward side is the one away from the element's corner centroid.
// Header-only.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace KelTest {

/// What the pressures of a deck add up to. `faces` are (element, face label) pairs with a load.
struct PressureResultant {
    std::array<double, 3> force{0, 0, 0};
    std::array<double, 3> moment{0, 0, 0};   ///< about the origin
    struct LoadedFace {
        int elem = 0;
        int label = 0;
        double pressure = 0.0;
        std::array<double, 3> centroid{0, 0, 0};
        std::array<double, 3> areaVector{0, 0, 0};   ///< outward
    };
    std::vector<LoadedFace> faces;
    std::string error;   ///< empty when the deck was read
};

namespace abaqus_pressure_detail {

inline std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

inline std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) out.push_back(Trim(f));
    return out;
}

// Corner count of an element type, and the corners of its faces S1, S2, ... (1-based).
struct TypeFaces {
    int corners = 0;
    int nodes = 0;
    std::vector<std::vector<int>> faces;
};

inline bool TypeOf(const std::string& type, TypeFaces& out)
{
    static const std::vector<std::vector<int>> brick = {{1, 2, 3, 4}, {5, 8, 7, 6}, {1, 5, 6, 2},
                                                        {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1}};
    static const std::vector<std::vector<int>> tet = {{1, 2, 3}, {1, 4, 2}, {2, 4, 3}, {3, 4, 1}};
    static const std::vector<std::vector<int>> wedge = {{1, 2, 3}, {4, 6, 5}, {1, 4, 5, 2}, {2, 5, 6, 3}, {3, 6, 4, 1}};
    std::string t = Upper(type);
    if (!t.empty() && t.back() == 'R') t.pop_back();
    if (t == "C3D8") out = {8, 8, brick};
    else if (t == "C3D20") out = {8, 20, brick};
    else if (t == "C3D4") out = {4, 4, tet};
    else if (t == "C3D10") out = {4, 10, tet};
    else if (t == "C3D6") out = {6, 6, wedge};
    else if (t == "C3D15") out = {6, 15, wedge};
    else return false;
    return true;
}

inline std::array<double, 3> Sub(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline std::array<double, 3> Cross(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace abaqus_pressure_detail

/// Adds the pressure p on the flat face of the given corners (in a cycle) to the result: its
/// outward side away from elemCentre.
inline void AddFacePressure(PressureResultant& result, const std::vector<std::array<double, 3>>& corners,
                            const std::array<double, 3>& elemCentre, double p, int elem, int label)
{
    namespace d = abaqus_pressure_detail;
    std::array<double, 3> area{0, 0, 0};
    std::array<double, 3> firstMoment{0, 0, 0};   // sum of centroid x area vector parts
    std::array<double, 3> centroid{0, 0, 0};
    double size = 0.0;
    for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
        std::array<double, 3> a = d::Cross(d::Sub(corners[k], corners[0]), d::Sub(corners[k + 1], corners[0]));
        for (double& v : a) v *= 0.5;
        const double len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        std::array<double, 3> c{};
        for (int i = 0; i < 3; ++i) c[i] = (corners[0][i] + corners[k][i] + corners[k + 1][i]) / 3.0;
        const std::array<double, 3> m = d::Cross(c, a);
        for (int i = 0; i < 3; ++i) {
            area[i] += a[i];
            firstMoment[i] += m[i];
            centroid[i] += c[i] * len;
        }
        size += len;
    }
    for (double& v : centroid) v /= size > 0.0 ? size : 1.0;
    const std::array<double, 3> out = d::Sub(centroid, elemCentre);
    if (out[0] * area[0] + out[1] * area[1] + out[2] * area[2] < 0.0) {
        for (double& v : area) v = -v;
        for (double& v : firstMoment) v = -v;
    }
    for (int i = 0; i < 3; ++i) {
        result.force[i] -= p * area[i];
        result.moment[i] -= p * firstMoment[i];
    }
    result.faces.push_back({elem, label, p, centroid, area});
}

/// Reads the deck at `path` and adds up its pressures.
inline PressureResultant AbaqusPressureResultant(const std::string& path)
{
    namespace d = abaqus_pressure_detail;
    PressureResultant result;
    std::ifstream in(path);
    if (!in) {
        result.error = "cannot read " + path;
        return result;
    }
    struct Elem {
        std::string type;
        std::vector<int> nodes;
        int wanted = 0;
    };
    std::map<int, std::array<double, 3>> nodes;
    std::map<int, Elem> elems;
    std::map<std::string, std::vector<int>> elsets;
    std::map<std::string, std::vector<std::pair<int, int>>> surfaces;
    std::vector<std::pair<std::pair<int, int>, double>> loads;
    std::string keyword;
    std::map<std::string, std::string> params;
    int open = 0;   // the element whose node list goes on on the next line
    const auto elemsOf = [&](const std::string& field) {
        if (!field.empty() && std::isdigit(static_cast<unsigned char>(field[0]))) return std::vector<int>{std::stoi(field)};
        return elsets[d::Upper(field)];
    };
    std::string raw;
    while (std::getline(in, raw)) {
        const std::string line = d::Trim(raw);
        if (line.empty() || line.rfind("**", 0) == 0) continue;
        if (line[0] == '*') {
            const std::vector<std::string> f = d::Fields(line);
            keyword = d::Upper(f[0]);
            params.clear();
            for (std::size_t i = 1; i < f.size(); ++i) {
                const auto eq = f[i].find('=');
                if (eq == std::string::npos) params[d::Upper(f[i])] = "";
                else params[d::Upper(d::Trim(f[i].substr(0, eq)))] = d::Trim(f[i].substr(eq + 1));
            }
            open = 0;
            continue;
        }
        std::vector<std::string> f = d::Fields(line);
        while (!f.empty() && f.back().empty()) f.pop_back();
        if (f.empty()) continue;
        if (keyword == "*NODE") {
            if (f.size() < 4) continue;
            nodes[std::stoi(f[0])] = {std::stod(f[1]), std::stod(f[2]), std::stod(f[3])};
        } else if (keyword == "*ELEMENT") {
            std::size_t start = 0;
            if (open == 0) {
                d::TypeFaces type;
                if (!d::TypeOf(params["TYPE"], type)) {
                    result.error = "element type " + params["TYPE"] + " not read";
                    return result;
                }
                open = std::stoi(f[0]);
                elems[open] = Elem{params["TYPE"], {}, type.nodes};
                if (params.count("ELSET")) elsets[d::Upper(params["ELSET"])].push_back(open);
                start = 1;
            }
            Elem& e = elems[open];
            for (std::size_t i = start; i < f.size(); ++i) e.nodes.push_back(std::stoi(f[i]));
            if (static_cast<int>(e.nodes.size()) >= e.wanted) open = 0;
        } else if (keyword == "*ELSET") {
            std::vector<int>& set = elsets[d::Upper(params["ELSET"])];
            if (params.count("GENERATE")) {
                const int step = f.size() > 2 ? std::stoi(f[2]) : 1;
                for (int id = std::stoi(f[0]); id <= std::stoi(f[1]); id += step) set.push_back(id);
            } else {
                for (const std::string& field : f) {
                    const std::vector<int> ids = elemsOf(field);
                    set.insert(set.end(), ids.begin(), ids.end());
                }
            }
        } else if (keyword == "*SURFACE") {
            if (f.size() < 2) continue;
            const int label = std::stoi(d::Upper(f[1]).substr(1));
            for (const int id : elemsOf(f[0])) surfaces[d::Upper(params["NAME"])].push_back({id, label});
        } else if (keyword == "*DSLOAD" || keyword == "*DLOAD") {
            if (f.size() < 3) continue;
            const std::string label = d::Upper(f[1]);
            if (label.empty() || label[0] != 'P') {
                result.error = "load label " + label + " not read";
                return result;
            }
            const double p = std::stod(f[2]);
            if (keyword == "*DSLOAD") {
                for (const auto& face : surfaces[d::Upper(f[0])]) loads.push_back({face, p});
            } else {
                for (const int id : elemsOf(f[0])) loads.push_back({{id, std::stoi(label.substr(1))}, p});
            }
        }
    }
    for (const auto& [face, p] : loads) {
        const auto e = elems.find(face.first);
        d::TypeFaces type;
        if (e == elems.end() || !d::TypeOf(e->second.type, type) || face.second < 1 ||
            face.second > static_cast<int>(type.faces.size())) {
            result.error = "pressure on a face that is not there: element " + std::to_string(face.first);
            return result;
        }
        std::array<double, 3> elemCentre{0, 0, 0};
        for (int k = 0; k < type.corners; ++k)
            for (int i = 0; i < 3; ++i) elemCentre[i] += nodes[e->second.nodes[k]][i] / type.corners;
        std::vector<std::array<double, 3>> corners;
        for (const int k : type.faces[face.second - 1]) corners.push_back(nodes[e->second.nodes[k - 1]]);
        AddFacePressure(result, corners, elemCentre, p, face.first, face.second);
    }
    return result;
}

}  // namespace KelTest

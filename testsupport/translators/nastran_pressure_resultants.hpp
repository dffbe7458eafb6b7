#pragma once
// Test-only: the resultant force and moment of the PLOAD4 face pressures of a NASTRAN bulk deck,
// read by a line parser of its own (never the system's reader). It reads GRID, CHEXA, CPENTA and
// CTETRA in small and large fields (continuations by a blank, '+' or '*' start) and PLOAD4 on
// solids: the face of a CHEXA or CPENTA quadrilateral holds G1 and G3 as opposite corners, a
// CPENTA triangle holds G1 (G3 blank), the face of a CTETRA is the three corners other than G4;
// one pressure per face (P1; P2 to P4 blank or equal), positive into the face. Faces are taken
// flat as in abaqus_pressure_resultants.hpp, the results in its PressureResultant (the labels are
// 0). Header-only.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "testsupport/translators/abaqus_pressure_resultants.hpp"

namespace KelTest {

namespace nastran_pressure_detail {

inline std::string Field(const std::string& line, std::size_t start, std::size_t width)
{
    return start < line.size() ? abaqus_pressure_detail::Trim(line.substr(start, width)) : std::string();
}

// The fields after the name of one line, by its own width (large after a '*').
inline std::vector<std::string> LineFields(const std::string& line, bool large)
{
    std::vector<std::string> out;
    if (large)
        for (int i = 0; i < 4; ++i) out.push_back(Field(line, 8 + 16 * i, 16));
    else
        for (int i = 0; i < 8; ++i) out.push_back(Field(line, 8 + 8 * i, 8));
    return out;
}

inline double Real(std::string text)
{
    // NASTRAN's 1.5-3 form: an exponent without its E.
    for (std::size_t i = 1; i < text.size(); ++i)
        if ((text[i] == '-' || text[i] == '+') && text[i - 1] != 'E' && text[i - 1] != 'e') {
            text.insert(i, "E");
            break;
        }
    return std::stod(text);
}

}  // namespace nastran_pressure_detail

/// Reads the deck at `path` and adds up its PLOAD4 pressures.
inline PressureResultant NastranPressureResultant(const std::string& path)
{
    namespace a = abaqus_pressure_detail;
    namespace d = nastran_pressure_detail;
    PressureResultant result;
    std::ifstream in(path);
    if (!in) {
        result.error = "cannot read " + path;
        return result;
    }
    // Cards: name and fields, continuations joined.
    std::vector<std::pair<std::string, std::vector<std::string>>> cards;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '$') continue;
        const char first = line[0];
        if (first == ' ' || first == '+' || first == '*') {
            if (cards.empty()) continue;
            const std::vector<std::string> more = d::LineFields(line, first == '*');
            cards.back().second.insert(cards.back().second.end(), more.begin(), more.end());
            continue;
        }
        std::string name = a::Upper(a::Trim(line.substr(0, std::min<std::size_t>(8, line.size()))));
        const bool large = !name.empty() && name.back() == '*';
        if (large) name.pop_back();
        cards.push_back({name, d::LineFields(line, large)});
    }
    std::map<int, std::array<double, 3>> grids;
    struct Elem {
        int corners = 0;
        std::vector<int> nodes;
    };
    std::map<int, Elem> elems;
    struct Load {
        int elem;
        double p;
        int g1, g3;
    };
    std::vector<Load> loads;
    const auto integer = [](const std::string& s) { return s.empty() ? 0 : std::stoi(s); };
    for (const auto& [name, f] : cards) {
        if (name == "GRID" && f.size() >= 5) {
            grids[integer(f[0])] = {d::Real(f[2]), d::Real(f[3]), d::Real(f[4])};
        } else if ((name == "CHEXA" || name == "CPENTA" || name == "CTETRA") && f.size() >= 6) {
            Elem e;
            e.corners = name == "CHEXA" ? 8 : name == "CPENTA" ? 6 : 4;
            for (std::size_t i = 2; i < f.size(); ++i)
                if (!f[i].empty()) e.nodes.push_back(integer(f[i]));
            elems[integer(f[0])] = e;
        } else if (name == "PLOAD4" && f.size() >= 8) {
            const double p = d::Real(f[2]);
            for (int i = 3; i <= 5; ++i)
                if (!f[i].empty() && std::fabs(d::Real(f[i]) - p) > 1e-12 * std::fabs(p)) {
                    result.error = "PLOAD4 with corner values not read";
                    return result;
                }
            loads.push_back({integer(f[1]), p, integer(f[6]), integer(f[7])});
        }
    }
    static const std::vector<std::vector<int>> hexFaces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    static const std::vector<std::vector<int>> pentaFaces = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
    for (const Load& load : loads) {
        const auto e = elems.find(load.elem);
        if (e == elems.end() || static_cast<int>(e->second.nodes.size()) < e->second.corners) {
            result.error = "PLOAD4 on element " + std::to_string(load.elem) + " that is not read";
            return result;
        }
        const std::vector<int>& n = e->second.nodes;
        std::vector<int> face;
        if (e->second.corners == 4) {
            for (int k = 0; k < 4; ++k)
                if (n[k] != load.g3) face.push_back(n[k]);
        } else {
            const auto& table = e->second.corners == 8 ? hexFaces : pentaFaces;
            for (const auto& row : table) {
                bool g1 = false, g3 = false;
                for (const int k : row) {
                    g1 = g1 || n[k] == load.g1;
                    g3 = g3 || n[k] == load.g3;
                }
                const bool triangle = row.size() == 3;
                if (g1 && ((load.g3 == 0 && triangle) || (load.g3 != 0 && g3 && !triangle))) {
                    // G1 and G3 opposite on a quadrilateral: not neighbours in the cycle.
                    if (!triangle) {
                        int i1 = 0, i3 = 0;
                        for (int k = 0; k < 4; ++k) {
                            if (n[row[k]] == load.g1) i1 = k;
                            if (n[row[k]] == load.g3) i3 = k;
                        }
                        if ((i1 - i3 + 4) % 4 != 2) continue;
                    }
                    for (const int k : row) face.push_back(n[k]);
                    break;
                }
            }
        }
        if (face.size() < 3) {
            result.error = "PLOAD4 names no face of element " + std::to_string(load.elem);
            return result;
        }
        std::array<double, 3> elemCentre{0, 0, 0};
        for (int k = 0; k < e->second.corners; ++k)
            for (int i = 0; i < 3; ++i) elemCentre[i] += grids[n[k]][i] / e->second.corners;
        std::vector<std::array<double, 3>> corners;
        for (const int id : face) corners.push_back(grids[id]);
        AddFacePressure(result, corners, elemCentre, load.p, load.elem, 0);
    }
    return result;
}

}  // namespace KelTest

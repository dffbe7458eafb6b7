#pragma once
// Test-only: a small reader of the ABAQUS decks the system writes, independent of its
// translators, for road tests that check a cracked deck: nodes, solid elements (C3D4, C3D10,
// C3D15, C3D20), element sets, element surfaces and the distributed-load lines; element faces by
// the ABAQUS face tables and their area and vector area by the faces' own shape functions.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ktools/base/vec.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/translators/deck_text.hpp"

namespace KelTest::WrittenDeck {

using KTools::Vec3D;

/// The value of `key` in a keyword line ("" when absent), upper case.
inline std::string Param(const std::string& keyword, const std::string& key)
{
    std::string squeezed;
    for (const char c : DeckText::Upper(keyword))
        if (c != ' ') squeezed += c;
    const size_t at = squeezed.find("," + key + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 2;
    return squeezed.substr(from, squeezed.find(',', from) - from);
}

struct Deck {
    std::map<int, Vec3D> nodes;
    std::map<int, std::pair<std::string, std::vector<int>>> elems;   // id: (type, nodes)
    std::map<std::string, std::vector<int>> elsets;
    std::map<std::string, std::vector<std::pair<std::string, int>>> surfaces;   // name: (elset or id, face)
    std::vector<std::string> loadLines;                                         // *DSLOAD and *DLOAD data
};

inline Deck Read(const std::filesystem::path& path)
{
    using DeckText::SplitCommas;
    using DeckText::Upper;
    Deck deck;
    std::istringstream in(ReadWholeFile(path));
    std::string line, keyword, name, type;
    bool generate = false;
    std::vector<int> pending;
    const std::map<std::string, size_t> counts = {{"C3D4", 5}, {"C3D10", 11}, {"C3D20", 21}, {"C3D15", 16}};
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("**", 0) == 0 || line.empty()) continue;
        if (line[0] == '*') {
            keyword = Upper(SplitCommas(line)[0]);
            type = Param(line, "TYPE");
            name = keyword == "*ELSET" ? Param(line, "ELSET") : Param(line, "NAME");
            generate = Upper(line).find("GENERATE") != std::string::npos;
            pending.clear();
            continue;
        }
        const std::vector<std::string> f = SplitCommas(line);
        if (keyword == "*NODE") {
            deck.nodes[std::stoi(f[0])] = Vec3D(std::stod(f[1]), std::stod(f[2]), std::stod(f[3]));
        } else if (keyword == "*ELEMENT") {
            for (const std::string& v : f)
                if (!v.empty()) pending.push_back(std::stoi(v));
            if (counts.count(type) > 0 && pending.size() >= counts.at(type)) {
                deck.elems[pending[0]] = {type, std::vector<int>(pending.begin() + 1, pending.end())};
                pending.clear();
            }
        } else if (keyword == "*ELSET") {
            if (generate) {
                for (int e = std::stoi(f[0]); e <= std::stoi(f[1]); e += f.size() > 2 && !f[2].empty() ? std::stoi(f[2]) : 1)
                    deck.elsets[name].push_back(e);
            } else {
                // An element id, or the name of an element set written before (its elements).
                for (const std::string& v : f) {
                    if (v.empty()) continue;
                    if (std::isdigit(static_cast<unsigned char>(v[0])) == 0) {
                        const std::vector<int> named = deck.elsets[Upper(v)];
                        deck.elsets[name].insert(deck.elsets[name].end(), named.begin(), named.end());
                    } else {
                        deck.elsets[name].push_back(std::stoi(v));
                    }
                }
            }
        } else if (keyword == "*SURFACE") {
            if (type != "NODE") deck.surfaces[name].emplace_back(Upper(f[0]), std::stoi(Upper(f[1]).substr(1)));
        } else if (keyword == "*DSLOAD" || keyword == "*DLOAD") {
            deck.loadLines.push_back(Upper(line));
        }
    }
    return deck;
}

/// The number of faces of an element type.
inline int FaceCount(const std::string& type) { return type == "C3D20" ? 6 : type == "C3D15" ? 5 : 4; }

/// The nodes of face k (from 1) in the face's own order: corners, then mid-sides (edge i from
/// corner i to the next); its normal by the corners' turn points out of the element.
inline std::vector<int> FaceNodes(const std::string& type, const std::vector<int>& nodes, int k)
{
    static const std::map<std::string, std::vector<std::vector<int>>> tables = {
        {"C3D4", {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}}},
        {"C3D10", {{0, 1, 2, 4, 5, 6}, {0, 3, 1, 7, 8, 4}, {1, 3, 2, 8, 9, 5}, {2, 3, 0, 9, 7, 6}}},
        {"C3D20",
         {{0, 1, 2, 3, 8, 9, 10, 11}, {4, 7, 6, 5, 15, 14, 13, 12}, {0, 4, 5, 1, 16, 12, 17, 8},
          {1, 5, 6, 2, 17, 13, 18, 9}, {2, 6, 7, 3, 18, 14, 19, 10}, {3, 7, 4, 0, 19, 15, 16, 11}}},
        {"C3D15",
         {{0, 1, 2, 6, 7, 8}, {3, 5, 4, 11, 10, 9}, {0, 3, 4, 1, 12, 9, 13, 6}, {1, 4, 5, 2, 13, 10, 14, 7},
          {2, 5, 3, 0, 14, 11, 12, 8}}},
    };
    std::vector<int> out;
    for (const int c : tables.at(type).at(static_cast<size_t>(k - 1))) out.push_back(nodes[static_cast<size_t>(c)]);
    return out;
}

/// The corners of face k (from 1), sorted: the face's key.
inline std::vector<int> FaceCorners(const std::string& type, const std::vector<int>& nodes, int k)
{
    std::vector<int> out = FaceNodes(type, nodes, k);
    const bool quadrilateral = out.size() == 4 || out.size() == 8;
    out.resize(quadrilateral ? 4 : 3);
    std::sort(out.begin(), out.end());
    return out;
}

/// The point of a face (3 or 6 nodes: a triangle, (u, v) its area coordinates of corners 2 and
/// 3; 4 or 8: a quadrilateral, (u, v) in [-1, 1]^2) by its own shape functions.
inline Vec3D FacePoint(const std::vector<Vec3D>& x, double u, double v)
{
    std::vector<double> n;
    if (x.size() == 3) {
        n = {1.0 - u - v, u, v};
    } else if (x.size() == 6) {
        const double l = 1.0 - u - v;
        n = {l * (2 * l - 1), u * (2 * u - 1), v * (2 * v - 1), 4 * l * u, 4 * u * v, 4 * v * l};
    } else {
        const double cu[4] = {-1, 1, 1, -1}, cv[4] = {-1, -1, 1, 1};
        n.assign(x.size(), 0.0);
        for (int i = 0; i < 4; ++i) {
            const double bilinear = 0.25 * (1 + cu[i] * u) * (1 + cv[i] * v);
            n[static_cast<size_t>(i)] = x.size() == 4 ? bilinear : bilinear * (cu[i] * u + cv[i] * v - 1);
        }
        if (x.size() == 8) {
            n[4] = 0.5 * (1 - u * u) * (1 - v);
            n[5] = 0.5 * (1 + u) * (1 - v * v);
            n[6] = 0.5 * (1 - u * u) * (1 + v);
            n[7] = 0.5 * (1 - u) * (1 - v * v);
        }
    }
    Vec3D p;
    for (size_t i = 0; i < x.size(); ++i) p += x[i] * n[i];
    return p;
}

/// du x dv of the face's shape at each of 3 x 3 Gauss points of its natural domain (a
/// triangle's as collapsed points of the square), with the point's weight: `take(dA, weight)`.
/// The shapes are at most quadratic: central differences give their derivatives exactly.
template <typename Take>
void ForFaceGaussPoints(const std::vector<Vec3D>& x, Take take)
{
    const bool triangle = x.size() == 3 || x.size() == 6;
    const double g[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
    const double w[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    const double h = 1e-3;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double u = g[i], v = g[j], weight = w[i] * w[j];
            if (triangle) {   // the square onto the triangle
                const double a = 0.5 * (g[i] + 1), b = 0.5 * (g[j] + 1);
                u = a;
                v = b * (1 - a);
                weight *= 0.25 * (1 - a);
            }
            const Vec3D du = (FacePoint(x, u + h, v) - FacePoint(x, u - h, v)) * (0.5 / h);
            const Vec3D dv = (FacePoint(x, u, v + h) - FacePoint(x, u, v - h)) * (0.5 / h);
            take(du.Cross(dv), weight);
        }
}

/// The area of a face by its own shape.
inline double FaceArea(const std::vector<Vec3D>& x)
{
    double area = 0.0;
    ForFaceGaussPoints(x, [&](const Vec3D& dA, double weight) { area += weight * dA.Length(); });
    return area;
}

/// The vector area of a face (the integral of its normal over it), the normal by the nodes' turn.
inline Vec3D FaceVectorArea(const std::vector<Vec3D>& x)
{
    Vec3D sum;
    ForFaceGaussPoints(x, [&](const Vec3D& dA, double weight) { sum += dA * weight; });
    return sum;
}

/// The faces of the deck that no other element shares, each by its sorted corners, with the
/// face's nodes in its own order.
inline std::map<std::vector<int>, std::vector<int>> ExteriorFaces(const Deck& deck)
{
    std::map<std::vector<int>, int> count;
    std::map<std::vector<int>, std::vector<int>> nodesOf;
    for (const auto& [id, elem] : deck.elems)
        for (int k = 1; k <= FaceCount(elem.first); ++k) {
            const std::vector<int> corners = FaceCorners(elem.first, elem.second, k);
            ++count[corners];
            nodesOf[corners] = FaceNodes(elem.first, elem.second, k);
        }
    std::map<std::vector<int>, std::vector<int>> out;
    for (const auto& [corners, n] : count)
        if (n == 1) out.emplace(corners, nodesOf[corners]);
    return out;
}

/// The faces of an element surface, by their sorted corners, with the face's nodes in its own
/// order (its normal out of the element); empty when the deck has no such surface.
inline std::map<std::vector<int>, std::vector<int>> SurfaceFaceNodes(const Deck& deck, const std::string& surface)
{
    std::map<std::vector<int>, std::vector<int>> out;
    const auto found = deck.surfaces.find(surface);
    if (found == deck.surfaces.end()) return out;
    for (const auto& [target, k] : found->second) {
        std::vector<int> elems;
        if (deck.elsets.count(target) > 0) elems = deck.elsets.at(target);
        else elems.push_back(std::stoi(target));
        for (const int e : elems) {
            const auto& elem = deck.elems.at(e);
            out.emplace(FaceCorners(elem.first, elem.second, k), FaceNodes(elem.first, elem.second, k));
        }
    }
    return out;
}

/// The faces of an element surface, by their sorted corners.
inline std::set<std::vector<int>> SurfaceFaces(const Deck& deck, const std::string& surface)
{
    std::set<std::vector<int>> out;
    for (const auto& [corners, nodes] : SurfaceFaceNodes(deck, surface)) out.insert(corners);
    return out;
}

/// The positions of a face's nodes.
inline std::vector<Vec3D> Positions(const Deck& deck, const std::vector<int>& nodes)
{
    std::vector<Vec3D> x;
    for (const int n : nodes) x.push_back(deck.nodes.at(n));
    return x;
}

}  // namespace KelTest::WrittenDeck

#pragma once
// The Jacobian determinant of every solid element of an ABAQUS deck, read from the deck's own
// lines and worked out with shape functions written here in the deck's node order (not the
// system's element classes), at the integration points the analysis code uses and at the nodes:
// an independent judge of whether a written model is folded. Derivatives by central differences
// of the shape functions. Test-only; header-only.
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace KelTest {

/// An element the judge found wanting, or could not judge (`type` names what it could not).
struct DeckFold {
    int id = 0;
    std::string type;
    std::string where;  ///< "integration point k", "node k" (1-based) or why it was not judged
    double jacobian = 0.0;
    std::array<double, 3> centroid{0.0, 0.0, 0.0};  ///< the mean of its nodes
};

/// What the deck holds, and what was wrong with it.
struct DeckJacobians {
    int elements = 0;  ///< solid elements judged
    std::map<std::string, int> types;
    std::vector<DeckFold> folds;
};

namespace DeckJacobianDetail {

using Point = std::array<double, 3>;

inline std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) {
        const size_t a = f.find_first_not_of(" \t\r");
        out.push_back(a == std::string::npos ? std::string() : f.substr(a, f.find_last_not_of(" \t\r") - a + 1));
    }
    return out;
}

// Shape functions in the deck's node order; false for a type it does not know.
inline bool Shape(const std::string& type, const Point& p, std::vector<double>& N)
{
    const double r = p[0], s = p[1], t = p[2];
    if (type == "C3D20" || type == "C3D20R") {
        // Corners 1-8 at (-+1, -+1, -+1) in the deck's order, then the mid-sides of the bottom
        // edges, the top edges and the vertical edges.
        static const double c[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                       {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        static const double m[12][3] = {{0, -1, -1}, {1, 0, -1}, {0, 1, -1}, {-1, 0, -1}, {0, -1, 1}, {1, 0, 1},
                                        {0, 1, 1},   {-1, 0, 1}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0},  {-1, 1, 0}};
        N.assign(20, 0.0);
        for (int i = 0; i < 8; ++i)
            N[i] = (1 + r * c[i][0]) * (1 + s * c[i][1]) * (1 + t * c[i][2]) * (r * c[i][0] + s * c[i][1] + t * c[i][2] - 2) / 8;
        for (int i = 0; i < 12; ++i) {
            const double* q = m[i];
            const double a = q[0] == 0 ? 1 - r * r : 1 + r * q[0];
            const double b = q[1] == 0 ? 1 - s * s : 1 + s * q[1];
            const double d = q[2] == 0 ? 1 - t * t : 1 + t * q[2];
            N[8 + i] = a * b * d / 4;
        }
        return true;
    }
    if (type == "C3D15") {
        // Triangle (L1, L2, L3) = (1 - r - s, r, s), t from -1 (nodes 1-3) to 1 (nodes 4-6).
        const double L[3] = {1 - r - s, r, s};
        const int edge[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        N.assign(15, 0.0);
        for (int i = 0; i < 3; ++i) {
            N[i] = 0.5 * L[i] * ((2 * L[i] - 1) * (1 - t) - (1 - t * t));
            N[3 + i] = 0.5 * L[i] * ((2 * L[i] - 1) * (1 + t) - (1 - t * t));
            N[6 + i] = 2 * L[edge[i][0]] * L[edge[i][1]] * (1 - t);
            N[9 + i] = 2 * L[edge[i][0]] * L[edge[i][1]] * (1 + t);
            N[12 + i] = L[i] * (1 - t * t);
        }
        return true;
    }
    if (type == "C3D10") {
        const double L[4] = {1 - r - s - t, r, s, t};
        const int edge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
        N.assign(10, 0.0);
        for (int i = 0; i < 4; ++i) N[i] = L[i] * (2 * L[i] - 1);
        for (int i = 0; i < 6; ++i) N[4 + i] = 4 * L[edge[i][0]] * L[edge[i][1]];
        return true;
    }
    if (type == "C3D8" || type == "C3D8R" || type == "C3D8I") {
        static const double c[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                       {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        N.assign(8, 0.0);
        for (int i = 0; i < 8; ++i) N[i] = (1 + r * c[i][0]) * (1 + s * c[i][1]) * (1 + t * c[i][2]) / 8;
        return true;
    }
    if (type == "C3D6") {
        const double L[3] = {1 - r - s, r, s};
        N.assign(6, 0.0);
        for (int i = 0; i < 3; ++i) {
            N[i] = L[i] * (1 - t) / 2;
            N[3 + i] = L[i] * (1 + t) / 2;
        }
        return true;
    }
    if (type == "C3D4") {
        N = {1 - r - s - t, r, s, t};
        return true;
    }
    return false;
}

// The analysis code's integration points of the type, then the natural points of its nodes.
inline void Points(const std::string& type, std::vector<Point>& gauss, std::vector<Point>& nodes)
{
    gauss.clear();
    nodes.clear();
    const bool brick = type.rfind("C3D20", 0) == 0 || type.rfind("C3D8", 0) == 0;
    if (brick) {
        const bool reduced = type == "C3D20R" || type == "C3D8R";
        const std::vector<double> g = reduced ? std::vector<double>{-1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}
                                              : (type.rfind("C3D20", 0) == 0
                                                     ? std::vector<double>{-std::sqrt(0.6), 0.0, std::sqrt(0.6)}
                                                     : std::vector<double>{-1 / std::sqrt(3.0), 1 / std::sqrt(3.0)});
        for (const double a : g)
            for (const double b : g)
                for (const double c : g) gauss.push_back({a, b, c});
        const double c[20][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
                                 {-1, 1, 1},   {0, -1, -1}, {1, 0, -1}, {0, 1, -1},  {-1, 0, -1}, {0, -1, 1}, {1, 0, 1},
                                 {0, 1, 1},    {-1, 0, 1},  {-1, -1, 0}, {1, -1, 0}, {1, 1, 0},   {-1, 1, 0}};
        const int n = type.rfind("C3D20", 0) == 0 ? 20 : 8;
        for (int i = 0; i < n; ++i) nodes.push_back({c[i][0], c[i][1], c[i][2]});
        return;
    }
    if (type == "C3D15" || type == "C3D6") {
        const double g[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
        const double tri[3][2] = {{1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}};
        for (const double t : g)
            for (const auto& q : tri) gauss.push_back({q[0], q[1], t});
        const double c[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
        for (const double t : {-1.0, 1.0})
            for (int i = 0; i < 3; ++i) nodes.push_back({c[i][0], c[i][1], t});
        if (type == "C3D15") {
            for (const double t : {-1.0, 1.0})
                for (int i = 3; i < 6; ++i) nodes.push_back({c[i][0], c[i][1], t});
            for (int i = 0; i < 3; ++i) nodes.push_back({c[i][0], c[i][1], 0.0});
        }
        return;
    }
    // Tetrahedra: the 4 point rule.
    const double a = 0.5854101966249685, b = 0.1381966011250105;
    gauss = {{b, b, b}, {a, b, b}, {b, a, b}, {b, b, a}};
    nodes = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (type == "C3D10")
        for (const Point& p : std::vector<Point>{{0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}, {0, 0, 0.5}, {0.5, 0, 0.5}, {0, 0.5, 0.5}})
            nodes.push_back(p);
}

inline double Det(const std::string& type, const std::vector<Point>& x, const Point& p)
{
    constexpr double h = 1e-6;
    double J[3][3];
    std::vector<double> plus, minus;
    for (int c = 0; c < 3; ++c) {
        Point a = p, b = p;
        a[c] += h;
        b[c] -= h;
        Shape(type, a, plus);
        Shape(type, b, minus);
        for (int r = 0; r < 3; ++r) {
            double d = 0;
            for (size_t i = 0; i < x.size(); ++i) d += (plus[i] - minus[i]) / (2 * h) * x[i][r];
            J[r][c] = d;
        }
    }
    return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
}

}  // namespace DeckJacobianDetail

/// Judges every solid element of the deck `path` (one flat file: *NODE and *ELEMENT blocks).
/// An element must have a positive determinant at every integration point; at a node it may be
/// zero (to 1e-6 of its largest integration-point value, never less) only at a node of
/// `frontNodes` or one repeated within the element (a collapsed element), elsewhere positive. An
/// element of a solid type the judge does not know is reported as a fold it could not judge.
inline DeckJacobians JudgeDeckJacobians(const std::string& path, const std::set<int>& frontNodes)
{
    using namespace DeckJacobianDetail;
    DeckJacobians out;
    std::ifstream in(path, std::ios::binary);
    std::map<int, Point> nodes;
    std::vector<std::pair<std::string, std::vector<int>>> elems;
    std::string line, mode, type;
    std::vector<int> pending;
    size_t expected = 0;
    std::vector<double> N;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("**", 0) == 0) continue;
        if (!line.empty() && line[0] == '*') {
            const std::vector<std::string> f = Fields(Upper(line));
            mode = f[0];
            type.clear();
            for (const std::string& k : f)
                if (k.rfind("TYPE=", 0) == 0) type = k.substr(5);
            if (mode == "*ELEMENT") {
                expected = Shape(type, {0.25, 0.25, 0.25}, N) ? N.size() : 0;
                if (expected == 0 && type.rfind("C3D", 0) == 0) out.folds.push_back({0, type, "a type the judge does not know", 0});
            }
            pending.clear();
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        if (mode == "*NODE" && f.size() >= 4) {
            nodes[std::stoi(f[0])] = {std::stod(f[1]), std::stod(f[2]), std::stod(f[3])};
        } else if (mode == "*ELEMENT" && expected > 0) {
            for (const std::string& v : f)
                if (!v.empty()) pending.push_back(std::stoi(v));
            if (pending.size() >= expected + 1) {
                elems.emplace_back(type, pending);
                pending.clear();
            }
        }
    }
    for (const auto& [elemType, ids] : elems) {
        std::vector<Point> x;
        for (size_t i = 1; i < ids.size(); ++i) x.push_back(nodes[ids[i]]);
        ++out.elements;
        ++out.types[elemType];
        Point centroid{0.0, 0.0, 0.0};
        for (const Point& p : x)
            for (int c = 0; c < 3; ++c) centroid[c] += p[c] / x.size();
        std::vector<Point> gauss, natural;
        Points(elemType, gauss, natural);
        double scale = 0.0;
        bool folded = false;
        for (size_t k = 0; k < gauss.size() && !folded; ++k) {
            const double d = Det(elemType, x, gauss[k]);
            scale = std::max(scale, d);
            if (!(d > 0.0)) {
                out.folds.push_back({ids[0], elemType, "integration point " + std::to_string(k + 1), d, centroid});
                folded = true;
            }
        }
        for (size_t k = 0; k < natural.size() && !folded; ++k) {
            const double d = Det(elemType, x, natural[k]);
            if (d > 0.0) continue;
            bool singular = frontNodes.count(ids[k + 1]) > 0;
            for (size_t j = 1; j < ids.size() && !singular; ++j)
                singular = j != k + 1 && ids[j] == ids[k + 1];
            if (!singular || d < -1e-6 * scale) {
                out.folds.push_back({ids[0], elemType, "node " + std::to_string(k + 1), d, centroid});
                folded = true;
            }
        }
    }
    return out;
}

}  // namespace KelTest

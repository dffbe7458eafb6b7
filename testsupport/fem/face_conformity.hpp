#pragma once
// Conformity of a solid mesh by counting its element faces: every face, with all its corner and
// mid-side nodes, must be matched by exactly one face of another element with the same node set,
// or lie on the body's outer surface, or be a crack face. A brick or wedge face that meets two
// triangles (split along a diagonal) has no partner with its node set and counts as unmatched,
// as does a triangle of six nodes against a quadrilateral of eight. A crack face is told by the
// geometry alone: a face held by one element whose nodes coincide, point for point, with those
// of another face held by one element (the two sides of a cut, each its own nodes). Faces that
// collapse to fewer than three distinct nodes (the front edge of a collapsed brick) bound no
// volume and are passed over. Test-only; header-only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/fem/solid_classes.hpp"

namespace KelTest {

/// What the count found. `unmatched` and `overused` must both be 0 for a conforming mesh.
struct FaceConformity {
    int faces = 0;      ///< distinct element faces (node sets)
    int shared = 0;     ///< faces held by exactly two elements
    int outer = 0;      ///< faces held by one element, on the outer surface
    int crack = 0;      ///< faces held by one element, on a crack face
    int unmatched = 0;  ///< faces held by one element, neither outer nor crack
    int overused = 0;   ///< faces held by three or more elements
    std::vector<std::string> examples;  ///< a few unmatched or overused faces, for the message

    std::string Summary() const
    {
        std::ostringstream s;
        s << faces << " faces: " << shared << " shared, " << outer << " outer, " << crack << " crack, " << unmatched
          << " unmatched, " << overused << " used three times or more";
        for (const std::string& e : examples) s << "\n  " << e;
        return s.str();
    }
};

/// The positions of one face's nodes; a predicate over them says whether the face lies on the
/// body's outer surface.
using FacePredicate = std::function<bool(const std::vector<KTools::Vec3D>&)>;

/// Counts the faces of solid elements given by their node lists (4, 5, 6, 8 corners, or 10, 13,
/// 15, 20 nodes in the model's node orders); `position` gives a node's point. Points closer than
/// `tol` coincide.
inline FaceConformity CountFaceConformity(const std::vector<std::vector<int>>& elements,
                                          const std::function<KTools::Vec3D(int)>& position,
                                          const FacePredicate& onOuter, double tol = 1e-9)
{
    FaceConformity result;
    std::map<std::vector<int>, int> uses;
    for (const std::vector<int>& nodes : elements) {
        const KTools::ElemClass* cls = SolidClassOfNodeCount(nodes.size());
        if (cls == nullptr) {
            ++result.unmatched;
            result.examples.push_back("an element of " + std::to_string(nodes.size()) + " nodes");
            continue;
        }
        for (int f = 0; f < cls->NumFaces(); ++f) {
            const int* at = cls->FaceNodes(f);
            std::vector<int> key;
            for (int k = 0; k < cls->NumFaceNodes(f); ++k) key.push_back(nodes[at[k]]);
            std::vector<int> corners(key.begin(), key.begin() + cls->NumFaceCorners(f));
            std::sort(corners.begin(), corners.end());
            if (std::unique(corners.begin(), corners.end()) - corners.begin() < 3) continue;
            std::sort(key.begin(), key.end());
            key.erase(std::unique(key.begin(), key.end()), key.end());
            ++uses[key];
        }
    }
    auto describe = [&](const std::vector<int>& key, int count) {
        std::ostringstream s;
        s << count << " use(s) of the face of nodes";
        for (const int n : key) {
            const KTools::Vec3D p = position(n);
            s << " " << n << " (" << p.x << ", " << p.y << ", " << p.z << ")";
        }
        return s.str();
    };
    // The faces held once that are not on the outer surface, by their points in sorted order.
    using Points = std::vector<std::array<double, 3>>;
    std::map<std::vector<int>, Points> inner;
    for (const auto& [key, count] : uses) {
        ++result.faces;
        if (count == 2) {
            ++result.shared;
        } else if (count > 2) {
            ++result.overused;
            if (result.examples.size() < 5) result.examples.push_back(describe(key, count));
        } else {
            std::vector<KTools::Vec3D> x;
            for (const int n : key) x.push_back(position(n));
            if (onOuter(x)) {
                ++result.outer;
                continue;
            }
            Points p;
            for (const KTools::Vec3D& q : x) p.push_back({q.x, q.y, q.z});
            std::sort(p.begin(), p.end());
            inner.emplace(key, p);
        }
    }
    // Coincident pairs: candidates share their first point to within the tolerance's grid.
    auto same = [tol](const Points& a, const Points& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            for (int c = 0; c < 3; ++c)
                if (std::fabs(a[i][c] - b[i][c]) > tol) return false;
        return true;
    };
    std::multimap<std::array<long long, 3>, const Points*> byCell;
    auto cellOf = [tol](const std::array<double, 3>& q) {
        const double h = std::max(tol, 1e-300) * 16.0;
        return std::array<long long, 3>{std::llround(std::floor(q[0] / h)), std::llround(std::floor(q[1] / h)),
                                        std::llround(std::floor(q[2] / h))};
    };
    for (const auto& [key, p] : inner) byCell.emplace(cellOf(p[0]), &p);
    for (const auto& [key, p] : inner) {
        int twins = 0;
        const std::array<long long, 3> c = cellOf(p[0]);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    const auto range = byCell.equal_range({c[0] + dx, c[1] + dy, c[2] + dz});
                    for (auto it = range.first; it != range.second; ++it)
                        if (it->second != &p && same(*it->second, p)) ++twins;
                }
        if (twins == 1) {
            ++result.crack;
        } else {
            ++result.unmatched;
            if (result.examples.size() < 5) result.examples.push_back(describe(key, 1));
        }
    }
    return result;
}

/// The same over the solid elements of an FE model.
inline FaceConformity CountFaceConformity(const KTools::FemModel& model, const FacePredicate& onOuter,
                                          double tol = 1e-9)
{
    std::vector<std::vector<int>> elements;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::Elem& e = it.Value();
        if (e.type < KTools::FemModel::kTet4 || e.type > KTools::FemModel::kBrick20) continue;
        elements.emplace_back(e.nodes.begin(), e.nodes.end());
    }
    return CountFaceConformity(
        elements, [&model](const int id) { return model.FindNode(id)->position; }, onOuter, tol);
}

/// A predicate true when every point lies on one of the six walls of the box [lo, hi] (within
/// `tol`).
inline FacePredicate OnBoxWalls(const KTools::Vec3D& lo, const KTools::Vec3D& hi, double tol = 1e-9)
{
    return [lo, hi, tol](const std::vector<KTools::Vec3D>& x) {
        auto coord = [](const KTools::Vec3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
        for (int axis = 0; axis < 3; ++axis)
            for (const double wall : {coord(lo, axis), coord(hi, axis)}) {
                bool all = true;
                for (const KTools::Vec3D& p : x) all = all && std::abs(coord(p, axis) - wall) <= tol;
                if (all) return true;
            }
        return false;
    };
}

/// The test's verdict: nothing unmatched, no face used three times, and crack faces when the
/// mesh holds a crack; the figures go to standard output.
inline void ExpectConforming(const FaceConformity& count, bool cracked = true)
{
    EXPECT_EQ(count.unmatched, 0) << count.Summary();
    EXPECT_EQ(count.overused, 0) << count.Summary();
    if (cracked) {
        EXPECT_GT(count.crack, 0) << count.Summary();
    }
    std::printf("  face conformity: %s\n", count.Summary().c_str());
}

}  // namespace KelTest

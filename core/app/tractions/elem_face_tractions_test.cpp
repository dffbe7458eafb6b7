// Crack-face loads from element faces: the consistent nodal forces of a uniform pressure on a
// flat face against their closed forms (quadratic quadrilateral corners -pA/12, mid-sides pA/3;
// quadratic triangle 0 and pA/3; linear faces pA/n; the composite split pA/12 and pA/4), and
// the mended faults: a missing element and a face without values are skipped with a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "records/tractions/resid_elem_tract.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

constexpr double kL = 2.0;   // cube edge / tetrahedron leg
constexpr double kP = 7.0;   // uniform pressure

// Node positions of a unit tetrahedron or cube (scaled by kL): a brick's corner i at its bits
// (x the highest), a tetrahedron's at the origin and on the axes, each mid-side node halfway
// between the corners the element's topology names for it.
std::vector<Vec3D> Positions(FemModel::ElemType type)
{
    const bool tet = type == FemModel::kTet4 || type == FemModel::kTet10;
    const int count = type == FemModel::kTet4 ? 4 : type == FemModel::kTet10 ? 10 : type == FemModel::kBrick8 ? 8 : 20;
    std::vector<Vec3D> p;
    if (tet) {
        p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    } else {
        for (int i = 0; i < 8; ++i) p.push_back(Vec3D((i >> 2) & 1, (i >> 1) & 1, i & 1));
    }
    FemModel::Elem elem;
    elem.type = type;
    for (int i = static_cast<int>(p.size()); i < count; ++i) {
        int a = 0, b = 0;
        elem.MidsideEnds(i, a, b);
        p.push_back((p[a] + p[b]) * 0.5);
    }
    for (Vec3D& v : p) v = v * kL;
    return p;
}

struct OneElem {
    FemModel model;
    KCore::KELCore core;
    explicit OneElem(FemModel::ElemType type)
    {
        const std::vector<Vec3D> p = Positions(type);
        KTools::List<int> nodes;
        for (int i = 0; i < static_cast<int>(p.size()); ++i) {
            model.AddNode(101 + i, p[i], 0);
            nodes.Append(101 + i);
        }
        model.AddElem(5, 1, type, nodes);
    }
    // Runs the call with core owning a copy of the model; returns the x, y, z tables.
    void Run(const KTools::List<ResidElemTract>& faces, bool composite, int type = 28)
    {
        KelTest::ModelsOf(core).model = std::make_unique<FemModel>(model);
        core.AddElemFaceTractions(-1, type, faces, "", 42, true, 1, 0, 0.0, composite);
    }
    Vec3D Force(int node) const
    {
        const FemModel::IdSet* set = core.CurrentModel()->FindNodeSet("CFT_nodes");
        Vec3D f(0, 0, 0);
        const int n = set->valueTables.Count();
        const double* x = set->valueTables[n - 3].Find(node);
        const double* y = set->valueTables[n - 2].Find(node);
        const double* z = set->valueTables[n - 1].Find(node);
        if (x) f.x = *x;
        if (y) f.y = *y;
        if (z) f.z = *z;
        return f;
    }
};

ResidElemTract Face(int elem, int face, int n, double value)
{
    ResidElemTract t;
    t.elem_id = elem;
    t.face = face;
    for (int i = 0; i < n; ++i) t.values.Append(value);
    return t;
}

struct Case {
    FemModel::ElemType type;
    bool composite;
    double cornerShare;   // of p A per corner
    double midShare;      // of p A per mid-side node
};

TEST(ElemFaceTractions, UniformPressureGivesTheClosedFormNodalForcesOnEveryFace)
{
    const Case cases[] = {
        {FemModel::kBrick20, false, -1.0 / 12.0, 1.0 / 3.0},
        {FemModel::kTet10, false, 0.0, 1.0 / 3.0},
        {FemModel::kBrick8, false, 1.0 / 4.0, 0.0},
        {FemModel::kTet4, false, 1.0 / 3.0, 0.0},
        {FemModel::kTet10, true, 1.0 / 12.0, 1.0 / 4.0},
    };
    for (const Case& c : cases) {
        OneElem e(c.type);
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(c.type, cls);
        for (int face = 0; face < cls->NumFaces(); ++face) {
            const int n = cls->NumFaceNodes(face);
            const int corners = cls->NumFaceCorners(face);
            const int* row = cls->FaceNodes(face);
            KTools::List<ResidElemTract> faces;
            faces.Append(Face(5, face, n, kP));
            e.Run(faces, c.composite);
            // The face's plane and area from the cube's own geometry: its corner positions.
            const std::vector<Vec3D> p = Positions(c.type);
            const Vec3D a = p[row[0]], b = p[row[1]], d = p[row[corners - 1]];
            Vec3D normal = (b - a).Cross(d - a);
            double area = corners == 3 ? normal.Length() / 2.0 : normal.Length();
            normal = normal * (1.0 / normal.Length());
            // The sign of the normal is the face's own; every node shares it.
            double sign = 0.0;
            for (int i = 0; i < n && sign == 0.0; ++i) {
                const double s = e.Force(101 + row[i]).Dot(normal);
                if (std::fabs(s) > 1e-9) sign = (s > 0 ? 1.0 : -1.0) * (i < corners ? (c.cornerShare > 0 ? 1 : -1)
                                                                                    : (c.midShare > 0 ? 1 : -1));
            }
            ASSERT_NE(sign, 0.0) << "type " << c.type << " face " << face;
            for (int i = 0; i < n; ++i) {
                const double share = i < corners ? c.cornerShare : c.midShare;
                const Vec3D want = normal * (sign * share * kP * area);
                const Vec3D got = e.Force(101 + row[i]);
                EXPECT_NEAR(got.x, want.x, 1e-12 * kP * area) << "type " << c.type << " face " << face << " node " << i;
                EXPECT_NEAR(got.y, want.y, 1e-12 * kP * area) << "type " << c.type << " face " << face << " node " << i;
                EXPECT_NEAR(got.z, want.z, 1e-12 * kP * area) << "type " << c.type << " face " << face << " node " << i;
            }
        }
    }
}

TEST(ElemFaceTractions, WritesTheSurfaceLoadAndThreeForceConditionsIntoTheStep)
{
    OneElem e(FemModel::kBrick20);
    KTools::List<ResidElemTract> faces;
    faces.Append(Face(5, 0, 8, kP));
    e.Run(faces, false);
    const FemModel::LoadStep* step = e.core.CurrentModel()->GetLoadStep(-1);
    ASSERT_EQ(step->conditionIds.Count(), 4);
    const FemModel::BoundCond* surf = step->GetBoundCond(0);
    EXPECT_EQ(surf->type, 28);
    EXPECT_EQ(surf->targetKind, 3);
    const FemModel::IdSet* set = e.core.CurrentModel()->FindSurfSet(surf->targetId);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->name, KTools::String("cft_surf"));
    EXPECT_TRUE(set->Contains(50));
    const KTools::List<double>* press = surf->realLists.Find(50);
    ASSERT_NE(press, nullptr);
    ASSERT_EQ(press->Count(), 8);
    EXPECT_EQ((*press)[7], kP);
    for (int d = 0; d < 3; ++d) {
        const FemModel::BoundCond* bc = step->GetBoundCond(1 + d);
        EXPECT_EQ(bc->type, 4);
        EXPECT_EQ(bc->components, 1u << d);
        EXPECT_EQ(bc->hasTable, 1);
        EXPECT_EQ(bc->tableIndex, d);
        EXPECT_EQ(FemModel::GetIntValue(*bc->values, "nas_sid"), 42);
        EXPECT_EQ(step->conditionScales[1 + d], 1.0);
    }
}

TEST(ElemFaceTractions, AMissingElementOrAFaceWithoutValuesIsSkippedWithAWarning)
{
    OneElem e(FemModel::kBrick8);
    KTools::List<ResidElemTract> faces;
    faces.Append(Face(99, 0, 4, kP));   // no element 99
    faces.Append(Face(5, 1, 0, kP));    // no values: no mean
    faces.Append(Face(5, 0, 4, kP));
    KelTest::LogCapture log;
    e.Run(faces, false);
    const std::string text = log.Text();
    EXPECT_NE(text.find("element 99"), std::string::npos) << text;
    EXPECT_NE(text.find("no values"), std::string::npos) << text;
    const FemModel::BoundCond* surf = e.core.CurrentModel()->GetLoadStep(-1)->GetBoundCond(0);
    EXPECT_FALSE(e.core.CurrentModel()->FindSurfSet(surf->targetId)->Contains(990));
    EXPECT_EQ(surf->realLists.Count(), 1);
    // Only face 0's four nodes carry forces, each p A / 4 and finite.
    double total = 0.0;
    for (int id = 101; id <= 108; ++id) {
        const Vec3D f = e.Force(id);
        ASSERT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
        total += f.Length();
    }
    EXPECT_NEAR(total, kP * kL * kL, 1e-12);
}

// Two 20-node bricks side by side along x, nodes merged by position; their faces at z = kL.
struct TwoBricks {
    FemModel model;
    KCore::KELCore core;
    KTools::List<ResidElemTract> faces;
    std::vector<std::pair<int, Vec3D>> nodes;   // id, position
    TwoBricks()
    {
        const std::vector<Vec3D> p = Positions(FemModel::kBrick20);
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(FemModel::kBrick20, cls);
        for (int e = 0; e < 2; ++e) {
            KTools::List<int> ids;
            for (const Vec3D& q0 : p) {
                const Vec3D q = q0 + Vec3D(e * kL, 0, 0);
                int id = 0;
                for (const auto& [nid, at] : nodes)
                    if ((at - q).Length() < 1e-12) id = nid;
                if (id == 0) {
                    id = 1000 + static_cast<int>(nodes.size());
                    nodes.emplace_back(id, q);
                    model.AddNode(id, q, 0);
                }
                ids.Append(id);
            }
            model.AddElem(e + 1, 1, FemModel::kBrick20, ids);
            for (int f = 0; f < cls->NumFaces(); ++f) {
                bool top = true;
                for (int i = 0; i < cls->NumFaceNodes(f); ++i) top = top && p[cls->FaceNodes(f)[i]].z == kL;
                if (top) faces.Append(Face(e + 1, f, 8, kP));
            }
        }
    }
};

TEST(ElemFaceTractions, SharedNodesSumTheirFacesAndFrontNodesCarryNoForce)
{
    TwoBricks b;
    ASSERT_EQ(b.faces.Count(), 2);
    // Without a front: the forces of the whole loaded area 2 kL^2 sum to p A along z, each
    // node listed once.
    {
        KelTest::ModelsOf(b.core).model = std::make_unique<FemModel>(b.model);
        b.core.AddElemFaceTractions(-1, 28, b.faces, "", 1, true, 1, 0, 0.0, false);
        const FemModel::IdSet* set = b.core.CurrentModel()->FindNodeSet("CFT_nodes");
        ASSERT_NE(set, nullptr);
        KTools::List<int> ids;
        set->GetIds(ids, true);
        EXPECT_EQ(ids.Count(), 13);   // 8 + 8 top nodes less the 3 shared
        double sum[3] = {0, 0, 0};
        for (int id : ids)
            for (int d = 0; d < 3; ++d) sum[d] += *set->valueTables[d].Find(id);
        EXPECT_NEAR(sum[0], 0.0, 1e-12);
        EXPECT_NEAR(sum[1], 0.0, 1e-12);
        EXPECT_NEAR(std::fabs(sum[2]), kP * 2 * kL * kL, 1e-12);
        // The shared mid-side node of the two top faces (x = kL, y = kL / 2) takes pA/3 of each.
        int shared = 0;
        for (const auto& [id, at] : b.nodes) {
            if (at.x == kL && at.y == kL / 2 && at.z == kL) {
                EXPECT_NEAR(std::fabs(*set->valueTables[2].Find(id)), 2 * kP * kL * kL / 3, 1e-12);
                ++shared;
            }
        }
        EXPECT_EQ(shared, 1);
    }
    // With the nodes on the edge x = 0 of the top as the front: they leave CFT_nodes, every
    // other node keeps its force, and the surface set still holds both faces.
    {
        KelTest::ModelsOf(b.core).model = std::make_unique<FemModel>(b.model);
        FemModel::IdSet* front = KelTest::ModelsOf(b.core).model->GetOrAddNodeSet("all_front_nodes");
        int frontCount = 0;
        for (const auto& [id, at] : b.nodes)
            if (at.x == 0 && at.z == kL) {
                front->AddId(id);
                ++frontCount;
            }
        ASSERT_EQ(frontCount, 3);
        b.core.AddElemFaceTractions(-1, 28, b.faces, "", 1, true, 1, 0, 0.0, false);
        const FemModel::IdSet* set = b.core.CurrentModel()->FindNodeSet("CFT_nodes");
        for (const auto& [id, at] : b.nodes) {
            if (at.z != kL) continue;
            EXPECT_EQ(set->Contains(id), at.x != 0) << id;
        }
        const FemModel::BoundCond* surf = b.core.CurrentModel()->GetLoadStep(-1)->GetBoundCond(0);
        EXPECT_EQ(b.core.CurrentModel()->FindSurfSet(surf->targetId)->Count(), 2);
    }
}

TEST(ElemFaceTractions, AnEmptyListStillGivesTheSurfaceSetAndFourConditions)
{
    TwoBricks b;
    KelTest::ModelsOf(b.core).model = std::make_unique<FemModel>(b.model);
    b.core.AddElemFaceTractions(-1, 29, {}, "amp", 3, true, 1, 0, 0.0, false);
    const FemModel::LoadStep* step = b.core.CurrentModel()->GetLoadStep(-1);
    ASSERT_EQ(step->conditionIds.Count(), 4);
    EXPECT_EQ(step->GetBoundCond(0)->type, 29);
    EXPECT_EQ(b.core.CurrentModel()->FindSurfSet(step->GetBoundCond(0)->targetId)->Count(), 0);
    KTools::String amp;
    EXPECT_EQ(FemModel::GetStringValue(*step->GetBoundCond(1)->values, amp, "AMPLITUDE"), KTools::String("amp"));
    EXPECT_EQ(b.core.CurrentModel()->FindNodeSet("CFT_nodes")->valueTables[0].Count(), 0);
}

TEST(ElemFaceTractions, TimeStepsFillTheirEntryOfTheDirectionLists)
{
    TwoBricks b;
    KelTest::ModelsOf(b.core).model = std::make_unique<FemModel>(b.model);
    for (int k = 0; k < 3; ++k) {
        for (ResidElemTract& f : b.faces) {
            f.vectors.Clear();
            for (int i = 0; i < 8; ++i) f.vectors.Append(Vec3D(0, 0, 1.0 + k));
        }
        b.core.AddElemFaceTractions(-1, 29, b.faces, "", 1, true, 3, k, 0.5 * k, false);
    }
    const FemModel::IdSet* set = b.core.CurrentModel()->FindNodeSet("CFT_nodes");
    const char* names[3] = {"cft_x_timestep_dist", "cft_y_timestep_dist", "cft_z_timestep_dist"};
    for (int d = 0; d < 3; ++d) {
        const int* data = nullptr;
        int count = 0;
        ASSERT_TRUE(set->values.FindIntList(names[d], data, count));
        ASSERT_EQ(count, 3);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(data[k], 3 * k + d);
    }
    // Time step k's traction is (0, 0, 1 + k): its z table sums to (1 + k) times the area.
    for (int k = 0; k < 3; ++k) {
        double sum = 0.0;
        KTools::List<int> ids;
        set->GetIds(ids, true);
        for (int id : ids)
            if (const double* v = set->valueTables[3 * k + 2].Find(id)) sum += *v;
        EXPECT_NEAR(sum, (1.0 + k) * 2 * kL * kL, 1e-12);
    }
}

}  // namespace

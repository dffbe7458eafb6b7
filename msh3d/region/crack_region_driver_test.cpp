#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <memory>
#include <stdexcept>

#include "flaws/ellipsoid_void.hpp"
#include "flaws/mesh_based_param_flaw.hpp"
#include "msh3d/region/crack_region.hpp"
#include "msh3d/region/rmsh_region.hpp"
#include "msh3d/volume/volume_mesh.hpp"

namespace {

using Msh3D::CrackRegion3D;
using Msh3D::RmshRegion3D;

Msh3D::Flaw MesherFlaw(const FlawGeometry& geometry)
{
    Msh3D::Flaw flaw;
    geometry.FillMeshFlaw(flaw);
    return flaw;
}

TEST(FillMeshFlaw, FacetsVerticesFrontsAndAnchors)
{
    auto crack = ParametricFlaw::CreateCrack(2, {1, 1, 1, 1, 1, 1, 2}, TemplateParams());
    crack->anchor_nodes.Append(77);
    crack->bimaterial = true;
    Msh3D::Flaw flaw;
    KTools::List<int> ids;
    crack->FillMeshFlaw(flaw, &ids);
    EXPECT_EQ(flaw.facets.Count(), crack->patches.Count());
    EXPECT_EQ(flaw.vertices.Count(), crack->vertices.Count());
    ASSERT_EQ(ids.Count(), 2);
    ASSERT_EQ(flaw.fronts.Count(), 2);
    EXPECT_EQ(flaw.fronts.Lookup(1)->Count(), crack->fronts[1].Count());
    EXPECT_EQ(flaw.frontGeometry.Lookup(0)->Count(), crack->front_geometry[0].Count());
    EXPECT_TRUE(flaw.bimaterial);
    ASSERT_EQ(flaw.anchorNodes.Count(), 1);
    EXPECT_EQ(flaw.anchorNodes[0], 77);
    // Each facet keeps its patch's corners and control points.
    const FlawGeometry::Patch& p = crack->patches[3];
    EXPECT_EQ(flaw.facets.Lookup(3)->v[1], p.vertex1);
    EXPECT_EQ(flaw.facetGeometry.Lookup(3)->ControlPoint(5), p.surface.ControlPoint(5));
    // Every vertex a facet uses is present.
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next())
        for (const int v : it.Value().v) EXPECT_TRUE(flaw.vertices.Contains(v));
}

// Runs an entry; answers 0 when it stopped at the unbuilt remesh region (the flaw was accepted),
// 1 for InvalidFlawError.
int Outcome(const std::function<void(CrackRegion3D&)>& entry)
{
    CrackRegion3D region;
    try {
        entry(region);
    } catch (const CrackRegion3D::InvalidFlawError&) {
        return 1;
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("not built yet"), std::string::npos);
        return 0;
    }
    ADD_FAILURE() << "the entry finished";
    return -1;
}

TEST(CrackRegionEntries, CatalogueCracksAreOpenAndTheVoidIsClosed)
{
    struct Case {
        int code;
        KTools::List<double> dimensions;
    };
    const Case cases[] = {{1, {1, 1, 1, 0.5}}, {2, {1, 1, 1, 1, 1, 1, 2}}, {3, {2, 1}}, {5, {2, 1, 1, 0.5, 1, 1}},
                          {8, {90, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto crack = ParametricFlaw::CreateCrack(c.code, c.dimensions, TemplateParams());
        ASSERT_TRUE(crack);
        const Msh3D::Flaw flaw = MesherFlaw(*crack);
        EXPECT_EQ(Outcome([&](CrackRegion3D& r) { r.InsertCrack(flaw); }), 0);
        EXPECT_EQ(Outcome([&](CrackRegion3D& r) { r.InsertNotch(flaw); }), 1);
    }
    const auto cavity = ParametricFlaw::CreateVoid(0, {1, 2, 3});
    ASSERT_TRUE(cavity);
    const Msh3D::Flaw flaw = MesherFlaw(*cavity);
    EXPECT_EQ(Outcome([&](CrackRegion3D& r) { r.InsertCrack(flaw); }), 1);
    EXPECT_EQ(Outcome([&](CrackRegion3D& r) { r.InsertNotch(flaw); }), 0);
    // A flaw without facets counts as closed.
    EXPECT_EQ(Outcome([&](CrackRegion3D& r) { r.InsertCrack(Msh3D::Flaw()); }), 1);
}

// After OrientFronts, each front's first edge runs with the winding of the first facet holding it;
// renumbering keeps every facet's corners (the same positions in the same order).
TEST(CrackRegionEntries, CatalogueFrontsOrientedAndRenumbered)
{
    for (const int code : {1, 2, 3}) {
        SCOPED_TRACE(code);
        const KTools::List<double> dims = code == 1 ? KTools::List<double>{1, 1, 1, 0.5}
                                          : code == 2 ? KTools::List<double>{1, 1, 1, 1, 1, 1, 2}
                                                      : KTools::List<double>{2, 1};
        const auto crack = ParametricFlaw::CreateCrack(code, dims, TemplateParams());
        Msh3D::Flaw flaw = MesherFlaw(*crack);
        // Reverse every front first so that orientation has work to do.
        for (auto f = flaw.fronts.Begin(); f.Valid(); f.Next()) {
            KTools::List<int>& v = f.Value();
            for (int i = 0; i < v.Count() / 2; ++i) std::swap(v[i], v[v.Count() - 1 - i]);
        }
        Msh3D::OrientFronts(flaw);
        for (auto f = flaw.fronts.Begin(); f.Valid(); f.Next()) {
            const int a = f.Value()[0], b = f.Value()[1];
            bool found = false;
            for (auto it = flaw.facets.Begin(); it.Valid() && !found; it.Next()) {
                const int* v = it.Value().v;
                for (int i = 0; i < 3; ++i) {
                    if (v[i] == a && (v[(i + 1) % 3] == b || v[(i + 2) % 3] == b)) {
                        EXPECT_EQ(v[(i + 1) % 3], b);
                        found = true;
                    }
                }
            }
            EXPECT_TRUE(found);
        }
        const Msh3D::Flaw before = flaw;
        flaw.RenumberVertices(1000);
        for (auto it = before.facets.Begin(); it.Valid(); it.Next()) {
            const Msh3D::Flaw::FlawFacet& now = *flaw.facets.Lookup(it.Key());
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(*flaw.vertices.Lookup(now.v[i]), *before.vertices.Lookup(it.Value().v[i]));
        }
    }
}

// Every failure of a meshing stage the driver knows reaches the caller as the region's class.
TEST(CrackRegionEntries, StageFailuresReachTheCallerAsTheRegionsClasses)
{
    const auto crack = ParametricFlaw::CreateCrack(3, {2, 1}, TemplateParams());
    const Msh3D::Flaw flaw = MesherFlaw(*crack);
    struct Case {
        int step;
        std::function<void()> raise;
        std::function<void(const std::exception&)> check;
    };
    auto is = [](auto* tag) {
        return [](const std::exception& e) { EXPECT_TRUE(dynamic_cast<const std::remove_pointer_t<decltype(tag)>*>(&e)) << e.what(); };
    };
    const Case cases[] = {
        {RmshRegion3D::INSERT_TEMPLATES, [] { throw Msh3D::IntersectModels::InsertInRetained(); },
         is((CrackRegion3D::InsertInRetained*)nullptr)},
        {RmshRegion3D::INSERT_TEMPLATES, [] { throw RmshRegion3D::InsertInRetained(); },
         is((CrackRegion3D::InsertInRetained*)nullptr)},
        {RmshRegion3D::INSERT_TEMPLATES, [] { throw Msh3D::IntersectModels::FlawNotInside(); },
         is((CrackRegion3D::FlawNotInsideError*)nullptr)},
        {RmshRegion3D::INSERT_TEMPLATES, [] { throw RmshRegion3D::FlawNotInsideError(); },
         is((CrackRegion3D::FlawNotInsideError*)nullptr)},
        {RmshRegion3D::INSERT_TEMPLATES, [] { throw Msh3D::AddTemplate::TemplateSurfaceError(); },
         is((CrackRegion3D::TemplateSurfaceError*)nullptr)},
        {RmshRegion3D::INSERT_TEMPLATES, [] { throw RmshRegion3D::TemplateSurfaceError(); },
         is((CrackRegion3D::TemplateSurfaceError*)nullptr)},
        {RmshRegion3D::INSERT_TEMPLATES, [] { throw RmshRegion3D::WatertightMeshError(12); },
         [](const std::exception& e) {
             EXPECT_STREQ(e.what(), "problem with watertight mesh for face (12)");
         }},
        {RmshRegion3D::INSERT_TEMPLATES, [] { throw RmshRegion3D::WatertightLeakError(); },
         is((CrackRegion3D::WatertightLeakError*)nullptr)},
        {RmshRegion3D::MESH_SURFACES, [] { throw std::bad_alloc(); }, is((CrackRegion3D::SurfMeshError*)nullptr)},
        {RmshRegion3D::MESH_VOLUME, [] { throw Msh3D::VolumeMesh::MaxGeneratedElementsError(); },
         is((CrackRegion3D::Max3DElementsError*)nullptr)},
        {RmshRegion3D::MESH_VOLUME, [] { throw Msh3D::VolumeMesh::MaxRestartError(); },
         is((CrackRegion3D::Max3DRestartError*)nullptr)},
        {RmshRegion3D::MESH_VOLUME, [] { throw Msh3D::VolumeMesh::GeneratePyramidError(); },
         is((CrackRegion3D::VolumeMeshError*)nullptr)},
        {RmshRegion3D::MESH_VOLUME, [] { throw Msh3D::VolumeMesh::RegionInputError(7, 99); },
         is((CrackRegion3D::VolumeMeshError*)nullptr)},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        // Steps before the failing one succeed; the failing one raises the chosen error.
        RmshRegion3D::SetStepFailure([&c](int step) {
            if (step == c.step) c.raise();
            return step < c.step;
        });
        CrackRegion3D region;
        try {
            region.InsertCrack(flaw);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            c.check(e);
        }
    }
    RmshRegion3D::SetStepFailure({});
}

// Failures of the deeper watertight checks are not the remesh region's: they pass unchanged.
TEST(CrackRegionEntries, UnknownInsertionFailuresPassUnchanged)
{
    const auto crack = ParametricFlaw::CreateCrack(3, {2, 1}, TemplateParams());
    const Msh3D::Flaw flaw = MesherFlaw(*crack);
    RmshRegion3D::SetStepFailure([](int) -> bool { throw Msh3D::IntersectModels::WatertightLeak(); });
    CrackRegion3D region;
    EXPECT_THROW(region.InsertCrack(flaw), Msh3D::IntersectModels::WatertightLeak);
    RmshRegion3D::SetStepFailure({});
}

}  // namespace

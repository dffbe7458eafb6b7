#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "flaws/shapes/ellipsoid_void.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "msh3d/region/fill_mesh_flaw.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "msh3d/region/front_desc.hpp"
#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/volume/volume_mesh.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using Msh3D::CrackRegion3D;
using Msh3D::RmshRegion3D;

Msh3D::Flaw MesherFlaw(const FlawGeometry& geometry)
{
    Msh3D::Flaw flaw;
    Msh3D::FillMeshFlaw(geometry, flaw);
    return flaw;
}

TEST(FillMeshFlaw, FacetsVerticesFrontsAndAnchors)
{
    auto crack = ParametricFlaw::CreateCrack(2, {1, 1, 1, 1, 1, 1, 2}, TemplateParams());
    crack->anchor_nodes.Append(77);
    crack->bimaterial = true;
    Msh3D::Flaw flaw;
    KTools::List<int> ids;
    Msh3D::FillMeshFlaw(*crack, flaw, &ids);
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

// Thrown by the step hook to stop a run once the remesh region's first step is reached.
struct StopAtRemesh {};

// Runs an entry; answers 0 when it reached the remesh region (the flaw was accepted), 1 for
// InvalidFlawError.
int Outcome(const std::function<void(CrackRegion3D&)>& entry)
{
    CrackRegion3D region;
    RmshRegion3D::SetStepFailure([](int step) -> bool {
        if (step == RmshRegion3D::FLAW_NODES) throw StopAtRemesh();
        return false;
    });
    int outcome = -1;
    try {
        entry(region);
        ADD_FAILURE() << "the entry finished";
    } catch (const CrackRegion3D::InvalidFlawError&) {
        outcome = 1;
    } catch (const StopAtRemesh&) {
        outcome = 0;
    }
    RmshRegion3D::SetStepFailure({});
    return outcome;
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
        {RmshRegion3D::MESH_SURFACES, [] { throw std::logic_error("edge used three times"); },
         is((CrackRegion3D::SurfMeshError*)nullptr)},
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
        } catch (const KTools::TextError& e) {
            c.check(e);
        }
    }
    RmshRegion3D::SetStepFailure({});
}

// The boundary finder takes a face met by a third element without a word (the last one wins);
// the insertion refuses such a mesh before meshing anything, whatever the flaw.
TEST(CrackRegionEntries, FaceOfThreeElementsIsRefused)
{
    const auto crack = ParametricFlaw::CreateCrack(3, {2, 1}, TemplateParams());
    const Msh3D::Flaw flaw = MesherFlaw(*crack);
    CrackRegion3D region;
    const KTools::Vec3D points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {0.3, 0.3, -1}};
    for (int i = 0; i < 6; ++i) region.AddNode(i + 1, points[i], false);
    // Tetrahedron 1 above the triangle 1-2-3, tetrahedra 2 and 3 both below it.
    const int tets[3][4] = {{1, 2, 3, 4}, {1, 3, 2, 5}, {1, 3, 2, 6}};
    for (int e = 0; e < 3; ++e) {
        CrackRegion3D::ElemRecord record;
        record.id = e + 1;
        record.region = 1;
        record.shape = CrackRegion3D::TET;
        for (int c = 0; c < 4; ++c) record.nodes[c] = tets[e][c];
        region.AddElem(record);
    }
    EXPECT_THROW(region.InsertCrack(flaw), KTools::MeshTopo3D::MeshTopologyError);
}

// A mesher failure says what would let the insertion go, and one that knows where it stopped
// names the place in the model's coordinates, not in the shifted ones the meshers work in. The
// region is one tetrahedron far from the origin: its nodes' box has its middle at (11, 21, 31),
// the shift. (Which class each failure becomes is the stage test's above.)
TEST(CrackRegionEntries, MesherFailuresSayWhereTheyStoppedAndWhatWouldLetThemGo)
{
    const auto crack = ParametricFlaw::CreateCrack(3, {2, 1}, TemplateParams());
    const Msh3D::Flaw flaw = MesherFlaw(*crack);
    using Mesher = Msh3D::VolumeMesh;
    struct Case {
        int step;
        std::function<void()> raise;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {RmshRegion3D::MESH_SURFACES,
         [] { throw RmshRegion3D::SurfMeshError("mesh face 7 (12 boundary nodes): stuck", 7, KTools::Vec3D(1, 2, 3)); },
         {"mesh face 7 (12 boundary nodes): stuck, near (12, 23, 34); ways on: a finer mesh of the model near the flaw",
          "a larger flaw box", "another template radius (temp_radius)"}},
        {RmshRegion3D::MESH_VOLUME,
         [] { throw Mesher::MaxRestartError(4, Mesher::MeshingFailure(KTools::Vec3D(-1, 0, 1), 37)); },
         {"none of 4 attempts of the volume mesher closed the front; the last stopped with 37 faces open, near "
          "(10, 21, 32); ways on: a finer mesh",
          "; or more attempts (max_backtrack_restarts in section kel_meshing)"}},
        {RmshRegion3D::MESH_VOLUME, [] { throw Mesher::MaxGeneratedElementsError(1000001, 1000000); },
         {"the volume mesher made 1000001 elements, more than the limit of 1000000; ways on: a larger limit "
          "(max_volume_elements in section kel_meshing)"}},
        {RmshRegion3D::MESH_VOLUME, [] { throw Mesher::MaxGeneratedElementsError(5000, KTools::Vec3D(0.5, -1, 2)); },
         {"after 5000 elements the volume mesher's tetrahedra filled more than the region holds: its front left the "
          "region near (11.5, 20, 33); ways on: a finer mesh"}},
        {RmshRegion3D::MESH_SURFACES, [] { throw std::logic_error("edge used three times"); },
         {"edge used three times; ways on: a finer mesh of the model near the flaw"}},
        {RmshRegion3D::MESH_VOLUME, [] { throw Mesher::RegionInputError(7, 99); },
         {"volume meshing: region element 7 names node 99, which the region lacks; ways on: a finer mesh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says.front());
        RmshRegion3D::SetStepFailure([&c](int step) {
            if (step == c.step) c.raise();
            return step < c.step;
        });
        CrackRegion3D region;
        const KTools::Vec3D points[] = {{10, 20, 30}, {12, 20, 30}, {10, 22, 30}, {10, 20, 32}};
        for (int i = 0; i < 4; ++i) region.AddNode(i + 1, points[i], false);
        CrackRegion3D::ElemRecord record;
        record.id = 1;
        record.region = 1;
        record.shape = CrackRegion3D::TET;
        for (int k = 0; k < 4; ++k) record.nodes[k] = k + 1;
        region.AddElem(record);
        try {
            region.InsertCrack(flaw);
            ADD_FAILURE() << "no error";
        } catch (const KTools::TextError& e) {
            const std::string text = e.what();
            for (const std::string& piece : c.says) EXPECT_NE(text.find(piece), std::string::npos) << text;
        }
    }
    RmshRegion3D::SetStepFailure({});
}

// The meshing steps' catch-alls keep what they caught in the log, and let running out of
// memory through instead of calling it a meshing failure.
TEST(CrackRegionEntries, MeshingCatchAllsLogTheCauseAndPassOutOfMemory)
{
    const auto crack = ParametricFlaw::CreateCrack(3, {2, 1}, TemplateParams());
    const Msh3D::Flaw flaw = MesherFlaw(*crack);
    for (const int step : {int(RmshRegion3D::MESH_SURFACES), int(RmshRegion3D::MESH_VOLUME)}) {
        SCOPED_TRACE(step);
        {
            RmshRegion3D::SetStepFailure([step](int at) {
                if (at == step) throw std::logic_error("edge used three times");
                return at < step;
            });
            KelTest::LogCapture log;
            CrackRegion3D region;
            EXPECT_THROW(region.InsertCrack(flaw), KTools::TextError);
            EXPECT_EQ(log.Warnings("edge used three times"), 1);
        }
        RmshRegion3D::SetStepFailure([step](int at) {
            if (at == step) throw std::bad_alloc();
            return at < step;
        });
        CrackRegion3D region;
        EXPECT_THROW(region.InsertCrack(flaw), std::bad_alloc);
    }
    RmshRegion3D::SetStepFailure({});
}

// The volume mesher's own failures carry no text: the log says what each was, not "unknown
// exception".
TEST(CrackRegionEntries, VolumeMesherFailuresAreNamedInTheLog)
{
    const auto crack = ParametricFlaw::CreateCrack(3, {2, 1}, TemplateParams());
    const Msh3D::Flaw flaw = MesherFlaw(*crack);
    using Mesher = Msh3D::VolumeMesh;
    struct Case {
        std::function<void()> raise;
        const char* line;
    };
    const Case cases[] = {
        {[] { throw Mesher::RegionInputError(7, 99); },
         "volume meshing: region element 7 names node 99, which the region lacks"},
        {[] { throw Mesher::RegionInputError(8, 41, Mesher::RegionInputError::Reason::UnmatchedEdge); },
         "volume meshing: region element 8 is wound against its neighbours at node 41"},
        {[] { throw Mesher::MeshingFailure(); }, "volume meshing: the front could not be closed"},
        {[] { throw Mesher::GeneratePyramidError(); },
         "volume meshing: a quadrilateral face could not be closed with a pyramid"},
        {[] { throw 3; }, "unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RmshRegion3D::SetStepFailure([&c](int at) {
            if (at == RmshRegion3D::MESH_VOLUME) c.raise();
            return at < RmshRegion3D::MESH_VOLUME;
        });
        KelTest::LogCapture log;
        CrackRegion3D region;
        EXPECT_THROW(region.InsertCrack(flaw), CrackRegion3D::VolumeMeshError);
        EXPECT_EQ(log.Warnings(c.line), 1);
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

// Records every stage reported to it; throws Cancel at the stage held in `cancelAt`.
struct Progress {
    std::vector<int> stages;
    int cancelAt = -1;
    struct Cancel {};
    static void Report(int stage, int count, void* data)
    {
        auto* self = static_cast<Progress*>(data);
        EXPECT_EQ(count, 0);
        self->stages.push_back(stage);
        if (stage == self->cancelAt) throw Cancel();
    }
};

// The stages come in order on both roads (1 from the remesh region as it starts intersecting); a cancel thrown by the callback passes through
// unchanged, and the stages after it do not run.
TEST(CrackRegionEntries, StatusStagesAndCancel)
{
    const auto crack = ParametricFlaw::CreateCrack(3, {2, 1}, TemplateParams());
    const Msh3D::Flaw flaw = MesherFlaw(*crack);
    std::vector<int> ran;
    constexpr int E = RmshRegion3D::EDGE_NODES;  // the four edge-node passes
    RmshRegion3D::SetStepFailure([&ran](int step) {
        ran.push_back(step);
        return true;
    });
    {
        Progress progress;
        CrackRegion3D region;
        region.SetStatusCallback(&Progress::Report, 1000, &progress);
        region.InsertCrack(flaw);
        EXPECT_EQ(progress.stages, (std::vector<int>{0, 3, 1, 4}));
        EXPECT_EQ(ran, (std::vector<int>{RmshRegion3D::FLAW_NODES, RmshRegion3D::INSERT_TEMPLATES, E, E, E, E,
                                          RmshRegion3D::MESH_SURFACES, RmshRegion3D::MESH_VOLUME}));
    }
    {
        ran.clear();
        Progress progress;
        std::vector<std::unique_ptr<KTools::FemModel>> meshes;
        CrackRegion3D region;
        region.SetStatusCallback(&Progress::Report, 1000, &progress);
        region.PrepareCrackSurfaces(flaw, meshes, true);
        EXPECT_EQ(progress.stages, (std::vector<int>{0, 3, 1, 4}));
        region.AddExternalVolumeMeshes(meshes);
        EXPECT_EQ(ran, (std::vector<int>{RmshRegion3D::FLAW_NODES, RmshRegion3D::INSERT_TEMPLATES, E, E, E, E,
                                          RmshRegion3D::MESH_SURFACES, RmshRegion3D::PREPARE_EXTERNAL,
                                          RmshRegion3D::MERGE_VOLUMES}));
    }
    for (const int stage : {0, 3, 1, 4}) {
        SCOPED_TRACE(stage);
        ran.clear();
        Progress progress;
        progress.cancelAt = stage;
        CrackRegion3D region;
        region.SetStatusCallback(&Progress::Report, 1000, &progress);
        EXPECT_THROW(region.InsertCrack(flaw), Progress::Cancel);
        // Stage 1 comes after the flaw nodes; stage 4 after the insertion and the edge passes.
        EXPECT_EQ(ran.size(), stage == 4 ? 6u : stage == 1 ? 1u : 0u);
    }
    RmshRegion3D::SetStepFailure({});
}

// On the outside-mesher road the stages' failures pass unchanged (no translation); taking volume
// meshes back before any Prepare entry is refused; a closed surface is no crack there either.
TEST(CrackRegionEntries, OutsideMesherRoad)
{
    const auto crack = ParametricFlaw::CreateCrack(3, {2, 1}, TemplateParams());
    const Msh3D::Flaw flaw = MesherFlaw(*crack);
    std::vector<std::unique_ptr<KTools::FemModel>> meshes;
    RmshRegion3D::SetStepFailure([](int step) -> bool {
        if (step == RmshRegion3D::MESH_SURFACES) throw Msh3D::VolumeMesh::MaxRestartError();
        return true;
    });
    {
        CrackRegion3D region;
        EXPECT_THROW(region.PrepareCrackSurfaces(flaw, meshes, false), Msh3D::VolumeMesh::MaxRestartError);
    }
    RmshRegion3D::SetStepFailure([](int step) -> bool {
        if (step == RmshRegion3D::INSERT_TEMPLATES) throw RmshRegion3D::FlawNotInsideError();
        return true;
    });
    {
        CrackRegion3D region;
        EXPECT_THROW(region.PrepareCrackSurfaces(flaw, meshes, false), RmshRegion3D::FlawNotInsideError);
        CrackRegion3D other;
        EXPECT_THROW(other.PrepareNotchSurfaces(flaw, meshes, false), CrackRegion3D::InvalidFlawError);
    }
    RmshRegion3D::SetStepFailure({});
    CrackRegion3D region;
    EXPECT_THROW(region.AddExternalVolumeMeshes(meshes), std::logic_error);
}

// A notch for an outside mesher is always a void, whatever inclusion material is named; the
// shift to the centre of the nodes is undone on the result flaw once the volume meshes return.
TEST(CrackRegionEntries, OutsideNotchIsAVoidAndTheShiftIsUndone)
{
    const auto cavity = ParametricFlaw::CreateVoid(0, {1, 2, 3});
    const Msh3D::Flaw flaw = MesherFlaw(*cavity);
    RmshRegion3D::SetStepFailure([](int) { return true; });
    CrackRegion3D region;
    region.meshParams.inclusion_mat_name = "STEEL";
    region.AddNode(1, KTools::Vec3D(10, 20, 30), false);
    region.AddNode(2, KTools::Vec3D(30, 60, 90), false);  // centre (20, 40, 60)
    std::vector<std::unique_ptr<KTools::FemModel>> meshes;
    region.PrepareNotchSurfaces(flaw, meshes, true);
    EXPECT_EQ(region.centre, KTools::Vec3D(20, 40, 60));
    for (auto it = region.workFlaw.facets.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value().code, 1);
    EXPECT_EQ(region.workFlaw.notch, 1);
    // The steps were skipped, so no flaw was rebuilt: the region is given the shifted flaw as
    // its rebuilt one.
    ASSERT_TRUE(region.remeshRegion);
    region.remeshRegion->flaw = region.workFlaw;
    region.AddExternalVolumeMeshes(meshes);
    RmshRegion3D::SetStepFailure({});
    // Vertices were renumbered from 3 in the flaw's own order: positions match one to one.
    KTools::List<KTools::Vec3D> given, back;
    for (auto it = flaw.vertices.Begin(); it.Valid(); it.Next()) given.Append(it.Value());
    for (auto it = region.resultFlaw.vertices.Begin(); it.Valid(); it.Next()) back.Append(it.Value());
    ASSERT_EQ(given.Count(), back.Count());
    auto less = [](const KTools::Vec3D& a, const KTools::Vec3D& b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    };
    std::sort(given.begin(), given.end(), less);
    std::sort(back.begin(), back.end(), less);
    for (int i = 0; i < given.Count(); ++i) {
        EXPECT_NEAR(given[i].x, back[i].x, 1e-12);
        EXPECT_NEAR(given[i].y, back[i].y, 1e-12);
        EXPECT_NEAR(given[i].z, back[i].z, 1e-12);
    }
}

// The summary of a straight front's template; a front without a template, or whose template is
// not written to the model, gives the empty record.
TEST(CrackRegionTemplateInfo, StraightFrontAndEmptyCases)
{
    TemplateParams p;
    p.radii.Clear();
    p.radii.Append(0.5);
    p.num_rings = 2;
    p.num_circ = 8;
    p.constrained_front = true;
    Msh3D::SolidModel solid;
    Msh3D::FrontDesc front(0.5, false);
    front.AddSegment(Msh3D::FrontDesc::Line(KTools::Vec3D(0, 0, 0), KTools::Vec3D(0, 0, 2.0), KTools::Vec3D(1, 0, 0), 0));
    front.Finish();
    CrackRegion3D region;
    region.templates.push_back(std::make_unique<Msh3D::Template3D>(4, &front, p, false, false, &solid));
    region.templates.back()->Build(nullptr, nullptr);
    region.templates.back()->startElemId = 321;

    const CrackRegion3D::FrontTemplateInfo none = region.GetFrontTemplateInfo(5);
    EXPECT_TRUE(none.frontNodeCounts.Count() == 0);
    EXPECT_EQ(none.numRings, 0);
    EXPECT_EQ(none.startElemId, 0);
    EXPECT_FALSE(none.closed || none.symmetric || none.notch || none.tets);

    const CrackRegion3D::FrontTemplateInfo info = region.GetFrontTemplateInfo(4);
    const int sections = region.templates.back()->GetChainSectionCounts()[0];
    ASSERT_EQ(info.frontNodeCounts.Count(), 1);
    EXPECT_EQ(info.frontNodeCounts[0], 2 * sections - 1);
    EXPECT_EQ(info.numRings, 2);
    EXPECT_EQ(info.numCirc, 9);  // eight sectors: nine angular positions, both crack faces
    EXPECT_EQ(info.startElemId, 321);
    ASSERT_EQ(info.sectionNodes.Count(), 1);
    EXPECT_TRUE(info.ringStarts.Count() == 0);
    EXPECT_FALSE(info.notch || info.tets || info.closed);

    region.templates.back()->params.model_output_type = TemplateParams::WITHOUT_TEMPLATE;
    EXPECT_TRUE(region.GetFrontTemplateInfo(4).frontNodeCounts.Count() == 0);
    EXPECT_EQ(region.GetFrontTemplateInfo(4).numRings, 0);
}

// The remesh region gets the solid faces of the symmetry face keys (both triangles of a split
// quadrilateral; keys not on the boundary skipped), the meshing parameters and the request to
// keep the uncracked parts coarse, the first node id after the fed nodes.
TEST(CrackRegionEntries, RemeshRegionConfiguration)
{
    const auto crack = ParametricFlaw::CreateCrack(3, {0.2, 0.2}, TemplateParams());
    const Msh3D::Flaw flaw = MesherFlaw(*crack);
    CrackRegion3D region;
    int id = 1;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) region.AddNode(id++, KTools::Vec3D(i, j, k), false);
    auto n = [](int i, int j, int k) { return 1 + i + 3 * j + 6 * k; };
    for (int b = 0; b < 2; ++b) {
        CrackRegion3D::ElemRecord e;
        e.id = b + 1;
        e.region = 1;
        e.shape = CrackRegion3D::BRICK;
        for (int c = 0; c < 8; ++c) e.nodes[c] = n(b + (c & 1), (c >> 2) & 1, (c >> 1) & 1);  // local axes y, z, x
        region.AddElem(e);
    }
    // Face 4 of brick 1 is its x = 0 side; 15 (brick 1's face 5) lies between the bricks.
    KTools::Dict<int, int> keys;
    for (const int key : {14, 15, 999}) keys.Insert(key, 1);
    region.SetSymmetryFaces(keys);
    region.meshParams.do_not_coarsen_uncracked = true;
    region.meshParams.max_vol_restarts = 9;
    bool seen = false;
    RmshRegion3D::SetStepObserver([&](int step, const RmshRegion3D& remesh) {
        if (step != RmshRegion3D::FLAW_NODES) return;
        seen = true;
        EXPECT_TRUE(remesh.symmetric);
        EXPECT_EQ(remesh.symmetryFaces.Count(), 2);
        for (auto it = remesh.symmetryFaces.Begin(); it.Valid(); it.Next())
            EXPECT_TRUE(region.solidModel.faces.Contains(it.Key()));
        EXPECT_TRUE(remesh.uncrackedFaceIndex != nullptr);
        EXPECT_EQ(remesh.meshParams.max_vol_restarts, 9);
        EXPECT_EQ(remesh.nextPointId, 12 + static_cast<int>(flaw.vertices.Count()) + 1);
    });
    RmshRegion3D::SetStepFailure([](int step) -> bool {
        if (step == RmshRegion3D::INSERT_TEMPLATES) throw StopAtRemesh();
        return false;
    });
    EXPECT_THROW(region.InsertCrack(flaw), StopAtRemesh);
    RmshRegion3D::SetStepObserver({});
    RmshRegion3D::SetStepFailure({});
    EXPECT_TRUE(seen);
}

}  // namespace

// Pennies put into coarse parts: a quarter of a thick cylinder (bore radius 20, outer radius 40,
// 40 long) meshed by gmsh in ten- and four-node tetrahedra of sizes 3 to 5, a shallow penny just
// under its bore, a block of gmsh's four-node tetrahedra, and a shallow penny under the loaded
// face of the demo block of 5 mm bricks with templates of a tenth of its radius. Each case either
// goes in, its front corners on the circle it was cut from, or stops with the message of its
// stage that names where the mesher stopped (near the penny) and the changes that would let it go.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

constexpr double kS = 0.70710678118654752440;  // cos 45 deg

enum class Part { QuarterCylinder, Block, DemoBlock };

// The part's gmsh script: one thread and named algorithms keep the mesh the same run to run.
std::string Geometry(Part part, int order, double size)
{
    std::ostringstream geo;
    geo << "SetFactory(\"OpenCASCADE\");\nGeneral.NumThreads = 1;\nMesh.Algorithm = 6;\nMesh.Algorithm3D = 1;\n"
        << "Mesh.ElementOrder = " << order << ";\nMesh.SecondOrderLinear = 0;\nMesh.MeshSizeMin = " << size
        << ";\nMesh.MeshSizeMax = " << size << ";\n";
    if (part == Part::QuarterCylinder)
        geo << "Cylinder(1) = {0, 0, 0, 0, 0, 40, 40, Pi / 2};\nCylinder(2) = {0, 0, 0, 0, 0, 40, 20, Pi / 2};\n"
            << "BooleanDifference(3) = { Volume{1}; Delete; }{ Volume{2}; Delete; };\n";
    else
        geo << "Box(1) = {0, 0, 0, 20, 20, 20};\n";
    return geo.str();
}

// The part meshed by gmsh as an ABAQUS deck (C3D10 or C3D4, one material), held by rollers on
// the planes x = 0, y = 0 and z = 0; "" when gmsh failed (the case then fails: it cannot run).
std::string Deck(Part part, int order, double size, const std::string& dir)
{
    if (part == Part::DemoBlock) return KelTest::TestData("demo/block_hex20.inp");
    const std::string geo = dir + "/part.geo", msh = dir + "/part.msh";
    std::ofstream(geo, std::ios::binary) << Geometry(part, order, size);
    if (KelTest::RunProgram({"gmsh", "-3", "-nt", "1", "-format", "msh22", geo, "-o", msh}, dir, dir + "/gmsh.log") != 0)
        return "";
    const KelTest::GmshMesh mesh = KelTest::ReadGmsh22(msh);
    // gmsh's mid-side nodes 4..9 sit on the edges 0-1, 1-2, 2-0, 3-0, 2-3, 3-1; ABAQUS's 5..10 on
    // 1-2, 2-3, 3-1, 1-4, 2-4, 3-4.
    const int atAbaqus[10] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
    const int count = order == 1 ? 4 : 10;
    std::ostringstream deck;
    deck.precision(17);
    std::vector<std::vector<int>> elements;
    std::vector<int> used;
    for (const KelTest::GmshElement& tet : mesh.OfType(order == 1 ? 4 : 11)) {
        std::vector<int> nodes;
        for (int k = 0; k < count; ++k) nodes.push_back(tet.nodes[atAbaqus[k]]);
        elements.push_back(nodes);
    }
    std::vector<bool> isUsed(mesh.nodes.empty() ? 1 : mesh.nodes.rbegin()->first + 1, false);
    for (const auto& e : elements)
        for (const int n : e) isUsed[n] = true;
    deck << "*NODE, NSET=NALL\n";
    for (const auto& [id, p] : mesh.nodes) {
        if (!isUsed[id]) continue;
        // Coordinates gmsh gives as rounding of zero go to the planes themselves.
        auto planar = [](double v) { return std::fabs(v) < 1e-9 ? 0.0 : v; };
        deck << id << ", " << planar(p.x) << ", " << planar(p.y) << ", " << planar(p.z) << '\n';
        used.push_back(id);
    }
    deck << "*ELEMENT, TYPE=" << (order == 1 ? "C3D4" : "C3D10") << ", ELSET=EALL\n";
    for (std::size_t e = 0; e < elements.size(); ++e) {
        deck << e + 1;
        for (const int n : elements[e]) deck << ", " << n;
        deck << '\n';
    }
    const char* names[3] = {"XSYM", "YSYM", "ZSYM"};
    for (int axis = 0; axis < 3; ++axis) {
        deck << "*NSET, NSET=" << names[axis] << '\n';
        for (const int id : used) {
            const Vec3D& p = mesh.nodes.at(id);
            if (std::fabs(axis == 0 ? p.x : axis == 1 ? p.y : p.z) < 1e-9) deck << id << ",\n";
        }
    }
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000, 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << "*STEP\n*STATIC\n*BOUNDARY\nXSYM, 1, 1\nYSYM, 2, 2\nZSYM, 3, 3\n*END STEP\n";
    const std::string path = dir + "/part.inp";
    std::ofstream(path, std::ios::binary) << deck.str();
    return path;
}

// A core holding the deck as its current and its uncracked model.
std::unique_ptr<KCore::KELCore> CoreOf(const std::string& deck)
{
    auto core = std::make_unique<KCore::KELCore>();
    auto model = std::make_unique<FemModel>();
    EXPECT_TRUE(ReadAbaqusModel(*model, deck.c_str(), 0, 0, false));
    KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*model);
    KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
    KelTest::ModelsOf(*core).model = std::move(model);
    KelTest::SetModelType(*core, 4);
    return core;
}

// The penny of radius `a` with templates of radius `templateRadius`, its local x and y axes
// turned onto `xAxis` and `yAxis` (unit, at right angles) and its centre moved to `centre`.
std::unique_ptr<FlawGeometry> Penny(double a, double templateRadius, const Vec3D& centre, const Vec3D& xAxis,
                                    const Vec3D& yAxis)
{
    TemplateParams params;
    params.radii = {templateRadius};
    const auto penny = ParametricFlaw::CreateCrack(3, {a, a}, params);
    EXPECT_TRUE(penny);
    penny->template_params.radii = params.radii;
    const Vec3D normal = xAxis.Cross(yAxis);
    // Row by row: the columns are where the local axes go.
    const double rotation[9] = {xAxis.x, yAxis.x, normal.x, xAxis.y, yAxis.y, normal.y, xAxis.z, yAxis.z, normal.z};
    return std::unique_ptr<FlawGeometry>(penny->Transformed(rotation, centre));
}

// Reads "near (x, y, z)" from a message; false when it holds none.
bool PlaceIn(const std::string& message, Vec3D& place)
{
    const std::size_t at = message.find("near (");
    if (at == std::string::npos) return false;
    return std::sscanf(message.c_str() + at, "near (%lf, %lf, %lf)", &place.x, &place.y, &place.z) == 3;
}

enum class Outcome { Inserts, StopsVolumeRestarts };

struct Case {
    const char* name;
    Part part;
    int order;
    double size;
    double a;
    double templateRadius;
    Vec3D centre;
    Vec3D xAxis;
    Vec3D yAxis;
    Outcome outcome;
    int attempts = 0;  ///< the volume mesher's attempts (max_vol_restarts); 0 keeps the setting's
};

TEST(CoarsePartInsertion, EachPennyGoesInOnItsCircleOrStopsNamingTheStageThePlaceAndAWayOn)
{
    // Through the wall at 45 degrees, opened by the hoop stress: local x radial, y along the axis.
    const Vec3D midWall(30.0 * kS, 30.0 * kS, 20.0), radial(kS, kS, 0.0), hoop(-kS, kS, 0.0), axial(0.0, 0.0, 1.0);
    // 0.2 under the bore, parallel to it: local x round the bore, y along the axis.
    const Vec3D underBore(20.2 * kS, 20.2 * kS, 20.0);
    const Case cases[] = {
        {"C3D10 size 3.5, a = 1", Part::QuarterCylinder, 2, 3.5, 1.0, 0.4, midWall, radial, axial, Outcome::Inserts},
        {"C3D10 size 4, a = 2", Part::QuarterCylinder, 2, 4.0, 2.0, 0.4, midWall, radial, axial, Outcome::Inserts},
        {"C3D10 size 4, a = 2.5 across the wall", Part::QuarterCylinder, 2, 4.0, 2.5, 0.625, midWall, radial, hoop,
         Outcome::Inserts},
        {"C3D10 size 5, a = 3", Part::QuarterCylinder, 2, 5.0, 3.0, 0.4, midWall, radial, axial, Outcome::Inserts},
        {"C3D10 size 3, a = 3", Part::QuarterCylinder, 2, 3.0, 3.0, 0.4, midWall, radial, axial, Outcome::Inserts},
        {"C3D4 size 3, a = 1", Part::QuarterCylinder, 1, 3.0, 1.0, 0.4, midWall, radial, axial, Outcome::Inserts},
        {"C3D4 size 5, a = 2", Part::QuarterCylinder, 1, 5.0, 2.0, 0.4, midWall, radial, axial, Outcome::Inserts},
        {"C3D4 size 4, a = 3", Part::QuarterCylinder, 1, 4.0, 3.0, 0.4, midWall, radial, axial, Outcome::Inserts},
        {"C3D4 size 4, shallow penny, template a / 4", Part::QuarterCylinder, 1, 4.0, 0.1, 0.025, underBore, hoop,
         axial, Outcome::Inserts},
        {"C3D4 block size 4, a = 2", Part::Block, 1, 4.0, 2.0, 0.2, Vec3D(10.0, 10.0, 10.0), Vec3D(1.0, 0.0, 0.0),
         Vec3D(0.0, 1.0, 0.0), Outcome::Inserts},
        // Templates of 0.01 two tenths under a face of bricks of 5: no attempt of the volume
        // mesher closes the front (two attempts keep the case short; four fail the same way).
        {"C3D20 demo block, shallow penny, template a / 10", Part::DemoBlock, 2, 5.0, 0.1, 0.01,
         Vec3D(0.0, 0.0, 9.8), Vec3D(1.0, 0.0, 0.0), Vec3D(0.0, 1.0, 0.0), Outcome::StopsVolumeRestarts, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_coarse_part");
        const std::string deck = Deck(c.part, c.order, c.size, here.dir.string());
        ASSERT_FALSE(deck.empty()) << "gmsh did not mesh the part in " << here.dir;
        auto core = CoreOf(deck);
        if (c.attempts > 0) KelTest::MeshingParametersOf(*core).max_vol_restarts = c.attempts;
        const FemModel* before = core->CurrentModel();
        const auto penny = Penny(c.a, c.templateRadius, c.centre, c.xAxis, c.yAxis);
        const Vec3D normal = c.xAxis.Cross(c.yAxis);
        std::string message;
        bool inserted = false;
        try {
            inserted = core->InsertAndMeshFlaw(*penny, nullptr);
        } catch (const KTools::ExceptBase& e) {
            message = ExceptionMessageOf(e).CStr();
        }
        if (c.outcome == Outcome::Inserts) {
            ASSERT_TRUE(inserted) << message;
            KTools::List<KTools::List<int>> fronts;
            core->CurrentModel()->GetFrontNodeLists(fronts);
            ASSERT_EQ(fronts.Count(), 1);
            ASSERT_GE(fronts[0].Count(), 9);
            // Corners and mid-side nodes alternate along the front; the corners lie on the circle.
            for (int k = 0; k < fronts[0].Count(); k += 2) {
                const Vec3D d = core->CurrentModel()->nodes.Lookup(fronts[0][k])->position - c.centre;
                EXPECT_NEAR(d.Dot(normal), 0.0, 1e-9 * c.a) << k;
                EXPECT_NEAR(d.Length(), c.a, 1e-6 * c.a) << k;
            }
            continue;
        }
        ASSERT_FALSE(inserted);
        EXPECT_EQ(core->CurrentModel(), before);
        // The stage's own message, then where the mesher stopped and what would let it go.
        EXPECT_EQ(message.rfind("Maximum number of volume meshing restarts exceeded: none of " +
                                    std::to_string(c.attempts) + " attempts of the volume mesher closed the front",
                                0),
                  0u)
            << message;
        Vec3D place;
        ASSERT_TRUE(PlaceIn(message, place)) << message;
        // The region meshed anew lies within a few of the part's elements of the penny.
        EXPECT_LT((place - c.centre).Length(), 3.0 * c.size) << message;
        EXPECT_NE(message.find("ways on: a finer mesh of the model near the flaw"), std::string::npos) << message;
        EXPECT_NE(message.find("temp_radius"), std::string::npos) << message;
        EXPECT_NE(message.find("max_backtrack_restarts"), std::string::npos) << message;
    }
}

}  // namespace

// Crack opening displacements through the solver and the COD file: the demo block with a
// centred penny crack of radius a = 2 mm (templates a / 4) under its 100 MPa top load. The penny
// in an infinite body opens as an ellipsoid, the faces apart by
//     COD(r) = 8 (1 - nu^2) sigma sqrt(a^2 - r^2) / (pi E)
// at distance r from the centre (the handbook's penny); the block is ten radii across, so its
// finite size changes that by well under the tolerance. The openings are read back from the
// written file by Python's csv module; the distance of each opening from the centre is that of
// the point the core measured it at (r = 0.91 a with templates of a / 4: larger templates, which
// would put it nearer the centre, are too coarse on this mesh to hold the ellipsoid to 3 %).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/python_csv.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

using KCore::KELCore;
using KTools::String;

constexpr double kPi = std::numbers::pi;
constexpr double kA = 2.0;         // mm, the penny's radius
constexpr double kSigma = 100.0;   // MPa, the block's top load
constexpr double kE = 210000.0;    // MPa, the deck's steel
constexpr double kNu = 0.3;

TEST(WriteCODCcx, ThePennysOpeningsInTheFileAreTheEllipsoidsOfTheHandbook)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    KCore::InstallCodeWrappers();
    KelTest::InTempDir here("kel_write_cod_ccx");
    AbaqusOutOptions options = KelTest::AbaqusStandinOptions();

    std::unique_ptr<KELCore> core = KelTest::DemoBlockCore();
    auto penny = KelTest::CentredPenny(kA);
    penny->template_params.num_circ = 6;
    ASSERT_TRUE(core->InsertAndMeshFlaw(*penny, nullptr));
    if (!KelTest::AnalysisOf(*core).analysisMeta) KelTest::AnalysisOf(*core).analysisMeta = std::make_unique<AnalysisMeta>();
    KelTest::AnalysisOf(*core).analysisMeta->analType = KCore::kModelAbaqus;

    ResultFileOptions o;
    o.crack_step = -1;
    o.load_step = 1;
    o.load_substep = -2;
    o.flags = KELCore::kSifComma | KELCore::kSifCod;
    try {
        core->RunAnalysis(KCore::kModelAbaqus, "job.inp", &options);
        ASSERT_TRUE(core->CurrentResults());
        // The fixture's model was put in place, not opened: the state a mesh opening and the
        // results reading leave.
        KelTest::SetModelState(*core, core->ModelState() | (KELCore::kStateMeshLoaded | KELCore::kStateDisplacements));
        core->ComputeCOD(0.0, true);
        core->WriteCOD("cod.csv", o);
    } catch (const KTools::ExceptBase& e) {
        FAIL() << "error " << e.code << ": " << e.message.CStr();
    }
    bool ok = false;
    const std::vector<std::vector<std::string>> rows = KelTest::ReadCsvWithPython("cod.csv", ',', "cod.rows", ok);
    ASSERT_TRUE(ok) << KelTest::PythonPath() << " did not read cod.csv";
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"NCoord", "COD"}));

    const CrackStep& step = core->CrackHistory()->steps[-1];
    ASSERT_GT(step.fronts.Count(), 0);
    const CrackFront& front = step.fronts[0];
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(1 + front.points.Count()));
    int checked = 0;
    for (int i = 0; i < front.points.Count(); ++i) {
        const KTools::Vec3D& at = front.points[i].DcPoint;
        const double r = std::hypot(at.x, at.y);
        // The core measures the opening at the first ring's outer nodes behind the front, about
        // a twelfth of the radius in; the ellipsoid holds there as well.
        ASSERT_GT(r, 0.5 * kA) << "point " << i;
        ASSERT_LT(r, kA) << "point " << i;
        const double closedForm = 8.0 * (1.0 - kNu * kNu) * kSigma * std::sqrt(kA * kA - r * r) / (kPi * kE);
        ASSERT_EQ(rows[1 + i].size(), 2u) << "row " << i;
        const double written = std::strtod(rows[1 + i][1].c_str(), nullptr);
        EXPECT_NEAR(written, closedForm, 0.03 * closedForm) << "point " << i << " at r = " << r;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

}  // namespace

#pragma once
// The verification table: cases with closed forms run through the system's own code (the fracture
// methods on ccx solutions, the rainflow counter, the life integration, the penny-crack job) and
// written as one Markdown table, a row per (case, quantity). Stress intensity factors in the
// units of each case (stated in its row); times in seconds of wall clock.
#include <functional>
#include <string>
#include <vector>

#include "ktools/base/vec.hpp"
#include "tools/verify/program_job.hpp"

namespace KelVerify {

/// One (case, quantity) of the table. A row that did not run says why in `notRun` and carries no
/// numbers; it neither passes nor fails.
struct Row {
    std::string caseName;
    std::string quantity;
    double computed = 0.0;
    double reference = 0.0;
    /// |computed - reference| / scale when `relative` (scale: the reference, or the quantity's
    /// peak over the front where the reference passes through zero), else |computed - reference|.
    double error = 0.0;
    double band = 0.0;  ///< the largest error that passes, in the error's measure
    bool relative = true;
    std::string mesh;       ///< which mesh: the hand-built template, the program's commands, none
    int nodes = -1;         ///< -1: no mesh
    int elements = -1;
    double solveSeconds = -1.0;  ///< -1: nothing solved
    std::string notRun;     ///< "not run: <reason>"; empty when the row ran
    std::string note;       ///< detail printed under the table (why a stage stopped, what a reference leaves out)

    bool Ran() const { return notRun.empty(); }
    bool Passed() const { return Ran() && error <= band; }
};

/// The mesh columns of a hand-built template row.
struct MeshInfo {
    std::string mesh;
    int nodes = -1, elements = -1;
    double solveSeconds = -1.0;
};

/// Relative error of a value against its reference, over `scale` (the reference when 0).
double RelativeError(double computed, double reference, double scale = 0.0);

/// A worst-point row over a front: the point whose error |computed - reference| / scale is the
/// largest names the row's computed and reference values.
Row WorstOf(const std::string& caseName, const std::string& quantity, const std::vector<double>& computed,
            const std::vector<double>& reference, double scale, double band, const MeshInfo& mesh);

/// (a) a penny crack under remote tension, (b) inclined at 45 degrees, (c) a through centre
/// crack in plane strain at a/W 0.1 and 0.3: hand-built template meshes solved by ccx. Rows "not
/// run" when ccx is not on the search path or a solve fails.
std::vector<Row> PennyTension();
/// (a) the penny under tension as a half model (a symmetric template, u_z = 0 on the ligament):
/// K_I by both methods within 2 %, K_II and K_III by displacement correlation under 0.5 % of K_I.
std::vector<Row> PennyHalfModel();
std::vector<Row> PennyInclined();
std::vector<Row> CentreCrack();

/// (d) the ASTM E1049 example history through the open rainflow count: a row per range.
std::vector<Row> RainflowExample();

/// (e) the constant-amplitude Paris life of an edge crack K = Y dS sqrt(pi a) grown over recorded
/// crack steps by the life integration, against the integral of da / (C dK^m) in closed form.
std::vector<Row> ParisLife();

/// The penny crack through the whole job on the program's commands (program_job.hpp: the deck
/// opened, the crack inserted, the analysis run through the ABAQUS wrapper with `analysisCode` as
/// its "executable", ComputeSif). A command that fails gives one row "not run: <command> failed".
/// `workDir` takes the job's files.
std::vector<Row> PennyChain(const std::string& deck, const std::string& analysisCode, const std::string& workDir);

/// Catalogue cracks through the whole job on the program's commands as PennyChain runs the
/// penny, on the decks of uncracked tension boxes of twenty-node bricks (written into `workDir`,
/// which also takes the job's files) or on the demo block `deck`, remote tension 100 MPa. K_I by
/// the M-integral against the handbook equations (testsupport/fracture/handbook_sif.hpp), worst
/// point of each part of the front a row is about; a row whose part of the front holds no point
/// fails. A command that fails gives one row "not run: <command> failed"; a deck that cannot be
/// written, one row "not run: the plate deck could not be written".
///  - (f) the semi-elliptical surface crack a = 1.2, c = 2 in the plate 30 x 6 x 40: the deepest
///    point (Newman-Raju within 3 %) and 2 phi / pi in [0.15, 0.85] (within 5 %);
///  - (g) the quarter-elliptical corner crack a = c = 1.5 at the edge of the bar 20 x 20 x 40:
///    2 phi / pi in [0.15, 0.85] (within 5 %);
///  - (h) the through centre crack 2a = 6 in the plate 30 x 3 x 60: mid-thickness against the
///    plane solution (within 6 %);
///  - (i) the half penny a = 2 on a face of the demo block: the deepest point (within 5 %).
std::vector<Row> SurfaceCrackChain(const std::string& analysisCode, const std::string& workDir);
std::vector<Row> CornerCrackChain(const std::string& analysisCode, const std::string& workDir);
std::vector<Row> ThroughCrackChain(const std::string& analysisCode, const std::string& workDir);
std::vector<Row> HalfPennyChain(const std::string& deck, const std::string& analysisCode, const std::string& workDir);

/// The jobs of rows (f) to (i): the uncracked deck (a plate or bar deck written into `workDir`,
/// made when missing; the half penny's is `deck`), the job's files going there too, the crack,
/// its templates and the handbook K_I at every front point as the reference. The surface crack's
/// plate is in twenty-node bricks, or with `tetrahedra` in gmsh's ten-node tetrahedra of 2 mm.
/// Throw std::runtime_error when a deck cannot be written.
JobCase SurfaceCrackJob(const std::string& workDir, bool tetrahedra = false);
JobCase CornerCrackJob(const std::string& workDir);
/// The through crack is as thick as the plate (its edges in the plate's faces) unless
/// `flawThickness` is positive.
JobCase ThroughCrackJob(const std::string& workDir, double flawThickness = 0.0);
JobCase HalfPennyJob(const std::string& deck, const std::string& workDir);

/// (j) A penny crack a = 2 at the centre of a 40 mm cube of gmsh ten-node tetrahedra of size
/// `meshSize` (written into `workDir`), by crop, insert and merge: the crack goes into the local
/// model of a box round it and the cracked local model is merged back into the rest of the cube.
/// K_I by the M-integral along the front against 2 sigma sqrt(a / pi) (within 2 %). With
/// `bricks` the cube is of twenty-node bricks of about `meshSize` instead (40 / meshSize, rounded,
/// along each side).
JobCase CropMergePennyJob(const std::string& workDir, double meshSize, bool bricks = false);
std::vector<Row> CropMergePennyChain(const std::string& analysisCode, const std::string& workDir);

/// (k) A penny crack a = 2 at the centre of a 20 mm cube of 4 mm twenty-node bricks (written
/// into `workDir`) pulled along z, its normal at 45 degrees to the load, through the whole job:
/// K_I, K_II and K_III by both methods against the embedded penny's closed forms resolved in each
/// front point's frame, within 3 % of each factor's peak along the front.
JobCase InclinedPennyJob(const std::string& workDir);
std::vector<Row> InclinedPennyChain(const std::string& analysisCode, const std::string& workDir);

/// (l) The embedded elliptical crack a = 1.5, c = 3 at the centre of the 30 mm cube of twenty-node
/// bricks (written into `workDir`), templates of radius a/10 and a/20, one row each: K_I by the
/// M-integral at every front point against Irwin's solution (within 3 %). The job's reference is
/// Irwin's K_I at the parametric angle of each front point.
JobCase EmbeddedEllipseJob(const std::string& workDir, double templateRadius);
std::vector<Row> EmbeddedEllipseChain(const std::string& analysisCode, const std::string& workDir);

/// The semi-elliptical surface crack a = 2, c = 3 on the face y = 5 of the plate 40 x 10 x 40
/// (x from -20 to 20, y from -5 to 5, z from -20 to 20; twenty-node bricks of 4 x 2.5 x 4 mm, or
/// with `tetrahedra` gmsh's ten-node tetrahedra of 4 mm, written into `workDir`), its plane
/// turned 30 degrees about its length (x) axis, so that it meets the face at 60 degrees; templates
/// of `templateRadius`, front elements of `maxAspect`. The reference: Newman-Raju for the stress
/// normal to the crack plane (sigma cos^2 30) and the depth a, an engineering estimate.
JobCase TiltedSurfaceCrackJob(const std::string& workDir, bool tetrahedra, double templateRadius,
                                         double maxAspect);
/// (m) That crack with templates of 0.2 and aspect 1 on the brick plate through the whole job: the
/// elements of the written deck with a non-positive Jacobian determinant (judged by shape
/// functions of the judge's own, testsupport/translators/deck_jacobians.hpp; none pass), and K_I in
/// 2 phi / pi [0.15, 0.85] against the estimate (within 15 %).
std::vector<Row> TiltedSurfaceCrackChain(const std::string& analysisCode, const std::string& workDir);
/// One crack step of a crack grown by the program: the front points of the step's SIF table
/// (NCoord, KI, KII, KIII, X, Y, Z) and the cycles from the start to the step.
struct GrownStep {
    std::vector<KTools::Vec3D> front;
    std::vector<double> ki;
    double cycles = 0.0;
};

/// A crack grown by `kelvane -b` on a record: one GrownStep per crack step from the start (step
/// 0) on, or `error` saying which part failed (the run's status, a missing or short table), with
/// the tail of the run's log in `log`. `seconds` is the run's wall time.
struct GrowthRun {
    std::vector<GrownStep> steps;
    std::string error;
    std::string log;
    double seconds = 0.0;
};

/// The grown cracks' Paris law: da/dN = C dK^m at R = 0 (C in mm per cycle and MPa sqrt(mm)).
constexpr double kGrowthC = 1e-12;
constexpr double kGrowthM = 3.0;

/// A crack grown by `kelvane -b` playing `record` in `workDir` once `writeDeck` has written the
/// uncracked deck there, `analysisCode` its ABAQUS program (named in the folder's profile, its
/// folder first on the search path): the record writes the SIF table sif_<s>.csv of every crack
/// step s from 0 to `growthSteps` (flags COMMA, KI, KII, KIII, CRD) and the cycles table
/// cycles.csv (flags COMMA, CYCLES, STEPS), which are read back into one GrownStep a step.
GrowthRun RunGrowthRecord(const std::string& kelvane, const std::string& analysisCode, const std::string& workDir,
                          const std::function<std::string()>& writeDeck, const std::string& record, int growthSteps);
/// (n) The semi-elliptical surface crack a = 2, c = 3 mm on the face y = 5 of the plate
/// 40 (x) x 10 (y) x 40 (z) mm of twenty-node bricks (its deck written into `workDir`, which
/// takes the run's files), pulled along z by 100 MPa, grown four steps by the program `kelvane`
/// in batch with the demo's growth settings (Paris growth, the median extension 0.75 mm a step,
/// the default front fit; templates of 0.5 mm in layers of 1 mm), `analysisCode` its ABAQUS
/// program.
GrowthRun GrowSurfaceCrack(const std::string& kelvane, const std::string& analysisCode, const std::string& workDir);
/// (o) The embedded penny a0 = 2 mm at the centre of the 40 mm cube of twenty-node bricks,
/// pulled along z by 100 MPa, grown four steps the same way with the median extension 0.3 mm.
GrowthRun GrowPenny(const std::string& kelvane, const std::string& analysisCode, const std::string& workDir);

/// The measures of a grown front: a surface crack's depth below the face y = `face` at its
/// deepest point and half its length along x (the front's ends lie on the face); a penny's mean
/// radius about the z axis and the largest departure of a point's radius from it over the mean.
double FrontDepth(const GrownStep& step, double face);
double FrontHalfLength(const GrownStep& step);
double FrontMeanRadius(const GrownStep& step);
double FrontRadiusSpread(const GrownStep& step);

/// Rows of (n): per growth step a / c against the two-point Paris integration with Newman-Raju K
/// at the measured depth (within 3 %) and the cycles to the step against it (within 10 %).
std::vector<Row> GrownSurfaceCrackRows(const std::string& kelvane, const std::string& analysisCode,
                                       const std::string& workDir);
/// Rows of (o): per growth step the front's roundness (within 1 %) and the cycles to the step
/// against the closed-form Paris life to the measured mean radius (within 3 %).
std::vector<Row> GrownPennyRows(const std::string& kelvane, const std::string& analysisCode, const std::string& workDir);
/// (p) The template shape as a user leaves it (TemplateParams' default rings, sectors and element
/// aspect; quarter points), radius a/10, through the whole job on two cases with exact solutions:
/// the penny a = 1 at the centre of the 20 mm cube of 4 mm twenty-node bricks (20 a wide, where the
/// infinite body's 2 sigma sqrt(a / pi) holds within 0.1 %), and the through centre crack 2a = 6
/// in the plate 60 x 3 x 180 of twenty-node bricks held at u_y = 0 on both faces y (plane strain
/// across the thickness), against Tada's finite-width plane solution. K_I at every front point by
/// the M-integral (within 0.5 %) and by displacement correlation (within its measured 1.9 %).
JobCase DefaultShapePennyJob(const std::string& workDir);
JobCase PlaneStrainThroughCrackJob(const std::string& workDir);
std::vector<Row> DefaultShapeChain(const std::string& analysisCode, const std::string& workDir);

/// The Markdown page: a short preamble, the table, and the count of rows passed, failed and not run.
std::string Markdown(const std::vector<Row>& rows);

}  // namespace KelVerify

// The cases of the verification table. The fracture cases build their meshes by hand around one
// crack-front template (the same decks the fracture tests solve), so that a row measures the
// methods and the solver, not the mesher; the whole-job rows run the program's own commands.
#include "tools/verify/verification.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/app/state/model_front.hpp"
#include "fracture/params/disp_correlation.hpp"
#include "testsupport/fracture/exact_field_template.hpp"
#include "fracture/fatigue/rainflow.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/params/m_integral.hpp"
#include "testsupport/fracture/template_solver_deck.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/settings.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "testsupport/translators/deck_jacobians.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/fem/tension_box_deck.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "tools/verify/program_job.hpp"

namespace KelVerify {

using namespace FractureParams::testing;

namespace {

constexpr const char* kNoCcx = "not run: ccx not on the search path";

Row NotRun(const std::string& caseName, const std::string& quantity, const std::string& why,
           const std::string& mesh, const std::string& note = std::string())
{
    Row r;
    r.caseName = caseName;
    r.quantity = quantity;
    r.mesh = mesh;
    r.notRun = why;
    r.note = note;
    return r;
}

// One not-run row per quantity of a case.
std::vector<Row> NotRunRows(const std::string& caseName, const std::vector<std::string>& quantities,
                            const std::string& why, const std::string& mesh, const std::string& note = std::string())
{
    std::vector<Row> rows;
    for (const std::string& q : quantities) rows.push_back(NotRun(caseName, q, why, mesh, note));
    return rows;
}

std::string Text(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The methods' factors along the front of a solved template: one CrackParams per layer.
struct FrontFactors {
    KTools::List<FractureParams::CrackParams> m, dc;
};

FrontFactors Methods(Template& t, int options)
{
    FrontFactors f;
    TemplateParams tp;
    FractureParams::DispCorrMethod(f.dc, t.model, t.results, tp, t.front, t.steps, 20.0, options);
    FractureParams::ComputeMIntegral(f.m, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, options);
    return f;
}

// Component c (0 KI, 1 KII, 2 KIII) of every layer.
std::vector<double> Component(const KTools::List<FractureParams::CrackParams>& params, int c)
{
    std::vector<double> out;
    for (int l = 0; l < params.Count(); ++l) {
        const Vec3D& K = params[l].K[0];
        out.push_back(c == 0 ? K.x : (c == 1 ? K.y : K.z));
    }
    return out;
}

// The embedded penny of radius a under the uniform remote stress S (model axes), resolved in a
// front point's frame (rows x, y, z; y the crack plane's normal): K_I = 2 / pi S_yy sqrt(pi a),
// K_II = 4 / (pi (2 - nu)) S_xy sqrt(pi a), K_III = 4 (1 - nu) / (pi (2 - nu)) S_yz sqrt(pi a)
// (Kassir and Sih; Tada, Paris and Irwin 24.2).
Vec3D PennyFactorsInFrame(const double (&S)[3][3], double a, const double (&axes)[3][3])
{
    auto resolved = [&](int i, int j) {
        double sum = 0.0;
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) sum += axes[i][p] * S[p][q] * axes[j][q];
        return sum;
    };
    const double root = std::sqrt(kPi * a);
    return {2.0 / kPi * resolved(1, 1) * root, 4.0 / (kPi * (2.0 - kNu)) * resolved(0, 1) * root,
            4.0 * (1.0 - kNu) / (kPi * (2.0 - kNu)) * resolved(1, 2) * root};
}

// The peaks along the front of the three factors of a penny of radius a under the normal stress
// sigma_n and the shear traction tau on its plane.
Vec3D PennyFactorPeaks(double normal, double tau, double a)
{
    const double root = std::sqrt(kPi * a);
    return {2.0 / kPi * normal * root, 4.0 / (kPi * (2.0 - kNu)) * tau * root,
            4.0 * (1.0 - kNu) / (kPi * (2.0 - kNu)) * tau * root};
}

// Penny crack of radius a = 10 in a cylinder of radius and half-height 10 a (the template turned
// about the crack's axis), 12 rings, 8 layers along the front.
struct PennySetup {
    double a = 10.0, sigma = 1.0;
    int layers = 8;
    CentreCrackPlate plane{10.0, 100.0, 100.0};
    PennySetup()
    {
        plane.rings = 12;
        plane.blend = 4;
    }
    std::string Mesh(bool half) const
    {
        std::ostringstream os;
        os << "hand-built template, " << (half ? "half" : "full") << " cylinder: " << layers << " layers x "
           << plane.rings << " rings x " << (half ? plane.positions : 2 * plane.positions) << " positions";
        return os.str();
    }
};

// ---- The whole job ----------------------------------------------------------------------------

constexpr double kJobStress = 100.0;  // MPa, the remote tension of every job row
constexpr const char* kJobStages = "OpenMeshModel, InsertParamFlaw, RunAnalysis, ComputeSif";

// The mesh column of a whole-job row: the program's commands, on the body `what` names when
// given.
std::string CommandsMesh(const std::string& what = std::string())
{
    return "the program's commands " + (what.empty() ? std::string() : what + " ") + "(" + kJobStages + ")";
}

// The job of `run.job` on the program's road, the ABAQUS wrapper running `analysisCode`. A
// command that fails gives the row "not run: <command> failed" with the core's text as its note
// (the quantity `quantity`); otherwise `info` takes the cracked mesh and the analysis run's time.
std::optional<Row> RunJob(ProgramRun& run, const std::string& analysisCode, const std::string& caseName,
                          const std::string& quantity, MeshInfo& info)
{
    KTools::Settings& settings = KTools::Settings::Instance();
    settings.WriteString("kel_abaqus", "executable", analysisCode.c_str());
    settings.WriteString("kel_abaqus", "version", "1");
    try {
        RunOnProgram(run);
    } catch (const ProgramJobError& e) {
        return NotRun(caseName, quantity, "not run: " + e.stage + " failed", info.mesh, e.what());
    }
    // The mesh the analysis code solved: the cracked model, merged with the rest of a crop
    // (the cut surface's nodes shared).
    const KCore::ModelFront& model = KCore::ModelFrontOf(*run.core);
    const KTools::FemModel& cracked = *model.CurrentModel();
    info.nodes = cracked.nodes.Count();
    info.elements = cracked.elems.Count();
    if (const KTools::FemModel* rest = model.GlobalFeModel()) {
        const KTools::FemModel::IdSet* cut = rest->FindNodeSet("GLOBAL_CONNECT_SURF");
        info.nodes += rest->nodes.Count() - (cut != nullptr ? cut->Count() : 0);
        info.elements += rest->elems.Count();
    }
    info.solveSeconds = StageSeconds(run, "RunAnalysis");
    return std::nullopt;
}

// The part of a front a row is about, and its band; K_I by the M-integral unless the row is
// about displacement correlation.
struct FrontPart {
    std::string quantity;
    std::function<bool(const KTools::Vec3D&)> contains;
    double band;
    bool displacementCorrelation = false;
};

// K_I by the part's method against the job's reference at the front points of `part`; the worst
// of them names the row. A front with no point there fails the row: the job ran, and its front
// misses the part the row is about.
Row WorstKIOver(const std::string& caseName, const FrontPart& part, const ProgramRun& run, const MeshInfo& info)
{
    std::vector<double> computed, reference;
    for (const ProgramFrontValue& f : run.front) {
        if (!part.contains(f.position)) continue;
        computed.push_back(part.displacementCorrelation ? f.kiDc : f.kiM);
        reference.push_back(KelVerify::ReferenceKI(run.job, f.position));
    }
    Row r = WorstOf(caseName, part.quantity, computed, reference, 0.0, part.band, info);
    if (computed.empty()) {
        r.notRun.clear();
        r.computed = r.reference = std::numeric_limits<double>::quiet_NaN();
        r.error = HUGE_VAL;
        r.note = "no point of the front lies in this part (" + std::to_string(run.front.size()) + " points in all)";
    }
    return r;
}

// A catalogue crack through the whole job: `makeJob` sets the job up (and writes its deck), the
// job runs, and each part of its front gives a row; `note` goes with the rows that ran.
std::vector<Row> JobRows(const std::string& caseName, const std::string& mesh,
                         const std::function<JobCase()>& makeJob, const std::string& analysisCode,
                         const std::vector<FrontPart>& parts, const std::string& note = std::string())
{
    const std::string whole = "K_I along the front";
    MeshInfo info{mesh};
    ProgramRun run;
    try {
        run.job = makeJob();
    } catch (const std::exception& e) {
        return {NotRun(caseName, whole, "not run: the plate deck could not be written", mesh, e.what())};
    }
    if (std::optional<Row> stopped = RunJob(run, analysisCode, caseName, whole, info)) return {*stopped};
    std::vector<Row> rows;
    for (const FrontPart& part : parts) {
        rows.push_back(WorstKIOver(caseName, part, run, info));
        if (rows.back().note.empty()) rows.back().note = note;
    }
    return rows;
}

// The deck of the uncracked box in nx x ny x nz twenty-node bricks, or with `tetSize` > 0 in
// gmsh's ten-node tetrahedra of that size, written as `workDir`/`fileName` (the folder made when
// missing); answers its path.
std::string WriteBoxDeck(const std::string& workDir, const std::string& fileName, const KelTest::TensionBox& box,
                         int nx, int ny, int nz, double tetSize = 0.0)
{
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be opened
    std::filesystem::create_directories(workDir, ignored);
    const std::string path = (std::filesystem::path(workDir) / fileName).string();
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot open " + path);
    out << (tetSize > 0.0 ? KelTest::TensionBoxDeckTet10(box, tetSize, workDir) : KelTest::TensionBoxDeckHex20(box, nx, ny, nz));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

// The box [lo, hi] under the job's tension.
std::string WriteBoxDeck(const std::string& workDir, const std::string& fileName, const KTools::Vec3D& lo,
                         const KTools::Vec3D& hi, int nx, int ny, int nz, double tetSize = 0.0)
{
    KelTest::TensionBox box;
    box.lo = lo;
    box.hi = hi;
    box.sigma = kJobStress;
    return WriteBoxDeck(workDir, fileName, box, nx, ny, nz, tetSize);
}

// A crack front on an ellipse breaking the face y = face: x = c cos(phi), depth below the face
// a sin(phi) (phi = 0 on the face, pi / 2 at the deepest point).
struct SurfaceEllipse {
    double a, c, face;
    // phi of a front point, both halves of the front folded onto [0, pi / 2].
    double Phi(const KTools::Vec3D& p) const
    {
        const double phi = std::atan2((face - p.y) / a, p.x / c);
        return std::min(phi, kPi - phi);
    }
    double Fraction(const KTools::Vec3D& p) const { return 2.0 * Phi(p) / kPi; }  // 2 phi / pi
};

// The surface crack of row (f) on the face y = 3 of the plate 30 x 6 x 40; the half penny of
// row (i) on the face y = 10 of the 20 mm demo block.
constexpr SurfaceEllipse kPlateCrack{1.2, 2.0, 3.0};
constexpr SurfaceEllipse kHalfPenny{2.0, 2.0, 10.0};

// Along the front, from 2 phi / pi = 0.15 to 0.85: away from the free surface, where the
// singularity is not the square root the equations assume (the deepest point has a row of its
// own).
constexpr double kMidFrom = 0.15, kMidTo = 0.85;
// Nearer the deepest point than 2 phi / pi = 0.97: the deepest point, as the templates' layers
// give it.
constexpr double kDeepFrom = 0.97;

FrontPart DeepestPoint(const SurfaceEllipse& e, double band)
{
    return {"K_I, M-integral, deepest point (2 phi / pi > 0.97)",
            [e](const KTools::Vec3D& p) { return e.Fraction(p) > kDeepFrom; }, band};
}

FrontPart MidRange(const std::function<double(const KTools::Vec3D&)>& fraction, double band)
{
    return {"K_I, M-integral, 2 phi / pi in [0.15, 0.85]",
            [fraction](const KTools::Vec3D& p) {
                const double q = fraction(p);
                return q >= kMidFrom && q <= kMidTo;
            },
            band};
}

// The corner crack of row (g): a = c = 1.5 at the edge x = y = 10 of the bar 20 x 20 x 40,
// x = 10 - c cos(phi), y = 10 - a sin(phi) (phi = 0 on the face y = 10).
constexpr double kCornerA = 1.5, kCornerC = 1.5, kBarEdge = 10.0;
double CornerPhi(const KTools::Vec3D& p) { return std::atan2((kBarEdge - p.y) / kCornerA, (kBarEdge - p.x) / kCornerC); }
double CornerFraction(const KTools::Vec3D& p) { return 2.0 * CornerPhi(p) / kPi; }  // 2 phi / pi

}  // namespace

double RelativeError(double computed, double reference, double scale)
{
    const double s = scale != 0.0 ? std::fabs(scale) : std::fabs(reference);
    return std::fabs(computed - reference) / s;
}

Row WorstOf(const std::string& caseName, const std::string& quantity, const std::vector<double>& computed,
            const std::vector<double>& reference, double scale, double band, const MeshInfo& mesh)
{
    Row r;
    r.caseName = caseName;
    r.quantity = quantity;
    r.band = band;
    r.mesh = mesh.mesh;
    r.nodes = mesh.nodes;
    r.elements = mesh.elements;
    r.solveSeconds = mesh.solveSeconds;
    if (computed.empty() || computed.size() != reference.size()) {
        r.notRun = "not run: the method gave no values along the front";
        return r;
    }
    r.error = -1.0;
    for (size_t i = 0; i < computed.size(); ++i) {
        const double e = RelativeError(computed[i], reference[i], scale);
        // A value that is not a number is the worst of all.
        if (!(e <= r.error) || std::isnan(e)) {
            r.error = std::isnan(e) ? HUGE_VAL : e;
            r.computed = computed[i];
            r.reference = reference[i];
        }
    }
    return r;
}

std::vector<Row> PennyTension()
{
    const std::string name = "(a) penny crack under tension: a = 10 mm, sigma = 1 MPa, K in MPa sqrt(mm)";
    const std::vector<std::string> quantities{"K_I, M-integral", "K_I, displacement correlation",
                                              "K_II, M-integral (of K_I)", "K_III, M-integral (of K_I)"};
    // The full model: a half model would give no K_II or K_III to check.
    PennySetup p;
    const std::string mesh = p.Mesh(false);
    if (!OnPath("ccx")) return NotRunRows(name, quantities, kNoCcx, mesh);
    const FractureParams::IsotropicCTFields f(kE, kNu);
    Template t(2 * p.plane.positions, p.plane.rings, p.layers, false, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
    const double S[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, p.sigma}};
    std::string listing;
    MeshInfo info{mesh};
    if (!SolvePennyCrack(t, p.plane, p.layers, S, "verify_penny", listing, &info.solveSeconds, &info.nodes))
        return NotRunRows(name, quantities, "not run: solve failed", mesh);
    info.elements = ElementCount(t);
    const FrontFactors k = Methods(t, 0);
    const double KI = 2 * p.sigma * std::sqrt(p.a / kPi);
    const std::vector<double> ki(p.layers, KI), zero(p.layers, 0.0);
    return {WorstOf(name, quantities[0], Component(k.m, 0), ki, 0.0, 0.02, info),
            WorstOf(name, quantities[1], Component(k.dc, 0), ki, 0.0, 0.03, info),
            WorstOf(name, quantities[2], Component(k.m, 1), zero, KI, 0.01, info),
            WorstOf(name, quantities[3], Component(k.m, 2), zero, KI, 0.01, info)};
}

std::vector<Row> PennyHalfModel()
{
    const std::string name = "(a) penny crack under tension, half model (the crack on its symmetry plane): a = 10 mm, "
                             "sigma = 1 MPa, K in MPa sqrt(mm)";
    const std::vector<std::string> quantities{"K_I, M-integral", "K_I, displacement correlation",
                                              "K_II, displacement correlation (of K_I)",
                                              "K_III, displacement correlation (of K_I)"};
    PennySetup p;
    const std::string mesh = p.Mesh(true);
    if (!OnPath("ccx")) return NotRunRows(name, quantities, kNoCcx, mesh);
    const FractureParams::IsotropicCTFields f(kE, kNu);
    Template t(p.plane.positions, p.plane.rings, p.layers, true, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
    const double S[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, p.sigma}};
    std::string listing;
    MeshInfo info{mesh};
    if (!SolvePennyCrack(t, p.plane, p.layers, S, "verify_half_penny", listing, &info.solveSeconds, &info.nodes))
        return NotRunRows(name, quantities, "not run: solve failed", mesh);
    info.elements = ElementCount(t);
    const FrontFactors k = Methods(t, FractureParams::kSymmetric);
    const double KI = 2 * p.sigma * std::sqrt(p.a / kPi);
    const std::vector<double> ki(p.layers, KI), zero(p.layers, 0.0);
    std::vector<Row> rows{WorstOf(name, quantities[0], Component(k.m, 0), ki, 0.0, 0.02, info),
                          WorstOf(name, quantities[1], Component(k.dc, 0), ki, 0.0, 0.02, info),
                          WorstOf(name, quantities[2], Component(k.dc, 1), zero, KI, 0.005, info),
                          WorstOf(name, quantities[3], Component(k.dc, 2), zero, KI, 0.005, info)};
    rows[2].note = "(a) On a symmetry plane only the opening doubles: the faces neither slide nor tear against each "
                   "other. Doubling the modelled face's sliding against the front too read K_II as 4.5 % of K_I.";
    return rows;
}

std::vector<Row> PennyInclined()
{
    const std::string name =
        "(b) penny crack, tension at 45 deg to its normal: a = 10 mm, sigma = 1 MPa, K in MPa sqrt(mm)";
    const char* modes[3] = {"K_I", "K_II", "K_III"};
    std::vector<std::string> quantities;
    for (const char* method : {"M-integral", "displacement correlation"})
        for (const char* mode : modes) quantities.push_back(std::string(mode) + ", " + method);
    PennySetup p;
    const std::string mesh = p.Mesh(false);
    if (!OnPath("ccx")) return NotRunRows(name, quantities, kNoCcx, mesh);
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const double s = std::sqrt(0.5);
    Template t(2 * p.plane.positions, p.plane.rings, p.layers, false, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
    const double S[3][3] = {{p.sigma * s * s, 0, p.sigma * s * s}, {0, 0, 0}, {p.sigma * s * s, 0, p.sigma * s * s}};
    std::string listing;
    MeshInfo info{mesh};
    if (!SolvePennyCrack(t, p.plane, p.layers, S, "verify_inclined", listing, &info.solveSeconds, &info.nodes))
        return NotRunRows(name, quantities, "not run: solve failed", mesh);
    info.elements = ElementCount(t);
    const FrontFactors k = Methods(t, 0);
    // KI = 2 sigma sqrt(a / pi) cos^2 beta, |KII| = 4 / (2 - nu) tau sqrt(a / pi) |cos omega|,
    // |KIII| = 4 (1 - nu) / (2 - nu) tau sqrt(a / pi) |sin omega|, tau = sigma sin beta cos beta,
    // omega the front point's angle from the plane of the load; the signs those of the point's
    // frame.
    const double tau = p.sigma * s * s;
    const Vec3D peak = PennyFactorPeaks(p.sigma * s * s, tau, p.a);
    std::vector<double> reference[3];
    for (int l = 0; l < k.m.Count(); ++l) {
        const Vec3D K = PennyFactorsInFrame(S, p.a, k.m[l].axes);
        reference[0].push_back(K.x);
        reference[1].push_back(K.y);
        reference[2].push_back(K.z);
    }
    std::vector<Row> rows;
    int q = 0;
    const double scale[3] = {peak.x, peak.y, peak.z};
    for (const auto* method : {&k.m, &k.dc})
        for (int c = 0; c < 3; ++c, ++q)
            rows.push_back(WorstOf(name, quantities[q], Component(*method, c), reference[c], scale[c], 0.03, info));
    rows[1].note = "(b) The hand-built template's front runs clockwise about the crack's normal +z: each "
                   "point's frame has y = +z, x radial, and the references are the closed forms in that frame.";
    return rows;
}

std::vector<Row> CentreCrack()
{
    const double a = 10.0, sigma = 1.0;
    std::vector<Row> rows;
    for (const double alpha : {0.1, 0.3}) {
        std::ostringstream os;
        os << "(c) through centre crack, plane strain: a = 10 mm, a/W = " << alpha
           << ", H/W = 3, sigma = 1 MPa, K in MPa sqrt(mm)";
        const std::string name = os.str();
        std::vector<std::string> quantities{"K_I, M-integral", "K_I, displacement correlation"};
        if (alpha == 0.1) quantities.push_back("T, M-integral (MPa)");
        const CentreCrackPlate plate{a, a / alpha, 3.0 * a / alpha};
        std::ostringstream ms;
        ms << "hand-built template, half plate: " << plate.rings << " rings x " << 2 * plate.positions
           << " positions, one layer";
        const std::string mesh = ms.str();
        if (!OnPath("ccx")) {
            for (Row& r : NotRunRows(name, quantities, kNoCcx, mesh)) rows.push_back(r);
            continue;
        }
        const FractureParams::IsotropicCTFields f(kE, kNu);
        Template t(2 * plate.positions, plate.rings, 1, false, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
        plate.Shape(t);
        std::string listing;
        MeshInfo info{mesh, t.model.nodes.Count(), ElementCount(t)};
        if (!SolveDeck(t, plate.Deck(t, sigma), "verify_centre", listing, nullptr, &info.solveSeconds)) {
            for (Row& r : NotRunRows(name, quantities, "not run: solve failed", mesh)) rows.push_back(r);
            continue;
        }
        const FrontFactors k = Methods(t, 0);
        // The finite-width form (Tada).
        const double KI = KelTest::TadaCentreCrackKI(sigma, a, plate.W);
        rows.push_back(WorstOf(name, quantities[0], Component(k.m, 0), {KI}, 0.0, 0.01, info));
        rows.push_back(WorstOf(name, quantities[1], Component(k.dc, 0), {KI}, 0.0, 0.01, info));
        if (alpha == 0.1) {
            // The T-stress of the infinite plate, -sigma.
            std::vector<double> T;
            if (k.m.Count() == 1 && k.m[0].T.Count() == 1) T.push_back(k.m[0].T[0]);
            rows.push_back(WorstOf(name, quantities[2], T, {-sigma}, 0.0, 0.05, info));
        }
    }
    return rows;
}

std::vector<Row> RainflowExample()
{
    const std::string name = "(d) rainflow count of the ASTM E1049 example history -2 1 -3 5 -1 3 -4 4 -2";
    const double history[] = {-2, 1, -3, 5, -1, 3, -4, 4, -2};
    const KTools::List<Rainflow::OpenCycle> cycles = Rainflow::CountOpen(history, 9);
    std::map<double, double> counted;
    for (int i = 0; i < cycles.Count(); ++i) counted[cycles[i].range] += cycles[i].count;
    // The standard's counts by range; a range it does not list is expected zero times.
    std::map<double, double> expected{{3, 0.5}, {4, 1.5}, {6, 0.5}, {8, 1.0}, {9, 0.5}};
    for (const auto& [range, count] : counted) expected.emplace(range, 0.0);
    std::vector<Row> rows;
    for (const auto& [range, count] : expected) {
        Row r;
        r.caseName = name;
        r.quantity = "cycles of range " + Text(range);
        r.computed = counted.count(range) != 0 ? counted[range] : 0.0;
        r.reference = count;
        r.error = std::fabs(r.computed - r.reference);
        r.band = 0.0;
        r.relative = false;
        r.mesh = "none (load history)";
        rows.push_back(r);
    }
    return rows;
}

std::vector<Row> ParisLife()
{
    // An edge crack K = Y dS sqrt(pi a), Y = 1.12, dS = 100 MPa at R = 0, grown from 1 to 10 mm
    // under da/dN = C dK^m (C = 1e-11 m/cycle, m = 3, K in MPa sqrt(m)); the crack history holds
    // `steps` straight fronts spaced geometrically, 3 points each.
    const double C = 1e-11, m = 3.0, Y = 1.12, dS = 100.0, a0 = 0.001, a1 = 0.01;
    const int steps = 30;
    const std::string name = "(e) Paris life of an edge crack, K = 1.12 dS sqrt(pi a), dS = 100 MPa, R = 0, "
                             "C = 1e-11 m/cycle, m = 3, a from 1 to 10 mm";
    CrackGrowth history;
    std::vector<double> a;
    for (int s = 0; s <= steps; ++s) a.push_back(a0 * std::pow(a1 / a0, double(s) / steps));
    for (int s = 0; s <= steps; ++s) {
        history.EnsureFront(s, 0);
        for (int p = 0; p < 3; ++p) {
            FrontPoint fp;
            fp.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
            fp.NPos = p / 2.0;
            fp.Coord = Vec3D(a[s], 0.0, p);
            fp.Ks.Append(Vec3D(Y * dS * std::sqrt(kPi * a[s]), 0.0, 0.0));
            history.steps[s].fronts[0].points.Append(fp);
        }
    }
    CrackGrowthRate rates;
    std::unique_ptr<GrowthModelData> paris = MakeGrowthModel(0, 0, 0, 0, false, false);
    paris->SetParams(0, 0, {C, m, 0.0, 1e9});  // C, n, no threshold, no critical K in reach
    rates.cycleModel = std::move(paris);
    GrowthParams params;
    params.current_growth_model = &rates;
    params.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    auto cycle = std::make_unique<SimpleCyclic>();
    cycle->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, 1, 1.0, 1.0, 0.0));
    cycle->r = 0.0;
    cycle->repeatCount = 1;
    params.load_schedule_data->AddEvent(std::move(cycle));
    params.load_schedule_data->SetRepeatCount(-1);

    Row r;
    r.caseName = name;
    r.quantity = "cycles to grow from 1 to 10 mm";
    r.band = 0.005;
    std::ostringstream ms;
    ms << "none (" << steps << " recorded crack steps, 3 points per front)";
    r.mesh = ms.str();
    const double c = Y * dS * std::sqrt(kPi);
    r.reference = (std::pow(a1, 1 - m / 2) - std::pow(a0, 1 - m / 2)) / (C * std::pow(c, m) * (1 - m / 2));
    KTools::List<IntegrationData> out;
    StepIntegrationInput input{&history, &params, nullptr, 0.0};
    const int code = RunStepIntegration(input, 0, 0.075, 0.925, out, nullptr);
    if (code != StopCode::STEP_LENGTH || out.Count() != steps) {
        r.notRun = "not run: the life integration stopped with code " + std::to_string(code);
        return {r};
    }
    for (int i = 0; i < out.Count(); ++i) r.computed += double(out[i].stepCycles);
    r.error = RelativeError(r.computed, r.reference);
    return {r};
}

std::vector<Row> PennyChain(const std::string& deck, const std::string& analysisCode, const std::string& workDir)
{
    const std::string name = "(a) penny crack under tension, the whole job: 20 mm block, a = 2 mm, "
                             "sigma = 100 MPa, K in MPa sqrt(mm)";
    MeshInfo info{CommandsMesh()};
    ProgramRun run;
    run.job.deck = deck;
    run.job.outputDir = workDir;
    run.job.jobName = "verify_penny";
    const std::vector<std::string> quantities{"K_I, M-integral", "K_I, displacement correlation",
                                              "K_II, M-integral (of K_I)", "K_III, M-integral (of K_I)"};
    if (std::optional<Row> stopped = RunJob(run, analysisCode, name, "K_I, K_II, K_III along the front", info))
        return {*stopped};
    const double KI = KelTest::PennyClosedForm(run.job.stress, run.job.radius);
    std::vector<double> ki, kiDc, kii, kiii;
    for (const ProgramFrontValue& f : run.front) {
        ki.push_back(f.kiM);
        kiDc.push_back(f.kiDc);
        kii.push_back(f.kiiM);
        kiii.push_back(f.kiiiM);
    }
    const std::vector<double> exact(run.front.size(), KI), zero(run.front.size(), 0.0);
    return {WorstOf(name, quantities[0], ki, exact, 0.0, 0.02, info),
            WorstOf(name, quantities[1], kiDc, exact, 0.0, 0.03, info),
            WorstOf(name, quantities[2], kii, zero, KI, 0.01, info),
            WorstOf(name, quantities[3], kiii, zero, KI, 0.01, info)};
}

// A semi-elliptical crack centred on the face y = e.face of a body of the given thickness and
// half-width, pulled along z; its front against Newman-Raju.
JobCase SurfaceEllipseJob(const SurfaceEllipse& e, const std::string& deck, const std::string& workDir,
                                     const std::string& jobName, double templateRadius, double thickness,
                                     double halfWidth)
{
    JobCase job;
    job.deck = deck;
    job.outputDir = workDir;
    job.jobName = jobName;
    job.stress = kJobStress;
    job.crackType = 3;  // the elliptical crack: semi-axes along local x and y, plane local z = 0
    job.dimensions = {e.c, e.a};
    job.centre = KTools::Vec3D(0.0, e.face, 0.0);
    job.templateRadius = templateRadius;
    // Front elements no longer than wide: with twice that the surface crack's deepest point
    // reads 3.4 % below the equation instead of 2.7 %.
    job.templateShape.max_aspect = 1.0;
    job.reference = [e, thickness, halfWidth](const KTools::Vec3D& p) {
        return KelTest::NewmanRajuSurfaceKI(kJobStress, e.a, e.c, thickness, halfWidth, e.Phi(p));
    };
    return job;
}

JobCase SurfaceCrackJob(const std::string& workDir, bool tetrahedra)
{
    // The plate 30 wide (x), 6 thick (y), 40 tall (z), pulled along z, in 2 mm bricks or
    // tetrahedra; the crack on its face y = 3, half-length c along x, depth a along -y.
    const double thickness = 6.0, halfWidth = 15.0;
    const std::string deck = WriteBoxDeck(workDir, "plate.inp", {-halfWidth, -thickness / 2, -20.0},
                                          {halfWidth, thickness / 2, 20.0}, 15, 3, 20, tetrahedra ? 2.0 : 0.0);
    return SurfaceEllipseJob(kPlateCrack, deck, workDir, "verify_surface_crack", 0.12, thickness, halfWidth);
}

JobCase TiltedSurfaceCrackJob(const std::string& workDir, bool tetrahedra, double templateRadius,
                                         double maxAspect)
{
    const double thickness = 10.0, halfWidth = 20.0;
    const SurfaceEllipse tilted{2.0, 3.0, 5.0};
    const std::string deck = WriteBoxDeck(workDir, tetrahedra ? "tilted_plate_tet.inp" : "tilted_plate.inp",
                                          {-halfWidth, -thickness / 2, -20.0}, {halfWidth, thickness / 2, 20.0}, 10,
                                          4, 10, tetrahedra ? 4.0 : 0.0);
    JobCase job =
        SurfaceEllipseJob(tilted, deck, workDir, "verify_tilted_crack", templateRadius, thickness, halfWidth);
    job.templateShape.max_aspect = maxAspect;
    // Local y (the depth) and z (the normal) turned 30 degrees about x: the crack runs into the
    // plate at 60 degrees to its face.
    const double c = std::cos(30.0 * kPi / 180.0), s = std::sin(30.0 * kPi / 180.0);
    const double r[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    std::copy(r, r + 9, job.rotation);
    const double normalStress = kJobStress * c * c;
    job.reference = [tilted, thickness, halfWidth, normalStress, c, s](const KTools::Vec3D& p) {
        // The point's parametric angle in the crack's own plane: local x, and the depth along the
        // turned local y.
        const double depth = -((p.y - tilted.face) * c + p.z * s);
        double phi = std::atan2(depth / tilted.a, p.x / tilted.c);
        phi = std::min(phi, kPi - phi);
        return KelTest::NewmanRajuSurfaceKI(normalStress, tilted.a, tilted.c, thickness, halfWidth, phi);
    };
    return job;
}

JobCase CornerCrackJob(const std::string& workDir)
{
    const double thickness = 2.0 * kBarEdge, width = 2.0 * kBarEdge;
    JobCase job;
    job.deck = WriteBoxDeck(workDir, "bar.inp", {-kBarEdge, -kBarEdge, -20.0}, {kBarEdge, kBarEdge, 20.0}, 8, 8, 16);
    job.outputDir = workDir;
    job.jobName = "verify_corner_crack";
    job.stress = kJobStress;
    job.crackType = 3;  // an ellipse centred on the edge: the body keeps its quarter
    job.dimensions = {kCornerC, kCornerA};
    job.centre = KTools::Vec3D(kBarEdge, kBarEdge, 0.0);
    job.templateRadius = 0.15;
    job.reference = [thickness, width](const KTools::Vec3D& p) {
        return KelTest::NewmanRajuCornerKI(kJobStress, kCornerA, kCornerC, thickness, width, CornerPhi(p));
    };
    return job;
}

JobCase ThroughCrackJob(const std::string& workDir, double flawThickness)
{
    const double a = 3.0, width = 30.0, thickness = 3.0;
    JobCase job;
    job.deck = WriteBoxDeck(workDir, "plate.inp", {-width / 2, -thickness / 2, -30.0},
                            {width / 2, thickness / 2, 30.0}, 15, 2, 30);
    job.outputDir = workDir;
    job.jobName = "verify_through_crack";
    job.stress = kJobStress;
    // The through-thickness centre crack: the thickness along local x from 0, the crack
    // lengths along +-local y, centred on the plate's thickness; as thick as the plate its
    // edges lie in the plate's faces, thicker it sticks out of both and the body trims it.
    if (!(flawThickness > 0.0)) flawThickness = thickness;
    job.crackType = 2;
    job.dimensions = {a, a, a, a, a, a, flawThickness};
    job.centre = KTools::Vec3D(0.0, -flawThickness / 2, 0.0);
    // Local x (the thickness) along y, local y (the length) along x, the crack plane z = 0.
    const double rotation[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
    std::copy(rotation, rotation + 9, job.rotation);
    job.templateRadius = 0.3;
    job.reference = [a, width](const KTools::Vec3D&) { return KelTest::CentreCrackKI(kJobStress, a, width); };
    return job;
}

JobCase HalfPennyJob(const std::string& deck, const std::string& workDir)
{
    // The demo block, 20 mm on a side: thickness 20 and half-width 10 about the crack.
    return SurfaceEllipseJob(kHalfPenny, deck, workDir, "verify_half_penny", 0.2, 20.0, 10.0);
}

std::vector<Row> SurfaceCrackChain(const std::string& analysisCode, const std::string& workDir)
{
    const std::string name = "(f) semi-elliptical surface crack, the whole job: plate 30 x 6 x 40 mm, a = 1.2 mm "
                             "deep, c = 2 mm, sigma = 100 MPa, reference Newman-Raju (1981), K in MPa sqrt(mm)";
    const std::string mesh = CommandsMesh("on a C3D20 plate of 15 x 3 x 20 bricks");
    return JobRows(name, mesh, [&] { return SurfaceCrackJob(workDir, false); }, analysisCode,
                   {DeepestPoint(kPlateCrack, 0.03),
                    MidRange([](const KTools::Vec3D& p) { return kPlateCrack.Fraction(p); }, 0.05)});
}

std::vector<Row> TiltedSurfaceCrackChain(const std::string& analysisCode, const std::string& workDir)
{
    const std::string name = "(m) surface crack turned 30 deg about its length, the whole job: plate 40 x 10 x 40 mm, "
                             "a = 2 mm, c = 3 mm, sigma = 100 MPa, templates of 0.2 mm with front elements as long as "
                             "wide; K in MPa sqrt(mm)";
    const std::string mesh = CommandsMesh("on a C3D20 plate of 10 x 4 x 10 bricks");
    const std::string folds = "elements of non-positive Jacobian determinant in the written deck (its own shape functions)";
    MeshInfo info{mesh};
    ProgramRun run;
    try {
        run.job = TiltedSurfaceCrackJob(workDir, false, 0.2, 1.0);
    } catch (const std::exception& e) {
        return {NotRun(name, folds, "not run: the plate deck could not be written", mesh, e.what())};
    }
    if (std::optional<Row> stopped = RunJob(run, analysisCode, name, folds, info)) return {*stopped};
    std::set<int> frontNodes;
    KTools::List<KTools::List<int>> fronts;
    KCore::ModelFrontOf(*run.core).CurrentModel()->GetFrontNodeLists(fronts);
    for (const KTools::List<int>& front : fronts)
        for (const int id : front) frontNodes.insert(id);
    const KelTest::DeckJacobians judged = KelTest::JudgeDeckJacobians(run.crackedDeck, frontNodes);
    Row counted;
    counted.caseName = name;
    counted.quantity = folds;
    counted.computed = static_cast<double>(judged.folds.size());
    counted.reference = 0.0;
    counted.error = counted.computed;
    counted.band = 0.0;
    counted.relative = false;
    counted.mesh = info.mesh;
    counted.nodes = info.nodes;
    counted.elements = info.elements;
    counted.solveSeconds = info.solveSeconds;
    counted.note = "(m) Every solid element of the deck the analysis code ran, at the code's integration points and at "
                   "its nodes (zero allowed only at crack-tip and collapsed nodes): " +
                   std::to_string(judged.elements) + " elements judged.";
    std::vector<Row> rows = {counted};
    const FrontPart middle{"K_I, M-integral, 2 phi / pi in [0.15, 0.85], against Newman-Raju for sigma cos^2 30",
                           [](const KTools::Vec3D& p) {
                               const double c = std::cos(30.0 * kPi / 180.0), s = std::sin(30.0 * kPi / 180.0);
                               const double depth = -((p.y - 5.0) * c + p.z * s);
                               double phi = std::atan2(depth / 2.0, p.x / 3.0);
                               phi = std::min(phi, kPi - phi);
                               const double q = 2.0 * phi / kPi;
                               return q >= kMidFrom && q <= kMidTo;
                           },
                           0.15};
    rows.push_back(WorstKIOver(name, middle, run, info));
    rows.back().note = "(m) No handbook solves the tilted surface crack: the reference is the surface crack's equation "
                       "for the stress normal to the crack plane, an engineering estimate, hence the wide band.";
    return rows;
}

std::vector<Row> CornerCrackChain(const std::string& analysisCode, const std::string& workDir)
{
    const std::string name = "(g) quarter-elliptical corner crack, the whole job: bar 20 x 20 x 40 mm, a = c = 1.5 mm, "
                             "sigma = 100 MPa, reference Newman-Raju (1984), K in MPa sqrt(mm)";
    const std::string mesh = CommandsMesh("on a C3D20 bar of 8 x 8 x 16 bricks");
    return JobRows(name, mesh, [&] { return CornerCrackJob(workDir); }, analysisCode, {MidRange(CornerFraction, 0.05)});
}

std::vector<Row> ThroughCrackChain(const std::string& analysisCode, const std::string& workDir)
{
    const std::string name = "(h) through centre crack, the whole job: free plate 30 x 3 x 60 mm, 2a = 6 mm, "
                             "sigma = 100 MPa, reference the plane solution sigma sqrt(pi a) sqrt(sec(pi a / W)), "
                             "K in MPa sqrt(mm)";
    const std::string mesh = CommandsMesh("on a C3D20 plate of 15 x 2 x 30 bricks");
    const FrontPart midThickness{"K_I, M-integral, mid-thickness (y from -0.25 to 0.25 mm), both fronts",
                                 [](const KTools::Vec3D& p) { return std::fabs(p.y) < 0.25; }, 0.06};
    return JobRows(name, mesh, [&] { return ThroughCrackJob(workDir, 0.0); }, analysisCode, {midThickness},
                   "(h) The reference is the plane (2-D) solution. The free plate's mid-plane K_I lies above it: "
                   "inside the plate the faces' lateral contraction is restrained (the 3-D constraint), by "
                   "about 3.5 % at this mesh and 4.6 % with finer templates; K_I falls towards the faces.");
}

std::vector<Row> HalfPennyChain(const std::string& deck, const std::string& analysisCode, const std::string& workDir)
{
    const std::string name = "(i) half penny on a face, the whole job: 20 mm block, a = c = 2 mm, sigma = 100 MPa, "
                             "reference Newman-Raju (1981), K in MPa sqrt(mm)";
    const std::string mesh = CommandsMesh();
    return JobRows(name, mesh, [&] { return HalfPennyJob(deck, workDir); }, analysisCode,
                   {DeepestPoint(kHalfPenny, 0.05)});
}

JobCase InclinedPennyJob(const std::string& workDir)
{
    JobCase job;
    job.deck = WriteBoxDeck(workDir, "cube.inp", {-10.0, -10.0, -10.0}, {10.0, 10.0, 10.0}, 5, 5, 5);
    job.outputDir = workDir;
    job.jobName = "verify_inclined_penny";
    job.stress = kJobStress;
    job.radius = 2.0;
    // Templates of 0.15 a with four rings of twelve sectors: with three rings of eight sectors
    // K_II by displacement correlation and K_III by the M-integral read 3.5 % and 3 % of their
    // peaks off the closed forms at 0.15 a, 3.1 % and 1.9 % at 0.1 a.
    job.templateRadius = 0.3;
    job.templateShape.num_rings = 4;
    job.templateShape.num_circ = 12;
    // The penny turned by 45 degrees about x: its normal (0, -s, s), local y along (0, s, s),
    // the direction of the shear traction the tension along z puts on the crack plane.
    const double s = std::sqrt(0.5);
    const double rotation[9] = {1, 0, 0, 0, s, -s, 0, s, s};
    std::copy(rotation, rotation + 9, job.rotation);
    return job;
}

// The embedded elliptical crack of row (l): semi-axes c = 3 along x and a = 1.5 along y in the
// plane z = 0 at the centre of the 30 mm cube.
constexpr double kEmbeddedA = 1.5, kEmbeddedC = 3.0, kEmbeddedHalf = 15.0;

JobCase EmbeddedEllipseJob(const std::string& workDir, double templateRadius)
{
    JobCase job;
    // Bricks of 3 mm: the region is remeshed, and the tetrahedra round the templates outnumber
    // the block's own cells whatever their size.
    job.deck = WriteBoxDeck(workDir, "cube.inp", {-kEmbeddedHalf, -kEmbeddedHalf, -kEmbeddedHalf},
                            {kEmbeddedHalf, kEmbeddedHalf, kEmbeddedHalf}, 10, 10, 10);
    job.outputDir = workDir;
    job.jobName = "verify_embedded_ellipse";
    job.stress = kJobStress;
    job.crackType = 3;
    job.dimensions = {kEmbeddedC, kEmbeddedA};
    job.templateRadius = templateRadius;
    job.reference = [](const KTools::Vec3D& p) {
        return KelTest::IrwinEmbeddedEllipseKI(kJobStress, kEmbeddedA, kEmbeddedC,
                                               std::atan2(p.y / kEmbeddedA, p.x / kEmbeddedC));
    };
    return job;
}

std::vector<Row> EmbeddedEllipseChain(const std::string& analysisCode, const std::string& workDir)
{
    std::vector<Row> rows;
    for (const int fraction : {10, 20}) {
        const std::string name = "(l) embedded elliptical crack, the whole job: 30 mm cube, a = 1.5 mm, c = 3 mm, "
                                 "sigma = 100 MPa, templates of radius a/" +
                                 std::to_string(fraction) + ", reference Irwin (1962), K in MPa sqrt(mm)";
        const std::string mesh = CommandsMesh("on a C3D20 cube of 10 x 10 x 10 bricks");
        const std::string dir = workDir + "/a_over_" + std::to_string(fraction);
        for (Row& r :
             JobRows(name, mesh, [&] { return EmbeddedEllipseJob(dir, kEmbeddedA / fraction); }, analysisCode,
                     {FrontPart{"K_I, M-integral, every front point", [](const KTools::Vec3D&) { return true; }, 0.03}},
                     "(l) The reference is the infinite body's; the cube's finite size raises K_I by about 0.3 % "
                     "(Newman and Raju's finite-width and thickness terms of the embedded crack)."))
            rows.push_back(r);
    }
    return rows;
}

// The cases of row (p): the template shape as a user leaves it (rings, sectors and element
// aspect from TemplateParams' defaults), the radius a tenth of the crack's.
constexpr double kDefaultPennyA = 1.0, kDefaultPennyHalf = 10.0;
constexpr double kPlaneStrainA = 3.0, kPlaneStrainB = 30.0, kPlaneStrainH = 90.0, kPlaneStrainT = 3.0;

JobCase DefaultShapePennyJob(const std::string& workDir)
{
    JobCase job;
    job.deck = WriteBoxDeck(workDir, "cube.inp", {-kDefaultPennyHalf, -kDefaultPennyHalf, -kDefaultPennyHalf},
                            {kDefaultPennyHalf, kDefaultPennyHalf, kDefaultPennyHalf}, 5, 5, 5);
    job.outputDir = workDir;
    job.jobName = "verify_default_penny";
    job.stress = kJobStress;
    job.radius = kDefaultPennyA;
    job.templateRadius = kDefaultPennyA / 10.0;
    job.templateShape = TemplateParams();
    return job;
}

JobCase PlaneStrainThroughCrackJob(const std::string& workDir)
{
    KelTest::TensionBox box;
    box.lo = {-kPlaneStrainB, -kPlaneStrainT / 2, -kPlaneStrainH};
    box.hi = {kPlaneStrainB, kPlaneStrainT / 2, kPlaneStrainH};
    box.sigma = kJobStress;
    box.planeStrainY = true;
    JobCase job;
    job.deck = WriteBoxDeck(workDir, "plate.inp", box, 20, 2, 60);
    job.outputDir = workDir;
    job.jobName = "verify_plane_strain_crack";
    job.stress = kJobStress;
    // The through-thickness crack of row (h) (local x the thickness along y, the lengths along
    // +-x), as thick as the plate.
    job.crackType = 2;
    const double a = kPlaneStrainA;
    job.dimensions = {a, a, a, a, a, a, kPlaneStrainT};
    job.centre = KTools::Vec3D(0.0, -kPlaneStrainT / 2, 0.0);
    const double rotation[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
    std::copy(rotation, rotation + 9, job.rotation);
    job.templateRadius = a / 10.0;
    job.templateShape = TemplateParams();
    job.reference = [](const KTools::Vec3D&) {
        return KelTest::TadaCentreCrackKI(kJobStress, kPlaneStrainA, kPlaneStrainB);
    };
    return job;
}

std::vector<Row> DefaultShapeChain(const std::string& analysisCode, const std::string& workDir)
{
    const TemplateParams shape;
    std::ostringstream os;
    os << "templates of the default shape (" << shape.num_rings << " rings x " << shape.num_circ
       << " sectors, element aspect " << shape.max_aspect << ", quarter points) and radius a/10";
    const std::string templates = os.str();
    const auto everywhere = [](const KTools::Vec3D&) { return true; };
    // Displacement correlation's band is its measured figure, the note says why; the M-integral's 0.5 %.
    const std::string dcNote =
        "(p) Displacement correlation, in both cracks, reads the opening at the first ring's outer node, r = a/30 "
        "from the front, where the exact opening sqrt(2 a r) sqrt(1 - r / (2 a)) puts the first term's K_I "
        "r / (4 a) = 0.83 % low; the eight sectors' quadratic elements and the remesh round them take about "
        "1 % more. Its band is the measured figure; sixteen sectors or six rings bring it to about 1 %.";
    std::vector<Row> rows;
    {
        const std::string name = "(p) penny crack under tension, the whole job at the default template shape: 20 mm cube, "
                                 "a = 1 mm (the cube 20 a wide), sigma = 100 MPa, " + templates + ", K in MPa sqrt(mm)";
        const std::string mesh = CommandsMesh("on a C3D20 cube of 5 x 5 x 5 bricks");
        for (Row& r : JobRows(name, mesh, [&] { return DefaultShapePennyJob(workDir + "/penny"); }, analysisCode,
                              {FrontPart{"K_I, M-integral, every front point", everywhere, 0.005},
                               FrontPart{"K_I, displacement correlation, every front point", everywhere, 0.019, true}}))
            rows.push_back(r);
    }
    {
        const std::string name = "(p) through centre crack, plane strain, the whole job at the default template shape: "
                                 "plate 60 x 3 x 180 mm held at u_y = 0 on both faces y, 2a = 6 mm, sigma = 100 MPa, "
                                 "reference Tada's finite-width plane solution, " + templates + ", K in MPa sqrt(mm)";
        const std::string mesh = CommandsMesh("on a C3D20 plate of 20 x 2 x 60 bricks");
        for (Row& r : JobRows(name, mesh, [&] { return PlaneStrainThroughCrackJob(workDir + "/plane_strain"); },
                              analysisCode,
                              {FrontPart{"K_I, M-integral, every front point", everywhere, 0.005},
                               FrontPart{"K_I, displacement correlation, every front point", everywhere, 0.019, true}}))
            rows.push_back(r);
    }
    // One note for the displacement-correlation rows of both cracks, on the first that ran.
    for (Row& r : rows)
        if (r.Ran() && r.quantity.find("displacement correlation") != std::string::npos) {
            r.note = dcNote;
            break;
        }
    return rows;
}

JobCase CropMergePennyJob(const std::string& workDir, double meshSize, bool bricks)
{
    JobCase job;
    const KTools::Vec3D lo(-20.0, -20.0, -20.0), hi(20.0, 20.0, 20.0);
    const int cells = static_cast<int>(std::lround((hi.x - lo.x) / meshSize));
    job.deck = bricks ? WriteBoxDeck(workDir, "cube_hex20.inp", lo, hi, cells, cells, cells)
                      : WriteBoxDeck(workDir, "cube_tet10.inp", lo, hi, 0, 0, 0, meshSize);
    job.outputDir = workDir;
    job.jobName = "verify_crop_merge";
    job.stress = kJobStress;
    job.radius = 2.0;
    job.templateRadius = 0.2;
    // The local model: the elements wholly inside a box reaching two elements beyond the crack's
    // radius in its plane and one and a half radii plus two elements off it (the mesher cannot
    // put the crack through the retained cut surface).
    const double inPlane = 2.0 * job.radius + 2.0 * meshSize, across = 1.5 * job.radius + 2.0 * meshSize;
    job.cropInsertMerge = true;
    job.cropLo = KTools::Vec3D(-inPlane, -inPlane, -across);
    job.cropHi = KTools::Vec3D(inPlane, inPlane, across);
    return job;
}

std::vector<Row> CropMergePennyChain(const std::string& analysisCode, const std::string& workDir)
{
    const std::string name = "(j) penny crack by crop, insert and merge: 40 mm cube of C3D10, a = 2 mm, "
                             "sigma = 100 MPa, reference 2 sigma sqrt(a / pi), K in MPa sqrt(mm)";
    // About 2 10^5 nodes.
    const double size = 1.4;
    char mesh[256];
    std::snprintf(mesh, sizeof mesh,
                  "the program's commands on a gmsh C3D10 cube of %g mm tetrahedra, the crack put into the local "
                  "model of a box round it and merged back (Submodeler, %s, the merge)",
                  size, kJobStages);
    return JobRows(name, mesh, [&] { return CropMergePennyJob(workDir, size); }, analysisCode,
                   {FrontPart{"K_I, M-integral, every front point", [](const KTools::Vec3D&) { return true; }, 0.02}});
}

std::vector<Row> InclinedPennyChain(const std::string& analysisCode, const std::string& workDir)
{
    const std::string name = "(k) penny crack at 45 deg to the load, the whole job: 20 mm cube, a = 2 mm, "
                             "sigma = 100 MPa, K in MPa sqrt(mm)";
    const std::string mesh = CommandsMesh("on a C3D20 cube of 5 x 5 x 5 bricks");
    const char* modes[3] = {"K_I", "K_II", "K_III"};
    std::vector<std::string> quantities;
    for (const char* method : {"M-integral", "displacement correlation"})
        for (const char* mode : modes) quantities.push_back(std::string(mode) + ", " + method);
    MeshInfo info{mesh};
    ProgramRun run;
    try {
        run.job = InclinedPennyJob(workDir);
    } catch (const std::exception& e) {
        return {NotRun(name, "K_I, K_II, K_III along the front", "not run: the cube deck could not be written", mesh,
                       e.what())};
    }
    if (std::optional<Row> stopped = RunJob(run, analysisCode, name, "K_I, K_II, K_III along the front", info))
        return {*stopped};
    const double sigma = run.job.stress, half = 0.5 * sigma;  // sigma cos^2 b = sigma sin b cos b
    const double S[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, sigma}};
    const Vec3D peak = PennyFactorPeaks(half, half, run.job.radius);
    std::vector<double> computed[2][3], reference[3];
    for (const ProgramFrontValue& f : run.front) {
        double axes[3][3];
        for (int i = 0; i < 3; ++i) {
            axes[i][0] = f.axes[i].x;
            axes[i][1] = f.axes[i].y;
            axes[i][2] = f.axes[i].z;
        }
        const Vec3D K = PennyFactorsInFrame(S, run.job.radius, axes);
        reference[0].push_back(K.x);
        reference[1].push_back(K.y);
        reference[2].push_back(K.z);
        const double values[2][3] = {{f.kiM, f.kiiM, f.kiiiM}, {f.kiDc, f.kiiDc, f.kiiiDc}};
        for (int m = 0; m < 2; ++m)
            for (int c = 0; c < 3; ++c) computed[m][c].push_back(values[m][c]);
    }
    std::vector<Row> rows;
    const double scale[3] = {peak.x, peak.y, peak.z};
    for (int m = 0, q = 0; m < 2; ++m)
        for (int c = 0; c < 3; ++c, ++q)
            rows.push_back(WorstOf(name, quantities[q], computed[m][c], reference[c], scale[c], 0.03, info));
    rows[1].note = "(k) The penny turned by 45 deg about x in the cube pulled along z. The catalogue penny's front "
                   "runs anticlockwise about its normal: each point's frame has y = -n (n the flaw's normal), x "
                   "radial, and the references are the closed forms in that frame (K_II of the sign opposite to "
                   "that in a frame with y = +n, K_III of the same).";
    return rows;
}

// ---- Grown cracks -------------------------------------------------------------------------------

namespace {

constexpr int kGrowthSteps = 4;

// The growth record (layers of two template radii: the solves take a third of those of one
// radius, and the grown fronts and lives are the same within a few tenths of a per cent): the
// uncracked deck opened, the crack inserted (`flaw`: its shape, size and
// place) with quarter-point templates of radius 0.5 mm whose layers are at most `aspect` radii
// long, solved, K along the front, Paris growth by `median` mm a step for four steps, then the
// SIF table of every crack step and the cycles.
std::string GrowthRecord(const std::string& flaw, double median, double aspect)
{
    std::ostringstream r;
    r << "OpenMeshModel(model_type=ABAQUS, file_name='uncracked.inp')\n"
      << "InsertParamFlaw(crack_type=ELLIPSE, " << flaw
      << ", temp_radius=0.5, temp_max_aspect=" << Text(aspect) << ", use_qrtr_points=true)\n"
      << "RunAnalysis(model_type=ABAQUS, file_name='cracked.inp', "
         "command='\"abaqus\" job=cracked cpus=2 -interactive -analysis')\n"
      << "ComputeSif()\n"
      << "SetGrowthParams(load_model=CONST_GIVEN_R, constant_amp_R=0, fcg_model_flags=[PARIS], "
         "fcg_model_props=["
      << Text(kGrowthC) << ", " << Text(kGrowthM) << ", 0, 100000], median_step=" << Text(median) << ")\n"
      << "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='grown.inp', num_steps=" << kGrowthSteps
      << ", temp_radius=0.5, temp_max_aspect=" << Text(aspect) << ", use_qrtr_points=true, "
         "command='\"abaqus\" job=grown_STEP_000 cpus=2 -interactive -analysis')\n";
    for (int s = 0; s <= kGrowthSteps; ++s)
        r << "WriteSif(file_name='sif_" << s << ".csv', crack_step=" << s << ", flags=[COMMA, KI, KII, KIII, CRD])\n";
    r << "WriteFatigueData(file_name='cycles.csv', flags=[COMMA, CYCLES, STEPS])\n";
    return r.str();
}

// The last `lines` lines of a text file, "" when it cannot be read.
std::string FileTail(const std::filesystem::path& path, int lines)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> all;
    std::string line;
    while (std::getline(in, line)) all.push_back(line);
    std::string out;
    for (size_t i = all.size() > static_cast<size_t>(lines) ? all.size() - lines : 0; i < all.size(); ++i)
        out += all[i] + "\n";
    return out;
}

// The numbers of a comma-separated line, in the "C" form; false when a field is not a number.
bool CommaNumbers(const std::string& line, std::vector<double>& values)
{
    values.clear();
    std::stringstream fields(line);
    fields.imbue(std::locale::classic());
    std::string field;
    while (std::getline(fields, field, ',')) {
        std::istringstream number(field);
        number.imbue(std::locale::classic());
        double v = 0.0;
        if (!(number >> v)) return false;
        values.push_back(v);
    }
    return true;
}

}  // namespace

GrowthRun RunGrowthRecord(const std::string& kelvaneGiven, const std::string& analysisCodeGiven,
                          const std::string& workDir, const std::function<std::string()>& writeDeck,
                          const std::string& record, int growthSteps)
{
    namespace fs = std::filesystem;
    // The program starts in the work folder: paths given from the folder this one started in
    // would name nothing there (a bare program name is left to the search path).
    const auto fromHere = [](const std::string& given) {
        return given.find('/') == std::string::npos ? given : fs::absolute(given).lexically_normal().string();
    };
    const std::string kelvane = fromHere(kelvaneGiven);
    const std::string analysisCode = fromHere(analysisCodeGiven);
    const std::string home = fs::absolute(workDir).lexically_normal().string();
    GrowthRun run;
    const auto start = std::chrono::steady_clock::now();
    auto fail = [&](const std::string& why) {
        run.error = why;
        run.log = FileTail(fs::path(workDir) / "kelvane.out", 12);
        run.steps.clear();
        return run;
    };
    if (!fs::is_regular_file(kelvane)) return fail("the program " + kelvane + " is not there");
    try {
        writeDeck();
    } catch (const std::exception& e) {
        return fail(std::string("the uncracked deck could not be written: ") + e.what());
    }
    const fs::path dir(workDir);
    for (int s = 0; s <= growthSteps; ++s) fs::remove(dir / ("sif_" + std::to_string(s) + ".csv"));
    fs::remove(dir / "cycles.csv");
    std::ofstream(dir / "grow.kcl", std::ios::binary) << record;
    std::ofstream(dir / "kelvane.ini", std::ios::binary)
        << "[prog_defs]\ndefault_fem_units=MM|MPA|UNKNOWN|UNKNOWN|PASSES\n\n[kel_abaqus]\nexecutable=" << analysisCode
        << "\nversion=1\n";
    const char* path = std::getenv("PATH");
    const std::string codeFolder = fs::path(analysisCode).parent_path().string();
    const std::vector<std::string> environment = {
        "HOME=" + home, "USERPROFILE=" + home,
        "PATH=" + codeFolder + (path != nullptr && *path != '\0' ? ":" + std::string(path) : "")};
    const int status =
        KelTest::RunProgram({kelvane, "-b", "grow.kcl"}, workDir, (dir / "kelvane.out").string(), environment);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) return fail("kelvane -b ended with status " + std::to_string(status));

    for (int s = 0; s <= growthSteps; ++s) {
        const fs::path table = dir / ("sif_" + std::to_string(s) + ".csv");
        std::ifstream in(table, std::ios::binary);
        std::string line;
        if (!std::getline(in, line) || line.rfind("NCoord,KI,KII,KIII,X,Y,Z", 0) != 0)
            return fail("no SIF table of crack step " + std::to_string(s));
        GrownStep step;
        std::vector<double> v;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            if (!CommaNumbers(line, v) || v.size() != 7)
                return fail("a row of the SIF table of crack step " + std::to_string(s) + " is not 7 numbers: " + line);
            step.ki.push_back(v[1]);
            step.front.emplace_back(v[4], v[5], v[6]);
        }
        if (step.front.size() < 10) return fail("the SIF table of crack step " + std::to_string(s) + " is short");
        run.steps.push_back(step);
    }
    // Crack_Step,Step_Cycles,Total_Cycles: a row per crack step.
    std::ifstream cycles(dir / "cycles.csv", std::ios::binary);
    std::string line;
    if (!std::getline(cycles, line) || line.rfind("Crack_Step,Step_Cycles,Total_Cycles", 0) != 0)
        return fail("no cycles table");
    int rows = 0;
    std::vector<double> v;
    while (std::getline(cycles, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!CommaNumbers(line, v) || v.size() != 3 || v[0] != rows || rows > growthSteps)
            return fail("the cycles table's row " + std::to_string(rows) + " is not the step, its and the total cycles: " +
                        line);
        run.steps[static_cast<size_t>(rows)].cycles = v[2];
        ++rows;
    }
    if (rows != growthSteps + 1) return fail("the cycles table holds " + std::to_string(rows) + " steps");
    return run;
}

namespace {

// The plate of (n) and its crack, and the cube of (o).
constexpr double kPlateHalfWidth = 20.0, kPlateThickness = 10.0, kPlateFace = 5.0;
constexpr double kGrowA0 = 2.0, kGrowC0 = 3.0, kPennyA0 = 2.0;

}  // namespace

GrowthRun GrowSurfaceCrack(const std::string& kelvane, const std::string& analysisCode, const std::string& workDir)
{
    return RunGrowthRecord(
        kelvane, analysisCode, workDir,
        [&] {
            // 4 mm bricks across the width and height, three through the thickness.
            return WriteBoxDeck(workDir, "uncracked.inp", {-kPlateHalfWidth, -kPlateFace, -20.0},
                                {kPlateHalfWidth, kPlateFace, 20.0}, 10, 3, 10);
        },
        GrowthRecord("flaw_params=[3, 2], translation=[0, 5, 0]", 0.75, 2.0), kGrowthSteps);
}

GrowthRun GrowPenny(const std::string& kelvane, const std::string& analysisCode, const std::string& workDir)
{
    return RunGrowthRecord(
        kelvane, analysisCode, workDir,
        [&] { return WriteBoxDeck(workDir, "uncracked.inp", {-20.0, -20.0, -20.0}, {20.0, 20.0, 20.0}, 10, 10, 10); },
        GrowthRecord("flaw_params=[2, 2], translation=[0, 0, 0]", 0.3, 2.0), kGrowthSteps);
}

double FrontDepth(const GrownStep& step, double face)
{
    double deepest = HUGE_VAL;
    for (const KTools::Vec3D& p : step.front) deepest = std::min(deepest, p.y);
    return face - deepest;
}

double FrontHalfLength(const GrownStep& step)
{
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const KTools::Vec3D& p : step.front) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    return 0.5 * (hi - lo);
}

double FrontMeanRadius(const GrownStep& step)
{
    double sum = 0.0;
    for (const KTools::Vec3D& p : step.front) sum += std::hypot(p.x, p.y);
    return step.front.empty() ? 0.0 : sum / static_cast<double>(step.front.size());
}

double FrontRadiusSpread(const GrownStep& step)
{
    const double mean = FrontMeanRadius(step);
    double worst = 0.0;
    for (const KTools::Vec3D& p : step.front) worst = std::max(worst, std::fabs(std::hypot(p.x, p.y) - mean) / mean);
    return worst;
}

namespace {

// The rows of a growth run that stopped: one per quantity, "not run", the reason as the note.
std::vector<Row> GrowthNotRun(const std::string& caseName, const std::vector<std::string>& quantities,
                              const GrowthRun& run, const std::string& mesh)
{
    return NotRunRows(caseName, quantities, "not run: " + run.error, mesh, run.log);
}

Row GrowthRow(const std::string& caseName, const std::string& quantity, double computed, double reference,
              double band, bool relative, const MeshInfo& info, const std::string& note)
{
    Row r;
    r.caseName = caseName;
    r.quantity = quantity;
    r.computed = computed;
    r.reference = reference;
    r.relative = relative;
    r.error = relative ? RelativeError(computed, reference) : std::fabs(computed - reference);
    if (std::isnan(r.error)) r.error = HUGE_VAL;
    r.band = band;
    r.mesh = info.mesh;
    r.note = note;
    return r;
}

}  // namespace

std::vector<Row> GrownSurfaceCrackRows(const std::string& kelvane, const std::string& analysisCode,
                                       const std::string& workDir)
{
    const std::string name = "(n) surface crack grown four steps by `kelvane -b`: plate 40 x 10 x 40 mm, a = 2 mm, "
                             "c = 3 mm, sigma = 100 MPa, da/dN = 1e-12 dK^3, reference the two-point Paris "
                             "integration with Newman-Raju (1981) K at the deepest and surface points";
    const MeshInfo info{"the program in batch on a C3D20 plate of 10 x 3 x 10 bricks, templates of 0.5 mm, layers "
                        "of 1 mm"};
    std::vector<std::string> quantities;
    for (int s = 1; s <= kGrowthSteps; ++s) {
        quantities.push_back("a / c at step " + std::to_string(s));
        quantities.push_back("cycles to step " + std::to_string(s));
    }
    const GrowthRun run = GrowSurfaceCrack(kelvane, analysisCode, workDir);
    if (!run.error.empty()) return GrowthNotRun(name, quantities, run, info.mesh);
    std::vector<Row> rows;
    const std::string note = "(n) The run took " + Text(run.seconds) +
                             " s. The reference grows the depth at the deepest point's K and the half-length at "
                             "the surface points', from the measured depth of each step's front.";
    for (int s = 1; s <= kGrowthSteps; ++s) {
        const GrownStep& step = run.steps[static_cast<size_t>(s)];
        const double a = FrontDepth(step, kPlateFace), c = FrontHalfLength(step);
        const KelTest::TwoPointGrowth ref = KelTest::NewmanRajuTwoPointParis(
            kJobStress, kGrowA0, kGrowC0, a, kPlateThickness, kPlateHalfWidth, kGrowthC, kGrowthM);
        rows.push_back(GrowthRow(name, quantities[2 * (s - 1)], a / c, a / ref.c, 0.03, true, info, note));
        rows.push_back(GrowthRow(name, quantities[2 * (s - 1) + 1], step.cycles, ref.cycles, 0.10, true, info, note));
    }
    return rows;
}

std::vector<Row> GrownPennyRows(const std::string& kelvane, const std::string& analysisCode, const std::string& workDir)
{
    const std::string name = "(o) embedded penny grown four steps by `kelvane -b`: 40 mm cube, a0 = 2 mm, "
                             "sigma = 100 MPa, da/dN = 1e-12 dK^3, reference the closed-form life to the measured "
                             "mean radius, dK = 2 sigma sqrt(a / pi)";
    const MeshInfo info{"the program in batch on a C3D20 cube of 10 x 10 x 10 bricks, templates of 0.5 mm, layers "
                        "of 1 mm"};
    std::vector<std::string> quantities;
    for (int s = 1; s <= kGrowthSteps; ++s) {
        quantities.push_back("roundness at step " + std::to_string(s) + " (largest |r - mean| / mean)");
        quantities.push_back("cycles to step " + std::to_string(s));
    }
    const GrowthRun run = GrowPenny(kelvane, analysisCode, workDir);
    if (!run.error.empty()) return GrowthNotRun(name, quantities, run, info.mesh);
    std::vector<Row> rows;
    const std::string note = "(o) The run took " + Text(run.seconds) +
                             " s. The reference is the infinite body's penny; the cube's finite size raises K a "
                             "little as the crack grows.";
    for (int s = 1; s <= kGrowthSteps; ++s) {
        const GrownStep& step = run.steps[static_cast<size_t>(s)];
        const double a = FrontMeanRadius(step);
        rows.push_back(GrowthRow(name, quantities[2 * (s - 1)], FrontRadiusSpread(step), 0.0, 0.01, false, info, note));
        rows.push_back(GrowthRow(name, quantities[2 * (s - 1) + 1], step.cycles,
                                 KelTest::PennyParisCycles(kJobStress, kPennyA0, a, kGrowthC, kGrowthM), 0.03, true,
                                 info, note));
    }
    return rows;
}

std::string Markdown(const std::vector<Row>& rows)
{
    std::ostringstream md;
    md << "# Verification\n\n"
          "Cases with closed forms, run through the system's own code. This page is generated: `make verify`\n"
          "builds the program `kel_verify` (`tools/verify/`) in Release and rewrites it; do not edit it by hand.\n\n"
          "- **computed** is the value at the worst point along the front where a case has a front;\n"
          "  **reference** the closed form there.\n"
          "- **error** is relative to the reference, or, for a factor that is zero or changes sign along the\n"
          "  front, relative to its peak (\"of K_I\": relative to K_I); cycle counts are compared exactly.\n"
          "- **mesh** says which mesh a row used: a *hand-built template* mesh (one crack-front template of\n"
          "  quarter-point wedges and 20-node bricks stretched or turned into the body, solved by ccx), or\n"
          "  *the program's commands* (the whole job as a user runs it: an uncracked deck opened, the demo\n"
          "  block or a tension box of 20-node bricks, a catalogue crack inserted with front templates and\n"
          "  the region remeshed, the analysis run through the ABAQUS wrapper on ccx, ComputeSif).\n"
          "- The cracks that break the body's surface, (f) to (i), are checked against handbook equations,\n"
          "  each stated by its authors to lie within about 5 % of the finite-element results it was fitted\n"
          "  to; a row covers a part of the front (the deepest point, 2 phi / pi from 0.15 to 0.85, phi the\n"
          "  parametric angle of the ellipse, 0 on the free surface; mid-thickness) and names its worst point.\n"
          "- The grown cracks, (n) and (o), are grown by the program itself in batch (`kelvane -b` on a record:\n"
          "  the crack inserted, solved, four Paris growth steps with the default front fit); a row per step\n"
          "  compares the front's shape and the cycles from the start against a life integration at the\n"
          "  front's measured size (the surface crack's depth, the penny's mean radius).\n"
          "- **solve time** is the wall time of the ccx solve (for the whole job, of its RunAnalysis: the\n"
          "  wrapper's writing of the deck, its run of the analysis code and the reading of its results).\n"
          "- **K_II and K_III** are in each front point's own frame, as the system stores them: x in the crack\n"
          "  plane, normal to the front and ahead of it; z the front's tangent in the order of the template's\n"
          "  layers; y = z x x, the crack plane's normal. K_II > 0 where the remote shear sigma_xy in that frame\n"
          "  is positive, K_III > 0 where sigma_yz is; the references of (b) and (k) are the closed forms\n"
          "  resolved in that frame, signs included. Which side of the flaw y is follows the front's\n"
          "  direction: the hand-built penny's front runs clockwise about its normal +z (y = +z), the\n"
          "  catalogue penny's anticlockwise about its local +z (y = -z), and against a frame with y along the\n"
          "  flaw's normal K_II changes sign there while K_III does not.\n\n";
    md << "| case | quantity | computed | reference | error | band | result | mesh | nodes / elements | "
          "solve time (s) |\n"
          "|---|---|---|---|---|---|---|---|---|---|\n";
    int passed = 0, failed = 0, notRun = 0;
    std::vector<std::string> notes;
    char buf[64];
    for (const Row& r : rows) {
        md << "| " << r.caseName << " | " << r.quantity << " | ";
        if (!r.Ran()) {
            ++notRun;
            md << "- | - | - | ";
        } else {
            md << Text(r.computed) << " | " << Text(r.reference) << " | ";
            if (r.relative)
                std::snprintf(buf, sizeof buf, "%.2f %%", 100.0 * r.error);
            else
                std::snprintf(buf, sizeof buf, "%.3g", r.error);
            md << buf << " | ";
        }
        if (!r.Ran() && r.band <= 0.0)
            std::snprintf(buf, sizeof buf, "-");
        else if (r.relative)
            std::snprintf(buf, sizeof buf, "%g %%", 100.0 * r.band);
        else if (r.band == 0.0)
            std::snprintf(buf, sizeof buf, "exact");
        else
            std::snprintf(buf, sizeof buf, "%g", r.band);
        md << buf << " | ";
        if (!r.Ran())
            md << r.notRun;
        else if (r.Passed())
            md << "pass", ++passed;
        else
            md << "**FAIL**", ++failed;
        if (!r.note.empty()) {
            std::string note = r.note;
            std::replace(note.begin(), note.end(), '\n', ' ');
            notes.push_back(note);
            md << " [" << notes.size() << "]";
        }
        md << " | " << r.mesh << " | ";
        if (r.nodes >= 0)
            md << r.nodes << " / " << r.elements;
        else
            md << "-";
        md << " | ";
        if (r.solveSeconds >= 0.0) {
            std::snprintf(buf, sizeof buf, "%.2f", r.solveSeconds);
            md << buf;
        } else {
            md << "-";
        }
        md << " |\n";
    }
    md << "\n" << passed << " passed, " << failed << " failed, " << notRun << " not run.\n";
    if (!notes.empty()) {
        md << "\n";
        for (size_t i = 0; i < notes.size(); ++i) md << "[" << i + 1 << "] " << notes[i] << "\n";
    }
    return md.str();
}

}  // namespace KelVerify

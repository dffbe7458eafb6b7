// A thick cylinder under internal pressure with a small penny embedded in its wall, through the
// whole job, in mapped twenty-node bricks (their mid-side nodes on the circles) and in gmsh's
// ten-node tetrahedra (their mid-side nodes on the true cylinders). The insertion divides the
// bore, the outer face and the ends anew: every new boundary node of the written deck, read back,
// must lie on the uncracked deck's faces as their own quadratic shape gives them, and the volume
// must stay what a new division of the same curved surface gives. A quarter of the cylinder,
// held by its symmetry planes and between walls at both ends (plane strain), is in Lame's state:
// the bore's hoop stress away from the penny is held to Lame's as the uncracked deck's own solve
// gives it, and K_I all round the front to the weight function of the penny in Lame's hoop field.
// The bore's pressure is also put on the crack's faces, as a user gives it (CrackTractConst, in a
// load step of its own, solved with the crack-face tractions in the same solve): K_I of that step,
// by ComputeSif's defaults, is held to the same weight function on the uniform pressure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/app/insert/curved_boundary.hpp"
#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/abaqus_wrapper.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "core/wrappers/run_options.hpp"
#include "coupling/map_bc/model_tools.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/spatial/kd_tree.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "tools/verify/program_job.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;
constexpr double kInner = 10.0, kOuter = 25.0;   // wall radii, mm
constexpr double kHalfLength = 10.0;             // the ends at z = -+10
constexpr double kPressure = 100.0;              // MPa, on the bore
constexpr double kA = 1.5;                       // the penny's radius, mm
constexpr double kMidWall = 17.5;                // its centre's radius, at theta = 45 deg, z = 0
constexpr double kS = 0.70710678118654752440;

// Nodes, elements in ABAQUS's node order and the bore's element faces (element, face label).
struct Mesh {
    std::string type;
    std::map<int, Vec3D> nodes;
    std::vector<std::vector<int>> elements;
    std::vector<std::pair<int, int>> bore;
};

std::string Deck(const Mesh& mesh)
{
    std::ostringstream out;
    out.precision(15);
    out << "*NODE, NSET=NALL\n";
    for (const auto& [id, p] : mesh.nodes) out << id << ", " << p.x << ", " << p.y << ", " << p.z << '\n';
    out << "*ELEMENT, TYPE=" << mesh.type << ", ELSET=EALL\n";
    for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
        out << e + 1;
        for (std::size_t k = 0; k < mesh.elements[e].size(); ++k)
            out << (k == 15 ? ",\n" : ", ") << mesh.elements[e][k];
        out << '\n';
    }
    // The planes of symmetry x = 0 and y = 0 and the walls at the ends.
    const char* names[3] = {"XSYM", "YSYM", "ENDS"};
    for (int s = 0; s < 3; ++s) {
        out << "*NSET, NSET=" << names[s] << '\n';
        for (const auto& [id, p] : mesh.nodes) {
            const bool in = s == 0 ? std::fabs(p.x) < 1e-9 : s == 1 ? std::fabs(p.y) < 1e-9
                                                                       : std::fabs(std::fabs(p.z) - kHalfLength) < 1e-9;
            if (in) out << id << ",\n";
        }
    }
    std::map<int, std::vector<int>> byLabel;
    for (const auto& [elem, label] : mesh.bore) byLabel[label].push_back(elem);
    for (const auto& [label, elems] : byLabel) {
        out << "*ELSET, ELSET=BORE_S" << label << '\n';
        for (const int e : elems) out << e << ",\n";
    }
    out << "*SURFACE, TYPE=ELEMENT, NAME=BORE\n";
    for (const auto& entry : byLabel) out << "BORE_S" << entry.first << ", S" << entry.first << '\n';
    out << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
        << "*BOUNDARY\nXSYM, 1, 1\nYSYM, 2, 2\nENDS, 3, 3\n"
        << "*STEP\n*STATIC\n*DSLOAD\nBORE, P, " << kPressure << "\n*NODE FILE\nU\n*EL FILE\nS\n*END STEP\n";
    return out.str();
}

// The quarter in twenty-node bricks: nr across the wall, nt round the quarter, nz along it, the
// mid-side nodes round it on the circles.
Mesh MappedBricks(int nr, int nt, int nz)
{
    Mesh mesh;
    mesh.type = "C3D20";
    std::map<std::tuple<int, int, int>, int> ids;
    auto node = [&](int i, int j, int k) {
        const auto key = std::make_tuple(i, j, k);
        const auto found = ids.find(key);
        if (found != ids.end()) return found->second;
        const int id = static_cast<int>(ids.size()) + 1;
        ids[key] = id;
        const double r = kInner + (kOuter - kInner) * i / (2.0 * nr);
        const double t = 0.5 * kPi * j / (2.0 * nt);
        // The ends of the quarter exactly on its planes.
        const double x = j == 2 * nt ? 0.0 : r * std::cos(t), y = j == 0 ? 0.0 : r * std::sin(t);
        mesh.nodes[id] = Vec3D(x, y, -kHalfLength + 2.0 * kHalfLength * k / (2.0 * nz));
        return id;
    };
    for (int c = 0; c < nz; ++c)
        for (int b = 0; b < nt; ++b)
            for (int a = 0; a < nr; ++a) {
                const int I = 2 * a, J = 2 * b, K = 2 * c;
                // (r, theta, z) is right-handed: the brick's own order gives a positive volume.
                mesh.elements.push_back({node(I, J, K),         node(I + 2, J, K),         node(I + 2, J + 2, K),
                                         node(I, J + 2, K),     node(I, J, K + 2),         node(I + 2, J, K + 2),
                                         node(I + 2, J + 2, K + 2), node(I, J + 2, K + 2), node(I + 1, J, K),
                                         node(I + 2, J + 1, K), node(I + 1, J + 2, K),     node(I, J + 1, K),
                                         node(I + 1, J, K + 2), node(I + 2, J + 1, K + 2), node(I + 1, J + 2, K + 2),
                                         node(I, J + 1, K + 2), node(I, J, K + 1),         node(I + 2, J, K + 1),
                                         node(I + 2, J + 2, K + 1), node(I, J + 2, K + 1)});
                // Face S6 (nodes 4, 8, 5, 1) lies on the bore.
                if (a == 0) mesh.bore.emplace_back(static_cast<int>(mesh.elements.size()), 6);
            }
    return mesh;
}

// The quarter in gmsh's ten-node tetrahedra of size `size`, their mid-side nodes on the
// cylinders themselves, or (`order` 1) in its four-node ones, their corners on the cylinders.
// Empty when gmsh is missing (the test then fails: it cannot run).
Mesh GmshTets(double size, const std::string& dir, int order = 2)
{
    Mesh mesh;
    mesh.type = order == 1 ? "C3D4" : "C3D10";
    const std::string geo = (std::filesystem::absolute(dir) / "cylinder.geo").string();
    const std::string msh = (std::filesystem::absolute(dir) / "cylinder.msh").string();
    std::ofstream(geo, std::ios::binary)
        << "SetFactory(\"OpenCASCADE\");\nGeneral.NumThreads = 1;\nMesh.Algorithm = 6;\nMesh.Algorithm3D = 1;\n"
        << "Mesh.ElementOrder = " << order << ";\nMesh.MeshSizeMin = " << size << ";\nMesh.MeshSizeMax = " << size << ";\n"
        << "Cylinder(1) = {0, 0, " << -kHalfLength << ", 0, 0, " << 2.0 * kHalfLength << ", " << kOuter << ", Pi / 2};\n"
        << "Cylinder(2) = {0, 0, " << -kHalfLength << ", 0, 0, " << 2.0 * kHalfLength << ", " << kInner << ", Pi / 2};\n"
        << "BooleanDifference(3) = { Volume{1}; Delete; }{ Volume{2}; Delete; };\n";
    const int status = KelTest::RunProgram({"gmsh", "-3", "-nt", "1", "-format", "msh22", geo, "-o", msh}, dir,
                                           (std::filesystem::path(dir) / "gmsh.log").string());
    if (status != 0) return mesh;
    const KelTest::GmshMesh gmsh = KelTest::ReadGmsh22(msh);
    // gmsh's mid-side nodes 4..9 sit on the edges 0-1, 1-2, 2-0, 3-0, 2-3, 3-1; ABAQUS's 5..10 on
    // 1-2, 2-3, 3-1, 1-4, 2-4, 3-4.
    const int atAbaqus[10] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
    // C3D10 faces S1 to S4 by their corners.
    const int faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
    for (const KelTest::GmshElement& tet : gmsh.OfType(order == 1 ? 4 : 11)) {
        std::vector<int> nodes;
        for (int k = 0; k < (order == 1 ? 4 : 10); ++k) nodes.push_back(tet.nodes[atAbaqus[k]]);
        for (const int n : nodes) mesh.nodes[n] = gmsh.nodes.at(n);
        mesh.elements.push_back(nodes);
        for (int f = 0; f < 4; ++f) {
            bool onBore = true;
            for (const int c : faces[f]) {
                const Vec3D& p = mesh.nodes[nodes[c]];
                onBore = onBore && std::fabs(std::hypot(p.x, p.y) - kInner) < 1e-6;
            }
            if (onBore) mesh.bore.emplace_back(static_cast<int>(mesh.elements.size()), f + 1);
        }
    }
    // Coordinates gmsh gives as rounding of zero go to the planes themselves.
    for (auto& [id, p] : mesh.nodes) {
        if (std::fabs(p.x) < 1e-9) p.x = 0.0;
        if (std::fabs(p.y) < 1e-9) p.y = 0.0;
    }
    return mesh;
}

KelVerify::JobCase CylinderJob(const std::string& dir, const Mesh& mesh, const std::string& name)
{
    KelVerify::JobCase job;
    job.deck = (std::filesystem::path(dir) / (name + "_uncracked.inp")).string();
    std::ofstream(job.deck, std::ios::binary) << Deck(mesh);
    job.outputDir = dir;
    job.jobName = name;
    job.radius = kA;
    job.templateRadius = kA / 10.0;
    // The penny in the plane through the axis at theta = 45 deg, opened by the hoop stress: its
    // local x radial, y along the axis, its normal round the bore.
    job.centre = Vec3D(kMidWall * kS, kMidWall * kS, 0.0);
    const double rotation[9] = {kS, 0, kS, kS, 0, -kS, 0, 1, 0};
    std::copy(rotation, rotation + 9, job.rotation);
    job.processors = 2;
    // The bore's pressure on the crack's faces too, in load step 2.
    job.facePressures = {{kPressure, 2}};
    return job;
}

// The distance from p to a face of its own quadratic shape: Gauss-Newton steps on its natural
// coordinates, kept inside the face, until they stop moving.
double FaceDistance(const KTools::FemModelTools::FaceInfo& f, const Vec3D& p)
{
    const KTools::SurfElemClass& cls = *f.surfClass;
    KTools::Vec2D uv = cls.CenterPoint();
    for (int step = 0; step < 100; ++step) {
        double N[KTools::SurfElemClass::kMaxNodes];
        double dN[KTools::SurfElemClass::kMaxNodes][3];
        cls.ShapeFunctions(Vec3D(uv.x, uv.y, 0.0), N);
        cls.ShapeDerivatives(Vec3D(uv.x, uv.y, 0.0), dN);
        Vec3D x, xu, xv;
        for (int i = 0; i < cls.NumNodes(); ++i) {
            x += N[i] * f.coords[i];
            xu += dN[i][0] * f.coords[i];
            xv += dN[i][1] * f.coords[i];
        }
        const Vec3D r = p - x;
        const double a = xu.Dot(xu), b = xu.Dot(xv), c = xv.Dot(xv), det = a * c - b * b;
        if (!(det > 0.0)) break;
        const KTools::Vec2D next = cls.ClampToElem2D(
            KTools::Vec2D(uv.x + (c * r.Dot(xu) - b * r.Dot(xv)) / det, uv.y + (a * r.Dot(xv) - b * r.Dot(xu)) / det));
        const double moved = std::hypot(next.x - uv.x, next.y - uv.y);
        uv = next;
        if (moved < 1e-15) break;
    }
    return (cls.InterpolatePoint(uv, f.coords.begin()) - p).Length();
}

// The exterior faces of a model, each with its points, in a tree of their centres.
class FaceSearch {
public:
    explicit FaceSearch(FemModel& model) : tools_(&model)
    {
        KTools::Dict<FemModel::Face, FemModel::Face> exterior;
        model.CollectElemFaces(exterior);
        std::vector<Vec3D> centres;
        for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
            faces_.push_back(tools_.GetFacePoints(FemModel::FaceKey(it.Value().elemId, it.Value().faceIndex)));
            Vec3D c;
            for (const Vec3D& p : faces_.back().coords) c += p;
            c = c * (1.0 / faces_.back().coords.Count());
            double reach = 0.0;
            for (const Vec3D& p : faces_.back().coords) reach = std::max(reach, (p - c).Length());
            widest_ = std::max(widest_, reach);
            centres.push_back(c);
        }
        std::vector<int> ids(centres.size());
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
        tree_ = std::make_unique<KTools::KdTree>(static_cast<int>(centres.size()), centres.data(), ids.data());
    }
    // The distance from p to the nearest face, each face its own quadratic shape.
    double Distance(const Vec3D& p) const
    {
        double best = 1e300;
        const Vec3D r(widest_, widest_, widest_);
        for (const int i : tree_->FindInBox(p - r, p + r)) {
            const KTools::FemModelTools::FaceInfo& f = faces_[static_cast<std::size_t>(i)];
            best = std::min(best, FaceDistance(f, p));
        }
        return best;
    }

private:
    KTools::FemModelTools tools_;
    std::vector<KTools::FemModelTools::FaceInfo> faces_;
    std::unique_ptr<KTools::KdTree> tree_;
    double widest_ = 0.0;
};

// The written deck read back against the uncracked one: every boundary node but the crack faces'
// on the uncracked faces, the volume, and the insertion's log line.
void CheckWrittenDeck(const KelVerify::ProgramRun& run, const std::string& text, const char* name)
{
    EXPECT_NE(text.find("curved boundary: "), std::string::npos) << text;
    EXPECT_EQ(text.find("WARNING : curved boundary"), std::string::npos) << text;
    EXPECT_EQ(text.find("WARNING : volume"), std::string::npos) << text;
    // A loaded or held face group divided anew keeps its area within what a new division of the
    // same curved surface gives; the load check says each change it saw.
    for (const char* said : {" re-faceted: area ", " re-faceted: faces of area "}) {
        for (std::size_t at = text.find(said); at != std::string::npos; at = text.find(said, at + 1)) {
            double before = 0.0, after = 0.0;
            ASSERT_EQ(std::sscanf(text.c_str() + at + std::strlen(said), "%lf -> %lf", &before, &after), 2)
                << text.substr(at, 200);
            EXPECT_NEAR(after, before, 1e-4 * before) << text.substr(at, 200);
        }
    }

    FemModel uncracked, cracked;
    ASSERT_TRUE(ReadAbaqusModel(uncracked, run.job.deck.c_str(), 0, 0, false));
    ASSERT_TRUE(ReadAbaqusModel(cracked, run.crackedDeck.c_str(), 0, 0, false));
    const FaceSearch oldFaces(uncracked);
    // The crack faces: in the penny's plane, within its radius of its centre.
    const Vec3D normal(kS, -kS, 0.0);
    const Vec3D centre = run.job.centre;
    auto onCrack = [&](const Vec3D& p) {
        return std::fabs((p - centre).Dot(normal)) < 1e-6 && (p - centre).Length() < kA * (1.0 + 1e-6);
    };
    KTools::Dict<FemModel::Face, FemModel::Face> exterior;
    cracked.CollectElemFaces(exterior);
    KTools::Dict<int, int> checked;
    double worst = 0.0;
    int worstNode = 0;
    for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
        bool crackFace = true;
        for (const int n : it.Value().nodes) crackFace = crackFace && onCrack(cracked.nodes.Lookup(n)->position);
        if (crackFace) continue;
        for (const int n : it.Value().nodes) {
            if (!checked.Insert(n, 0)) continue;
            const double d = oldFaces.Distance(cracked.nodes.Lookup(n)->position);
            if (d > worst) worst = d, worstNode = n;
        }
    }
    EXPECT_GT(checked.Count(), 100);
    EXPECT_LE(worst, 1e-6) << "node " << worstNode;
    const double before = KCore::SolidVolume(uncracked), after = KCore::SolidVolume(cracked);
    EXPECT_NEAR(after, before, 1e-4 * before);
    std::printf("%s: %d boundary nodes, farthest %.3g mm off the uncracked faces; volume %.9g -> %.9g (%+.2g)\n",
                name, checked.Count(), worst, before, after, after / before - 1.0);
}

// ----- The solve: Lame's hoop stress at the bore and K against the weight function -----

struct CylinderCase {
    const char* name;
    std::function<Mesh(const std::string&)> mesh;
};

// Lame's hoop stress at radius r of the cylinder under the bore pressure.
double LameHoop(double r)
{
    return kPressure * kInner * kInner / (kOuter * kOuter - kInner * kInner) * (1.0 + kOuter * kOuter / (r * r));
}

// K_I at the front point at angle phi of a penny of radius a in an infinite body whose faces
// carry the normal stress sigma(s, t) (s, t the crack's own coordinates from its centre), by the
// weight function of a pair of point forces (Tada, Paris and Irwin): a force F at (rho, psi) gives
// K(phi) = F a sqrt(a^2 - rho^2) / ((pi a)^(3/2) (a^2 + rho^2 - 2 a rho cos(psi - phi))). The
// stress at the front point is taken off under the integral and added back as the uniform
// penny's 2 sigma sqrt(a / pi), which leaves an integrand without the front's singularity;
// rho = a sin(beta) takes the root off the rim.
double WeightFunctionKI(const std::function<double(double, double)>& sigma, double a, double phi)
{
    const double sq = sigma(a * std::cos(phi), a * std::sin(phi));
    const int nb = 200, np = 400;
    double sum = 0.0;
    for (int i = 0; i < nb; ++i) {
        const double beta = 0.5 * kPi * (i + 0.5) / nb;   // midpoint rule in beta and psi
        const double rho = a * std::sin(beta);
        const double root = a * std::cos(beta);
        const double drho = a * std::cos(beta) * 0.5 * kPi / nb;
        for (int j = 0; j < np; ++j) {
            const double psi = phi + 2.0 * kPi * (j + 0.5) / np;
            const double s = rho * std::cos(psi), t = rho * std::sin(psi);
            const double d2 = a * a + rho * rho - 2.0 * a * rho * std::cos(psi - phi);
            sum += (sigma(s, t) - sq) * root / d2 * rho * drho * (2.0 * kPi / np);
        }
    }
    return 2.0 * sq * std::sqrt(a / kPi) + a * sum / std::pow(kPi * a, 1.5);
}

// The hoop stress of a stress tensor (xx, yy, zz, xy, yz, xz) at a point off the axis.
double Hoop(const KTools::ColTensor& t, const Vec3D& p)
{
    const double th = std::atan2(p.y, p.x);
    const double c = std::cos(th), sn = std::sin(th);
    return t[0] * sn * sn + t[1] * c * c - 2.0 * t[3] * sn * c;
}

// The lowest and highest hoop stress over Lame's at the bore nodes of a solved model farther
// than `clear` from `centre` (the crack's), and their count, in load step 1 (the bore's pressure).
struct Band {
    double lo = 1e300, hi = -1e300;
    int nodes = 0;
};
Band BoreBand(const FemModel& model, const KTools::FemResults& results, const Vec3D& centre, double clear)
{
    Band band;
    const KTools::ResultsId step = results.StepKey(KTools::ResultsId{1, -1});
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (std::fabs(std::hypot(p.x, p.y) - kInner) > 1e-6 || (p - centre).Length() < clear) continue;
        if (!results.HasResult(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kStress, step)) continue;
        const double ratio =
            Hoop(results.GetTensor(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kStress, step), p) /
                LameHoop(kInner) - 1.0;
        band.lo = std::min(band.lo, ratio);
        band.hi = std::max(band.hi, ratio);
        ++band.nodes;
    }
    return band;
}

// The nodal stresses of a solved job, as the program reads a stress file (the results of a run
// hold the displacements alone, in a results file the read would take again). The results
// script runs in the job's folder.
std::unique_ptr<KTools::FemResults> Stresses(const std::string& dir, const std::string& job)
{
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(dir) / (job + ".dtp"), ignored);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    KCore::AbaqusWrapper wrapper;
    KCore::CodeWrapper::FemModelPtr model;
    KCore::CodeWrapper::FemResultsPtr results;
    const bool read = wrapper.ReadMeshStress("", (std::filesystem::absolute(dir) / (job + ".odb")).string().c_str(),
                                             model, results);
    std::filesystem::current_path(here);
    if (!read || !results) return nullptr;
    return results;
}

// The uncracked deck opened and solved on the program's commands, as the job runs the cracked one.
std::unique_ptr<KCore::KELCore> SolveUncracked(const KelVerify::JobCase& job)
{
    KCore::InstallCodeWrappers();
    auto core = std::make_unique<KCore::KELCore>();
    core->OpenMeshModel(KCore::kModelAbaqus, job.deck.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true,
                        false);
    KTools::Settings& settings = KTools::Settings::Instance();
    AbaqusOutOptions options;
    ReadAbaqusSettings(settings, options);
    KCore::ReadSharedRunSettings(settings, KCore::kModelAbaqus, options);
    options.num_procs = job.processors;
    const std::string deck = (std::filesystem::absolute(job.outputDir) / (job.jobName + "_plain.inp")).string();
    AbaqusJobCommand("", (std::filesystem::absolute(job.outputDir) / (job.jobName + "_plain")).string().c_str(),
                     options);
    options.command_args.Clear();
    core->RunAnalysis(KCore::kModelAbaqus, deck.c_str(), &options);
    return core;
}

// The farthest a band of hoop stresses lies from Lame's, either way.
double Farthest(const Band& band) { return std::max(std::fabs(band.lo), std::fabs(band.hi)); }

TEST(PressurisedCylinder, TheWrittenDeckKeepsTheCurvedFacesTheBoreLamesHoopStressAndKIsTheWeightFunctions)
{
    KelTest::UseAbaqusStandin();
    const CylinderCase cases[] = {
        {"c3d20", [](const std::string&) { return MappedBricks(4, 12, 6); }},
        {"c3d10", [](const std::string& dir) { return GmshTets(3.0, dir); }},
    };
    // The hoop stress over the crack's faces: the crack's s runs out along the radius, t along z.
    const auto hoopOnCrack = [](double s, double) { return LameHoop(kMidWall + s); };
    for (const CylinderCase& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string dir = KelTest::TempDir(std::string("pressurised_cylinder_solve_") + k.name);
        const Mesh mesh = k.mesh(dir);
        ASSERT_FALSE(mesh.elements.empty()) << "no mesh (gmsh missing?) in " << dir;
        KelVerify::ProgramRun run;
        run.job = CylinderJob(dir, mesh, k.name);
        const std::unique_ptr<KCore::KELCore> plain = SolveUncracked(run.job);
        const std::unique_ptr<KTools::FemResults> plainStress = Stresses(dir, run.job.jobName + "_plain");
        ASSERT_TRUE(plainStress);
        const Band own = BoreBand(*plain->CurrentModel(), *plainStress, run.job.centre, 0.0);
        ASSERT_GT(own.nodes, 20);
        std::string text;
        {
            KelTest::LogCapture log;
            bool ran = true;
            try {
                KelVerify::RunOnProgram(run);
            } catch (const KelVerify::ProgramJobError& e) {
                ADD_FAILURE() << e.what();
                ran = false;
            }
            text = log.Text();
            if (!ran) {
                ADD_FAILURE() << "the log's end: " << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
                continue;
            }
        }
        CheckWrittenDeck(run, text, k.name);

        const std::unique_ptr<KTools::FemResults> crackedStress = Stresses(dir, run.job.jobName);
        ASSERT_TRUE(crackedStress);
        const Band cracked = BoreBand(*run.core->CurrentModel(), *crackedStress, run.job.centre, 6.0 + kA);
        ASSERT_GT(cracked.nodes, 20);
        // Away from the penny the bore is as near Lame's as the uncracked deck's own solve gives it:
        // the mapped bricks, four across the wall, carry an error of their own in Lame's 1 / r^2
        // gradient (the same at every bore node), which the remesh's smaller tetrahedra at the
        // bore may well undercut but must not exceed.
        EXPECT_LE(Farthest(cracked), Farthest(own));

        // K_I of load step 1 (the bore's pressure) in Lame's hoop field, of load step 2 (the same
        // pressure on the crack's faces) under the uniform pressure, each all round the front.
        ASSERT_GT(run.front.size(), 20u);
        const std::vector<Vec3D> bore = KelVerify::LoadStepKs(run, 1), faces = KelVerify::LoadStepKs(run, 2);
        ASSERT_EQ(bore.size(), run.front.size());
        ASSERT_EQ(faces.size(), run.front.size());
        double worst = 0.0, worstFaces = 0.0;
        for (std::size_t i = 0; i < run.front.size(); ++i) {
            const Vec3D d = run.front[i].position - run.job.centre;
            const double s = d.Dot(Vec3D(kS, kS, 0.0)), t = d.z, phi = std::atan2(t, s);
            SCOPED_TRACE(::testing::Message() << "front point at s = " << s << ", t = " << t);
            const double reference = WeightFunctionKI(hoopOnCrack, kA, phi);
            EXPECT_NEAR(bore[i].x, reference, 0.01 * reference);
            if (std::fabs(bore[i].x / reference - 1.0) > std::fabs(worst)) worst = bore[i].x / reference - 1.0;
            const double uniform = WeightFunctionKI([](double, double) { return kPressure; }, kA, phi);
            EXPECT_NEAR(faces[i].x, uniform, 0.01 * uniform) << "with the pressure on the crack's faces";
            if (std::fabs(faces[i].x / uniform - 1.0) > std::fabs(worstFaces)) worstFaces = faces[i].x / uniform - 1.0;
        }
        std::printf("%s: bore hoop stress over Lame's %+.2f..%+.2f %% uncracked, %+.2f..%+.2f %% cracked (%d nodes 6 mm "
                    "and more from the penny); K_I worst %+.2f %% of the weight function's, with the pressure on the "
                    "crack's faces %+.2f %%\n",
                    k.name, 100.0 * own.lo, 100.0 * own.hi, 100.0 * cracked.lo, 100.0 * cracked.hi, cracked.nodes,
                    100.0 * worst, 100.0 * worstFaces);
    }
}

// The same quarter in gmsh's four-node tetrahedra, the penny inserted and the cracked deck
// written without a solve. The deck's faces are flat facets through points of the cylinders,
// whose chords of 3 mm sag by up to 3^2 / (8 10) = 0.11 mm at the bore: every new node of the
// bore and of the outer face must lie on the true cylinder (its radius the independent truth)
// far nearer than that, the symmetry planes and the ends stay flat to the last bits, and the
// pressure on the bore, a curved face read linear, is carried (else the load check stops the run).
TEST(LinearTetCylinder, NewBoundaryNodesLieOnTheTrueCylindersAndFlatFacesStayFlat)
{
    KelTest::UseAbaqusStandin();
    const std::string dir = KelTest::TempDir("linear_tet_cylinder");
    const Mesh mesh = GmshTets(3.0, dir, 1);
    ASSERT_FALSE(mesh.elements.empty()) << "no mesh (gmsh missing?) in " << dir;
    KelVerify::ProgramRun run;
    run.job = CylinderJob(dir, mesh, "c3d4");
    run.solve = false;
    std::string text;
    {
        KelTest::LogCapture log;
        try {
            KelVerify::RunOnProgram(run);
        } catch (const KelVerify::ProgramJobError& e) {
            FAIL() << e.what() << "\n" << log.Text().substr(log.Text().size() > 4000 ? log.Text().size() - 4000 : 0);
        }
        text = log.Text();
    }
    EXPECT_NE(text.find("curved boundary: "), std::string::npos) << text;
    EXPECT_EQ(text.find("WARNING : curved boundary"), std::string::npos) << text;
    EXPECT_NE(text.find("volume of the solid elements "), std::string::npos) << text;
    EXPECT_EQ(text.find("WARNING : volume"), std::string::npos) << text;

    FemModel uncracked, cracked;
    ASSERT_TRUE(ReadAbaqusModel(uncracked, run.job.deck.c_str(), 0, 0, false));
    ASSERT_TRUE(ReadAbaqusModel(cracked, run.crackedDeck.c_str(), 0, 0, false));
    const Vec3D normal(kS, -kS, 0.0);
    const Vec3D centre = run.job.centre;
    auto onCrack = [&](const Vec3D& p) {
        return std::fabs((p - centre).Dot(normal)) < 1e-6 && (p - centre).Length() < kA * (1.0 + 1e-6);
    };
    // The places of the uncracked deck's nodes and of its edges' middles (the kept elements,
    // made quadratic for the crack work, have their mid-side nodes there): nodes of the old facets.
    std::vector<Vec3D> oldPlaces;
    for (const auto& [id, p] : mesh.nodes) oldPlaces.push_back(p);
    for (const std::vector<int>& tet : mesh.elements)
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) oldPlaces.push_back((mesh.nodes.at(tet[a]) + mesh.nodes.at(tet[b])) * 0.5);
    std::vector<int> ids(oldPlaces.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
    const KTools::KdTree oldTree(static_cast<int>(oldPlaces.size()), oldPlaces.data(), ids.data());
    auto isOld = [&](const Vec3D& p) {
        const Vec3D r(1e-9, 1e-9, 1e-9);
        return oldTree.FindInBox(p - r, p + r).Count() > 0;
    };
    KTools::Dict<FemModel::Face, FemModel::Face> exterior;
    cracked.CollectElemFaces(exterior);
    KTools::Dict<int, int> checked;
    // The largest distance of a new node off its cylinder, and of any node off its plane.
    double worstRound = 0.0, worstFlat = 0.0;
    int moved = 0, worstNode = 0;
    for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
        bool crackFace = true;
        for (const int n : it.Value().nodes) crackFace = crackFace && onCrack(cracked.nodes.Lookup(n)->position);
        if (crackFace) continue;
        for (const int n : it.Value().nodes) {
            if (!checked.Insert(n, 0)) continue;
            const Vec3D& p = cracked.nodes.Lookup(n)->position;
            // Its surfaces by where the node is, the bands far wider than any fit's move and far
            // narrower than the mesh.
            const double r = std::hypot(p.x, p.y);
            for (const double plane : {p.x, p.y, std::fabs(p.z) - kHalfLength})
                if (std::fabs(plane) < 0.05) worstFlat = std::max(worstFlat, std::fabs(plane));
            for (const double radius : {kInner, kOuter}) {
                if (std::fabs(r - radius) > 0.3 || isOld(p)) continue;
                ++moved;
                if (std::fabs(r - radius) > worstRound) worstRound = std::fabs(r - radius), worstNode = n;
            }
        }
    }
    EXPECT_GT(moved, 20);
    // A fifth of the bore's largest sag: what the rounded surface, made from the corners and
    // their normals alone, leaves of a circle on gmsh's uneven facets.
    const double boreSag = 3.0 * 3.0 / (8.0 * kInner);
    EXPECT_LE(worstRound, 0.2 * boreSag) << "node " << worstNode;
    EXPECT_LE(worstFlat, 1e-12);
    // The volume against the true cylinders': the remesh divides the whole quarter anew, so every
    // face lies on the rounded surface and the facets' slivers (the bore's in the hole, the
    // outer ones missing) are gone, to within 1e-4. It also lies within the facets' volume less
    // every bore sliver and plus every outer one (each by the rule of the edges' middles, exact
    // for a quadratic), what any share of the faces put on the cylinders gives.
    double boreSlivers = 0.0, outerSlivers = 0.0;
    KTools::Dict<FemModel::Face, FemModel::Face> oldExterior;
    uncracked.CollectElemFaces(oldExterior);
    for (auto it = oldExterior.Begin(); it.Valid(); it.Next()) {
        const KTools::List<int>& f = it.Value().nodes;
        if (f.Count() != 3) continue;
        const Vec3D a = uncracked.nodes.Lookup(f[0])->position, b = uncracked.nodes.Lookup(f[1])->position,
                    c = uncracked.nodes.Lookup(f[2])->position;
        for (const double radius : {kInner, kOuter}) {
            bool on = true;
            for (const Vec3D& p : {a, b, c}) on = on && std::fabs(std::hypot(p.x, p.y) - radius) < 1e-6;
            if (!on) continue;
            const double area = 0.5 * (b - a).Cross(c - a).Length();
            double sag = 0.0;
            for (const Vec3D& m : {(a + b) * 0.5, (b + c) * 0.5, (c + a) * 0.5}) sag += (radius - std::hypot(m.x, m.y)) / 3.0;
            (radius == kInner ? boreSlivers : outerSlivers) += sag * area;
        }
    }
    const double before = KCore::SolidVolume(uncracked), after = KCore::SolidVolume(cracked);
    const double exact = 0.25 * kPi * (kOuter * kOuter - kInner * kInner) * 2.0 * kHalfLength;
    ASSERT_GT(boreSlivers, 0.0);
    ASSERT_GT(outerSlivers, 0.0);
    EXPECT_GT(std::fabs(before - exact), 1e-4 * exact);
    EXPECT_NEAR(after, exact, 1e-4 * exact);
    EXPECT_GE(after, before - boreSlivers - 1e-4 * before);
    EXPECT_LE(after, before + outerSlivers + 1e-4 * before);
    std::printf("c3d4: %d new nodes on the cylinders, the farthest %.3g mm off; the planes' nodes at most %.3g off; "
                "volume %.9g -> %.9g (%+.2g; %.9g..%.9g by the slivers, the cylinders' %.9g)\n",
                moved, worstRound, worstFlat, before, after, after / before - 1.0, before - boreSlivers,
                before + outerSlivers, exact);
}

TEST(PressurisedCylinder, TheWeightFunctionGivesTheUniformAndTheLinearPennysClosedForms)
{
    // Uniform sigma: 2 sigma sqrt(a / pi); sigma = g s, linear across the crack: the front at
    // phi carries 4 g a cos(phi) sqrt(a / pi) / 3 (Tada, Paris and Irwin, the penny under bending).
    const double a = 1.5, g = 10.0;
    for (const double phi : {0.0, 0.7, 2.0, 3.1}) {
        SCOPED_TRACE(phi);
        EXPECT_NEAR(WeightFunctionKI([](double, double) { return 100.0; }, a, phi), 200.0 * std::sqrt(a / kPi), 1e-9);
        const double linear = 4.0 * g * a * std::cos(phi) * std::sqrt(a / kPi) / 3.0;
        EXPECT_NEAR(WeightFunctionKI([&](double s, double) { return g * s; }, a, phi), linear, 2e-3 * g * a);
    }
}

}  // namespace

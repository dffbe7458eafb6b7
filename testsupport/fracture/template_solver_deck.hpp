#pragma once
// Decks for CalculiX (ccx) made from the exact-field templates, their solve in a fresh temporary
// folder and the solved displacements loaded back into the template's results; the template
// stretched into a centre-cracked plate or turned into a penny-cracked cylinder. Shared by the
// tests and the verification table (tools/verify).

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "testsupport/fracture/exact_field_template.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/run_program.hpp"

namespace FractureParams::testing {

inline bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// Node ids of a template element in the solver's order. Wedges: our corners 0, 1, 2 sit at
// (xi, eta) = (0, 0), (0, 1), (1, 0), the solver's at (0, 0), (1, 0), (0, 1). Bricks: our corners
// in bit order (xi highest), the solver's around the bottom then the top face; mid-side nodes by
// the class's edge ends.
inline std::vector<int> SolverOrder(const KTools::List<int>& ids) {
    std::vector<int> out;
    if (ids.Count() == 15) {
        for (int i : {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9, 12, 14, 13}) out.push_back(ids[i]);
        return out;
    }
    static const KTools::ECBrick20 brick;
    const int corners[8] = {0, 4, 6, 2, 1, 5, 7, 3};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int c : corners) out.push_back(ids[c]);
    for (const auto& e : edges) {
        const int a = corners[e[0]], b = corners[e[1]];
        for (int m = 8; m < 20; ++m) {
            int e1 = 0, e2 = 0;
            brick.MidsideEnds(m, e1, e2);
            if ((e1 == a && e2 == b) || (e1 == b && e2 == a)) out.push_back(ids[m]);
        }
    }
    return out;
}

// The template's node and element cards in the solver's order; elems, when given, gets the
// node ids of each element in that order (element id = index + 1).
// Nodes listed in alias are left out and their mates stand in for them.
inline std::string MeshCards(Template& t, std::vector<std::vector<int>>* elems = nullptr,
                             const std::map<int, int>* alias = nullptr) {
    std::ostringstream inp;
    inp.precision(12);  // the solver reads at most 20 characters per field
    inp << "*NODE, NSET=NALL\n";
    for (auto it = t.model.nodes.Begin(); it.Valid(); it.Next()) {
        if (alias != nullptr && alias->count(it.Key()) != 0) continue;
        const Vec3D& p = it.Value().position;
        inp << it.Key() << ", " << p.x << ", " << p.y << ", " << p.z << "\n";
    }
    TemplateParams tp;
    auto layer = FractureParams::MakeLayerIterator(true, tp, t.front, t.model, &t.results, t.steps, nullptr,
                                             t.front.symmetric ? kSymmetric : 0, false);
    std::ostringstream wedges, bricks;
    int eid = 1;
    for (layer->First(); layer->More(); layer->Next()) {
        std::unique_ptr<FractureParams::RingIterator> ring(layer->MakeRingIterator());
        for (ring->First(); ring->More(); ring->Next()) {
            std::unique_ptr<FractureParams::ElementIterator> el(ring->MakeElementIterator());
            for (el->First(); el->More(); el->Next()) {
                std::vector<int> ids = SolverOrder(el->NodeIds());
                if (alias != nullptr)
                    for (int& id : ids)
                        if (auto a = alias->find(id); a != alias->end()) id = a->second;
                if (elems != nullptr) elems->push_back(ids);
                std::ostringstream& os = ids.size() == 15 ? wedges : bricks;
                os << eid++;
                for (size_t i = 0; i < ids.size(); ++i) os << (i == 15 ? ",\n" : ", ") << ids[i];
                os << "\n";
            }
        }
    }
    if (!wedges.str().empty()) inp << "*ELEMENT, TYPE=C3D15, ELSET=EALL\n" << wedges.str();
    if (!bricks.str().empty()) inp << "*ELEMENT, TYPE=C3D20, ELSET=EALL\n" << bricks.str();
    inp << "*MATERIAL, NAME=M\n*ELASTIC\n" << kE << ", " << kNu << "\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n";
    return inp.str();
}

// The number of elements the deck of the template holds.
inline int ElementCount(Template& t) {
    std::vector<std::vector<int>> elems;
    MeshCards(t, &elems);
    return int(elems.size());
}

// Solves the deck in a fresh folder under the temporary directory (removed after, failed or not);
// the solved displacements replace the template's results of step (1, 1). On failure, false
// with the solver's listing. solveSeconds, when given, gets the solver's wall time.
inline bool SolveDeck(Template& t, const std::string& deck, const std::string& name, std::string& listing,
                      const std::map<int, int>* alias = nullptr, double* solveSeconds = nullptr) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("kel_ccx_" + name + "_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    {
        std::ofstream inp(dir + "/m.inp");
        inp << deck;
    }
    int read = 0;
    const auto start = std::chrono::steady_clock::now();
    const int status = KelTest::RunProgram({"ccx", "-i", "m"}, dir);
    if (solveSeconds != nullptr)
        *solveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == 0) {
        for (const auto& [id, u] : KelTest::ReadCcxDisplacements(dir + "/m.dat")) {
            t.results.AddVector(id, 0, KTools::FemResults::kDisplacement, Vec3D{u[0], u[1], u[2]},
                                KTools::ResultsId{1, 1});
            ++read;
        }
    }
    if (alias != nullptr) {
        for (const auto& [dup, mate] : *alias)
            t.results.AddVector(dup, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement,
                                t.results.GetVector(mate, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement, KTools::ResultsId{1, 1}),
                                KTools::ResultsId{1, 1});
        read += int(alias->size());
    }
    const bool ok = read == t.model.nodes.Count();
    if (!ok) {
        std::ifstream dat(dir + "/m.dat");
        listing.assign(std::istreambuf_iterator<char>(dat), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(dir);
    return ok;
}

// Solves the template with the outer ring held at its exact field, u_z = 0 in the template's
// axes.
inline bool SolveOuterRingField(Template& t, const FractureParams::CrackTipFields& f, const Vec3K& K, double outerR,
                                const std::string& name, std::string& listing) {
    std::ostringstream inp;
    inp.precision(12);
    inp << MeshCards(t);
    inp << "*EQUATION\n";
    // Local z = row 2 of Q dotted with the global displacement: held at zero for every node
    // off the outer ring.
    for (auto it = t.model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D d = it.Value().position - t.offset;
        const double r = std::hypot(t.Q[0][0] * d.x + t.Q[0][1] * d.y + t.Q[0][2] * d.z,
                                    t.Q[1][0] * d.x + t.Q[1][1] * d.y + t.Q[1][2] * d.z);
        if (r > outerR * (1 - 1e-9)) continue;
        inp << "3\n"
            << it.Key() << ", 3, " << t.Q[2][2] << ", " << it.Key() << ", 1, " << t.Q[2][0] << ", " << it.Key()
            << ", 2, " << t.Q[2][1] << "\n";
    }
    inp << "*STEP\n*STATIC, SOLVER=SPOOLES\n*BOUNDARY\n";
    for (auto it = t.model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D d = it.Value().position - t.offset;
        const Vec3D local{t.Q[0][0] * d.x + t.Q[0][1] * d.y + t.Q[0][2] * d.z,
                          t.Q[1][0] * d.x + t.Q[1][1] * d.y + t.Q[1][2] * d.z, 0.0};
        const double r = std::hypot(local.x, local.y);
        // The outer ring: the exact field (local u_z = 0) in model axes.
        if (r > outerR * (1 - 1e-9)) {
            const FractureParams::Mat3 U = f.UnitDisplacementsAt(r, std::atan2(local.y, local.x));
            Vec3D v;
            v.x = U[0][0] * K[0] + U[0][1] * K[1] + U[0][2] * K[2];
            v.y = U[1][0] * K[0] + U[1][1] * K[1] + U[1][2] * K[2];
            const Vec3D g = t.ToGlobal(v);
            inp << it.Key() << ", 1, 1, " << g.x << "\n"
                << it.Key() << ", 2, 2, " << g.y << "\n"
                << it.Key() << ", 3, 3, " << g.z << "\n";
        }
    }
    inp << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    return SolveDeck(t, inp.str(), name, listing);
}

// A centre crack of length 2a in a plate 2W wide and 2H long, plane strain, as the half model
// x >= 0 around the tip at (a, 0) (full template), or the quarter model y >= 0 (symmetric
// template): the rings circular out to ring `blend` and from there stretched out to the plate's
// outline, the outer ring on the outline (for |theta| up to th1 the right edge, up to th2 the
// top or bottom edge, after that the symmetry edge x = 0).
struct CentreCrackPlate {
    double a, W, H;
    int rings = 16, blend = 5, positions = 16;  // positions over the half plane
    double th1 = 6 * kPi / 16, th2 = 9 * kPi / 16;

    // Outline point of the tip-relative angle th in [0, pi], from the tip.
    Vec3D Outline(double th) const {
        if (th <= th1) return Vec3D{W - a, H * std::tan(th) / std::tan(th1), 0.0};
        if (th <= th2) return Vec3D{W - a - W * (th - th1) / (th2 - th1), H, 0.0};
        return Vec3D{-a, H * std::tan(kPi - th) / std::tan(kPi - th2), 0.0};
    }
    // Plate position of a template node at radius r, angle th: circular rings inside `blend`,
    // then geometric growth along the line to the outline; the lower half mirrors the upper.
    Vec3D Place(double r, double th, double z) const {
        const double sign = th < 0.0 ? -1.0 : 1.0;
        th = std::fabs(th);
        const Vec3D dir{std::cos(th), std::sin(th), 0.0};
        const double r0 = Template::Rho(blend);
        Vec3D rel = dir * r;
        if (r > r0 * (1 + 1e-12)) {
            const double ring = (-0.1 + std::sqrt(0.01 + 0.2 * r)) / 0.1;  // inverse of Template::Rho
            const double t = (ring - blend) / (rings - blend);
            const Vec3D q0 = dir * r0, P = Outline(th);
            const double ratio = std::hypot(P.x, P.y) / r0;
            const double g = t >= 1.0 ? 1.0 : (std::pow(ratio, t) - 1.0) / (ratio - 1.0);
            rel = q0 + (P - q0) * g;
        }
        return Vec3D{a + rel.x, sign * rel.y, z};
    }
    // Moves the template's nodes into the plate; the template's axes become the model's.
    void Shape(Template& t) const {
        for (int id = 1; id <= int(t.polar.size()); ++id) {
            const Vec3D& p = t.polar[id - 1];
            t.model.FindNode(id)->position = Place(p.x, p.y, p.z);
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) t.Q[i][j] = i == j ? 1.0 : 0.0;
        t.offset = Vec3D{0.0, 0.0, 0.0};
    }
    // The deck: u_z = 0 everywhere, u_x = 0 on x = 0, u_y = 0 on the ligament of the quarter
    // model or at the ligament's end of the half model; tension on the top and bottom edges, a
    // pressure on the crack faces.
    std::string Deck(Template& t, double sigma, double facePressure = 0.0) const {
        std::vector<std::vector<int>> elems;
        std::ostringstream inp;
        inp.precision(12);
        inp << MeshCards(t, &elems) << "*STEP\n*STATIC, SOLVER=SPOOLES\n*BOUNDARY\n";
        const double eps = 1e-9 * H;
        for (auto it = t.model.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& p = it.Value().position;
            inp << it.Key() << ", 3, 3, 0\n";
            if (std::fabs(p.y) < eps && (t.front.symmetric ? p.x > a - eps : p.x > W - eps))
                inp << it.Key() << ", 2, 2, 0\n";
            if (std::fabs(p.x) < eps) inp << it.Key() << ", 1, 1, 0\n";
        }
        // Corner indices of the brick faces in the solver's face order.
        static const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                        {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        inp << "*DLOAD\n";
        static const int wedgeFaces[3][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};  // faces 3 to 5
        for (size_t e = 0; e < elems.size(); ++e) {
            const bool wedge = elems[e].size() == 15;
            for (int f = 0; f < (wedge ? 3 : 6); ++f) {
                bool edge = true, crack = true;
                for (int c : wedge ? wedgeFaces[f] : faces[f]) {
                    const Vec3D& p = t.model.FindNode(elems[e][c])->position;
                    edge = edge && std::fabs(std::fabs(p.y) - H) < eps;
                    crack = crack && std::fabs(p.y) < eps && p.x < a + eps;
                }
                const int number = wedge ? f + 3 : f + 1;
                if (edge && sigma != 0.0) inp << e + 1 << ", P" << number << ", " << -sigma << "\n";
                if (crack && facePressure != 0.0) inp << e + 1 << ", P" << number << ", " << facePressure << "\n";
            }
        }
        inp << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
        return inp.str();
    }
};

// A penny crack of radius a (centre at the origin, in the plane z = 0) in a cylinder of radius
// and half-height B = 10 a: the template of the centre crack's meridian plane turned about the
// axis, the front closed at the seam and the outer ring's nodes on the axis made one (the two
// crack faces stay apart). The outer surfaces carry the uncracked body's displacements under
// the uniform stress S; the symmetric template is the half z >= 0 with u_z = 0 on the ligament.
// The solved displacements are in the template's results; false with the listing on failure.
// nodeCount, when given, gets the number of nodes the deck holds (the merged ones counted once).
inline bool SolvePennyCrack(Template& t, CentreCrackPlate plane, int layers, const double (&S)[3][3],
                            const std::string& name, std::string& listing, double* solveSeconds = nullptr,
                            int* nodeCount = nullptr) {
    const double B = plane.W, eps = 1e-9 * B;
    plane.Shape(t);
    // (rho, z, s) of the plate -> the block; s runs along the front against the turn of the
    // (radial, axial) frame so that the template's axes keep their hand.
    const double length = layers * t.layerLength;
    std::map<std::tuple<long, long, long, int>, int> byPosition;
    std::map<int, int> alias;
    for (int id = 1; id <= int(t.polar.size()); ++id) {
        KTools::FemModel::Node* node = t.model.FindNode(id);
        const Vec3D q = node->position;
        const double phi = -2.0 * kPi * q.z / length;
        node->position = Vec3D{q.x * std::cos(phi), q.x * std::sin(phi), q.y};
        const double th = t.polar[id - 1].y;
        const int face = th > kPi - 1e-12 ? 1 : (th < -kPi + 1e-12 ? -1 : 0);
        const auto key = std::make_tuple(std::lround(node->position.x * 1e6), std::lround(node->position.y * 1e6),
                                         std::lround(node->position.z * 1e6), face);
        const auto [at, added] = byPosition.emplace(key, id);
        if (!added) alias[id] = at->second;
    }
    double strain[3][3];
    const double trace = S[0][0] + S[1][1] + S[2][2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) strain[i][j] = ((1 + kNu) * S[i][j] - (i == j ? kNu * trace : 0.0)) / kE;
    std::ostringstream inp;
    inp.precision(12);
    inp << MeshCards(t, nullptr, &alias) << "*STEP\n*STATIC, SOLVER=SPOOLES\n*BOUNDARY\n";
    for (int id = 1; id <= int(t.polar.size()); ++id) {
        if (alias.count(id) != 0) continue;
        const Vec3D& p = t.model.FindNode(id)->position;
        if (std::hypot(p.x, p.y) > B - eps || std::fabs(p.z) > B - eps) {
            const double x[3] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i)
                inp << id << ", " << i + 1 << ", " << i + 1 << ", "
                    << strain[i][0] * x[0] + strain[i][1] * x[1] + strain[i][2] * x[2] << "\n";
        } else if (t.front.symmetric && std::fabs(p.z) < eps && std::hypot(p.x, p.y) > plane.a - eps) {
            inp << id << ", 3, 3, 0\n";
        }
    }
    inp << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    if (nodeCount != nullptr) *nodeCount = int(t.polar.size() - alias.size());
    return SolveDeck(t, inp.str(), name, listing, &alias, solveSeconds);
}

}  // namespace FractureParams::testing

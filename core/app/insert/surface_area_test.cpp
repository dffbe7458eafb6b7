// The element surfaces a tie, a contact pair or a coupling names, rebuilt on the faces of the
// remesh when a crack goes in: on the demo block (on its whole top, on a strip of it, on the
// middle of a side), on the far end of a longer bar and on the outer cylinder of a quarter tube.
// The cracked deck as the writer writes it is read back by this test's own small reader (not the
// system's): each surface's faces, from its element sets and face labels through the ABAQUS face
// tables, and their area from the node coordinates by the faces' own shape functions, which must
// be the uncracked surface's, on faces that lie on the old ones. A surface whose border the
// remesh cannot keep (it runs over the crack) stops the insertion, naming the surface, what names
// it and both areas; with the warning only, the insertion goes on with the faces that lie wholly
// on the old surface.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/insert/bc_mapping.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/abaqus_insertion_case.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/hex20_block_text.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "testsupport/translators/deck_text.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

// ----- The test's own reader of ABAQUS decks: nodes, elements, element sets, surfaces -----

struct Point {
    double x = 0, y = 0, z = 0;
};

struct Element {
    std::string type;
    std::vector<int> nodes;
};

struct Deck {
    std::map<int, Point> nodes;
    std::map<int, Element> elems;
    std::map<std::string, std::set<int>> elemSets;
    // Element surface name -> (element set or element, face label) lines.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> surfaces;
};

using KelTest::DeckText::Trim;
using KelTest::DeckText::Upper;

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::string field;
    std::stringstream in(line);
    while (std::getline(in, field, ',')) out.push_back(Trim(field));
    if (!line.empty() && Trim(line).back() == ',') out.push_back(std::string());
    return out;
}

bool IsNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

double Real(const std::string& s) { return KelTest::DeckText::Number(s); }

// The value of PARAM= on a keyword line (upper case), empty when absent.
std::string Param(const std::vector<std::string>& keyword, const std::string& name)
{
    for (size_t i = 1; i < keyword.size(); ++i) {
        const std::string f = Upper(keyword[i]);
        const size_t eq = f.find('=');
        if (eq != std::string::npos && Trim(f.substr(0, eq)) == name) return Trim(f.substr(eq + 1));
    }
    return std::string();
}

Deck Parse(const std::string& text)
{
    Deck deck;
    std::istringstream in(text);
    std::string raw;
    std::vector<std::string> keyword;
    std::string kind;
    std::string surface;   // the element surface being read, empty for none
    int element = 0;       // the element whose node list goes on over the next line
    bool generate = false;
    while (std::getline(in, raw)) {
        const std::string line = Trim(raw);
        if (line.rfind("**", 0) == 0) continue;
        if (!line.empty() && line[0] == '*') {
            keyword = Fields(line);
            kind = Upper(keyword[0]);
            element = 0;
            generate = Upper(line).find("GENERATE") != std::string::npos;
            surface.clear();
            if (kind == "*SURFACE" && Param(keyword, "TYPE") != "NODE") {
                surface = Param(keyword, "NAME");
                deck.surfaces[surface];
            }
            if ((kind == "*ELEMENT" || kind == "*ELSET") && !Param(keyword, "ELSET").empty())
                deck.elemSets[Param(keyword, "ELSET")];
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        if (kind.empty() || f.empty() || (f.size() == 1 && f[0].empty())) continue;
        if (kind == "*NODE") {
            deck.nodes[std::stoi(f[0])] = Point{Real(f[1]), Real(f[2]), f.size() > 3 ? Real(f[3]) : 0.0};
        } else if (kind == "*ELEMENT") {
            size_t first = 0;
            if (element == 0) {
                element = std::stoi(f[0]);
                deck.elems[element].type = Param(keyword, "TYPE");
                if (!Param(keyword, "ELSET").empty()) deck.elemSets[Param(keyword, "ELSET")].insert(element);
                first = 1;
            }
            for (size_t i = first; i < f.size(); ++i)
                if (!f[i].empty()) deck.elems[element].nodes.push_back(std::stoi(f[i]));
            if (!f.back().empty()) element = 0;
        } else if (kind == "*ELSET") {
            std::set<int>& set = deck.elemSets[Param(keyword, "ELSET")];
            if (generate) {
                for (int id = std::stoi(f[0]); id <= std::stoi(f[1]); id += f.size() > 2 ? std::stoi(f[2]) : 1)
                    set.insert(id);
                continue;
            }
            for (const std::string& m : f) {
                if (IsNumber(m)) set.insert(std::stoi(m));
                else if (!m.empty())
                    for (const int id : deck.elemSets[Upper(m)]) set.insert(id);
            }
        } else if (!surface.empty()) {
            deck.surfaces[surface].emplace_back(Upper(f[0]), f.size() > 1 ? Upper(f[1]) : std::string());
        }
    }
    return deck;
}

// ----- Faces and their areas, from the ABAQUS face tables -----

// The nodes (1-based positions in the element's node list) of face S<k>, as ABAQUS numbers the
// faces of its solids, the outward normal by the right hand: the corners, then for a quadratic
// element the mid-side nodes, the one between corners k and k + 1 k-th.
std::vector<int> FaceNodes(const std::string& type, int face)
{
    static const std::vector<std::vector<int>> hex = {{1, 2, 3, 4, 9, 10, 11, 12},  {5, 8, 7, 6, 16, 15, 14, 13},
                                                       {1, 5, 6, 2, 17, 13, 18, 9}, {2, 6, 7, 3, 18, 14, 19, 10},
                                                       {3, 7, 8, 4, 19, 15, 20, 11}, {4, 8, 5, 1, 20, 16, 17, 12}};
    static const std::vector<std::vector<int>> wedge = {{1, 2, 3, 7, 8, 9},
                                                         {4, 6, 5, 12, 11, 10},
                                                         {1, 4, 5, 2, 13, 10, 14, 7},
                                                         {2, 5, 6, 3, 14, 11, 15, 8},
                                                         {3, 6, 4, 1, 15, 12, 13, 9}};
    static const std::vector<std::vector<int>> tet = {{1, 2, 3, 5, 6, 7}, {1, 4, 2, 8, 9, 5}, {2, 4, 3, 9, 10, 6},
                                                       {3, 4, 1, 10, 8, 7}};
    const std::vector<std::vector<int>>* table = nullptr;
    if (type == "C3D8" || type == "C3D8R" || type == "C3D20" || type == "C3D20R") table = &hex;
    else if (type == "C3D6" || type == "C3D15") table = &wedge;
    else if (type == "C3D4" || type == "C3D10") table = &tet;
    const bool quadratic = type == "C3D20" || type == "C3D20R" || type == "C3D15" || type == "C3D10";
    if (table == nullptr || face < 1 || face > static_cast<int>(table->size())) return {};
    std::vector<int> nodes = (*table)[static_cast<size_t>(face - 1)];
    if (!quadratic) nodes.resize(nodes.size() / 2);
    return nodes;
}

Point Minus(const Point& a, const Point& b) { return Point{a.x - b.x, a.y - b.y, a.z - b.z}; }
Point CrossOf(const Point& a, const Point& b)
{
    return Point{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double DotOf(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Point& a) { return std::sqrt(DotOf(a, a)); }

// One face of a surface: its corner points in order, and for a quadratic face its mid-side
// points (the one between corners k and k + 1 k-th).
struct Face {
    std::vector<Point> corners;
    std::vector<Point> mids;
};

// The point of the face at natural (s, t): a triangle's (s, t) with s, t >= 0 and s + t <= 1
// from its first corner, a quadrilateral's in [-1, 1]^2 from its first corner, by the face's
// own shape functions (linear, the six-node triangle's or the eight-node serendipity's).
Point At(const Face& face, double s, double t)
{
    std::vector<double> N;
    const bool quadratic = !face.mids.empty();
    if (face.corners.size() == 3) {
        const double L[3] = {1.0 - s - t, s, t};
        for (int k = 0; k < 3; ++k) N.push_back(quadratic ? L[k] * (2.0 * L[k] - 1.0) : L[k]);
        if (quadratic)
            for (int k = 0; k < 3; ++k) N.push_back(4.0 * L[k] * L[(k + 1) % 3]);
    } else {
        const double xi[4] = {-1, 1, 1, -1}, eta[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const double a = 1.0 + s * xi[k], b = 1.0 + t * eta[k];
            N.push_back(quadratic ? 0.25 * a * b * (s * xi[k] + t * eta[k] - 1.0) : 0.25 * a * b);
        }
        if (quadratic) {
            N.push_back(0.5 * (1.0 - s * s) * (1.0 - t));
            N.push_back(0.5 * (1.0 + s) * (1.0 - t * t));
            N.push_back(0.5 * (1.0 - s * s) * (1.0 + t));
            N.push_back(0.5 * (1.0 - s) * (1.0 - t * t));
        }
    }
    Point p;
    for (size_t k = 0; k < N.size(); ++k) {
        const Point& q = k < face.corners.size() ? face.corners[k] : face.mids[k - face.corners.size()];
        p = Point{p.x + N[k] * q.x, p.y + N[k] * q.y, p.z + N[k] * q.z};
    }
    return p;
}

// The centre of the face on its own shape.
Point CentreOf(const Face& face)
{
    return face.corners.size() == 3 ? At(face, 1.0 / 3.0, 1.0 / 3.0) : At(face, 0.0, 0.0);
}

// The area of the face: the integral of |dX/ds x dX/dt| by five-point Gauss rules (a triangle as
// the square collapsed onto it), the derivatives by central differences, exact for the faces'
// quadratic shapes but for round-off.
double AreaOf(const Face& face)
{
    static const double g[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                0.9061798459386640};
    static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                0.2369268850561891};
    constexpr double h = 1e-4;
    const auto element = [&](double s, double t) {
        const Point ds = Minus(At(face, s + h, t), At(face, s - h, t));
        const Point dt = Minus(At(face, s, t + h), At(face, s, t - h));
        return Length(CrossOf(ds, dt)) / (4.0 * h * h);
    };
    double area = 0.0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            if (face.corners.size() == 3) {
                const double s = 0.5 * (1.0 + g[i]);
                const double t = 0.5 * (1.0 + g[j]) * (1.0 - s);
                area += w[i] * w[j] * 0.25 * (1.0 - s) * element(s, t);
            } else {
                area += w[i] * w[j] * element(g[i], g[j]);
            }
        }
    return area;
}

// The area vector of the face's corner polygon, as triangles fanned from its first corner.
Point AreaVector(const Face& face)
{
    Point sum;
    const std::vector<Point>& c = face.corners;
    for (size_t i = 1; i + 1 < c.size(); ++i) {
        const Point n = CrossOf(Minus(c[i], c[0]), Minus(c[i + 1], c[0]));
        sum = Point{sum.x + 0.5 * n.x, sum.y + 0.5 * n.y, sum.z + 0.5 * n.z};
    }
    return sum;
}

// The faces of element surface `name` of the deck; a line the test cannot read fails.
std::vector<Face> SurfaceFaces(const Deck& deck, const std::string& name)
{
    std::vector<Face> faces;
    const auto surface = deck.surfaces.find(Upper(name));
    if (surface == deck.surfaces.end()) {
        ADD_FAILURE() << "the deck has no element surface " << name;
        return faces;
    }
    for (const auto& [members, label] : surface->second) {
        std::set<int> ids;
        if (IsNumber(members)) ids.insert(std::stoi(members));
        else if (deck.elemSets.count(members)) ids = deck.elemSets.at(members);
        else ADD_FAILURE() << "surface " << name << " names element set " << members << ", not defined";
        if (label.size() < 2 || label[0] != 'S' || !IsNumber(label.substr(1))) {
            ADD_FAILURE() << "surface " << name << ": face label " << label << " is not S<n>";
            continue;
        }
        const int number = std::stoi(label.substr(1));
        for (const int id : ids) {
            const auto elem = deck.elems.find(id);
            if (elem == deck.elems.end()) {
                ADD_FAILURE() << "surface " << name << " names element " << id << ", not defined";
                continue;
            }
            const std::vector<int> nodes = FaceNodes(elem->second.type, number);
            if (nodes.empty()) {
                ADD_FAILURE() << "surface " << name << ": no face " << label << " known for " << elem->second.type;
                continue;
            }
            const size_t corners = nodes.size() == 6 || nodes.size() == 3 ? 3 : 4;
            Face face;
            for (size_t k = 0; k < nodes.size(); ++k)
                (k < corners ? face.corners : face.mids)
                    .push_back(deck.nodes.at(elem->second.nodes.at(static_cast<size_t>(nodes[k] - 1))));
            faces.push_back(face);
        }
    }
    return faces;
}

double TotalArea(const std::vector<Face>& faces)
{
    double sum = 0.0;
    for (const Face& face : faces) sum += AreaOf(face);
    return sum;
}

// Whether p lies on the flat convex face, within tol of its plane and inside its sides.
bool OnFace(const Face& face, const Point& p, double tol)
{
    const Point n = AreaVector(face);
    const double length = Length(n);
    const Point unit{n.x / length, n.y / length, n.z / length};
    const std::vector<Point>& c = face.corners;
    if (std::fabs(DotOf(Minus(p, c[0]), unit)) > tol) return false;
    for (size_t i = 0; i < c.size(); ++i) {
        const Point side = Minus(c[(i + 1) % c.size()], c[i]);
        if (DotOf(CrossOf(unit, side), Minus(p, c[i])) / Length(side) < -tol) return false;
    }
    return true;
}

// ----- The insertion -----

// A shell plate of S4 elements on nodes of its own, n x n of size 20 / n over the square
// [-10, 10]^2 at height z, in element set PLATE; its nodes in node set PLATEN.
std::string PlateCards(double z, int n, int firstNode, int firstElem)
{
    std::ostringstream cards;
    cards.imbue(std::locale::classic());
    cards << "*NODE, NSET=PLATEN\n";
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            cards << firstNode + j * (n + 1) + i << ", " << -10.0 + 20.0 * i / n << ", " << -10.0 + 20.0 * j / n << ", "
                  << z << '\n';
    cards << "*ELEMENT, TYPE=S4, ELSET=PLATE\n";
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = firstNode + j * (n + 1) + i;
            cards << firstElem + j * n + i << ", " << a << ", " << a + 1 << ", " << a + n + 2 << ", " << a + n + 1
                  << '\n';
        }
    cards << "*SHELL SECTION, ELSET=PLATE, MATERIAL=STEEL\n1.\n";
    return cards.str();
}

// What names the surface: a tie of it with the plate above the top (node surface PLATES), a
// contact pair of the two, a kinematic coupling of it to node 9999, or the tie and the coupling.
enum class Constraint { kTie, kContactPair, kCoupling, kTieAndCoupling };

// The plate, node 9999 and the element surface `name` on face `label` of the elements `elems`
// (element set NAME_EL), with what names it.
std::string ConstraintCards(Constraint kind, const std::string& name, const std::string& elems, const char* label)
{
    std::string cards = PlateCards(10.0, 4, 90001, 90101) + "*NODE, NSET=PILOT\n9999, 0., 0., 20.\n";
    cards += "*ELSET, ELSET=" + name + "_EL\n" + elems + "\n";
    cards += "*SURFACE, TYPE=ELEMENT, NAME=" + name + "\n" + name + "_EL, " + label + "\n";
    cards += "*SURFACE, TYPE=NODE, NAME=PLATES\nPLATEN\n";
    switch (kind) {
    case Constraint::kTie:
        cards += "*TIE, NAME=GLUE, POSITION TOLERANCE=0.5\nPLATES, " + name + "\n";
        break;
    case Constraint::kContactPair:
        cards += "*SURFACE INTERACTION, NAME=ROUGH\n1.\n*FRICTION\n0.3\n"
                 "*CONTACT PAIR, INTERACTION=ROUGH\nPLATES, " + name + "\n";
        break;
    case Constraint::kCoupling:
        cards += "*COUPLING, CONSTRAINT NAME=CK, REF NODE=PILOT, SURFACE=" + name + "\n*KINEMATIC\n";
        break;
    case Constraint::kTieAndCoupling:
        cards += "*TIE, NAME=GLUE, POSITION TOLERANCE=0.5\nPLATES, " + name +
                 "\n*COUPLING, CONSTRAINT NAME=CK, REF NODE=PILOT, SURFACE=" + name + "\n*KINEMATIC\n";
        break;
    }
    return cards;
}

// The bar x = -10 to 50 of the demo block's section, 12 x 4 x 4 C3D20 of 5 mm (element
// 1 + a + 12 b + 48 c the cell (a, b, c) from the corner (-10, -10, -10)), held on its end
// x = -10 and pulled by 100 MPa on its top z = +10 as the block is.
std::string LongBar()
{
    KelTest::Hex20BlockText bar({-10.0, -10.0, -10.0}, {60.0, 20.0, 20.0}, 12, 4, 4);
    std::ostringstream deck;
    deck.imbue(std::locale::classic());
    deck << bar.Text() << "*ELSET, ELSET=TOPEL\n";
    for (int a = 0; a < 48; ++a) deck << 145 + a << (a % 12 == 11 ? "\n" : ", ");
    deck << "*SURFACE, TYPE=ELEMENT, NAME=TOP\nTOPEL, S2\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
            "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*BOUNDARY\n1, 1, 3\n*STEP\n*STATIC\n*DSLOAD\nTOP, P, -100.\n"
            "*END STEP\n";
    return deck.str();
}

// The demo block, or the long bar, with the cards before its step.
std::string BlockWith(const std::string& cards, bool longBar = false)
{
    std::string deck = longBar ? LongBar() : KelTest::ReadFile(KelTest::TestData("demo/block_hex20.inp"));
    deck.insert(deck.find("*STEP"), cards);
    return deck;
}

// The deck inserted with the penny under the top; the core, or null when the insertion threw
// (its code and message in `code` and `message`).
std::unique_ptr<KCore::KELCore> Inserted(const std::string& deck, int& code, std::string& message)
{
    std::ofstream("deck.inp", std::ios::binary) << deck;
    auto core = KelTest::AbaqusDeckCore("deck.inp");
    code = 0;
    try {
        if (!core->InsertAndMeshFlaw(*KelTest::PennyUnderTheTop(), nullptr)) code = -1;
    } catch (const KCore::ExceptionBase& e) {
        code = e.code;
        message = e.message.CStr();
    }
    return code == 0 ? std::move(core) : nullptr;
}

// Every node and the centre of each new face lie on an old face: the border did not move out.
void ExpectEveryFaceOnTheOldSurface(const std::vector<Face>& faces, const std::vector<Face>& old)
{
    for (const Face& face : faces) {
        std::vector<Point> points = face.corners;
        points.insert(points.end(), face.mids.begin(), face.mids.end());
        points.push_back(CentreOf(face));
        for (const Point& p : points) {
            bool on = false;
            for (const Face& o : old) on = on || OnFace(o, p, 1e-9);
            EXPECT_TRUE(on) << "a face of the rebuilt surface reaches past the old one at (" << p.x << ", " << p.y
                            << ", " << p.z << ")";
        }
    }
}

// A tie, a contact pair and a coupling on a surface the remesh divides again, or does not reach:
// the cracked deck's surface covers the uncracked one's area, on faces that lie on it.
TEST(SurfaceArea, ARebuiltConstraintSurfaceKeepsItsAreaAndItsBorder)
{
    struct Case {
        const char* name;
        Constraint kind;
        const char* elems;   // the elements of the surface
        const char* label;   // their face
        double area;         // by hand: 5 x 5 faces
        bool longBar = false;
    };
    const Case cases[] = {
        {"a tie on the whole top", Constraint::kTie, "49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64",
         "S2", 400.0},
        {"a tie on a strip of the top along x = -10 to -5", Constraint::kTie, "49, 53, 57, 61", "S2", 100.0},
        {"a contact pair on the strip", Constraint::kContactPair, "49, 53, 57, 61", "S2", 100.0},
        {"a coupling on the strip", Constraint::kCoupling, "49, 53, 57, 61", "S2", 100.0},
        {"a tie on the middle of the side x = +10", Constraint::kTie, "24, 28, 40, 44", "S4", 100.0},
        {"a tie on the middle of the far end x = +50 of the long bar", Constraint::kTie, "72, 84, 120, 132", "S4",
         100.0, true},
        // A patch of the top whose border runs over the crack (x = 0) and by its box (y = -5, +5):
        // the remesh keeps that border as a line too, so nothing of the patch is lost to the flaw.
        {"a tie on a patch over the crack", Constraint::kTie, "53, 54, 57, 58", "S2", 100.0},
        {"a contact pair on the patch over the crack", Constraint::kContactPair, "53, 54, 57, 58", "S2", 100.0},
        {"a coupling on the patch over the crack", Constraint::kCoupling, "53, 54, 57, 58", "S2", 100.0},
        {"a tie and a coupling on the patch over the crack, in one line", Constraint::kTieAndCoupling,
         "53, 54, 57, 58", "S2", 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_surface_area");
        const std::string deck = BlockWith(ConstraintCards(c.kind, "HELD", c.elems, c.label), c.longBar);
        const std::vector<Face> old = SurfaceFaces(Parse(deck), "HELD");
        ASSERT_NEAR(TotalArea(old), c.area, 1e-9 * c.area) << "the fixture is not what it says";

        int code = 0;
        std::string message;
        KelTest::LogCapture log;
        const auto core = Inserted(deck, code, message);
        ASSERT_NE(core, nullptr) << "error " << code << ": " << message << "\n" << log.Text();
        const std::string text = KelTest::WrittenAbaqus(*KelTest::ModelsOf(*core).model);
        std::ofstream("cracked.inp", std::ios::binary) << text;
        const std::vector<Face> faces = SurfaceFaces(Parse(text), "HELD");
        // The remesh makes the whole of these small models anew and divides each surface again,
        // a strip one face wide along the top's edge too: its border is held along the inner
        // line x = -5 alone, the block's edges being lines the reconstruction keeps anyway.
        EXPECT_GT(faces.size(), old.size()) << "the remesh was to divide the surface again";
        EXPECT_NEAR(TotalArea(faces), c.area, 1e-4 * c.area);
        ExpectEveryFaceOnTheOldSurface(faces, old);
    }
}

// ----- A curved surface -----

constexpr double kPi = 3.14159265358979323846;
constexpr double kInner = 10.0, kOuter = 15.0, kTubeLength = 20.0;   // mm

// The quarter of a tube, radii 10 and 15, 0 <= z <= 20, in 2 x 6 x 4 C3D20 (across the wall,
// round the quarter by 15 degrees, along it by 5 mm; element 1 + a + 2 b + 12 c the cell (a, b,
// c)), every node on its circle; held at node 1, with the cards before its step.
std::string TubeWith(const std::string& cards)
{
    const KelTest::Hex20BlockText grid({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 2, 6, 4);
    std::ostringstream deck;
    deck.imbue(std::locale::classic());
    deck.precision(15);
    deck << "*NODE, NSET=NALL\n";
    for (size_t i = 0; i < grid.Positions().size(); ++i) {
        const auto& [u, v, w] = grid.Positions()[i];
        const double r = kInner + (kOuter - kInner) * u, t = 0.5 * kPi * v;
        deck << i + 1 << ", " << (v == 1.0 ? 0.0 : r * std::cos(t)) << ", " << (v == 0.0 ? 0.0 : r * std::sin(t))
             << ", " << kTubeLength * w << '\n';
    }
    deck << "*ELEMENT, TYPE=C3D20, ELSET=EALL\n";
    for (size_t e = 0; e < grid.Elements().size(); ++e) {
        deck << e + 1;
        for (size_t k = 0; k < 20; ++k) deck << (k == 15 ? ",\n" : ", ") << grid.Elements()[e][k];
        deck << '\n';
    }
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << cards << "*BOUNDARY\n1, 1, 3\n*STEP\n*STATIC\n*END STEP\n";
    return deck.str();
}

// A penny of radius 1.5 in the plane z = 10 at the middle of the wall, 75 degrees round: the
// remesh makes the quarter anew, the faces of the outer cylinder with it.
std::unique_ptr<FlawGeometry> PennyInTheWall()
{
    TemplateParams params;
    params.radii = {0.5};
    const auto penny = ParametricFlaw::CreateCrack(3, {1.5, 1.5}, params);
    EXPECT_TRUE(penny);
    penny->template_params.radii = params.radii;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double r = 0.5 * (kInner + kOuter), t = 75.0 * kPi / 180.0;
    return std::unique_ptr<FlawGeometry>(penny->Transformed(identity, Vec3D(r * std::cos(t), r * std::sin(t), 10.0)));
}

// A tie on the outer cylinder between 30 and 60 degrees and z = 5 to 15: the cracked deck's
// surface has the uncracked one's area, its faces on the cylinder inside that border.
TEST(SurfaceArea, ATiedCylinderKeepsItsAreaOnTheNewFaces)
{
    KelTest::InTempDir here("kel_surface_area");
    const std::string deck = TubeWith(PlateCards(30.0, 2, 90001, 90101) +
                                      "*ELSET, ELSET=ROUND\n18, 20, 30, 32\n*SURFACE, TYPE=ELEMENT, NAME=ROUND\n"
                                      "ROUND, S4\n*SURFACE, TYPE=NODE, NAME=PLATES\nPLATEN\n"
                                      "*TIE, NAME=GLUE, POSITION TOLERANCE=0.5\nPLATES, ROUND\n");
    const std::vector<Face> old = SurfaceFaces(Parse(deck), "ROUND");
    // The cylinder's own area, 15 x pi / 6 x 10, which the quadratic faces meet to their
    // interpolation's error.
    const double cylinder = kOuter * kPi / 6.0 * 10.0;
    const double oldArea = TotalArea(old);
    ASSERT_NEAR(oldArea, cylinder, 1e-4 * cylinder) << "the fixture is not what it says";

    std::ofstream("deck.inp", std::ios::binary) << deck;
    auto core = KelTest::AbaqusDeckCore("deck.inp");
    KelTest::LogCapture log;
    bool inserted = false;
    try {
        inserted = core->InsertAndMeshFlaw(*PennyInTheWall(), nullptr);
    } catch (const KCore::ExceptionBase& e) {
        ADD_FAILURE() << "error " << e.code << ": " << e.message.CStr();
    }
    ASSERT_TRUE(inserted) << log.Text();
    const std::string text = KelTest::WrittenAbaqus(*KelTest::ModelsOf(*core).model);
    std::ofstream("cracked.inp", std::ios::binary) << text;
    const std::vector<Face> faces = SurfaceFaces(Parse(text), "ROUND");
    EXPECT_GT(faces.size(), old.size()) << "the remesh was to divide the surface again";
    EXPECT_NEAR(TotalArea(faces), oldArea, 1e-4 * oldArea);
    for (const Face& face : faces) {
        std::vector<Point> points = face.corners;
        points.insert(points.end(), face.mids.begin(), face.mids.end());
        for (const Point& p : points) {
            const double r = std::hypot(p.x, p.y), t = std::atan2(p.y, p.x) * 180.0 / kPi;
            // On the old faces, which leave the cylinder by their interpolation's error.
            EXPECT_NEAR(r, kOuter, 1e-3) << "a node of the surface is off the cylinder";
            EXPECT_TRUE(t > 30.0 - 1e-6 && t < 60.0 + 1e-6 && p.z > 5.0 - 1e-6 && p.z < 15.0 + 1e-6)
                << "a node of the surface lies past its border at " << t << " degrees, z " << p.z;
        }
    }
}

// The settings asking for a warning only, for the life of the record.
struct WarnOnly {
    WarnOnly() { KTools::Settings::Instance().WriteString("kel_meshing", "load_balance_warn_only", "1"); }
    ~WarnOnly() { KTools::Settings::Instance().RemoveEntry("kel_meshing", "load_balance_warn_only"); }
    WarnOnly(const WarnOnly&) = delete;
    WarnOnly& operator=(const WarnOnly&) = delete;
};

// The number after `before` in the text (the first occurrence), NaN when there is none.
double NumberAfter(const std::string& text, const std::string& before)
{
    const size_t at = text.find(before);
    if (at == std::string::npos) return std::nan("");
    return Real(text.substr(at + before.size(), 32));
}

// A surface the cracked model holds less of (its patch of four faces of 25 down to three): the
// check names what names the surface, the surface and both areas, and stops; with the warning
// only it goes on.
TEST(SurfaceArea, ASurfaceThatLostPartOfItselfIsNamedWithBothAreas)
{
    struct Case {
        const char* name;
        Constraint kind;
        const char* who;   // how the log names what names the surface
    };
    const Case cases[] = {
        {"a tie", Constraint::kTie, "tie GLUE (main side): surface PATCH covers "},
        {"a contact pair", Constraint::kContactPair, "contact pair PLATES, PATCH (main side): surface PATCH covers "},
        {"a coupling", Constraint::kCoupling, "coupling CK: surface PATCH covers "},
        {"a tie and a coupling, in one line", Constraint::kTieAndCoupling,
         "tie GLUE (main side), coupling CK: surface PATCH covers "},
    };
    for (const Case& c : cases) {
        for (const bool warnOnly : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (warnOnly ? ", warning only" : ""));
            KelTest::InTempDir here("kel_surface_area");
            const std::string whole = BlockWith(ConstraintCards(c.kind, "PATCH", "53, 54, 57, 58", "S2"));
            const std::string part = BlockWith(ConstraintCards(c.kind, "PATCH", "53, 54, 57", "S2"));
            ASSERT_NEAR(TotalArea(SurfaceFaces(Parse(whole), "PATCH")), 100.0, 1e-9) << "the fixture is not what it says";
            ASSERT_NEAR(TotalArea(SurfaceFaces(Parse(part), "PATCH")), 75.0, 1e-9) << "the fixture is not what it says";
            std::ofstream("whole.inp", std::ios::binary) << whole;
            std::ofstream("part.inp", std::ios::binary) << part;
            KTools::FemModel uncracked, cracked;
            ASSERT_TRUE(ReadAbaqusModel(uncracked, "whole.inp", 0, 0, false));
            ASSERT_TRUE(ReadAbaqusModel(cracked, "part.inp", 0, 0, false));

            std::unique_ptr<WarnOnly> setting = warnOnly ? std::make_unique<WarnOnly>() : nullptr;
            int code = 0;
            std::string message;
            KelTest::LogCapture log;
            try {
                KCore::CheckConstraintSurfaceAreas(uncracked, cracked);
            } catch (const KCore::ExceptionBase& e) {
                code = e.code;
                message = e.message.CStr();
            }
            const std::string logged = log.Text();
            const std::string level = warnOnly ? "WARNING : " : "ERROR : ";
            EXPECT_EQ(log.LinesEndingIn(level, warnOnly ? "going on with a warning, as load_balance_warn_only=1 in "
                                                          "section kel_meshing asks"
                                                        : "set load_balance_warn_only=1 in section kel_meshing to go "
                                                          "on with a warning"),
                      1)
                << logged;
            EXPECT_EQ(log.Count(c.who), 1) << logged;
            EXPECT_NE(logged.find(" in the cracked model against 100 in the uncracked one ("), std::string::npos)
                << logged;
            EXPECT_NEAR(NumberAfter(logged, c.who), 75.0, 1e-9) << logged;
            if (warnOnly) {
                EXPECT_EQ(code, 0) << message;
                continue;
            }
            EXPECT_EQ(code, KCore::kLoadBalance);
            EXPECT_EQ(message.rfind(c.who, 0), 0u) << message;
        }
    }
}

}  // namespace

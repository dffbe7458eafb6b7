#include "testsupport/fem/tension_box_deck.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "ktools/fem/fem_model.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace KelTest {

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;
using KTools::Vec3D;

// A mesh in ABAQUS node order (1-based positions of the manual stored from index 0).
struct AbaqusMesh {
    struct Element {
        int id = 0;
        std::vector<int> nodes;
    };
    const char* typeName = "";
    std::map<int, Vec3D> nodes;
    std::vector<Element> elements;
};

// The corners of each face label S1, S2, ... of an ABAQUS solid, 1-based.
struct FaceTable {
    int faceCount;
    int cornerCount;
    int corners[6][4];
};
constexpr FaceTable kC3D20Faces = {
    6, 4, {{1, 2, 3, 4}, {5, 8, 7, 6}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1}}};
constexpr FaceTable kC3D10Faces = {4, 3, {{1, 2, 3, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}, {3, 4, 1, 0}}};

// C3D20: the corners 1-8 of the unit cell (1-4 on the bottom counter-clockwise seen from +z,
// 5-8 above them), and the corner pairs of the mid-side nodes 9-20.
constexpr int kBrickCornerBits[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
constexpr int kBrickEdges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                    {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};

// C3D10 mid-side nodes 5-10 sit on the edges 1-2, 2-3, 3-1, 1-4, 2-4, 3-4. gmsh's ten-node
// tetrahedron (type 11) has the same corners, then the edges 0-1, 1-2, 2-0, 3-0, 3-2, 3-1
// (0-based): its last two mid-side nodes are ABAQUS's in the other order.
constexpr int kTetEdges[6][2] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}};
constexpr int kGmshTet10AtAbaqus[10] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
constexpr int kGmshTet10 = 11;

// Twelve significant digits in the "C" form whatever the locale: at most 19 characters, inside
// the 20 that ccx reads of a number field (a shortest round-trip text such as
// "-8.977707466328866e-12", a coordinate of gmsh's, is longer and stops ccx).
std::string Num(double value)
{
    char buffer[32];
    const std::to_chars_result out =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    return std::string(buffer, out.ptr);
}

std::string Point(const Vec3D& p)
{
    std::string out = "(";
    out += Num(p.x);
    out += ", ";
    out += Num(p.y);
    out += ", ";
    out += Num(p.z);
    out += ")";
    return out;
}

void CheckBox(const TensionBox& box)
{
    if (!(box.hi.x > box.lo.x && box.hi.y > box.lo.y && box.hi.z > box.lo.z))
        throw std::invalid_argument("tension box " + Point(box.lo) + " - " + Point(box.hi) + " is empty");
    if (box.allRound && box.planeStrainY)
        throw std::invalid_argument("tension box: plane strain across y is for the box pulled along z only");
    if (box.expansion > 0.0 && (box.allRound || box.planeStrainY))
        throw std::invalid_argument("tension box: the box between walls has free sides");
    if (box.expansion > 0.0 && box.stepTemps.empty())
        throw std::invalid_argument("tension box: the box between walls needs the temperature of a step");
    if (box.initialGradientX != 0.0 && !(box.expansion > 0.0))
        throw std::invalid_argument("tension box: a field of initial temperatures is for the box between walls");
    if (box.creaseDegrees > 0.0) {
        if (box.planeStrainY) throw std::invalid_argument("tension box: a creased top face has no plane strain faces");
        const double fall = (box.hi.x - box.creaseX) * std::tan(box.creaseDegrees * std::acos(-1.0) / 180.0);
        if (!(box.creaseX > box.lo.x && box.creaseX < box.hi.x && fall < box.hi.y - box.lo.y))
            throw std::invalid_argument("tension box: the crease leaves no depth at x = " + Num(box.hi.x));
    }
}

// The point of the box's brick grid moved by the crease of its top face (unmoved without one).
Vec3D Creased(const TensionBox& box, const Vec3D& p)
{
    if (!(box.creaseDegrees > 0.0) || p.x <= box.creaseX) return p;
    const double slope = std::tan(box.creaseDegrees * std::acos(-1.0) / 180.0);
    const double depth = box.hi.y - box.lo.y;
    return Vec3D(p.x, box.lo.y + (p.y - box.lo.y) * (1.0 - (p.x - box.creaseX) * slope / depth), p.z);
}

// Positions closer than this are one: a millionth of the box's largest side, far below any
// element size a test asks for and far above the rounding of gmsh's coordinates.
double Tolerance(const TensionBox& box)
{
    const Vec3D size = box.hi - box.lo;
    return 1e-6 * std::max({size.x, size.y, size.z});
}

bool Same(const Vec3D& a, const Vec3D& b, double tol)
{
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

// det(b - a, c - a, d - a): six times the signed volume of the tetrahedron a, b, c, d.
double SixVolume(const Vec3D& a, const Vec3D& b, const Vec3D& c, const Vec3D& d)
{
    return (b - a).Dot((c - a).Cross(d - a));
}

int NodeAtOrThrow(const AbaqusMesh& mesh, const Vec3D& p, double tol)
{
    for (const auto& [id, position] : mesh.nodes)
        if (Same(position, p, tol)) return id;
    throw std::logic_error("tension box: no node at " + Point(p));
}

// Ids in lines of at most sixteen, the most an ABAQUS data line takes.
void IdLines(std::string& out, const std::vector<int>& ids)
{
    for (std::size_t i = 0; i < ids.size(); ++i) {
        out += std::to_string(ids[i]);
        out += (i + 1 == ids.size() || (i + 1) % 16 == 0) ? "\n" : ", ";
    }
}

std::string WriteDeck(const TensionBox& box, const AbaqusMesh& mesh, const FaceTable& faces, const std::string& what)
{
    const double tol = Tolerance(box);
    // The planes of the loaded faces: the top, or all six sides.
    auto onPlane = [&](int nodeId, int plane) {
        const Vec3D& p = mesh.nodes.at(nodeId);
        const double at[6] = {p.z - box.hi.z, p.z - box.lo.z, p.x - box.lo.x, p.x - box.hi.x, p.y - box.lo.y, p.y - box.hi.y};
        return std::abs(at[plane]) <= tol;
    };
    const int planes = box.allRound ? 6 : 1;

    // The faces of each element that lie on a loaded plane, found from their corners.
    std::map<int, std::vector<int>> topByLabel;
    for (const AbaqusMesh::Element& e : mesh.elements) {
        for (int plane = 0; plane < planes; ++plane) {
            int found = 0;
            for (int f = 0; f < faces.faceCount; ++f) {
                bool all = true;
                for (int c = 0; c < faces.cornerCount; ++c) all = all && onPlane(e.nodes[faces.corners[f][c] - 1], plane);
                if (!all) continue;
                if (found != 0) throw std::logic_error("tension box: element " + std::to_string(e.id) + " is flat");
                found = f + 1;
            }
            if (found != 0) topByLabel[found].push_back(e.id);
        }
    }
    if (topByLabel.empty()) throw std::logic_error("tension box: no element face on the top");

    std::vector<int> bottom;
    for (const auto& [id, p] : mesh.nodes)
        if (std::abs(p.z - box.lo.z) <= tol) bottom.push_back(id);
    std::vector<int> topWall;
    if (box.expansion > 0.0)
        for (const auto& [id, p] : mesh.nodes)
            if (std::abs(p.z - box.hi.z) <= tol) topWall.push_back(id);
    std::vector<int> sides;
    if (box.planeStrainY)
        for (const auto& [id, p] : mesh.nodes)
            if (std::abs(p.y - box.lo.y) <= tol || std::abs(p.y - box.hi.y) <= tol) sides.push_back(id);
    const int pinnedXY = NodeAtOrThrow(mesh, box.lo, tol);
    const int pinnedY = NodeAtOrThrow(mesh, Vec3D(box.hi.x, box.lo.y, box.lo.z), tol);
    const int pinnedZ = box.allRound ? NodeAtOrThrow(mesh, Vec3D(box.lo.x, box.hi.y, box.lo.z), tol) : 0;

    std::string out;
    out += "** Uncracked box " + Point(box.lo) + " - " + Point(box.hi) + ", " + what + ",\n";
    if (box.allRound)
        out += "** tension " + Num(box.sigma) + " on all six faces and six pinned dofs against rigid motion.\n";
    else if (box.expansion > 0.0)
        out += "** held by rollers on z = " + Num(box.lo.z) + " and z = " + Num(box.hi.z) +
               " and three pinned dofs against rigid motion, from the temperature " + Num(box.initialTemp) +
               " to that of each step.\n";
    else
        out += "** tension " + Num(box.sigma) + " on z = " + Num(box.hi.z) + ", rollers on z = " + Num(box.lo.z) +
               " and three pinned dofs against rigid motion" + (box.planeStrainY ? ", rollers on both faces y" : "") + ".\n";
    out += "*NODE, NSET=NALL\n";
    for (const auto& [id, p] : mesh.nodes)
        out += std::to_string(id) + ", " + Num(p.x) + ", " + Num(p.y) + ", " + Num(p.z) + "\n";
    out += std::string("*ELEMENT, TYPE=") + mesh.typeName + ", ELSET=EALL\n";
    for (const AbaqusMesh::Element& e : mesh.elements) {
        // The id and fifteen nodes on the first line (sixteen entries at most), the rest continued.
        for (std::size_t i = 0; i <= e.nodes.size(); ++i) {
            out += std::to_string(i == 0 ? e.id : e.nodes[i - 1]);
            out += i == e.nodes.size() ? "\n" : (i + 1) % 16 == 0 ? ",\n" : ", ";
        }
    }
    out += "*NSET, NSET=BOTTOM\n";
    IdLines(out, bottom);
    if (!topWall.empty()) {
        out += "*NSET, NSET=TOP_WALL\n";
        IdLines(out, topWall);
    }
    if (!sides.empty()) {
        out += "*NSET, NSET=SIDES\n";
        IdLines(out, sides);
    }
    for (const auto& [label, ids] : topByLabel) {
        out += "*ELSET, ELSET=TOP_S" + std::to_string(label) + "\n";
        IdLines(out, ids);
    }
    out += "*SURFACE, TYPE=ELEMENT, NAME=TOP\n";
    for (const auto& [label, ids] : topByLabel)
        out += "TOP_S" + std::to_string(label) + ", S" + std::to_string(label) + "\n";
    out += "*MATERIAL, NAME=BOXMAT\n*ELASTIC\n" + Num(box.youngs) + ", " + Num(box.poisson) + "\n";
    if (box.expansion > 0.0) out += "*EXPANSION\n" + Num(box.expansion) + "\n";
    out += "*SOLID SECTION, ELSET=EALL, MATERIAL=BOXMAT\n";
    if (box.allRound) {
        out += "*BOUNDARY\n" + std::to_string(pinnedXY) + ", 1, 3\n";
        out += std::to_string(pinnedY) + ", 2, 3\n";
        out += std::to_string(pinnedZ) + ", 3, 3\n";
    } else {
        out += "*BOUNDARY\nBOTTOM, 3, 3\n";
        if (!topWall.empty()) out += "TOP_WALL, 3, 3\n";
        if (!sides.empty()) out += "SIDES, 2, 2\n";
        out += std::to_string(pinnedXY) + ", 1, 2\n";
        out += std::to_string(pinnedY) + ", 2, 2\n";
    }
    if (box.expansion > 0.0 && box.initialGradientX != 0.0) {
        // Each node's own temperature, the start's and each step's.
        const auto nodeLines = [&](double change) {
            std::string lines;
            for (const auto& [id, p] : mesh.nodes)
                lines += std::to_string(id) + ", " +
                         Num(box.initialTemp + box.initialGradientX * (p.x - box.lo.x) + change) + "\n";
            return lines;
        };
        out += "*INITIAL CONDITIONS, TYPE=TEMPERATURE\n" + nodeLines(0.0);
        for (const double t : box.stepTemps)
            out += "*STEP\n*STATIC\n*TEMPERATURE\n" + nodeLines(t - box.initialTemp) + "*END STEP\n";
        return out;
    }
    if (box.expansion > 0.0) {
        out += "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, " + Num(box.initialTemp) + "\n";
        for (const double t : box.stepTemps) out += "*STEP\n*STATIC\n*TEMPERATURE\nNALL, " + Num(t) + "\n*END STEP\n";
        return out;
    }
    out += "*STEP\n*STATIC\n*DSLOAD\nTOP, P, " + Num(-box.sigma) + "\n*END STEP\n";
    return out;
}

}  // namespace

std::string TensionBoxDeckHex20(const TensionBox& box, int nx, int ny, int nz)
{
    CheckBox(box);
    if (nx < 1 || ny < 1 || nz < 1) throw std::invalid_argument("tension box: a cell count below 1");
    FemModel model;
    BlockMesher mesher(model);
    const int count = mesher.AddBlock(box.lo, box.hi - box.lo, nx, ny, nz, FemModel::kBrick20);

    // The brick class's corner order is not ABAQUS's, so each brick is written from its cell:
    // the 20 ABAQUS positions of the cell its nodes span, each the mesher's node there.
    AbaqusMesh mesh;
    mesh.typeName = "C3D20";
    for (int id = 1; id <= count; ++id) {
        const FemModel::Elem* elem = model.elems.Lookup(id);
        if (elem == nullptr) throw std::logic_error("tension box: the mesher skipped element " + std::to_string(id));
        Vec3D a = model.nodes.Lookup(elem->nodes[0])->position, b = a;
        std::set<int> own;
        for (const int n : elem->nodes) {
            const Vec3D p = model.nodes.Lookup(n)->position;
            a = Vec3D(std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z));
            b = Vec3D(std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z));
            own.insert(n);
        }
        Vec3D at[20];
        for (int c = 0; c < 8; ++c) {
            const int* bit = kBrickCornerBits[c];
            at[c] = Vec3D(bit[0] ? b.x : a.x, bit[1] ? b.y : a.y, bit[2] ? b.z : a.z);
        }
        for (int m = 0; m < 12; ++m) at[8 + m] = 0.5 * (at[kBrickEdges[m][0] - 1] + at[kBrickEdges[m][1] - 1]);
        AbaqusMesh::Element e;
        e.id = id;
        for (const Vec3D& p : at) {
            const int node = mesher.NodeAt(p);
            if (node == 0 || own.count(node) == 0)
                throw std::logic_error("tension box: brick " + std::to_string(id) + " has no node at " + Point(p));
            e.nodes.push_back(node);
            mesh.nodes[node] = Creased(box, model.nodes.Lookup(node)->position);
        }
        mesh.elements.push_back(std::move(e));
    }
    return WriteDeck(box, mesh, kC3D20Faces,
                     std::to_string(nx) + " x " + std::to_string(ny) + " x " + std::to_string(nz) + " C3D20");
}

std::string TensionBoxDeckTet10(const TensionBox& box, double meshSize, const std::string& workDir)
{
    CheckBox(box);
    if (box.creaseDegrees > 0.0) throw std::invalid_argument("tension box: a creased top face is for bricks only");
    if (!(meshSize > 0.0 && std::isfinite(meshSize)))
        throw std::invalid_argument("tension box: element size " + Num(meshSize) + " is not positive");
    fs::create_directories(workDir);
    // gmsh runs in the work folder: a relative folder must not be taken from there again.
    const fs::path folder = fs::absolute(workDir);
    const std::string geo = (folder / "tension_box.geo").string();
    const std::string msh = (folder / "tension_box.msh").string();
    const std::string log = (folder / "tension_box_gmsh.log").string();

    // One thread and named algorithms (frontal-Delaunay faces, Delaunay volume) keep the mesh the
    // same from run to run; straight second-order edges put every mid-side node at its middle.
    const Vec3D& l = box.lo;
    const Vec3D& h = box.hi;
    const Vec3D corners[8] = {{l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {l.x, h.y, l.z},
                              {l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}};
    std::string text = "General.NumThreads = 1;\nMesh.Algorithm = 6;\nMesh.Algorithm3D = 1;\n"
                       "Mesh.ElementOrder = 2;\nMesh.SecondOrderLinear = 1;\n";
    text += "size = " + Num(meshSize) + ";\n";
    for (int c = 0; c < 8; ++c) {
        const Vec3D& p = corners[c];
        text += "Point(" + std::to_string(c + 1) + ") = {" + Num(p.x) + ", " + Num(p.y) + ", " + Num(p.z) + ", size};\n";
    }
    text += "Line(1) = {1, 2};\nLine(2) = {2, 3};\nLine(3) = {3, 4};\nLine(4) = {4, 1};\n"
            "Line(5) = {5, 6};\nLine(6) = {6, 7};\nLine(7) = {7, 8};\nLine(8) = {8, 5};\n"
            "Line(9) = {1, 5};\nLine(10) = {2, 6};\nLine(11) = {3, 7};\nLine(12) = {4, 8};\n"
            "Curve Loop(1) = {1, 2, 3, 4};\nCurve Loop(2) = {5, 6, 7, 8};\nCurve Loop(3) = {1, 10, -5, -9};\n"
            "Curve Loop(4) = {2, 11, -6, -10};\nCurve Loop(5) = {3, 12, -7, -11};\nCurve Loop(6) = {4, 9, -8, -12};\n";
    for (int s = 1; s <= 6; ++s) text += "Plane Surface(" + std::to_string(s) + ") = {" + std::to_string(s) + "};\n";
    text += "Surface Loop(1) = {1, 2, 3, 4, 5, 6};\nVolume(1) = {1};\nPhysical Volume(1) = {1};\n";
    WriteFile(geo, text);

    std::error_code ignored;
    fs::remove(msh, ignored);  // a mesh left by an earlier run must not pass for this one
    const int status = RunProgram({"gmsh", "-3", "-nt", "1", "-format", "msh22", geo, "-o", msh}, workDir, log);
    if (status != 0 || !fs::exists(msh))
        throw TensionBoxMeshError("gmsh failed on " + geo + " (exit status " + std::to_string(status) + "), see " + log,
                                  status, log);
    const GmshMesh gmsh = ReadGmsh22(msh);
    const std::vector<GmshElement> tets = gmsh.OfType(kGmshTet10);
    if (tets.empty()) throw TensionBoxMeshError("gmsh wrote no 10-node tetrahedra to " + msh, status, log);

    const double tol = Tolerance(box);
    AbaqusMesh mesh;
    mesh.typeName = "C3D10";
    int nextId = 1;
    for (const GmshElement& tet : tets) {
        AbaqusMesh::Element e;
        e.id = nextId++;
        Vec3D p[10];
        for (int i = 0; i < 10; ++i) {
            e.nodes.push_back(tet.nodes[kGmshTet10AtAbaqus[i]]);
            p[i] = gmsh.nodes.at(e.nodes[i]);
            mesh.nodes[e.nodes[i]] = p[i];
        }
        // gmsh's orientation and edge order are ABAQUS's as above; a gmsh that numbers otherwise
        // must stop the test here, not load the wrong faces.
        if (SixVolume(p[0], p[1], p[2], p[3]) <= 0.0)
            throw std::logic_error("tension box: gmsh tetrahedron " + std::to_string(tet.id) + " is inverted");
        for (int m = 0; m < 6; ++m)
            if (!Same(p[4 + m], 0.5 * (p[kTetEdges[m][0] - 1] + p[kTetEdges[m][1] - 1]), tol))
                throw std::logic_error("tension box: gmsh tetrahedron " + std::to_string(tet.id) +
                                       " has mid-side node " + std::to_string(m + 5) + " off its edge's middle");
        mesh.elements.push_back(std::move(e));
    }
    return WriteDeck(box, mesh, kC3D10Faces, std::to_string(tets.size()) + " C3D10 by gmsh at size " + Num(meshSize));
}

}  // namespace KelTest

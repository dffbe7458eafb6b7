// NASTRAN decks from an independent mesher: gmsh meshes a 2 x 1 x 1 block with 10-node
// tetrahedra and with 20-node bricks and exports it as bulk data in free, small and large
// fields and as its own .msh file, which python3-meshio reads. The reader must give meshio's
// coordinates to the digits each field holds and meshio's node set for every solid; every solid
// must have a positive Jacobian at its Gauss points and the volumes must add up to 2; a read,
// write and read again must give the same model and CHEXA grid order. Without gmsh or a python3
// with meshio the test fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/elements/elem_class.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"
#include "testsupport/translators/nastran_test_support.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

// A python3 that can import meshio: the one on the PATH, else the system's.
std::string PythonWithMeshio()
{
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (KelTest::RunProgram({python, "-c", "import meshio"}) == 0) return python;
    return std::string();
}

struct Reference {
    std::vector<Vec3D> points;                 ///< meshio's points; grid i is point i - 1
    std::multiset<std::vector<int>> solids;    ///< sorted 1-based node lists of the solids
};

Reference ReadReference(const std::string& python, const std::string& dir)
{
    const std::string script = dir + "/dump.py";
    KelTest::WriteFile(script,
                       "import meshio, sys\n"
                       "m = meshio.read(sys.argv[1])\n"
                       "with open(sys.argv[2], 'w') as out:\n"
                       "    for p in m.points:\n"
                       "        out.write('P %.17g %.17g %.17g\\n' % tuple(p))\n"
                       "    for block in m.cells:\n"
                       "        if block.type in ('tetra10', 'hexahedron20'):\n"
                       "            for c in block.data:\n"
                       "                out.write('C ' + ' '.join(str(int(i) + 1) for i in c) + '\\n')\n");
    Reference ref;
    if (KelTest::RunProgram({python, script, dir + "/m.msh", dir + "/ref.txt"}) != 0) return ref;
    std::ifstream in(dir + "/ref.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "P") {
            double x = 0, y = 0, z = 0;
            words >> x >> y >> z;
            ref.points.emplace_back(x, y, z);
        } else {
            std::vector<int> nodes;
            for (int n; words >> n;) nodes.push_back(n);
            std::sort(nodes.begin(), nodes.end());
            ref.solids.insert(nodes);
        }
    }
    return ref;
}

// Volume by Gauss integration of the Jacobian (2 x 2 x 2 on the brick's [-1, 1]^3, four points
// of weight 1/24 on the unit tetrahedron), recording the smallest determinant met.
double Volume(const FemModel& model, const FemModel::Elem& elem, double& smallestDet)
{
    const KTools::ElemClass* cls = nullptr;
    FemModel::GetSolidElemClass(elem.type, cls);
    std::vector<std::pair<Vec3D, double>> rule;
    if (elem.type == FemModel::kBrick20) {
        const double g = 1.0 / std::sqrt(3.0);
        for (double a : {-g, g})
            for (double b : {-g, g})
                for (double c : {-g, g}) rule.push_back({Vec3D(a, b, c), 1.0});
    } else {
        const double a = 0.5854101966249685, b = 0.1381966011250105;
        for (const Vec3D& p : {Vec3D(a, b, b), Vec3D(b, a, b), Vec3D(b, b, a), Vec3D(b, b, b)}) rule.push_back({p, 1.0 / 24.0});
    }
    double volume = 0.0;
    for (const auto& [point, weight] : rule) {
        double dN[32][3];
        cls->ShapeDerivatives(point, dN);
        double J[3][3] = {};
        for (int n = 0; n < elem.nodes.Count(); ++n) {
            const Vec3D x = model.FindNode(elem.nodes[n])->position;
            const double c[3] = {x.x, x.y, x.z};
            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 3; ++s) J[r][s] += c[r] * dN[n][s];
        }
        const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                           J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
        smallestDet = std::min(smallestDet, det);
        volume += weight * det;
    }
    return volume;
}

FemModel Read(const std::string& path)
{
    FemModel model;
    std::istringstream unused;
    ReadNastranModel(unused, model, path.c_str(), 0, 0);
    return model;
}

// The grids of every CHEXA card of a small-field text, by element id, cut by columns.
std::map<int, std::vector<int>> ChexaGrids(const std::string& text)
{
    std::map<int, std::vector<int>> cards;
    std::istringstream in(text);
    std::string line;
    std::vector<int>* current = nullptr;
    while (std::getline(in, line)) {
        const bool start = line.rfind("CHEXA", 0) == 0;
        const bool continued = current != nullptr && (line.rfind("        ", 0) == 0 || line.rfind("+", 0) == 0);
        if (!start && !continued) {
            current = nullptr;
            continue;
        }
        std::size_t column = 8;
        if (start) {
            current = &cards[std::stoi(line.substr(8, 8))];
            column = 24;
        }
        for (; column + 1 < line.size() && column < 72; column += 8) {
            const std::string field = line.substr(column, 8);
            if (field.find_first_not_of(' ') == std::string::npos) continue;
            current->push_back(std::stoi(field));
        }
    }
    return cards;
}

}  // namespace

TEST(NastranGmshDecks, ReadAsMeshioReadsTheMesh)
{
    const std::string python = PythonWithMeshio();
    if (KelTest::RunProgram({"gmsh", "-version"}) != 0 || python.empty()) FAIL() << "gmsh or python3 with meshio is not installed (make deps installs gmsh and python3-meshio)";

    const std::string tetGeometry = "SetFactory(\"OpenCASCADE\");\nBox(1) = {0, 0, 0, 2, 1, 1};\n"
                                    "Mesh.MeshSizeMax = 0.5;\nMesh.ElementOrder = 2;\n";
    const std::string hexGeometry =
        "Point(1) = {0, 0, 0}; Point(2) = {2, 0, 0}; Point(3) = {2, 1, 0}; Point(4) = {0, 1, 0};\n"
        "Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};\n"
        "Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};\n"
        "Transfinite Curve{1, 3} = 4; Transfinite Curve{2, 4} = 3; Transfinite Surface{1}; Recombine Surface{1};\n"
        "Extrude {0, 0, 1} { Surface{1}; Layers{2}; Recombine; }\n"
        "Mesh.ElementOrder = 2;\nMesh.SecondOrderIncomplete = 1;\n";
    for (const auto& [name, geometry] : {std::pair<std::string, std::string>{"tet10", tetGeometry}, {"hex20", hexGeometry}}) {
        SCOPED_TRACE(name);
        const std::string dir = KelTest::TempDir("gmsh_" + name);
        std::string script = geometry + "Mesh 3;\nSave \"" + dir + "/m.msh\";\n";
        for (int form = 0; form < 3; ++form)
            script += "Mesh.BdfFieldFormat = " + std::to_string(form) + ";\nSave \"" + dir + "/m_" + std::to_string(form) +
                      ".bdf\";\n";
        KelTest::WriteFile(dir + "/run.geo", script);
        ASSERT_EQ(KelTest::RunProgram({"gmsh", dir + "/run.geo", "-"}), 0);
        const Reference ref = ReadReference(python, dir);
        ASSERT_FALSE(ref.points.empty());
        ASSERT_FALSE(ref.solids.empty());

        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE("field form " + std::to_string(form));
            const std::string path = dir + "/m_" + std::to_string(form) + ".bdf";
            const FemModel model = Read(path);
            // Free and small fields hold 8 characters (six decimals, or three digits in E form),
            // large fields 16 (nine significant digits).
            const double absolute = form == 2 ? 6e-10 : 6e-7;
            const double relative = form == 2 ? 5e-9 : 5e-3;
            ASSERT_EQ(model.nodes.Count(), static_cast<int>(ref.points.size()));
            for (int i = 0; i < static_cast<int>(ref.points.size()); ++i) {
                const FemModel::Node* node = model.FindNode(i + 1);
                ASSERT_NE(node, nullptr) << "grid " << i + 1;
                const Vec3D& p = ref.points[i];
                for (const auto& [got, want] : {std::pair{node->position.x, p.x}, {node->position.y, p.y}, {node->position.z, p.z}})
                    EXPECT_LE(std::fabs(got - want), std::max(absolute, relative * std::fabs(want))) << "grid " << i + 1;
            }
            std::multiset<std::vector<int>> solids;
            double volume = 0.0;
            double smallestDet = 1e300;
            for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
                std::vector<int> nodes(it.Value().nodes.begin(), it.Value().nodes.end());
                std::sort(nodes.begin(), nodes.end());
                solids.insert(nodes);
                volume += Volume(model, it.Value(), smallestDet);
            }
            EXPECT_EQ(solids, ref.solids);
            EXPECT_GT(smallestDet, 0.0);
            EXPECT_NEAR(volume, 2.0, 1e-4);

            // Read, write, read again: the same grids, the same solids node for node.
            FemModel copy = model;
            std::ostringstream out;
            WriteNastranModel(out, copy, NastranOutOptions(), 2);
            const std::string again = dir + "/again.bdf";
            KelTest::WriteFile(again, out.str());
            const FemModel second = Read(again);
            ASSERT_EQ(second.nodes.Count(), model.nodes.Count());
            ASSERT_EQ(second.elems.Count(), model.elems.Count());
            for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
                const Vec3D q = second.FindNode(it.Key())->position;
                const Vec3D p = it.Value().position;
                EXPECT_LE(std::max({std::fabs(q.x - p.x), std::fabs(q.y - p.y), std::fabs(q.z - p.z)}), 1e-8);
            }
            for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
                const FemModel::Elem* elem = second.FindElem(it.Key());
                ASSERT_NE(elem, nullptr);
                EXPECT_TRUE(std::equal(elem->nodes.begin(), elem->nodes.end(), it.Value().nodes.begin(), it.Value().nodes.end()));
            }
            if (form == 1 && name == "hex20") {
                const std::map<int, std::vector<int>> written = ChexaGrids(out.str());
                EXPECT_EQ(written, ChexaGrids(KelTest::ReadFile(path)));
                EXPECT_FALSE(written.empty());
            }
        }
    }
}

namespace {

// Card counts of a deck by keyword, from the first word of each line (a continuation line has
// none of these keywords).
std::map<std::string, int> CardCounts(const std::string& text)
{
    std::map<std::string, int> counts;
    std::istringstream in(text);
    std::string line;
    bool bulk = text.find("BEGIN BULK") == std::string::npos;
    while (std::getline(in, line)) {
        if (line.rfind("BEGIN BULK", 0) == 0) bulk = true;
        if (!bulk) continue;
        std::string word = line.substr(0, line.find_first_of(", \t"));
        if (word.size() > 8) word = word.substr(0, 8);
        for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!word.empty() && word.back() == '*') word.pop_back();
        ++counts[word];
    }
    return counts;
}

}  // namespace

// Decks written by other tools: every GRID and solid card becomes a node or an element, and a
// write and read again gives the same mesh. Skipped when the decks are not on this machine.
TEST(NastranRealDecks, MeshesSurviveReadWriteRead)
{
    // KEL_REALDATA_DIR in the environment names the folder when the build's default is not it.
    const std::string dir = NastranTest::RealDataDir();
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no real NASTRAN decks here";
    int decks = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".bdf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++decks;
        const std::map<std::string, int> counts = CardCounts(KelTest::ReadFile(entry.path().string()));
        const auto count = [&](const char* keyword) {
            const auto it = counts.find(keyword);
            return it == counts.end() ? 0 : it->second;
        };
        const FemModel first = Read(entry.path().string());
        EXPECT_EQ(first.nodes.Count(), count("GRID"));
        EXPECT_EQ(first.elems.Count(), count("CTETRA") + count("CHEXA") + count("CPENTA") + count("CPYRAM"));
        FemModel copy = first;
        std::ostringstream out;
        WriteNastranModel(out, copy, NastranOutOptions(), 2);
        const std::string again = KelTest::TempDir("real_nastran") + "/again.bdf";
        KelTest::WriteFile(again, out.str());
        const FemModel second = Read(again);
        ASSERT_EQ(second.nodes.Count(), first.nodes.Count());
        ASSERT_EQ(second.elems.Count(), first.elems.Count());
        for (auto it = first.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D p = it.Value().position;
            const Vec3D q = second.FindNode(it.Key())->position;
            EXPECT_LE(std::max({std::fabs(q.x - p.x), std::fabs(q.y - p.y), std::fabs(q.z - p.z)}),
                      1e-8 * std::max(1.0, std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)})));
        }
        for (auto it = first.elems.Begin(); it.Valid(); it.Next()) {
            const FemModel::Elem* elem = second.FindElem(it.Key());
            ASSERT_NE(elem, nullptr);
            EXPECT_EQ(elem->type, it.Value().type);
            EXPECT_TRUE(std::equal(elem->nodes.begin(), elem->nodes.end(), it.Value().nodes.begin(), it.Value().nodes.end()));
        }
    }
    EXPECT_GT(decks, 0);
}

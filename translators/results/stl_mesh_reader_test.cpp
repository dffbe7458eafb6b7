#include "translators/results/stl_mesh_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ktools/io/platform.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"

namespace {

using KTools::FemModel;

struct Tri {
    double p[3][3];
};

// The twelve triangles of the unit cube, two per face, outward by the right-hand rule.
std::vector<Tri> CubeTriangles()
{
    const double v[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::vector<Tri> tris;
    for (const auto& q : quads) {
        const int a[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
        for (const auto& t : a) {
            Tri tri{};
            for (int k = 0; k < 3; ++k) {
                for (int c = 0; c < 3; ++c) tri.p[k][c] = v[t[k]][c];
            }
            tris.push_back(tri);
        }
    }
    return tris;
}

std::string AsciiStl(const std::vector<Tri>& tris, const std::string& name = "cube")
{
    std::ostringstream out;
    out << "solid " << name << "\n";
    for (const Tri& t : tris) {
        out << "  facet normal 0 0 0\n    outer loop\n";
        for (const auto& p : t.p) out << "      vertex " << p[0] << ' ' << p[1] << ' ' << p[2] << "\n";
        out << "    endloop\n  endfacet\n";
    }
    out << "endsolid " << name << "\n";
    return out.str();
}

std::string BinaryStl(const std::vector<Tri>& tris, const std::string& header = "binary")
{
    std::string out(80, '\0');
    std::memcpy(out.data(), header.data(), std::min<std::size_t>(header.size(), 80));
    const std::uint32_t count = static_cast<std::uint32_t>(tris.size());
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((count >> (8 * b)) & 0xff));
    auto putFloat = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((bits >> (8 * b)) & 0xff));
    };
    for (const Tri& t : tris) {
        for (int k = 0; k < 3; ++k) putFloat(0.0f);
        for (const auto& p : t.p) {
            for (double c : p) putFloat(static_cast<float>(c));
        }
        out.push_back('\0');
        out.push_back('\0');
    }
    return out;
}

// Reads a file the way the callers do: probe, then the matching reader.
void ReadStlFile(const std::string& path, FemModel& model)
{
    std::ifstream in(path, std::ios::binary);
    if (ProbeStlFormat(path.c_str())) {
        ReadStlAscii(in, model, path.c_str());
    } else {
        ReadStlBinary(in, model, path.c_str());
    }
}

std::string Write(const std::string& name, const std::string& text)
{
    const std::string path = KelTest::TempDir("stl") + "/" + name;
    KelTest::WriteFile(path, text);
    return path;
}

std::vector<int> Ids(const KTools::List<int>& list)
{
    std::vector<int> ids;
    for (int k = 0; k < list.Count(); ++k) ids.push_back(list[k]);
    return ids;
}

// Vertices, distinct edges and faces of the model's surface.
int EulerCharacteristic(const FemModel& model)
{
    std::set<std::pair<int, int>> edges;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const auto& nodes = it.Value().nodes;
        for (int k = 0; k < nodes.Count(); ++k) {
            const int a = nodes[k], b = nodes[(k + 1) % nodes.Count()];
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    }
    return model.nodes.Count() - static_cast<int>(edges.size()) + model.elems.Count();
}

// Same nodes (ids and points) and same elements (ids, types, corner ids).
void ExpectSameModel(const FemModel& a, const FemModel& b)
{
    ASSERT_EQ(a.nodes.Count(), b.nodes.Count());
    ASSERT_EQ(a.elems.Count(), b.elems.Count());
    for (auto it = a.nodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* other = b.FindNode(it.Key());
        ASSERT_NE(other, nullptr) << it.Key();
        EXPECT_NEAR(other->position.x, it.Value().position.x, 1e-6);
        EXPECT_NEAR(other->position.y, it.Value().position.y, 1e-6);
        EXPECT_NEAR(other->position.z, it.Value().position.z, 1e-6);
    }
    for (auto it = a.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem* other = b.FindElem(it.Key());
        ASSERT_NE(other, nullptr) << it.Key();
        EXPECT_EQ(other->type, it.Value().type);
        EXPECT_EQ(Ids(other->nodes), Ids(it.Value().nodes));
    }
}

TEST(StlMeshReader, CubeAsciiAndBinaryGiveEightNodesAndTwelveFacets)
{
    FemModel ascii, binary;
    ReadStlFile(Write("cube.stl", AsciiStl(CubeTriangles())), ascii);
    ReadStlFile(Write("cube_bin.stl", BinaryStl(CubeTriangles(), "solid but binary")), binary);
    EXPECT_EQ(ascii.nodes.Count(), 8);
    EXPECT_EQ(ascii.elems.Count(), 12);
    for (int id = 1; id <= 12; ++id) {
        ASSERT_NE(ascii.FindElem(id), nullptr);
        EXPECT_EQ(ascii.FindElem(id)->type, FemModel::kSurfTriangle3);
    }
    // Each node carries the id of the first vertex line at its position: corner (0,0,0) is
    // vertex 1, corner (0,1,0) first appears as vertex 2.
    ASSERT_NE(ascii.FindNode(1), nullptr);
    EXPECT_EQ(ascii.FindNode(1)->position.x, 0.0);
    ASSERT_NE(ascii.FindNode(2), nullptr);
    EXPECT_EQ(ascii.FindNode(2)->position.y, 1.0);
    EXPECT_EQ(EulerCharacteristic(ascii), 2);
    ExpectSameModel(ascii, binary);
}

TEST(StlMeshReader, GmshFilesAsciiAndBinaryAgree)
{
    struct Case {
        const char* name;
        int vertices;  // gmsh's own vertex count of the mesh it wrote
        int facets;
    };
    for (const Case& c : {Case{"cube", 8, 12}, Case{"sphere", 162, 320}}) {
        SCOPED_TRACE(c.name);
        FemModel ascii, binary;
        ReadStlFile(KelTest::TestData(std::string("results/stl_gmsh_") + c.name + "_ascii.stl"), ascii);
        ReadStlFile(KelTest::TestData(std::string("results/stl_gmsh_") + c.name + "_binary.stl"), binary);
        EXPECT_EQ(ascii.nodes.Count(), c.vertices);
        EXPECT_EQ(ascii.elems.Count(), c.facets);
        EXPECT_EQ(EulerCharacteristic(ascii), 2);
        ExpectSameModel(ascii, binary);

        // A 200-character solid name and a degenerate facet change nothing.
        std::string text = KelTest::ReadFile(KelTest::TestData(std::string("results/stl_gmsh_") + c.name + "_ascii.stl"));
        const std::size_t eol = text.find('\n');
        text = "solid " + std::string(200, 'n') + text.substr(eol);
        const std::size_t end = text.rfind("endsolid");
        text.insert(end, "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 0\nvertex 1 1 1\nendloop\nendfacet\n");
        KelTest::LogCapture log;
        FemModel named;
        ReadStlFile(Write(std::string(c.name) + "_named.stl", text), named);
        EXPECT_EQ(log.Count("degenerate"), 1);
        EXPECT_EQ(named.nodes.Count(), c.vertices);
        EXPECT_EQ(EulerCharacteristic(named), 2);
        ExpectSameModel(ascii, named);
    }
}

// The python3 that has the meshio module: the system's first, else the one on the PATH.
std::string MeshioPython()
{
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        if (KelTest::RunProgram({python, "-I", "-c", "import meshio"}) == 0) return python;
    }
    return std::string();
}

// The gmsh cube and sphere written again, in ASCII and in binary, by admesh and by meshio: every
// writer's file reads into the model of gmsh's own ASCII file. Both writers must be there.
TEST(StlMeshReader, OtherWritersGiveTheSameModels)
{
    const std::string python = MeshioPython();
    const bool admesh = KelTest::RunProgram({"admesh", "--version"}) == 0;
    if (!admesh) FAIL() << "admesh is not installed (make deps installs admesh)";
    if (python.empty()) FAIL() << "python3 with meshio is not installed (make deps installs python3-meshio)";
    const std::string dir = KelTest::TempDir("stl_writers");
    const char* const meshioCopy =
        "import sys, meshio\n"
        "m = meshio.read(sys.argv[1], file_format='stl')\n"
        "meshio.write(sys.argv[2], m, file_format='stl', binary=False)\n"
        "meshio.write(sys.argv[3], m, file_format='stl', binary=True)\n";
    struct Case {
        const char* name;
        int vertices;  // gmsh's own vertex count
        int facets;
    };
    for (const Case& c : {Case{"cube", 8, 12}, Case{"sphere", 162, 320}}) {
        SCOPED_TRACE(c.name);
        const std::string source = KelTest::TestData(std::string("results/stl_gmsh_") + c.name + "_ascii.stl");
        FemModel reference;
        ReadStlFile(source, reference);
        ASSERT_EQ(reference.nodes.Count(), c.vertices);
        ASSERT_EQ(reference.elems.Count(), c.facets);
        std::vector<std::string> copies;
        {
            // --no-check: written as read, no facet turned or removed.
            const std::string ascii = dir + "/" + c.name + "_admesh_ascii.stl";
            const std::string binary = dir + "/" + c.name + "_admesh_binary.stl";
            ASSERT_EQ(KelTest::RunProgram({"admesh", "--no-check", "--write-ascii-stl=" + ascii,
                                           "--write-binary-stl=" + binary, source}),
                      0);
            copies.insert(copies.end(), {ascii, binary});
        }
        {
            const std::string ascii = dir + "/" + c.name + "_meshio_ascii.stl";
            const std::string binary = dir + "/" + c.name + "_meshio_binary.stl";
            ASSERT_EQ(KelTest::RunProgram({python, "-I", "-c", meshioCopy, source, ascii, binary}), 0);
            copies.insert(copies.end(), {ascii, binary});
        }
        for (const std::string& copy : copies) {
            SCOPED_TRACE(copy);
            FemModel model;
            ReadStlFile(copy, model);
            EXPECT_EQ(EulerCharacteristic(model), 2);
            ExpectSameModel(reference, model);

            // A degenerate facet added (and, in ASCII, a 200-character solid name) changes nothing.
            std::string text = KelTest::ReadFile(copy);
            if (ProbeStlFormat(copy.c_str())) {
                text = "solid " + std::string(200, 'n') + text.substr(text.find('\n'));
                text.insert(text.rfind("endsolid"),
                            "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 0\nvertex 1 1 1\n"
                            "endloop\nendfacet\n");
            } else {
                std::uint32_t count = 0;
                for (int b = 3; b >= 0; --b) count = (count << 8) | static_cast<unsigned char>(text[80 + b]);
                ++count;
                for (int b = 0; b < 4; ++b) text[80 + b] = static_cast<char>((count >> (8 * b)) & 0xff);
                const Tri degenerate{{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}};
                text += BinaryStl({degenerate}).substr(84);
            }
            KelTest::LogCapture log;
            FemModel changed;
            ReadStlFile(Write(std::string(c.name) + "_changed.stl", text), changed);
            ExpectSameModel(reference, changed);
            EXPECT_EQ(log.Count("degenerate"), 1);
        }
    }
}

TEST(StlMeshReader, ProbeTellsAsciiFromBinary)
{
    const auto cube = CubeTriangles();
    EXPECT_TRUE(ProbeStlFormat(Write("upper.stl", "SOLID X\nFACET NORMAL 0 0 1\n").c_str()));
    EXPECT_FALSE(ProbeStlFormat(Write("solidbin.stl", BinaryStl(cube, "solid header of a binary file")).c_str()));
    EXPECT_TRUE(ProbeStlFormat(Write("longname.stl", AsciiStl(cube, std::string(200, 'x'))).c_str()));
    EXPECT_FALSE(ProbeStlFormat("/nonexistent/dir/none.stl"));
}

TEST(StlMeshReader, RepeatedFacetsQuadsAndSeveralSolids)
{
    std::string text = AsciiStl(CubeTriangles(), "a");
    // A repeat of facet 1 in the other orientation, then a second solid holding one quad.
    text += "solid b\nfacet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\nendfacet\n"
            "facet normal 0 0 0\nouter loop\nvertex 5 0 0\nvertex 6 0 0\nvertex 6 1 0\nvertex 5 1 0\nendloop\nendfacet\n"
            "endsolid b\n";
    std::istringstream in(text);
    FemModel model;
    ReadStlAscii(in, model, "two.stl");
    EXPECT_EQ(model.elems.Count(), 13);
    EXPECT_EQ(model.FindElem(13), nullptr);
    ASSERT_NE(model.FindElem(14), nullptr);
    EXPECT_EQ(model.FindElem(14)->type, FemModel::kSurfQuad4);
    EXPECT_EQ(Ids(model.FindElem(14)->nodes), (std::vector<int>{40, 41, 42, 43}));
    EXPECT_EQ(model.nodes.Count(), 12);
}

TEST(StlMeshReader, BadLoopsAndBadFiles)
{
    {
        KelTest::LogCapture log;
        std::istringstream in("solid\nfacet\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\nendsolid\n");
        FemModel model;
        ReadStlAscii(in, model, "two.stl");
        EXPECT_EQ(model.elems.Count(), 0);
        EXPECT_EQ(log.Count("not 3 or 4"), 1);
    }
    const std::string whole = AsciiStl(CubeTriangles());
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // what the error says, where it names the line
    };
    const Case cases[] = {
        {"ends inside a facet", whole.substr(0, whole.find("endfacet", whole.size() / 2)), ""},
        {"vertex without its z", "solid\nfacet\nouter loop\nvertex 0 0\n", "line 4 lacks its values: \"vertex 0 0\""},
        {"outer without loop", "solid\nfacet\nouter\n", "line 3 lacks its values"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        FemModel model;
        try {
            ReadStlAscii(in, model, "bad.stl");
            ADD_FAILURE() << c.what << ": read";
        } catch (const StlReadError& e) {
            EXPECT_NE(std::string(e.reason.CStr()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_EQ(model.nodes.Count(), 0) << c.what;
    }
    // A binary file that announces more facets than it holds, and one that cannot be opened.
    std::string binary = BinaryStl(CubeTriangles());
    binary[80] = static_cast<char>(0xff);
    binary[83] = static_cast<char>(0x7f);
    std::istringstream none;
    FemModel model;
    EXPECT_THROW(ReadStlBinary(none, model, Write("short.stl", binary).c_str()), StlReadError);
    try {
        ReadStlBinary(none, model, "/nonexistent/dir/none.stl");
        ADD_FAILURE() << "no error for a file that cannot be opened";
    } catch (const StlReadError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/none.stl"), std::string::npos);
    }
    EXPECT_EQ(model.nodes.Count(), 0);
}

// 3000 ASCII and 500 binary mutations keep the test to seconds under the sanitizers; the
// libFuzzer target kel_fuzz_results_stl, seeded with the gmsh files of testdata/results, runs far
// beyond 10^4 inputs.
TEST(StlMeshReader, MutatedFilesEndInErrorsOrWarnings)
{
    const std::string ascii = AsciiStl(CubeTriangles());
    const std::string binary = BinaryStl(CubeTriangles());
    KelTest::LogCapture log;
    for (const KelTest::Mutation& m : KelTest::Mutations(ascii, 3000, 67)) {
        std::istringstream in(m.text);
        FemModel model;
        try {
            ReadStlAscii(in, model, "mutated.stl");
        } catch (const StlReadError&) {
            EXPECT_EQ(model.nodes.Count(), 0) << m.what;
        }
    }
    // The binary reader opens its file by name.
    int index = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(binary, 500, 68)) {
        const std::string path = Write("m" + std::to_string(index++ % 8) + ".stl", m.text);
        FemModel model;
        try {
            ReadStlFile(path, model);
        } catch (const StlReadError&) {
            EXPECT_EQ(model.nodes.Count(), 0) << m.what;
        }
    }
}

}  // namespace

namespace {

// Every battery input read as the flaw-mesh readers read an STL file (probe, then ASCII from a
// stream opened only then, or binary by name): a pipe blocked the probe for ever. A binary file
// cut short is an error; ASCII has no closing line to miss, so a file cut between facets reads
// the facets before the cut (never more than the whole file's).
TEST(StlMeshReader, BatteryEndsInAModelOrTheReadError)
{
    for (const char* fixture : {"results/stl_gmsh_cube_ascii.stl", "results/stl_gmsh_cube_binary.stl"}) {
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        FemModel whole;
        ReadStlFile(KelTest::TestData(fixture), whole);
        const bool binaryFixture = std::string(fixture).find("binary") != std::string::npos;
        KelTest::LogCapture log;
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("stl_battery"), "m.stl", text)) {
            SCOPED_TRACE(::testing::Message() << fixture << ": " << input.what);
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                FemModel model;
                try {
                    if (ProbeStlFormat(input.path.c_str())) {
                        std::ifstream in(input.path, std::ios::binary);
                        ReadStlAscii(in, model, input.path.c_str());
                    } else {
                        std::ifstream unused;
                        ReadStlBinary(unused, model, input.path.c_str());
                    }
                    EXPECT_LE(model.elems.Count(), whole.elems.Count());
                    if (binaryFixture && input.what.rfind("cut", 0) == 0) ADD_FAILURE() << "a cut binary file was read";
                } catch (const StlReadError& e) {
                    EXPECT_EQ(model.elems.Count(), 0);
                    EXPECT_EQ(std::string(e.file.CStr()), input.path);
                }
            });
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
    }
}

// ----- The user's Cancel during a long binary read -----

int gStlPollsAsked = 0;
int gStlStopAtPoll = 0;  ///< the question answered true first; 0 never
bool StlCountingPoll() { return ++gStlPollsAsked >= gStlStopAtPoll && gStlStopAtPoll != 0; }

// 5000 separate triangles, triangle i at (i, 0, 0), (i + 0.25, 1, 0), (i, 0, 1.5): values a
// float holds exactly, and more facets than the reader takes between two questions to the poll.
constexpr int kLongFacets = 5000;

Tri LongTriangle(int i) { return Tri{{{1.0 * i, 0.0, 0.0}, {i + 0.25, 1.0, 0.0}, {1.0 * i, 0.0, 1.5}}}; }

TEST(StlMeshReader, ACancelEndsABinaryReadAndLeavesTheModelAsItWas)
{
    std::vector<Tri> tris;
    for (int i = 0; i < kLongFacets; ++i) tris.push_back(LongTriangle(i));
    const std::string path = Write("long.stl", BinaryStl(tris));
    ASSERT_FALSE(ProbeStlFormat(path.c_str()));
    struct Case {
        const char* name;
        bool poll;
        int stopAt;  ///< 0: the poll never answers true
    };
    const Case cases[] = {
        {"no poll", false, 0},
        {"never cancelled", true, 0},
        {"cancelled at the first question", true, 1},
        {"cancelled after the first question", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gStlPollsAsked = 0;
        gStlStopAtPoll = c.stopAt;
        FemModel model;
        bool cancelled = false;
        {
            const KTools::CancelPollScope scope(c.poll ? &StlCountingPoll : nullptr);
            std::ifstream unused;
            try {
                ReadStlBinary(unused, model, path.c_str());
            } catch (const KTools::WorkCancelled&) {
                cancelled = true;
            }
        }
        EXPECT_EQ(cancelled, c.stopAt != 0);
        if (c.poll) {
            // Asked, but not once a facet.
            EXPECT_GE(gStlPollsAsked, c.stopAt != 0 ? c.stopAt : 2);
            EXPECT_LE(gStlPollsAsked, 5);
        }
        if (cancelled) {
            EXPECT_EQ(model.nodes.Count(), 0);
            EXPECT_EQ(model.elems.Count(), 0);
            continue;
        }
        // Every corner the fixture wrote, facet by facet.
        ASSERT_EQ(model.elems.Count(), kLongFacets);
        EXPECT_EQ(model.nodes.Count(), 3 * kLongFacets);
        for (int i = 0; i < kLongFacets; ++i) {
            const FemModel::Elem* elem = model.FindElem(i + 1);
            ASSERT_NE(elem, nullptr) << i;
            ASSERT_EQ(elem->nodes.Count(), 3) << i;
            const Tri t = LongTriangle(i);
            for (int k = 0; k < 3; ++k) {
                const FemModel::Node* node = model.FindNode(elem->nodes[k]);
                ASSERT_NE(node, nullptr) << i;
                ASSERT_EQ(node->position.x, t.p[k][0]) << i;
                ASSERT_EQ(node->position.y, t.p[k][1]) << i;
                ASSERT_EQ(node->position.z, t.p[k][2]) << i;
            }
        }
    }
    gStlStopAtPoll = 0;
}

}  // namespace

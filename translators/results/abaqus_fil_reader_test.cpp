// The ABAQUS results file reader against records encoded here from the record layout: a 20-node
// brick cube in uniaxial tension whose displacements and stresses follow from the closed form,
// the tensor order, the results steps, contact rules, messages and mutated input.
#include "translators/results/abaqus_fil_reader.hpp"
#include "translators/results/results_file_cut.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/io/platform.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/results_test_support.hpp"

namespace {

using KTools::ColTensor;
using KTools::FemResults;
using KTools::ResultsId;
using ResultsTest::DumpOf;

constexpr int kNodal = FemResults::kNodalGroup;

// ----- Encoding records as the file writes them -----

std::string I(long value)
{
    const std::string digits = std::to_string(value);
    char width[8];
    std::snprintf(width, sizeof width, "%2d", static_cast<int>(digits.size()));
    return "I" + std::string(width) + digits;
}

std::string D(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%22.15E", value);
    std::string s(text);
    for (char& c : s)
        if (c == 'E') c = 'D';
    return "D" + s;
}

// The value a D item of `value` holds once read: what the 16 digits written give back.
double Written(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%22.15E", value);
    return std::strtod(text, nullptr);
}

std::string A(const std::string& word) { return "A" + (word + "        ").substr(0, 8); }

// A record: '*', the length and key, then the attribute items.
std::string Record(int key, const std::vector<std::string>& items)
{
    std::string text = "*" + I(static_cast<long>(items.size()) + 2) + I(key);
    for (const std::string& item : items) text += item;
    return text;
}

std::string IncrementStart(int step, int increment)
{
    return Record(2000, {D(1.0), D(1.0), D(0.0), D(1.0), I(1), I(step), I(increment), I(0), D(1.0), D(0.0), D(1.0),
                         A("STEP"), A("ONE")});
}

std::string ElementHeader(int entity, int location)
{
    return Record(1, {I(entity), I(0), I(0), I(location), A(""), I(3), I(3), I(0), I(0)});
}

std::string Modal(int mode) { return Record(1980, {I(mode), D(0.0), D(0.0), D(0.0)}); }

std::string Tensor6(int key, const double v[6])
{
    std::vector<std::string> items;
    for (int i = 0; i < 6; ++i) items.push_back(D(v[i]));
    return Record(key, items);
}

// The whole stream cut into lines of 80 columns ended by `eol`.
std::string Lines(const std::string& stream, const std::string& eol)
{
    std::string out;
    for (std::size_t at = 0; at < stream.size(); at += 80) out += stream.substr(at, 80) + eol;
    return out;
}

FemResults Read(const std::string& text)
{
    std::istringstream in(text);
    FemResults results;
    EXPECT_TRUE(ReadAbaqusFilResults(in, results));
    return results;
}

std::string Captured(const std::string& text, FemResults* results = nullptr)
{
    testing::internal::CaptureStdout();
    FemResults own = Read(text);
    if (results != nullptr) *results = std::move(own);
    return testing::internal::GetCapturedStdout();
}

ColTensor Tensor(const double v[6])
{
    ColTensor t;
    for (int i = 0; i < 6; ++i) t[i] = v[i];
    return t;
}

// ----- The cube -----

// A cube of side 2 meshed by one 20-node brick, pulled by p on z = 2 and held on the three
// symmetry planes: the stress is uniform (0, 0, p) and u = (-nu p x / E, -nu p y / E, p z / E),
// which the quadratic element reproduces exactly. CalculiX 2.20 run on this cube (nodes numbered
// as here, face load on z = 2) prints the same displacements to its seven digits, e.g.
// -1.428571E-04 for u1 at x = 1 and 9.523810E-04 for u3 at z = 2, and szz = 1.000000E+02.
struct Cube {
    static constexpr double kE = 210000.0;
    static constexpr double kNu = 0.3;
    static constexpr double kP = 100.0;

    struct Node {
        int id;
        double x, y, z;
    };
    std::vector<Node> nodes;

    Cube()
    {
        int id = 0;
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if ((i == 1) + (j == 1) + (k == 1) <= 1) nodes.push_back({++id, 1.0 * i, 1.0 * j, 1.0 * k});
    }

    static void Displacement(const Node& n, double u[3])
    {
        u[0] = -kNu * kP * n.x / kE;
        u[1] = -kNu * kP * n.y / kE;
        u[2] = kP * n.z / kE;
    }

    // Increment (1, 1): displacements, nodal temperatures, then per node a location-2 header
    // with its stress and total strain.
    std::string Stream() const
    {
        std::string s = Record(1921, {A("ABAQUS"), A("6.14"), A("01-Jan"), A("12:00"), I(1), I(20), D(1.0)});
        s += Record(1911, {I(1), A("NALL"), A("C3D20")});
        s += IncrementStart(1, 1);
        for (const Node& n : nodes) {
            double u[3];
            Displacement(n, u);
            s += Record(101, {I(n.id), D(u[0]), D(u[1]), D(u[2])});
            s += Record(201, {I(n.id), D(20.0 + n.z)});
        }
        const double stress[6] = {0.0, 0.0, kP, 0.0, 0.0, 0.0};
        const double strain[6] = {-kNu * kP / kE, -kNu * kP / kE, kP / kE, 0.0, 0.0, 0.0};
        for (const Node& n : nodes) {
            s += ElementHeader(n.id, 2);
            s += Tensor6(11, stress);
            s += Tensor6(21, strain);
        }
        s += Record(2001, {});
        return s;
    }
};

TEST(AbaqusFilReader, CubeInTensionReadsBackExactlyOverLfAndCrLfLines)
{
    const Cube cube;
    ASSERT_EQ(cube.nodes.size(), 20u);
    const ResultsId step{1, 1};
    for (const char* eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol[0] == '\n' ? "LF" : "CR LF");
        const FemResults r = Read(Lines(cube.Stream(), eol));
        for (const Cube::Node& n : cube.nodes) {
            double u[3];
            Cube::Displacement(n, u);
            ASSERT_TRUE(r.HasResult(n.id, kNodal, FemResults::kDisplacement, step)) << n.id;
            const KTools::Vec3D v = r.GetVector(n.id, kNodal, FemResults::kDisplacement, step);
            const double got[3] = {v.x, v.y, v.z};
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(got[c], Written(u[c])) << "node " << n.id << " u" << c + 1;
                EXPECT_NEAR(got[c], u[c], 1e-15);
            }
            EXPECT_EQ(r.GetScalar(n.id, kNodal, FemResults::kTemperature, step), 20.0 + n.z);
            ASSERT_TRUE(r.HasResult(n.id, kNodal, FemResults::kStress, step));
            const ColTensor s = r.GetTensor(n.id, kNodal, FemResults::kStress, step);
            const double expected[6] = {0.0, 0.0, Cube::kP, 0.0, 0.0, 0.0};
            EXPECT_EQ(s, Tensor(expected)) << n.id;
            const ColTensor e = r.GetTensor(n.id, kNodal, FemResults::kTotalStrain, step);
            EXPECT_EQ(e[0], Written(-Cube::kNu * Cube::kP / Cube::kE));
            EXPECT_EQ(e[2], Written(Cube::kP / Cube::kE));
        }
        EXPECT_EQ(DumpOf(r).size(), 20u * 4u);
        EXPECT_EQ(ResultsTest::Types(r.nodalTypes), (std::vector<int>{0, 4, 2, 3}));
        EXPECT_EQ(r.elemTypes.Count(), 0);
    }
    // On one line, and with the blank of every one-digit width written as a tab: the same.
    std::string tabbed = cube.Stream();
    for (std::size_t at = tabbed.find("I "); at != std::string::npos; at = tabbed.find("I ", at + 1)) tabbed[at + 1] = '\t';
    EXPECT_EQ(DumpOf(Read(cube.Stream())), DumpOf(Read(Lines(cube.Stream(), "\r\n"))));
    EXPECT_EQ(DumpOf(Read(tabbed)), DumpOf(Read(cube.Stream())));
}

TEST(AbaqusFilReader, TensorComponentsAndShortRecords)
{
    const double six[6] = {1, 2, 3, 4, 5, 6};
    const double swapped[6] = {1, 2, 3, 4, 6, 5};
    const double four[6] = {1, 2, 3, 4, 0, 0};
    const double zero[6] = {0, 0, 0, 0, 0, 0};
    std::string s = IncrementStart(1, 1);
    s += ElementHeader(1, 2) + Tensor6(11, six);
    s += ElementHeader(2, 4) + Record(11, {D(1), D(2), D(3), D(4)});
    s += ElementHeader(3, 5) + Record(11, {});
    s += ElementHeader(4, 2) + Record(11, {D(1), A("X"), D(3)});         // text among the values
    s += ElementHeader(5, 2) + Record(22, {D(1), A("X"), D(2), D(3), D(4), D(5), D(6)});
    s += ElementHeader(6, 2) + Record(11, {D(1), D(2), D(3), D(4), D(5), D(6), D(7), D(8)});
    FemResults r;
    const std::string out = Captured(s, &r);
    const ResultsId step{1, 1};
    EXPECT_EQ(r.GetTensor(1, kNodal, FemResults::kStress, step), Tensor(swapped));
    EXPECT_EQ(r.GetTensor(2, kNodal, FemResults::kStress, step), Tensor(four));
    EXPECT_EQ(r.GetTensor(3, kNodal, FemResults::kStress, step), Tensor(zero));
    EXPECT_FALSE(r.HasResult(4, kNodal, FemResults::kStress, step));
    EXPECT_EQ(r.GetTensor(5, kNodal, FemResults::kPlasticStrain, step), Tensor(swapped));
    EXPECT_EQ(r.GetTensor(6, kNodal, FemResults::kStress, step), Tensor(swapped));
    EXPECT_EQ(out, "Invalid fil stress entry!\n");
}

// The element entity is per read: a file read after another, or twice, gives the same values,
// and values under a header at integration points or centroids are stored nowhere.
TEST(AbaqusFilReader, EntityIsKeptPerReadAndNonNodalHeadersStoreNothing)
{
    const double v[6] = {1, 2, 3, 4, 5, 6};
    const std::string first = IncrementStart(1, 1) + ElementHeader(99, 2) + Tensor6(11, v);
    const std::string second = IncrementStart(1, 1) + Tensor6(11, v) + Record(3, {A("P"), D(7.0)}) +
                               ElementHeader(5, 2) + Tensor6(11, v);
    const FemResults alone = Read(second);
    FemResults afterOther;
    {
        std::istringstream a(first), b(second);
        FemResults scratch;
        ReadAbaqusFilResults(a, scratch);
        ReadAbaqusFilResults(b, afterOther);
    }
    FemResults twice;
    {
        std::istringstream b(second);
        ReadAbaqusFilResults(b, twice);
        ReadAbaqusFilResults(b, twice);
    }
    EXPECT_EQ(DumpOf(alone).size(), 1u);
    EXPECT_TRUE(alone.HasResult(5, kNodal, FemResults::kStress, ResultsId{1, 1}));
    EXPECT_EQ(DumpOf(afterOther), DumpOf(alone));
    EXPECT_EQ(DumpOf(twice), DumpOf(alone));

    for (int location : {0, 1, 3}) {
        SCOPED_TRACE(location);
        const std::string s = IncrementStart(1, 1) + ElementHeader(7, 2) + ElementHeader(8, location) +
                              Tensor6(11, v) + Tensor6(21, v) + Record(3, {A("P"), D(7.0)});
        const FemResults r = Read(s);
        EXPECT_TRUE(DumpOf(r).empty());
        EXPECT_FALSE(r.HasResultType(FemResults::kStress, kNodal));
    }
}

TEST(AbaqusFilReader, ElementLoadsStoreNonZeroMagnitudes)
{
    const std::string s = IncrementStart(1, 1) + ElementHeader(11, 2) + Record(3, {A("P"), D(0.0)}) +
                          ElementHeader(12, 2) + Record(3, {A("P"), D(-2.5)});
    const FemResults r = Read(s);
    EXPECT_FALSE(r.HasResult(11, FemResults::kElemGroup, FemResults::kSurfacePressure, ResultsId{1, 1}));
    EXPECT_EQ(r.GetScalar(12, FemResults::kElemGroup, FemResults::kSurfacePressure, ResultsId{1, 1}), -2.5);
    EXPECT_EQ(ResultsTest::Types(r.elemTypes), std::vector<int>{16});
    EXPECT_TRUE(Read(IncrementStart(1, 1) + ElementHeader(11, 2) + Record(3, {A("P"), D(0.0)})).elemTypes.Count() == 0);
}

std::string StepsFile()
{
    const double v[6] = {1, 2, 3, 4, 5, 6};
    std::string s;
    const int steps[3][2] = {{1, 1}, {1, 2}, {2, 1}};
    for (const auto& st : steps) {
        s += IncrementStart(st[0], st[1]);
        s += Record(101, {I(st[0] * 10 + st[1]), D(st[0]), D(st[1]), D(0.0)});
        s += ElementHeader(st[0] * 10 + st[1], 2) + Tensor6(11, v);
    }
    s += IncrementStart(3, 1);
    for (int mode = 1; mode <= 3; ++mode) s += Modal(mode) + Record(101, {I(100 + mode), D(mode), D(0.0), D(0.0)});
    return s;
}

TEST(AbaqusFilReader, ScanListsIncrementsAndModesOnce)
{
    std::istringstream in(StepsFile());
    KTools::List<ResultsId> steps;
    steps.Append(ResultsId{9, 9});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ScanAbaqusFilResults(in, steps));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::vector<ResultsId> expected{{1, 1}, {1, 2}, {2, 1}, {3, 1}, {3, 2}, {3, 3}};
    ASSERT_EQ(steps.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < steps.Count(); ++i) EXPECT_EQ(steps[i], expected[static_cast<std::size_t>(i)]) << i;

    // Modal data are filed under (step, mode).
    const FemResults r = Read(StepsFile());
    EXPECT_EQ(r.GetVector(102, kNodal, FemResults::kDisplacement, ResultsId{3, 2}).x, 2.0);
}

TEST(AbaqusFilReader, WantedStepIsStoredUnderStoreAsOnly)
{
    std::istringstream in(StepsFile());
    FemResults r;
    EXPECT_TRUE(ReadAbaqusFilResultsStep(in, r, ResultsId{2, 1}, ResultsId{1, 0}));
    const auto dump = DumpOf(r);
    ASSERT_EQ(dump.size(), 2u);
    for (const auto& [key, value] : dump) {
        EXPECT_EQ(std::get<1>(key), 21);
        EXPECT_EQ(std::get<3>(key), 1);
        EXPECT_EQ(std::get<4>(key), 0);
    }
    EXPECT_FALSE(r.HasResult(21, kNodal, FemResults::kDisplacement, ResultsId{2, 1}));

    std::istringstream all(StepsFile());
    FemResults every;
    ReadAbaqusFilResultsStep(all, every, ResultsId{-1, -1}, ResultsId{-1, -1});
    EXPECT_EQ(DumpOf(every), DumpOf(Read(StepsFile())));
}

TEST(AbaqusFilReader, ContactRecords)
{
    const ResultsId step{1, 1};
    std::string s = IncrementStart(1, 1);
    s += Record(1504, {I(7), I(1), A("M"), A("S")}) + Record(1511, {D(5.0), D(3.0), D(4.0)});
    s += Record(1504, {I(8), I(1), A("M"), A("S")}) + Record(1511, {D(0.0), D(1.0), D(2.0)});
    s += Record(1521, {D(0.0), D(3.0), D(4.0)});                        // closed: the later status stays
    s += Record(1504, {I(9), I(1)}) + Record(1521, {D(0.5), D(0.0), D(0.0), D(1.0)});   // a fourth value
    FemResults r;
    const std::string out = Captured(s, &r);
    EXPECT_EQ(r.GetScalar(7, kNodal, FemResults::kContactPressure, step), 5.0);
    EXPECT_EQ(r.GetScalar(7, kNodal, 14, step), 3.0);
    EXPECT_EQ(r.GetScalar(7, kNodal, 15, step), 4.0);
    EXPECT_EQ(r.GetScalar(7, kNodal, FemResults::kContactStatus, step), 2.0);
    EXPECT_EQ(r.GetScalar(8, kNodal, FemResults::kContactSliding, step), 5.0);
    EXPECT_EQ(r.GetScalar(8, kNodal, FemResults::kContactStatus, step), 2.0);
    EXPECT_EQ(r.GetScalar(9, kNodal, FemResults::kContactGap, step), 0.5);
    EXPECT_EQ(r.GetScalar(9, kNodal, FemResults::kContactStatus, step), 0.0);
    EXPECT_EQ(out, "Invalid fil contact displacement entry!\n");
    EXPECT_EQ(ResultsTest::Types(r.nodalTypes), (std::vector<int>{8, 6, 12}));
}

TEST(AbaqusFilReader, MessagesSkippedRecordsAndStreamPosition)
{
    // A record not starting with I is skipped silently; one whose key is no integer is reported.
    std::string s = "*garbage" + IncrementStart(1, 1) + "*" + I(3) + D(1.0) + Record(101, {I(3), D(1.0), A("X")}) +
                    "\t" + Record(101, {I(4), D(1.0),  D(2.0)}) + Record(1991, {I(1), I(1), I(2), D(0.25), D(0.5)});
    std::istringstream in(s);
    in.seekg(static_cast<std::streamoff>(s.size() / 2));
    FemResults r;
    testing::internal::CaptureStdout();
    ReadAbaqusFilResults(in, r);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Invalid fil record!\nInvalid fil nodal displacement entry!\nJ-integral: 0.5\n");
    EXPECT_FALSE(r.HasResult(3, kNodal, FemResults::kDisplacement, ResultsId{1, 1}));
    EXPECT_EQ(r.GetVector(4, kNodal, FemResults::kDisplacement, ResultsId{1, 1}), KTools::Vec3D(1.0, 2.0, 0.0));

    // Temperatures under element output store nothing and give the notice once per process.
    const std::string element = Record(1911, {I(0), A("EALL")}) + IncrementStart(1, 1) + Record(201, {I(1), D(5.0)});
    const std::string out = Captured(element + Record(201, {I(2), D(5.0)}), &r) + Captured(element);
    EXPECT_TRUE(DumpOf(r).empty());
    // Printed here unless an earlier read of this process printed it already.
    const std::string notice = "Element temperature entry in fil file; not supported!\n\nUse *Node File, "
                               "Frequency=1\n\nNT,\n\n";
    EXPECT_TRUE(out.empty() || out == notice) << out;
}

// Ten thousand mutations of a file holding every record kind end in the documented messages.
TEST(AbaqusFilReader, MutatedFilesGiveOnlyDocumentedMessages)
{
    const std::set<std::string> known{
        "Invalid fil record!", "Invalid fil nodal displacement entry!", "Invalid fil nodal temperature entry!",
        "Invalid fil stress entry!", "Invalid fil total strain entry!", "Invalid fil plastic strain entry!",
        "Invalid element loads entry!", "Invalid fil contact traction entry!",
        "Invalid fil contact displacement entry!", "Invalid fil J-integral entry!", "Invalid element record!",
        "Invalid element entry!", "Invalid node record!", "Invalid node entry!", "Invalid node set record!",
        "Invalid node set entry!", "Invalid label cross reference record!", "Invalid label cross reference entry!",
        "Element temperature entry in fil file; not supported!", "Use *Node File, Frequency=1", "NT,", ""};
    const double v[6] = {1, 2, 3, 4, 5, 6};
    std::string s = Record(1900, {I(1), A("C3D8"), I(1), I(2), I(3), I(4)}) +
                    Record(1901, {I(1), D(0.0), D(1.0), D(2.0)}) + Record(1931, {A("NSET"), I(1), I(2)}) +
                    Record(1932, {I(3)}) + Record(1940, {I(1), A("LONGNAME")}) + IncrementStart(1, 1) +
                    Record(101, {I(1), D(1.0), D(2.0), D(3.0)}) + Record(201, {I(1), D(9.0)}) +
                    ElementHeader(1, 2) + Tensor6(11, v) + Tensor6(21, v) + Tensor6(22, v) +
                    Record(3, {A("P"), D(1.0)}) + Record(1504, {I(2), I(1)}) + Record(1511, {D(1.0), D(0.0), D(0.0)}) +
                    Record(1521, {D(0.0), D(0.0), D(0.0)}) + Modal(2) + Record(1991, {I(1), I(1), I(1), D(1.0)}) +
                    Record(1911, {I(0), A("E")}) + Record(201, {I(1), D(9.0)}) + Record(2001, {});
    const std::string text = Lines(s, "\n");
    testing::internal::CaptureStdout();
    FemResults r;   // one target: a new one a read would cost more than the read
    int refused = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 10000)) {
        std::istringstream in(m.text);
        try {
            EXPECT_TRUE(ReadAbaqusFilResults(in, r)) << m.what;
        } catch (const ResultsFileCut&) {
            ++refused;
        }
    }
    // Truncation at a random byte is one mutation in nine and nearly always cuts a record.
    EXPECT_GT(refused, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        ASSERT_TRUE(known.count(line) == 1 || line.rfind("J-integral: ", 0) == 0) << line;
}

// ----- The user's Cancel during a long read -----

int gFilPollsAsked = 0;
int gFilStopAtPoll = 0;  ///< the question answered true first; 0 never
bool FilCountingPoll() { return ++gFilPollsAsked >= gFilStopAtPoll && gFilStopAtPoll != 0; }

// Two increments of 2600 nodes each, node n of increment k displaced by
// (n / 1000, -k n / 500, 0.5 + n + k): more records than a read takes between two questions to
// the poll, so a read that asks at all asks more than once.
constexpr int kLongNodes = 2600;

KTools::Vec3D LongDisplacement(int node, int increment)
{
    return {node / 1000.0, -increment * node / 500.0, 0.5 + node + increment};
}

std::string LongStream()
{
    std::string s = Record(1921, {A("ABAQUS"), A("6.14"), A("01-Jan"), A("12:00"), I(1), I(20), D(1.0)});
    for (int k = 1; k <= 2; ++k) {
        s += IncrementStart(1, k);
        for (int n = 1; n <= kLongNodes; ++n) {
            const KTools::Vec3D u = LongDisplacement(n, k);
            s += Record(101, {I(n), D(u.x), D(u.y), D(u.z)});
        }
        s += Record(2001, {});
    }
    return s;
}

TEST(AbaqusFilReader, ACancelEndsTheReadAndLeavesTheCallersResultsAsTheyWere)
{
    const std::string text = Lines(LongStream(), "\n");
    enum class Entry { kRead, kStep, kScan };
    struct Case {
        const char* name;
        Entry entry;
        bool poll;
        int stopAt;  ///< 0: the poll never answers true
    };
    const Case cases[] = {
        {"read, no poll", Entry::kRead, false, 0},
        {"read, never cancelled", Entry::kRead, true, 0},
        {"read, cancelled at the first question", Entry::kRead, true, 1},
        {"read, cancelled after the first question", Entry::kRead, true, 2},
        {"step read, never cancelled", Entry::kStep, true, 0},
        {"step read, cancelled after the first question", Entry::kStep, true, 2},
        {"scan, never cancelled", Entry::kScan, true, 0},
        {"scan, cancelled after the first question", Entry::kScan, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the caller held before: one value of another step, and a list of steps.
        FemResults results;
        results.AddVector(7, kNodal, FemResults::kDisplacement, KTools::Vec3D(1.0, 2.0, 3.0), ResultsId{9, 9});
        const auto before = DumpOf(results);
        KTools::List<ResultsId> steps;
        steps.Append(ResultsId{9, 9});
        gFilPollsAsked = 0;
        gFilStopAtPoll = c.stopAt;
        bool cancelled = false;
        {
            const KTools::CancelPollScope scope(c.poll ? &FilCountingPoll : nullptr);
            std::istringstream in(text);
            try {
                if (c.entry == Entry::kRead) ReadAbaqusFilResults(in, results);
                if (c.entry == Entry::kStep) ReadAbaqusFilResultsStep(in, results, ResultsId{1, 2}, ResultsId{1, 0});
                if (c.entry == Entry::kScan) ScanAbaqusFilResults(in, steps);
            } catch (const KTools::WorkCancelled&) {
                cancelled = true;
            }
        }
        EXPECT_EQ(cancelled, c.stopAt != 0);
        if (c.poll) {
            // Asked, but not once a value: a few questions for the read's 5000-odd records.
            EXPECT_GE(gFilPollsAsked, c.stopAt != 0 ? c.stopAt : 2);
            EXPECT_LE(gFilPollsAsked, 5);
        }
        if (cancelled) {
            EXPECT_EQ(DumpOf(results), before);
            ASSERT_EQ(steps.Count(), 1);
            EXPECT_EQ(steps[0], (ResultsId{9, 9}));
            continue;
        }
        if (c.entry == Entry::kScan) {
            ASSERT_EQ(steps.Count(), 2);
            EXPECT_EQ(steps[0], (ResultsId{1, 1}));
            EXPECT_EQ(steps[1], (ResultsId{1, 2}));
            EXPECT_EQ(DumpOf(results), before);
            continue;
        }
        // Every value the fixture wrote, as its 16 digits give it back, and the caller's own.
        EXPECT_EQ(results.GetVector(7, kNodal, FemResults::kDisplacement, ResultsId{9, 9}), KTools::Vec3D(1.0, 2.0, 3.0));
        const int first = c.entry == Entry::kStep ? 2 : 1;
        for (int k = first; k <= 2; ++k) {
            const ResultsId key = c.entry == Entry::kStep ? ResultsId{1, 0} : ResultsId{1, k};
            for (int n = 1; n <= kLongNodes; ++n) {
                const KTools::Vec3D u = LongDisplacement(n, k);
                ASSERT_TRUE(results.HasResult(n, kNodal, FemResults::kDisplacement, key)) << n;
                const KTools::Vec3D v = results.GetVector(n, kNodal, FemResults::kDisplacement, key);
                ASSERT_EQ(v.x, Written(u.x)) << n;
                ASSERT_EQ(v.y, Written(u.y)) << n;
                ASSERT_EQ(v.z, Written(u.z)) << n;
            }
        }
        EXPECT_EQ(DumpOf(results).size(), 1u + (c.entry == Entry::kStep ? 1u : 2u) * kLongNodes);
    }
    gFilStopAtPoll = 0;
}

}  // namespace

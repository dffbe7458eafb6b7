// The test dump file: exact text, written in the working directory.
#include <filesystem>
#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "ktools/fem/fem_model.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// Runs each test in a directory of its own, since the dump always goes to the working directory.
class TestDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::filesystem::current_path();
        dir_ = KelTest::TempDir("model_test_dump");
        std::filesystem::current_path(dir_);
    }
    void TearDown() override { std::filesystem::current_path(saved_); }

    std::string Dump(const FemModel& model, int flags)
    {
        model.DumpTestModel(flags);
        return KelTest::ReadFile(dir_ + "/test_model.mdl");
    }

    std::filesystem::path saved_;
    std::string dir_;
};

// Two nodes and one 4-node tetrahedron (the tetrahedron's other corners are not nodes: the
// dump does not look them up).
FemModel TwoNodesOneTet()
{
    FemModel model;
    model.AddNode(1, Vec3D(0.5, 2.0, 1234567.0), 0);
    model.AddNode(2, Vec3D(0.1, -2.5, 1e-7), 4);
    model.AddElem(7, 3, FemModel::kTet4, List<int>{1, 2, 11, 12});
    return model;
}

TEST_F(TestDump, FlagsSelectTheSections)
{
    const FemModel model = TwoNodesOneTet();
    // The node table's order decides the node lines' order.
    std::string nodeLines;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        nodeLines += it.Key() == 1 ? "1 0.5 2 1.23457e+06 0\n" : "2 0.1 -2.5 1e-07 4\n";
    const std::string nodes = "NODES: 2\n" + nodeLines;
    const std::string elems = "ELEMS: 1\n7 3 0 4\n    1 2 11 12\n";

    const struct {
        int flags;
        std::string expected;
    } kCases[] = {
        {3, nodes + elems},
        {1, nodes},
        {2, elems},
        {0, ""},
        {3 | 4 | 64, nodes + elems},   // other bits are ignored
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags);
        EXPECT_EQ(Dump(model, c.flags), c.expected);
    }
}

TEST_F(TestDump, DroppedMidsideNodeAndEmptyModel)
{
    FemModel model;
    model.AddElem(1, 0, FemModel::kTet10, List<int>{1, 2, 3, 4, 5, -1, 7, 0, 9, 10});
    EXPECT_EQ(Dump(model, FemModel::kDumpElems), "ELEMS: 1\n1 0 1 10\n    1 2 3 4 5 -1 7 0 9 10\n");
    EXPECT_EQ(Dump(FemModel(), FemModel::kDumpNodes | FemModel::kDumpElems), "NODES: 0\nELEMS: 0\n");
}

// A user's locale with a decimal comma must not reach the file.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

TEST_F(TestDump, NumbersAreWrittenInTheCLocale)
{
    FemModel model;
    model.AddNode(12345, Vec3D(-0.25, 1e-300, 100000.0), 0);
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string text = Dump(model, FemModel::kDumpNodes);
    std::locale::global(saved);
    EXPECT_EQ(text, "NODES: 1\n12345 -0.25 1e-300 100000 0\n");
}

TEST_F(TestDump, FileThatCannotBeCreatedIsNotReported)
{
    std::filesystem::create_directory(dir_ + "/test_model.mdl");   // the name is taken by a folder
    EXPECT_NO_THROW(TwoNodesOneTet().DumpTestModel(3));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/test_model.mdl"));
}

TEST_F(TestDump, AnEarlierFileIsTruncated)
{
    KelTest::WriteFile(dir_ + "/test_model.mdl", std::string(1000, 'x'));
    EXPECT_EQ(Dump(FemModel(), 0), "");
}

}  // namespace

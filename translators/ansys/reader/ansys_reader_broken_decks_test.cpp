// Broken decks: a block cut off, a field that is no number, a component short of its count,
// in an include file and in truncated copies of the fixtures. Each read either gives the model
// of the whole deck or fails with a log line naming the file and the line; never half a model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "ktools/fem/id_set.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
using KelTest::LogCapture;

// The mesh of a model as text: nodes with their coordinates, elements with their types and
// nodes. (Sets are left out: loads after the blocks make sets of their own.)
std::string MeshText(const FemModel& model)
{
    std::ostringstream text;
    text.precision(17);
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        text << "N " << it.Key() << ' ' << it.Value().position.x << ' ' << it.Value().position.y << ' ' << it.Value().position.z << '\n';
    for (const KTools::Dict<int, FemModel::Elem>* elems : {&model.elems, &model.otherElems}) {
        for (auto it = elems->Begin(); it.Valid(); it.Next()) {
            text << "E " << it.Key() << ' ' << static_cast<int>(it.Value().type);
            for (const int node : it.Value().nodes) text << ' ' << node;
            text << '\n';
        }
    }
    return text.str();
}

// The three broken include files: the failure names the include and the line the fixture
// was built to break at.
TEST(AnsysBrokenDecks, BrokenBlockInAnIncludeFailsNamingTheIncludeAndLine)
{
    struct Case {
        const char* include;
        int line;
        const char* what;  // part of the reason
    };
    const Case kCases[] = {
        {"nblock_cut", 6, "NBLOCK from line 2 ends before its closing record"},
        {"eblock_letter", 16, "3x\" is not an integer"},
        {"cmblock_open", 16, "declares 10 values and holds 8"},
    };
    const std::string dir = KelTest::TempDir("ansys_broken_include");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.include);
        const std::string include = KelTest::TestData(std::string("ansys/broken/") + c.include + ".inp");
        const std::string main = dir + "/" + c.include + ".cdb";
        KelTest::WriteFile(main, "/PREP7\n/INPUT," + include.substr(0, include.size() - 4) + ",inp\nFINISH\n");
        LogCapture log;
        FemModel model;
        try {
            ReadAnsysModel(model, String(main.c_str()), kAnsysReadOrdinary, 0, false);
            FAIL() << "the broken include was read";
        } catch (const AnsysFileStack::FormatError& e) {
            EXPECT_EQ(std::string(e.fileName.CStr()), include);
            EXPECT_EQ(e.lineNumber, c.line);
            EXPECT_NE(std::string(e.reason.CStr()).find(c.what), std::string::npos) << e.reason.CStr();
        }
        EXPECT_EQ(log.WarningsContaining(include + ", line " + std::to_string(c.line) + ": "), 1);
    }
}

// A node id of a command line (a support, a force) that starts as a number but is none ("15abc",
// "1.5") fails the read at its line instead of putting the load on node 15 or 1.
TEST(AnsysBrokenDecks, ANodeIdOfACommandLineThatIsNoIntegerFailsAtItsLine)
{
    auto deck = [](const std::string& support, const std::string& force) {
        std::string text = "/PREP7\nET,1,185\nNBLOCK,6,SOLID,         4,         4\n(3i9,6e21.13e3)\n";
        const char* const nodes[] = {"0.0000000000000E+000 0.0000000000000E+000 0.0000000000000E+000",
                                     "1.0000000000000E+000 0.0000000000000E+000 0.0000000000000E+000",
                                     "0.0000000000000E+000 1.0000000000000E+000 0.0000000000000E+000",
                                     "0.0000000000000E+000 0.0000000000000E+000 1.0000000000000E+000"};
        for (int n = 0; n < 4; ++n) text += "        " + std::to_string(n + 1) + "        0        0 " + nodes[n] + "\n";
        text += "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID,         1,         1\n(19i9)\n";
        for (const int v : {1, 1, 1, 1, 0, 0, 0, 0, 8, 0, 1, 1, 2, 3, 3, 4, 4, 4, 4}) {
            const std::string f = std::to_string(v);
            text += std::string(9 - f.size(), ' ') + f;
        }
        return text + "\n       -1\nD," + support + ",UX,0.0\nF," + force + ",FX,10.0\nFINISH\n";
    };
    const std::string dir = KelTest::TempDir("ansys_id_fields");
    KelTest::WriteFile(dir + "/sound.cdb", deck("1", "2"));
    {
        LogCapture log;
        FemModel model;
        EXPECT_TRUE(ReadAnsysModel(model, String((dir + "/sound.cdb").c_str()), kAnsysReadOrdinary, 0, false))
            << log.Text();
    }
    struct Case {
        const char* support;
        const char* force;
        int line;
        const char* field;
    };
    const Case cases[] = {{"15abc", "2", 14, "15abc"}, {"1", "2x", 15, "2x"}, {"1.5", "2", 14, "1.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string path = dir + "/bad.cdb";
        KelTest::WriteFile(path, deck(c.support, c.force));
        LogCapture log;
        FemModel model;
        try {
            ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false);
            ADD_FAILURE() << "read";
        } catch (const AnsysFileStack::FormatError& e) {
            EXPECT_EQ(e.lineNumber, c.line);
            EXPECT_EQ(std::string(e.reason.CStr()), std::string("field \"") + c.field + "\" is not an integer");
        }
    }
}

// Byte ranges of the blocks of a deck text: from the start of the command line to the end of
// the line that closes it (NBLOCK's "N," line, EBLOCK's -1, a component's last record line).
std::vector<std::pair<size_t, size_t>> BlockSpans(const std::string& text)
{
    std::vector<std::pair<size_t, size_t>> spans;
    auto upperStart = [&](size_t at, const char* word) {
        for (size_t k = 0; word[k] != '\0'; ++k)
            if (at + k >= text.size() || std::toupper(static_cast<unsigned char>(text[at + k])) != word[k]) return false;
        return true;
    };
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const char* kind = upperStart(at, "NBLOCK") ? "N" : upperStart(at, "EBLOCK") ? "E" : upperStart(at, "CMBLOCK") ? "C" : nullptr;
        if (kind == nullptr) {
            at = end + 1;
            continue;
        }
        size_t line = std::min(text.find('\n', end + 1), text.size()) + 1;  // after the format line
        size_t last = line;
        while (line < text.size()) {
            const size_t lineEnd = std::min(text.find('\n', line), text.size());
            const std::string body = text.substr(line, lineEnd - line);
            const size_t first = body.find_first_not_of(' ');
            const bool record = first != std::string::npos && (std::isdigit(static_cast<unsigned char>(body[first])) || body[first] == '-');
            if (kind[0] == 'N' && upperStart(line, "N,")) { last = lineEnd + 1; break; }
            if (kind[0] == 'E' && body.find_first_not_of(' ') != std::string::npos && body.substr(first) == "-1") { last = lineEnd + 1; break; }
            if (kind[0] == 'C' && !record) break;
            last = lineEnd + 1;
            line = lineEnd + 1;
        }
        spans.emplace_back(at, last);
        at = last;
    }
    return spans;
}

// Every landed deck cut at each tenth of its length: a cut inside a block fails with a message
// naming the cut file and a line; a cut elsewhere reads (a cut between two commands cannot be
// told from a shorter deck) or fails with such a message, and a cut after the last block keeps
// the whole deck's mesh. Files of the deck's includes are copied beside the cut copy.
TEST(AnsysBrokenDecks, TruncatedFixturesReadWholeOrFailNamingFileAndLine)
{
    const std::string source = KelTest::TestData("ansys");
    const std::string dir = KelTest::TempDir("ansys_truncated");
    for (const char* include : {"include_b.inp", "include_c.inp"})
        KelTest::WriteFile(dir + "/" + include, KelTest::ReadFile(source + "/" + include));
    int decks = 0;
    int blockCuts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        if (entry.path().extension() != ".cdb") continue;
        const std::string name = entry.path().filename().string();
        const std::string text = KelTest::ReadFile(entry.path().string());
        const std::string wholePath = dir + "/whole_" + name;
        KelTest::WriteFile(wholePath, text);
        FemModel whole;
        {
            SCOPED_TRACE(name);
            LogCapture quiet;
            try {
                ReadAnsysModel(whole, String(wholePath.c_str()), kAnsysReadOrdinary, 0, false);
            } catch (const AnsysFileStack::FormatError& e) {
                FAIL() << e.Text().CStr();
            }
        }
        const std::string wholeMesh = MeshText(whole);
        const std::vector<std::pair<size_t, size_t>> spans = BlockSpans(text);
        ++decks;
        for (int tenth = 1; tenth <= 9; ++tenth) {
            const std::string cut = text.substr(0, text.size() * tenth / 10);
            SCOPED_TRACE(name + " cut at " + std::to_string(tenth) + "/10: ..." + cut.substr(cut.size() > 60 ? cut.size() - 60 : 0));
            const std::string path = dir + "/cut_" + name;
            KelTest::WriteFile(path, cut);
            LogCapture log;
            FemModel model;
            bool failed = false;
            try {
                ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false);
            } catch (const AnsysFileStack::FormatError& e) {
                failed = true;
                EXPECT_EQ(std::string(e.fileName.CStr()), path);
            } catch (const KTools::FileIterator::NumValuesExc& e) {
                failed = true;
                EXPECT_EQ(std::string(e.FileName().CStr()), path);
            } catch (const AnsysFileStack::FileOpenError& e) {
                failed = true;  // an /INPUT name cut short
                EXPECT_EQ(std::string(e.includingFile.CStr()), path);
            }
            bool insideBlock = false;
            bool afterBlocks = true;
            for (const auto& span : spans) {
                insideBlock = insideBlock || (cut.size() > span.first + 7 && cut.size() < span.second);  // past the keyword
                afterBlocks = afterBlocks && cut.size() >= span.second;
            }
            if (failed) {
                EXPECT_EQ(log.WarningsContaining(path + ", line ") + log.WarningsContaining(path + ": "), 1);
            }
            EXPECT_TRUE(failed || !insideBlock) << "a block cut off was read";
            if (!failed && afterBlocks) {
                EXPECT_EQ(MeshText(model), wholeMesh) << "a cut deck read as another mesh";
            }
            blockCuts += insideBlock ? 1 : 0;
        }
    }
    EXPECT_GT(decks, 10);
    EXPECT_GT(blockCuts, 40);  // the table does reach into blocks
}

}  // namespace

namespace {

// An element id beyond the face-key range left ReadAnsysModel as FemModel::ElemIdRangeError
// with nothing logged, and ET,2147483647 overflowed the next free type number: the first fails
// the read naming the file and line, the second reads.
TEST(AnsysBrokenDecks, ElementIdsAndTypeNumbersAtTheIntLimits)
{
    const std::string dir = KelTest::TempDir("ansys_int_limits");
    std::string nodes = "NBLOCK,6,SOLID,8,8\n(3i9,6e21.13e3)\n";
    for (int i = 1; i <= 8; ++i) {
        char line[100];
        std::snprintf(line, sizeof line, "%9d%9d%9d%21.13E%21.13E%21.13E\n", i, 0, 0, double(i % 2), double((i / 2) % 2),
                      double(i / 4));
        nodes += line;
    }
    nodes += "N,R5.3,LOC,-1,\n";
    {
        const std::string path = dir + "/big_id.cdb";
        KelTest::WriteFile(path, "/PREP7\nET,1,185\n" + nodes + "EBLOCK,19,SOLID\n(19i10)\n" +
                                     "         1         1         1         1         0         0         0         0         8         0 300000000         1         2         4         3         5         6         8         7\n" +
                                     "        -1\n");
        LogCapture log;
        FemModel model;
        try {
            ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false);
            FAIL() << "an element id beyond the face keys was read";
        } catch (const AnsysFileStack::FormatError& e) {
            EXPECT_EQ(std::string(e.fileName.CStr()), path);
            EXPECT_EQ(e.lineNumber, 16);
            EXPECT_NE(std::string(e.reason.CStr()).find("300000000"), std::string::npos);
        }
        EXPECT_EQ(log.WarningsContaining(path + ", line 16: "), 1);
    }
    {
        const std::string path = dir + "/big_type.cdb";
        KelTest::WriteFile(path, "/PREP7\nET,2147483647,185\n" + nodes);
        LogCapture log;
        FemModel model;
        EXPECT_TRUE(ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false));
        EXPECT_EQ(model.nodes.Count(), 8);
    }
}

}  // namespace

namespace {

// The four read entries on the whole battery of every deck family's fixture (mesh, loads over
// load steps, a thermal deck with other elements and an empty component): each cut, the empty
// file, binary bytes, 50 MB of zeros, a directory and a pipe without a writer end in a model or
// in the reader's documented errors, within the battery's time and memory.
TEST(AnsysBrokenDecks, BatteryEndsInAModelOrTheDocumentedErrors)
{
    struct Entry {
        const char* what;
        bool (*read)(FemModel&, const String&);
    };
    const Entry kEntries[] = {
        {"whole model", [](FemModel& m, const String& p) { return ReadAnsysModel(m, p, kAnsysReadOrdinary, 0, false); }},
        {"global model", [](FemModel& m, const String& p) { return ReadAnsysGlobalModel(m, p); }},
        {"mesh only", [](FemModel& m, const String& p) { return ReadAnsysMeshOnly(m, p); }},
        {"extra load step",
         [](FemModel& m, const String& p) { return ReadAnsysExtraLoadStepFile(m, p, 1, kAnsysReadExtraAfterOrdinary); }},
    };
    for (const char* fixture : {"box_hex20.cdb", "loads_three_steps.cdb", "thermal_radiation.cdb"}) {
        const std::string text = KelTest::ReadFile(KelTest::TestData(std::string("ansys/") + fixture));
        const std::vector<KelTest::BadInput> inputs =
            KelTest::BadInputFiles(KelTest::TempDir(std::string("ansys_battery_") + fixture), fixture, text);
        for (const Entry& entry : kEntries) {
            LogCapture quiet;
            for (const KelTest::BadInput& input : inputs) {
                SCOPED_TRACE(::testing::Message() << fixture << ", " << entry.what << ": " << input.what);
                const KelTest::ReadCost cost = KelTest::Measure([&] {
                    FemModel model;
                    try {
                        EXPECT_TRUE(entry.read(model, String(input.path.c_str())));
                        EXPECT_TRUE(input.regularFile) << "what is no regular file was read";
                    } catch (const AnsysFileStack::FileOpenError& e) {
                        EXPECT_EQ(std::string(e.fileName.CStr()), input.path);
                    } catch (const AnsysFileStack::FormatError& e) {
                        EXPECT_EQ(std::string(e.fileName.CStr()), input.path);
                    } catch (const KTools::FileIterator::NumValuesExc& e) {
                        EXPECT_EQ(std::string(e.FileName().CStr()), input.path);
                    } catch (const KTools::FileIterator::LineTooLongExc&) {
                    }
                });
                EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
                EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
            }
        }
    }
}

}  // namespace

// The include rules every deck reader shares, through the three readers' own entry points: an
// include cycle is named with its files, and an include tree past the bound of files one read
// opens stops the read. (Their number fields are checked against testsupport/deck_number_texts.hpp
// beside each reader.)
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "ktools/fem/fem_model.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/reader/abaqus_file_stack.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/ansys/reader/ansys_file_stack.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/common/include_file_stack.hpp"
#include "translators/nastran/reader/nastran_file_stack.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::String;

// How one read ended: whether it read the deck, and what it said (the log and the error's text).
struct Outcome {
    bool read = false;
    std::string said;
};

// One reader: its entry point, its include line and a line it skips.
struct Reader {
    const char* name;
    const char* extension;
    std::function<bool(FemModel&, const std::string&)> read;
    std::function<std::string(const std::string& file)> include;
    const char* comment;
};

const Reader kReaders[] = {
    {"ABAQUS", "inp", [](FemModel& m, const std::string& f) { return ReadAbaqusModel(m, f.c_str(), 0, 0, false); },
     [](const std::string& file) { return "*INCLUDE, INPUT=" + file + "\n"; },
     "** leaf\n"},
    {"ANSYS", "inp",
     [](FemModel& m, const std::string& f) { return ReadAnsysModel(m, f.c_str(), kAnsysReadOrdinary, 0, false); },
     [](const std::string& file) { return "/INPUT," + file.substr(0, file.rfind('.')) + ",inp\n"; },
     "/COM,leaf\n"},
    {"NASTRAN", "dat",
     [](FemModel& m, const std::string& f) {
         std::istringstream unused;
         return ReadNastranModel(unused, m, f.c_str(), 0, 0);
     },
     [](const std::string& file) { return "INCLUDE '" + file + "'\n"; },
     "$ leaf\n"},
};

Outcome Read(const Reader& reader, const std::string& file)
{
    Outcome out;
    KelTest::LogCapture log;
    FemModel model;
    try {
        out.read = reader.read(model, file);
    } catch (const AnsysFileStack::FileOpenError& e) {
        out.said = e.what();  // what a user's box shows of it
    } catch (const AnsysFileStack::FormatError& e) {
        out.said = e.Text().CStr();
    } catch (const NastranFileStack::FileOpenError& e) {
        out.said = e.Message().CStr();
    } catch (const NastranFileStack::FormatError& e) {
        out.said = e.Text().CStr();
    } catch (const AbaqusFileStack::FileOpenError& e) {
        out.said = e.Message().CStr();
    }
    out.said += "\n" + log.Text();
    return out;
}

bool Says(const Outcome& outcome, const std::string& text) { return outcome.said.find(text) != std::string::npos; }

// An include cycle is named with its files in order; a tree that opens more files in all than the
// bound stops the read naming the bound, one level less reads.
TEST(DeckLimits, IncludeCyclesAreNamedAndTreesPastTheBoundStop)
{
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        const std::string ext = reader.extension;
        {
            const std::string dir = KelTest::TempDir("deck_limits_cycle");
            KelTest::WriteFile(dir + "/a." + ext, reader.include("b." + ext));
            KelTest::WriteFile(dir + "/b." + ext, reader.include("a." + ext));
            const Outcome outcome = Read(reader, dir + "/a." + ext);
            EXPECT_FALSE(outcome.read);
            EXPECT_TRUE(Says(outcome, "Include file includes itself: " + dir + "/a." + ext + " -> " + dir + "/b." + ext +
                                          " -> " + dir + "/a." + ext))
                << outcome.said;
            EXPECT_FALSE(Says(outcome, "std::exception")) << outcome.said;
        }
        // Level k includes level k + 1 twice: levels 0 to n open 2^(n + 1) - 1 files.
        struct Tree {
            int levels;
            bool stops;
        };
        const Tree trees[] = {{12, false}, {13, true}};  // 8191 and 16383 files against 10^4
        static_assert(IncludeFiles::kMaxFiles == 10000);
        for (const Tree& tree : trees) {
            SCOPED_TRACE(tree.levels);
            const std::string dir = KelTest::TempDir("deck_limits_tree");
            for (int k = 0; k < tree.levels; ++k) {
                const std::string next = "l" + std::to_string(k + 1) + "." + ext;
                KelTest::WriteFile(dir + "/l" + std::to_string(k) + "." + ext, reader.include(next) + reader.include(next));
            }
            KelTest::WriteFile(dir + "/l" + std::to_string(tree.levels) + "." + ext, reader.comment);
            const Outcome outcome = Read(reader, dir + "/l0." + ext);
            EXPECT_EQ(Says(outcome, "Include files past 10000 in one read: "), tree.stops) << outcome.said.substr(0, 2000);
            if (tree.stops) {
                EXPECT_FALSE(outcome.read);
            }
        }
    }
}

}  // namespace

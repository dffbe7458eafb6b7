// A file the user's deck includes is a piece of the uncracked model: after an open of the deck,
// and after an open of a database saved from it, with the deck or without naming it, every
// writer refuses that file by name and leaves its bytes and its time of writing as they were, in
// each deck format with its own include line; a name of the writer's own is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "records/base/file_read_error.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "testsupport/translators/nastran_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::String;

std::string ReadWhole(const fs::path& path) { return KelTest::ReadFile(path.string()); }

void Write(const fs::path& path, const std::string& text) { KelTest::WriteFile(path.string(), text); }

// A deck in the folder "deck" whose mesh is in the file it includes, "deck/<part>" (named by
// the include line relative to the deck's folder).
struct IncludingDeck {
    const char* format;
    int type;
    const char* main;     ///< the deck's file name in "deck"
    std::string text;     ///< its text, with the include line
    const char* part;     ///< the included file's name in "deck"
    std::string partText;
};

std::vector<IncludingDeck> Decks()
{
    // The ANSYS part: the box deck of 24 bricks, whose materials the deck that includes it gives.
    std::ifstream box(KelTest::TestData("ansys/box_hex8.cdb"), std::ios::binary);
    std::ostringstream ansysPart;
    ansysPart << box.rdbuf();
    return {
        {"ABAQUS", KCore::kModelAbaqus, "main.inp",
         "*HEADING\nbrick\n*INCLUDE, INPUT=part.inp\n*MATERIAL, NAME=STEEL\n*ELASTIC\n200000.0, 0.3\n"
         "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n",
         "part.inp",
         "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
         "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"},
        {"ANSYS", KCore::kModelAnsys, "main.cdb", "/PREP7\nMP,EX,1,2.0E5\nMP,PRXY,1,0.3\nMP,EX,2,2.0E5\nMP,PRXY,2,0.3\n/INPUT,part,cdb\n",
         "part.cdb", ansysPart.str()},
        {"NASTRAN", KCore::kModelNastran, "main.bdf",
         "SOL 101\nCEND\nBEGIN BULK\nINCLUDE 'part.bdf'\nPSOLID,1,1\nMAT1,1,200000.,,0.3\nENDDATA\n", "part.bdf",
         NastranTest::BlockCards(1)},
    };
}

struct Writer {
    const char* name;
    std::function<void(KELCore&, int, const String&)> write;
};

std::vector<Writer> Writers()
{
    return {
        {"SaveMeshModel", [](KELCore& c, int type, const String& n) { c.SaveMeshModel(n, type, {}); }},
        {"WriteMeshModel", [](KELCore& c, int type, const String& n) { c.WriteMeshModel(type, n); }},
        {"SaveFdbModel mesh_file_name",
         [](KELCore& c, int type, const String& n) { c.SaveFdbModel("case.fdb", n, "", "", type, {}); }},
        {"SaveFdbModel file_name",
         [](KELCore& c, int type, const String& n) { c.SaveFdbModel(n, "case_mesh", "", "", type, {}); }},
    };
}

void OpenDeck(KELCore& core, const IncludingDeck& deck)
{
    core.OpenMeshModel(deck.type, (std::string("deck/") + deck.main).c_str(), "", {}, {}, "", false, nullptr, nullptr,
                       true, false, false);
}

// What an open raised: its code and message; empty when it opened.
std::string Raised(const std::function<void()>& open)
{
    KelTest::LogCapture log;
    try {
        open();
    } catch (const KCore::ExceptionBase& e) {
        return std::to_string(e.Code()) + " " + e.Message().CStr() + "\n" + log.Text();
    }
    return "";
}

// The writer's refusal of `target`: its message, empty when it wrote.
std::string Refusal(const Writer& w, KELCore& core, int type, const std::string& target)
{
    try {
        w.write(core, type, target.c_str());
    } catch (const KCore::ExceptionBase& e) {
        return e.Message().CStr();
    }
    return "";
}

void ExpectEveryWriterRefusesThePart(KELCore& core, const IncludingDeck& deck)
{
    const std::string part = std::string("deck/") + deck.part;
    const fs::file_time_type written = fs::last_write_time(part);
    // Under the name the include line gives, seen from the working directory, and another
    // spelling of it.
    for (const std::string& target : {part, std::string("./deck/../deck/") + deck.part}) {
        for (const Writer& w : Writers()) {
            SCOPED_TRACE(std::string(w.name) + " " + target);
            const std::string message = Refusal(w, core, deck.type, target);
            EXPECT_NE(message.find(target + " is a file the uncracked model's deck includes ("), std::string::npos)
                << message;
            EXPECT_NE(message.find(deck.part), std::string::npos) << message;
            EXPECT_EQ(ReadWhole(part), deck.partText);
            EXPECT_EQ(fs::last_write_time(part), written);
            EXPECT_FALSE(fs::exists("case.fdb"));
        }
    }
}

TEST(IncludedFiles, EveryWriterRefusesAFileTheDeckIncludesAndLeavesItsBytes)
{
    KCore::InstallCodeWrappers();
    for (const IncludingDeck& deck : Decks()) {
        SCOPED_TRACE(deck.format);
        KelTest::InTempDir here{"kel_included_files"};
        fs::create_directories("deck");
        Write(fs::path("deck") / deck.main, deck.text);
        Write(fs::path("deck") / deck.part, deck.partText);
        const std::string mainText = deck.text;

        KELCore core;
        ASSERT_EQ(Raised([&] { OpenDeck(core, deck); }), "");
        ASSERT_TRUE(core.OrigModel());
        ASSERT_GT(core.OrigModel()->elems.Count(), 0);
        ExpectEveryWriterRefusesThePart(core, deck);

        // A file of the writer's own name is written; the deck's files stay.
        const std::string own = std::string("own_") + deck.main;
        EXPECT_EQ(Refusal(Writers()[0], core, deck.type, own), "");
        EXPECT_TRUE(fs::exists(own));
        const std::string savedMesh = std::string("saved_") + deck.main;
        ASSERT_NO_THROW(core.SaveFdbModel("saved.fdb", savedMesh.c_str(), "", "", deck.type, {}));
        EXPECT_EQ(ReadWhole(fs::path("deck") / deck.part), deck.partText);
        EXPECT_EQ(ReadWhole(fs::path("deck") / deck.main), mainText);

        // The database saved from the deck, opened with it: the deck is read again, and its
        // included file is guarded as after the deck's own open. Two sessions hold no case at
        // once, in one process as in two: the first closes it.
        const int elements = core.OrigModel()->elems.Count();
        core.CloseModel();
        KELCore reopened;
        ASSERT_EQ(Raised([&] {
            reopened.OpenFdbModel("saved.fdb", (std::string("deck/") + deck.main).c_str(), {}, savedMesh.c_str(), "", "");
        }), "");
        ExpectEveryWriterRefusesThePart(reopened, deck);

        // Opened without naming the deck: the deck the database names is what the guard reads
        // for its includes, and the deck still opens as it did.
        reopened.CloseModel();
        KELCore withoutDeck;
        ASSERT_EQ(Raised([&] { withoutDeck.OpenFdbModel("saved.fdb", "", {}, savedMesh.c_str(), "", ""); }), "");
        ASSERT_FALSE(withoutDeck.OrigModel());
        ExpectEveryWriterRefusesThePart(withoutDeck, deck);
        EXPECT_EQ(ReadWhole(fs::path("deck") / deck.main), mainText);
        KELCore again;
        ASSERT_EQ(Raised([&] { OpenDeck(again, deck); }), "");
        ASSERT_TRUE(again.OrigModel());
        EXPECT_EQ(again.OrigModel()->elems.Count(), elements);
    }
}

}  // namespace

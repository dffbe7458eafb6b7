// The committed reference page against the parser's command registry and PyKEL's method list:
// every command the batch program knows has its section, every keyword a call can give has its
// row there, and every method of the module is in the method table. The page is read as
// committed, so a command added without regenerating the page fails here by name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/param_doc.hpp"
#include "python/pykel/command_forms.hpp"
#include "python/pykel/result_docs.hpp"
#include "testsupport/reference_page_rows.hpp"
#include "tools/command_summaries.hpp"

namespace {

std::string CommittedPage()
{
    std::ifstream in(KEL_REFERENCE_PAGE, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of the section under `heading`, up to the next heading of its level or above.
std::string Section(const std::string& page, const std::string& heading)
{
    const std::size_t at = page.find("\n" + heading + "\n");
    if (at == std::string::npos) return std::string();
    const std::size_t end = page.find("\n### ", at + 1);
    const std::size_t chapter = page.find("\n## ", at + 1);
    return page.substr(at, std::min(end, chapter) - at);
}

struct Tables {
    KCore::KELCore core;
    KclCommandTable batch;
    KclCommandTable module;
    Tables()
    {
        char program[] = "kelvane";
        char* argv[] = {program, nullptr};
        BuildCommandTable(&core, nullptr, batch, 1, argv);
        BuildModuleCommandTable(&core, nullptr, module);
    }
};

TEST(ReferencePage, NamesEveryCommandOfTheParserAndEveryKeywordOfIt)
{
    const std::string page = CommittedPage();
    ASSERT_FALSE(page.empty()) << KEL_REFERENCE_PAGE;
    Tables tables;
    int commands = 0;
    tables.batch.VisitInStorageOrder([&](const KTools::String& name, const std::unique_ptr<KclCommand>& command) {
        ++commands;
        const std::string heading = std::string("### ") + name.CStr();
        ASSERT_FALSE(Section(page, heading).empty()) << "no section for the command " << name.CStr();
        for (const KclParamDesc* desc : KclParamDoc::Keywords(*command))
            EXPECT_FALSE(KelTest::KeywordRowOnPage(page, heading, desc->name.CStr()).empty())
                << name.CStr() << " lacks the keyword " << desc->name.CStr();
    });
    // The registry is the parser's whole vocabulary: far more than a handful.
    EXPECT_GT(commands, 50);
}

// Every command of both tables has its line of what it does, under its heading on the page.
TEST(ReferencePage, SaysWhatEveryCommandDoes)
{
    const std::string page = CommittedPage();
    Tables tables;
    const auto check = [&page](const std::string& heading, const std::string& name) {
        const char* does = KelReference::CommandSummary(name);
        ASSERT_NE(does, nullptr) << "no line of what " << name << " does";
        const std::string section = Section(page, heading);
        EXPECT_NE(section.find(std::string("\nWhat it does: ") + does + ".\n"), std::string::npos) << heading;
    };
    tables.batch.VisitInStorageOrder([&](const KTools::String& name, const std::unique_ptr<KclCommand>&) {
        check(std::string("### ") + name.CStr(), name.CStr());
    });
    for (const char* name : KELMod::kMethodNames) {
        const std::unique_ptr<KclCommand>* own = tables.module.Lookup(KTools::String(name));
        const std::unique_ptr<KclCommand>* same = tables.batch.Lookup(KTools::String(name));
        // A method no call can run has its row and no section of keywords to give.
        if (own != nullptr && same == nullptr && KELMod::ScriptCanCall(own->get()))
            check(std::string("### KELApp.") + name, name);
    }
    EXPECT_EQ(KelReference::CommandSummary("NoSuchCommand"), nullptr);
}

// The front fitting keywords, which every growth command takes alike, stand once on the page, in
// their family's section with the commands that take it; each of those names the family.
TEST(ReferencePage, PrintsASharedFamilyOnceWithTheCommandsThatTakeIt)
{
    const std::string page = CommittedPage();
    std::size_t rows = 0;
    for (std::size_t at = page.find("\n| `smoothing_method` |"); at != std::string::npos;
         at = page.find("\n| `smoothing_method` |", at + 1))
        ++rows;
    EXPECT_EQ(rows, 1u);
    const std::string family = KelTest::PageSection(page, "### Family smoothing_method");
    ASSERT_FALSE(family.empty());
    const std::string takers = KelTest::LineStarting(family, "Taken by: ");
    for (const char* command : {"AutoGrowth", "GrowCrack", "GrowMergeCrack"}) {
        EXPECT_NE(takers.find(std::string("[") + command + "]"), std::string::npos) << command;
        EXPECT_NE(KelTest::PageSection(page, std::string("### ") + command)
                      .find("\nTakes the keywords of the family [smoothing_method](#family-smoothing_method).\n"),
                  std::string::npos)
            << command;
        EXPECT_FALSE(KelTest::KeywordRowOnPage(page, std::string("### ") + command, "polynomial_order").empty());
    }
}

// Every result class of PyKEL has its entry with what it holds and a row for each member.
TEST(ReferencePage, DescribesEveryResultClassOfPyKEL)
{
    const std::string page = CommittedPage();
    const std::string classes = Section(page, "### Result classes");
    ASSERT_FALSE(classes.empty());
    for (const KELMod::ResultClassDoc& c : KELMod::kResultClasses) {
        EXPECT_NE(classes.find(std::string("\n#### ") + c.name + "\n\n" + c.doc + "\n"), std::string::npos) << c.name;
        for (int i = 0; i < c.memberCount; ++i)
            EXPECT_NE(classes.find(std::string("\n| `") + c.members[i].name + "` | " + c.members[i].doc + " |"),
                      std::string::npos)
                << c.name << "." << c.members[i].name;
    }
}

TEST(ReferencePage, NamesEveryMethodOfPyKEL)
{
    const std::string page = CommittedPage();
    const std::string methods = Section(page, "## PyKEL");
    ASSERT_FALSE(methods.empty());
    for (const char* name : KELMod::kMethodNames)
        EXPECT_NE(methods.find(std::string("\n| `") + name + "` |"), std::string::npos) << name;
}

// The methods that no call can run are marked as not offered, each with the error every call
// raises, and have no section of keywords; every other method is offered.
TEST(ReferencePage, MarksTheMethodsNoCallCanRunAsNotOffered)
{
    const std::string methods = Section(CommittedPage(), "## PyKEL");
    ASSERT_FALSE(methods.empty());
    const struct {
        const char* name;
        const char* row;
    } notOffered[] = {
        {"SetMaterial", "| `SetMaterial` | not offered: no command of that name, so every call raises `PyKEL.Error` "
                        "\"Invalid Command Error: (SetMaterial)\" |"},
        {"CrackTract1DPoly", "| `CrackTract1DPoly` | not offered: no command of that name, so every call raises "
                             "`PyKEL.Error` \"Invalid Command Error: (CrackTract1DPoly)\" |"},
        {"OpenMeshMemModel", "| `OpenMeshMemModel` | not offered: it needs `fem_model`, which no Python value gives, "
                             "so every call raises `TypeError` |"},
    };
    for (const auto& method : notOffered) {
        EXPECT_NE(methods.find(std::string("\n") + method.row + "\n"), std::string::npos) << method.name;
        EXPECT_EQ(methods.find(std::string("### KELApp.") + method.name + "\n"), std::string::npos) << method.name;
    }
    int marked = 0;
    for (std::size_t at = methods.find("| not offered: "); at != std::string::npos;
         at = methods.find("| not offered: ", at + 1))
        ++marked;
    EXPECT_EQ(marked, 3);
}

TEST(ReferencePage, AWordKeywordListsTheWordsItsTableTakes)
{
    // sif_method's words, from the SIF computation table, as a user writes them.
    const std::string line = KelTest::KeywordRowOnPage(CommittedPage(), "### ComputeSif", "sif_method");
    ASSERT_FALSE(line.empty());
    for (const char* word : {"`M_INTEGRAL`", "`DISP_CORR`", "`VCCT`", "`VCE`", "`EDI-J`"})
        EXPECT_NE(line.find(word), std::string::npos) << line;
}

}  // namespace

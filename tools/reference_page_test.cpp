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
#include "kcl/module_commands.hpp"
#include "python/pykel/command_forms.hpp"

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
        const std::string section = Section(page, std::string("### ") + name.CStr());
        ASSERT_FALSE(section.empty()) << "no section for the command " << name.CStr();
        for (const KclParamDesc* desc : KclParamDoc::Keywords(*command))
            EXPECT_NE(section.find(std::string("\n| `") + desc->name.CStr() + "` |"), std::string::npos)
                << name.CStr() << " lacks the keyword " << desc->name.CStr();
    });
    // The registry is the parser's whole vocabulary: far more than a handful.
    EXPECT_GT(commands, 50);
}

TEST(ReferencePage, NamesEveryMethodOfPyKEL)
{
    const std::string page = CommittedPage();
    const std::string methods = Section(page, "## PyKEL");
    ASSERT_FALSE(methods.empty());
    for (const char* name : KELMod::kMethodNames)
        EXPECT_NE(methods.find(std::string("\n| `") + name + "` |"), std::string::npos) << name;
}

TEST(ReferencePage, AWordKeywordListsTheWordsItsTableTakes)
{
    // sif_method's words, from the SIF computation table, as a user writes them.
    const std::string section = Section(CommittedPage(), "### ComputeSif");
    const std::size_t row = section.find("\n| `sif_method` |");
    ASSERT_NE(row, std::string::npos);
    const std::string line = section.substr(row + 1, section.find('\n', row + 1) - row - 1);
    for (const char* word : {"`M_INTEGRAL`", "`DISP_CORR`", "`VCCT`", "`VCE`", "`EDI-J`"})
        EXPECT_NE(line.find(word), std::string::npos) << line;
}

}  // namespace

// The one list of command rows against the four things made from it: the batch parser's command
// table, PyKEL's method table, the type stub beside the module and the committed reference page.
// Each row's command is in every one of them its row says it is in, and nothing else is.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/kel_core.hpp"
#include "kcl/command_rows.hpp"
#include "kcl/command_table.hpp"
#include "python/pykel/command_forms.hpp"
#include "python/pykel/kel_app.hpp"

namespace {

using KclRows::CommandRow;
using KclRows::Method;

std::string ReadText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text from the line `start` up to the next line starting with `stop` (or the end).
std::string Block(const std::string& text, const std::string& start, const std::string& stop)
{
    const std::size_t at = text.find("\n" + start + "\n");
    if (at == std::string::npos) return std::string();
    const std::size_t end = text.find("\n" + stop, at + 1);
    return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at);
}

// The names that follow `lead` at the start of a line of `text` up to the first of `ends`, in
// the order of the lines.
std::vector<std::string> LineNames(const std::string& text, const std::string& lead, const std::string& ends)
{
    std::vector<std::string> names;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(lead, 0) != 0) continue;
        const std::size_t end = line.find_first_of(ends, lead.size());
        names.push_back(line.substr(lead.size(), end - lead.size()));
    }
    return names;
}

std::set<std::string> TableNames(const KclCommandTable& table)
{
    std::set<std::string> names;
    table.VisitInStorageOrder(
        [&names](const KTools::String& name, const std::unique_ptr<KclCommand>&) { names.insert(name.CStr()); });
    return names;
}

// The rows' names in their order, of the rows `keep` picks.
template <class Keep>
std::vector<std::string> RowNames(Keep keep)
{
    std::vector<std::string> names;
    for (const CommandRow& row : KclRows::kCommandRows)
        if (keep(row)) names.emplace_back(row.name);
    return names;
}

std::set<std::string> AsSet(const std::vector<std::string>& names) { return {names.begin(), names.end()}; }

bool HasMethod(const CommandRow& row) { return row.method != Method::kNone; }

}  // namespace

TEST(CommandRows, EveryNameIsOneRowsAndEveryRowIsSomewhere)
{
    std::set<std::string> seen;
    for (const CommandRow& row : KclRows::kCommandRows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(seen.insert(row.name).second) << "two rows of one name";
        EXPECT_TRUE(row.batch != nullptr || row.module != nullptr || row.method != Method::kNone) << "a row of nothing";
        // A command some table holds has its line on the page; a method of the module's own its meaning.
        EXPECT_EQ(row.summary != nullptr, row.batch != nullptr || row.module != nullptr);
        EXPECT_EQ(row.methodDoes != nullptr, row.method == Method::kOwn);
        EXPECT_EQ(KclRows::FindRow(row.name), &row);
    }
    EXPECT_EQ(KclRows::FindRow("writeSif"), nullptr);
    EXPECT_EQ(KclRows::FindRow(""), nullptr);
}

TEST(CommandRows, TheBatchAndModuleTablesHoldTheirRowsCommandsAndNoOthers)
{
    KCore::KELCore core;
    KclCommandTable batch, module;
    BuildCommandTable(&core, nullptr, batch, 0, nullptr);
    BuildModuleCommandTable(&core, nullptr, module);
    EXPECT_EQ(TableNames(batch), AsSet(RowNames([](const CommandRow& row) { return row.batch != nullptr; })));
    EXPECT_EQ(TableNames(module), AsSet(RowNames([](const CommandRow& row) { return row.module != nullptr; })));
    for (const CommandRow& row : KclRows::kCommandRows)
        EXPECT_EQ(IsModuleCommand(row.name), row.module != nullptr) << row.name;
}

TEST(CommandRows, PyKELsMethodTableIsTheRowsWithAMethodInTheirOrder)
{
    std::vector<std::string> methods;
    for (const PyMethodDef* m = KELMod::KELAppMethodTable(); m->ml_name != nullptr; ++m) methods.emplace_back(m->ml_name);
    EXPECT_EQ(methods, RowNames(HasMethod));
}

// The module's own methods are paired with their rows when it builds (a static assertion on the
// check): the check itself refuses each way a row and the functions can part.
TEST(CommandRows, AnOwnRowWithoutItsOneFunctionOrAFunctionWithoutItsRowIsRefused)
{
    constexpr CommandRow kRows[] = {
        {"Shown", nullptr, nullptr, nullptr, Method::kOwn, "an own method"},
        {"Counted", nullptr, nullptr, nullptr, Method::kOwn, "another own method"},
        {"Run", "runs", nullptr, nullptr, Method::kCommand, nullptr},
        {"Batch", "batch only", nullptr, nullptr, Method::kNone, nullptr},
    };
    struct Case {
        const char* what;
        std::vector<std::string_view> functions;
        std::string_view refused;
    };
    const Case cases[] = {
        {"each own row its function", {"Counted", "Shown"}, ""},
        {"an own row without its function", {"Shown"}, "Counted"},
        {"no functions at all", {}, "Shown"},
        {"an own row with two functions", {"Shown", "Counted", "Shown"}, "Shown"},
        {"a function of no row", {"Shown", "Counted", "Missing"}, "Missing"},
        {"a function for a command method", {"Shown", "Counted", "Run"}, "Run"},
        {"a function for a row without a method", {"Shown", "Counted", "Batch"}, "Batch"},
        {"a name spelt in another case", {"Shown", "counted"}, "Counted"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KELMod::UnpairedOwnMethod(kRows, c.functions), c.refused) << c.what;
}

TEST(CommandRows, TheStubDefinesTheRowsMethodsInTheirOrder)
{
    const std::string stub = ReadText(KEL_PYKEL_STUB);
    ASSERT_FALSE(stub.empty()) << KEL_PYKEL_STUB;
    std::vector<std::string> defined = LineNames(Block(stub, "class KELApp:", "class "), "    def ", "(");
    ASSERT_FALSE(defined.empty()) << "no class KELApp in " << KEL_PYKEL_STUB;
    EXPECT_EQ(defined.front(), "__init__");
    defined.erase(defined.begin());
    // Every method but the three no call can run: two without a command, and the one whose
    // model in memory no Python value gives.
    std::vector<std::string> offered = RowNames(HasMethod);
    for (const char* name : {"SetMaterial", "CrackTract1DPoly", "OpenMeshMemModel"}) {
        const auto at = std::find(offered.begin(), offered.end(), name);
        ASSERT_NE(at, offered.end()) << name;
        offered.erase(at);
    }
    EXPECT_EQ(defined, offered);
}

TEST(CommandRows, TheReferencePageHasABatchRowsSectionsAndTheMethodRowsTable)
{
    const std::string page = ReadText(KEL_REFERENCE_PAGE);
    ASSERT_FALSE(page.empty()) << KEL_REFERENCE_PAGE;
    // The commands' chapter: one section a batch command, in byte order of the names.
    const std::string commands = Block(page, "## Commands of `kelvane -b`", "## ");
    std::vector<std::string> batch = RowNames([](const CommandRow& row) { return row.batch != nullptr; });
    std::sort(batch.begin(), batch.end());
    EXPECT_EQ(LineNames(commands, "### ", "\n"), batch);
    for (const CommandRow& row : KclRows::kCommandRows) {
        if (row.batch == nullptr) continue;
        EXPECT_NE(commands.find("### " + std::string(row.name) + "\n\nWhat it does: " + row.summary + ".\n"), std::string::npos) << row.name;
    }

    // PyKEL's method table: one line a method, in the rows' order; a method of the module's own
    // with its meaning, one whose command the module does not hold failing.
    const std::string chapter = Block(page, "## PyKEL", "## ");
    const std::size_t head = chapter.find("| method | what it does |\n");
    ASSERT_NE(head, std::string::npos) << "no method table";
    const std::string pykel = chapter.substr(head, chapter.find("\n\n", head) - head);
    EXPECT_EQ(LineNames(pykel, "| `", "`"), RowNames(HasMethod));
    for (const CommandRow& row : KclRows::kCommandRows) {
        const std::string lead = "| `" + std::string(row.name) + "` | ";
        if (row.method == Method::kOwn) {
            EXPECT_NE(pykel.find(lead + row.methodDoes + " |"), std::string::npos) << row.name;
        } else if (row.method == Method::kCommand && row.module == nullptr) {
            EXPECT_NE(pykel.find(lead + "not offered: no command of that name, so every call raises `PyKEL.Error` "
                                        "\"Invalid Command Error: (" + row.name + ")\" |"),
                      std::string::npos)
                << row.name;
        }
    }
}

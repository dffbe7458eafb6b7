// Every keyword of the command language is declared once, in a parameter table row: each
// parameter of every command the batch parser knows (and of the scripting module's own
// commands) comes from a row of one of the tables below, and no product source spells a keyword
// again where a parameter is declared, bound, echoed or recorded. A table added without being
// listed here, or a keyword typed by hand beside the tables, fails by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "core/params/analysis_options_params.hpp"
#include "core/params/cft_temp_params.hpp"
#include "core/params/crack_growth_params.hpp"
#include "core/params/flaw_commands_params.hpp"
#include "core/params/flaw_insert_params.hpp"
#include "core/params/fretting_params.hpp"
#include "core/params/front_fit_params.hpp"
#include "core/params/growth_commands_params.hpp"
#include "core/params/growth_plan_params.hpp"
#include "core/params/model_io_params.hpp"
#include "core/params/settings_params.hpp"
#include "core/params/sif_comp_params.hpp"
#include "core/params/sif_path_params.hpp"
#include "core/params/traction_params.hpp"
#include "core/params/units_params.hpp"
#include "core/params/write_file_params.hpp"
#include "kcl/command_table.hpp"

namespace {

namespace fs = std::filesystem;

// Every row of every table: its address (the identity a descriptor carries) to its keyword.
class Rows {
public:
    Rows()
    {
#define KEL_TABLE(Name) Add(KParams::Name##Table(), KParams::k##Name##RowCount)
        KEL_TABLE(AnOpt);
        KEL_TABLE(CftTemp);
        KEL_TABLE(GrowthParam);
        KEL_TABLE(Template);
        KEL_TABLE(Placement);
        KEL_TABLE(FitFront);
        KEL_TABLE(GrowthPlan);
        KEL_TABLE(GrowthStep);
        KEL_TABLE(SifPath);
        KEL_TABLE(SifHist);
        KEL_TABLE(SifComp);
        KEL_TABLE(Units);
        KEL_TABLE(TrimRegions);
        KEL_TABLE(EdgeParams);
        KEL_TABLE(MeshingParams);
        KEL_TABLE(UserExtensions);
        KEL_TABLE(WorkingDirectory);
        KEL_TABLE(GrowthParamsFile);
        KEL_TABLE(WriteFile);
        KEL_TABLE(WriteOneFile);
        KEL_TABLE(WriteInternal);
        KEL_TABLE(WriteSerr);
        KEL_TABLE(WriteSifHistory);
        KEL_TABLE(WriteFatigueData);
        KEL_TABLE(GrowthEvent);
        KEL_TABLE(WriteGrowthParams);
        KEL_TABLE(WriteGrowthRateFile);
        KEL_TABLE(FileName);
        KEL_TABLE(OpenFdbModel);
        KEL_TABLE(OpenMeshModel);
        KEL_TABLE(RunAnalysis);
        KEL_TABLE(SaveFdbModel);
        KEL_TABLE(SaveMeshModel);
        KEL_TABLE(Submodeler);
        KEL_TABLE(SifHistory);
        KEL_TABLE(TestDump);
        KEL_TABLE(MemModel);
        KEL_TABLE(TractPoly);
        KEL_TABLE(TractRad1);
        KEL_TABLE(TractRad2);
        KEL_TABLE(TractConst);
        KEL_TABLE(TractDelete);
        KEL_TABLE(TractExternal);
        KEL_TABLE(TractSurface);
        KEL_TABLE(FlawFile);
        KEL_TABLE(FlawFiles);
        KEL_TABLE(MultParamFlaw);
        KEL_TABLE(ParamFlaw);
        KEL_TABLE(BoundaryFlaw);
        KEL_TABLE(MeshFlaw);
        KEL_TABLE(IntegrateStep);
        KEL_TABLE(ComputeCod);
        KEL_TABLE(FretModel);
        KEL_TABLE(FretCycles);
        KEL_TABLE(FretData);
        KEL_TABLE(Include);
        KEL_TABLE(AutoGrowth);
        KEL_TABLE(GrowthStatus);
        KEL_TABLE(GrowthDump);
        KEL_TABLE(GrowCrack);
        KEL_TABLE(GrowFromFile);
        KEL_TABLE(GrowMerge);
        KEL_TABLE(FatigueLife);
#undef KEL_TABLE
    }

    /// The rows at `row` (0 or 1) and their keyword.
    int Count(const void* row) const { return static_cast<int>(keywordAt.count(row)); }
    const std::string& KeywordAt(const void* row) const { return keywordAt.at(row); }
    bool IsKeyword(const std::string& word) const { return keywords.count(word) != 0; }
    /// The word tables the rows take their words from, each once.
    const std::set<const KParams::WordTable*>& WordTables() const { return wordTables; }

private:
    template <class Row>
    void Add(const Row* rows, int count)
    {
        for (int i = 0; i < count; ++i) {
            keywordAt.emplace(&rows[i], rows[i].keyword);
            keywords.insert(rows[i].keyword);
            if constexpr (requires { rows[i].words; })
                if (rows[i].words != nullptr) wordTables.insert(rows[i].words);
        }
    }

    std::map<const void*, std::string> keywordAt;
    std::set<std::string> keywords;
    std::set<const KParams::WordTable*> wordTables;
};

// The parameters no table row can declare: the scripting module's models and results in memory,
// which no text gives.
bool InMemoryObject(const KclParamDesc& desc)
{
    return desc.storage == KclStorageKind::FemModelHolder || desc.storage == KclStorageKind::FemResultsHolder;
}

void ExpectEveryParameterFromARow(const KclCommandTable& table, const Rows& rows)
{
    table.VisitInStorageOrder([&](const KTools::String& name, const std::unique_ptr<KclCommand>& command) {
        for (const KclParamDesc& desc : command->descriptors) {
            if (InMemoryObject(desc)) continue;
            SCOPED_TRACE(std::string(name.CStr()) + " " + desc.name.CStr());
            ASSERT_EQ(rows.Count(desc.row), 1) << "a keyword no listed table row declares";
            EXPECT_EQ(rows.KeywordAt(desc.row), desc.name.CStr());
            EXPECT_NE(desc.meaning, nullptr);
        }
    });
}

TEST(KeywordTables, EveryKeywordOfEveryCommandComesFromOneTableRow)
{
    KCore::KELCore core;
    const Rows rows;
    KclCommandTable batch;
    char program[] = "kelvane";
    char* argv[] = {program, nullptr};
    BuildCommandTable(&core, nullptr, batch, 1, argv);
    int commands = 0;
    batch.VisitInStorageOrder([&commands](const KTools::String&, const std::unique_ptr<KclCommand>&) { ++commands; });
    // The registry is the parser's whole vocabulary, not an empty table.
    EXPECT_GT(commands, 50);
    ExpectEveryParameterFromARow(batch, rows);
    KclCommandTable module;
    BuildModuleCommandTable(&core, nullptr, module);
    ExpectEveryParameterFromARow(module, rows);
}


// The product's source folders; the tables' own folder declares the keywords.
constexpr const char* kFolders[] = {"ktools", "records", "mesh_common", "translators", "flaws", "msh3d", "fracture",
                                    "coupling", "core", "kcl", "python", "display", "gui", "viewer", "tools"};

bool ProductSource(const fs::path& relative)
{
    const std::string text = relative.generic_string();
    const std::string ext = relative.extension().string();
    if (ext != ".cpp" && ext != ".hpp") return false;
    if (relative.filename().string().find("_test") != std::string::npos) return false;
    return text.rfind("core/params/", 0) != 0;
}

TEST(KeywordTables, NoProductSourceSpellsAKeywordWhereParametersAreDeclaredOrRecorded)
{
    const Rows rows;
    const fs::path root(KEL_SOURCE_ROOT);
    // A quoted word as the first argument of a descriptor, a binding, an echo line or a record
    // argument: where a keyword is written out.
    static const std::regex spelt(R"re((AddParameter\(\{|\bBind\(|\bAdd\w*Arg\(|EchoLine\(\w+, )"(\w+)")re");
    std::vector<std::string> found;
    int files = 0;
    for (const char* folder : kFolders) {
        ASSERT_TRUE(fs::is_directory(root / folder)) << folder;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path relative = fs::relative(entry.path(), root);
            if (!entry.is_regular_file() || !ProductSource(relative)) continue;
            ++files;
            std::ifstream in(entry.path(), std::ios::binary);
            int line = 0;
            for (std::string text; std::getline(in, text);) {
                ++line;
                // The expression is tried only on lines that can hold such a call: it is slow.
                if (text.find('"') == std::string::npos ||
                    (text.find("AddParameter") == std::string::npos && text.find("Bind(") == std::string::npos &&
                     text.find("Arg(") == std::string::npos && text.find("EchoLine") == std::string::npos))
                    continue;
                for (std::sregex_iterator m(text.begin(), text.end(), spelt), end; m != end; ++m)
                    if (rows.IsKeyword((*m)[2].str()))
                        found.push_back(relative.generic_string() + ":" + std::to_string(line) + ": " + (*m)[2].str());
            }
        }
    }
    EXPECT_GT(files, 100);
    std::ostringstream list;
    for (const std::string& where : found) list << where << '\n';
    EXPECT_TRUE(found.empty()) << list.str();
}

// A word set spelt again outside the rows: words of one row's word table written as a set within
// a few lines of each other: two of them each paired with a code ({1, "WORD"}, {"WORD", 1}),
// compared with a text (== "WORD") or appended to a list (Append("WORD")), as a hand table, a
// switch over the words or a hand-written record of them does, or three of them as entries of a
// braced list. Comments are not code; a one-letter word is too common to tell a set by. The
// files scanned are those of the layers that parse, echo, record and bind
// the commands; the layers below cannot read the rows (the file formats and the mesher spell
// their own words), and the windows above show their own labels.
constexpr const char* kAboveTables[] = {"core", "kcl", "python", "tools"};
constexpr int kNearLines = 3;

// `text` without a trailing line comment (a "//" outside quotes).
std::string CodeOf(const std::string& text)
{
    bool inQuote = false;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && inQuote) {
            ++i;
        } else if (text[i] == '"') {
            inQuote = !inQuote;
        } else if (!inQuote && text[i] == '/' && text[i + 1] == '/') {
            return text.substr(0, i);
        }
    }
    return text;
}

TEST(KeywordTables, NoProductSourceSpellsTheWordsOfARowAgain)
{
    const Rows rows;
    // Each word to the tables that hold it.
    std::map<std::string, std::set<int>> tablesOf;
    std::vector<const KParams::WordTable*> tables(rows.WordTables().begin(), rows.WordTables().end());
    for (int t = 0; t < static_cast<int>(tables.size()); ++t)
        for (int i = 0; i < tables[t]->Count(); ++i) tablesOf[(*tables[t])[i].word].insert(t);
    // The row tables the parser reads really are there: a scan against none would pass.
    EXPECT_GT(tables.size(), 30u);
    const fs::path root(KEL_SOURCE_ROOT);
    // A word paired with a code, compared or appended to a list (1 or 2), or an entry of a
    // braced list (3 or 4).
    static const std::regex entry(
        R"re((?:\{\s*[\w:.]+\s*,\s*|[=!]=\s*|Append\(\s*)"([^"\\]*)"|"([^"\\]*)"(?=\s*(?:,\s*[\w:.]+\s*\}|[=!]=))|)re"
        R"re(\{\s*"([^"\\]*)"|"([^"\\]*)"(?=\s*(?:\}|,\s*")))re");
    std::vector<std::string> found;
    int files = 0;
    for (const char* folder : kAboveTables) {
        ASSERT_TRUE(fs::is_directory(root / folder)) << folder;
        for (const auto& file : fs::recursive_directory_iterator(root / folder)) {
            const fs::path relative = fs::relative(file.path(), root);
            if (!file.is_regular_file() || !ProductSource(relative)) continue;
            ++files;
            std::ifstream in(file.path(), std::ios::binary);
            // The row words of each line: paired or compared (true), or listed (false).
            std::vector<std::map<std::string, bool>> lines;
            for (std::string text; std::getline(in, text);) {
                std::map<std::string, bool> words;
                if (text.find('"') != std::string::npos) {
                    const std::string code = CodeOf(text);
                    for (std::sregex_iterator m(code.begin(), code.end(), entry), end; m != end; ++m)
                        for (int group = 1; group <= 4; ++group) {
                            const std::string word = (*m)[group].str();
                            if ((*m)[group].matched && word.size() > 1 && tablesOf.count(word) != 0)
                                words[word] = words[word] || group <= 2;
                        }
                }
                lines.push_back(std::move(words));
            }
            for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
                if (lines[line].empty()) continue;
                std::map<int, std::map<std::string, bool>> byTable;
                for (int near = line; near < std::min<int>(line + kNearLines, static_cast<int>(lines.size())); ++near)
                    for (const auto& [word, paired] : lines[near])
                        for (int t : tablesOf[word]) byTable[t][word] = byTable[t][word] || paired;
                for (const auto& [table, words] : byTable) {
                    const auto paired = std::count_if(words.begin(), words.end(), [](const auto& w) { return w.second; });
                    if (paired < 2 && words.size() < 3) continue;
                    std::string list;
                    for (const auto& word : words) list += " " + word.first;
                    found.push_back(relative.generic_string() + ":" + std::to_string(line + 1) + ":" + list);
                    break;
                }
            }
        }
    }
    EXPECT_GT(files, 100);
    std::ostringstream list;
    for (const std::string& where : found) list << where << '\n';
    EXPECT_TRUE(found.empty()) << list.str();
}

}  // namespace

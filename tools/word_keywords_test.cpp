// Every keyword that takes a fixed set of words, over every command of the batch parser and of
// the scripting module: its words stand in the committed reference page and in the type stub's
// Literal, and a misspelt word is refused at its parameter before the command does anything
// (or, where its table takes another value for a word it lacks, the statement runs and says
// so). The Python road's refusal is held by PyKEL.word_keywords_test, over the same stub.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/param_doc.hpp"
#include "python/pykel/command_forms.hpp"
#include "testsupport/kcl/logged_playback.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/reference_page_rows.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

std::string ReadText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text from `start` (a line that begins with it) up to the next line that begins with `next`.
std::string Block(const std::string& text, const std::string& start, const std::string& next)
{
    const std::size_t at = text.find("\n" + start);
    if (at == std::string::npos) return std::string();
    const std::size_t end = text.find("\n" + next, at + 1);
    return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// The line of `block` that begins with `start`; empty when none does.
std::string LineOf(const std::string& block, const std::string& start)
{
    std::istringstream in(block);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line;
    return std::string();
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

bool IsList(const KclParamDesc& desc)
{
    return desc.storage == KclStorageKind::EscapedStringList || desc.storage == KclStorageKind::StringList;
}

// A misspelling of the table's first word that the table does not take: its last letter left
// out, or where that is a word of the table too (KII of KIIb) or nothing is left, an X added.
std::string Misspelt(const KclParamDesc& desc)
{
    const std::string word = KclParamDoc::Words(desc).front();
    const std::string shorter = word.substr(0, word.size() - 1);
    if (!shorter.empty() && !desc.words->Accepts(KTools::String(shorter.c_str()))) return shorter;
    return word + "X";
}

// Whether `word` can stand bare in a statement: a name of the command language (a letter, "_",
// "/" or ":" first, then those, digits, "-", "." and "|").
bool IsBareName(const std::string& word)
{
    const auto nameChar = [](char c, bool first) {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == ':') return true;
        return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '|');
    };
    for (std::size_t i = 0; i < word.size(); ++i)
        if (!nameChar(word[i], i == 0)) return false;
    return !word.empty();
}

// The statement giving `desc` the word `word`, in the form its value type is written; a word
// that is no name (a unit label such as "MPa*sqrt(m)") is written as a quoted text.
std::string Statement(const std::string& command, const KclParamDesc& desc, const std::string& word)
{
    std::string value = IsBareName(word) ? word : "\"" + word + "\"";
    if (desc.type == kKclSingleQuotedString) value = "'" + word + "'";
    if (IsList(desc)) value = desc.type == kKclSingleQuotedStringList ? "['" + word + "']" : "[" + value + "]";
    return command + "(" + desc.name.CStr() + "=" + value + ")";
}

// Binds `statement` as the playback does; the refusal of a word, or none.
struct Bound {
    bool refused = false;
    KclPlayback::InvalidWord error{"", "", "", nullptr, -1};
};
Bound Bind(const KclCommand& command, const std::string& statement)
{
    std::istringstream in(statement);
    KclParser parser(&in);
    EXPECT_EQ(parser.ParseStatement(), KclParser::kCommand) << statement;
    KclStatement s = parser.statement;
    Bound bound;
    try {
        KclPlayback::BindParameters(command.name, s.paramNames, s.valueKinds, s.valueTexts, command.descriptors,
                                    command.index);
    } catch (const KclPlayback::InvalidWord& error) {
        bound.refused = true;
        bound.error = error;
    } catch (const KclPlayback::MissingRequiredParameters&) {  // the word passed; the others are not given
    }
    return bound;
}

TEST(WordKeywords, EveryWordKeywordShowsItsWordsAndRefusesAMisspeltOneAtItsParameter)
{
    const std::string page = ReadText(KEL_REFERENCE_PAGE);
    const std::string stub = ReadText(KEL_PYKEL_STUB);
    ASSERT_FALSE(page.empty()) << KEL_REFERENCE_PAGE;
    ASSERT_FALSE(stub.empty()) << KEL_PYKEL_STUB;
    Tables tables;
    int keywords = 0, refusing = 0;
    std::set<std::string> seen;
    // The batch parser's commands are on the page, the module's in the stub.
    const auto check = [&](const KclCommandTable& table, bool onPage) {
        table.VisitInStorageOrder([&](const KTools::String& name, const std::unique_ptr<KclCommand>& command) {
            const std::string method = Block(stub, std::string("    def ") + name.CStr() + "(", "    def ");
            // A method no call from a script can run is not in the stub at all.
            if (!onPage && !KELMod::ScriptCanCall(command.get())) {
                EXPECT_TRUE(method.empty()) << name.CStr() << " is offered in the stub";
                return;
            }
            for (const KclParamDesc* desc : KclParamDoc::Keywords(*command)) {
                if (desc->words == nullptr) continue;
                SCOPED_TRACE(std::string(name.CStr()) + " " + desc->name.CStr());
                ++keywords;
                const std::vector<std::string> words = KclParamDoc::Words(*desc);
                ASSERT_FALSE(words.empty());
                const std::string row =
                    KelTest::KeywordRowOnPage(page, std::string("### ") + name.CStr(), desc->name.CStr());
                const std::string annotation = LineOf(method, std::string("        ") + desc->name.CStr() + ": ");
                if (onPage) {
                    EXPECT_FALSE(row.empty()) << "no row on the reference page";
                }
                if (!onPage) {
                    EXPECT_NE(annotation.find(IsList(*desc) ? "Sequence[Literal[" : ": Literal["), std::string::npos)
                        << annotation;
                }
                for (const std::string& word : words) {
                    if (onPage) {
                        EXPECT_NE(row.find("`" + word + "`"), std::string::npos) << word << " missing from " << row;
                    }
                    if (!onPage) {
                        EXPECT_NE(annotation.find("'" + word + "'"), std::string::npos) << word << " missing from "
                                                                                        << annotation;
                    }
                }
                // Each word of the table passes the binding; a misspelt one is refused at the
                // parameter with the table that lacks it, unless the table takes another value.
                for (const std::string& word : words)
                    EXPECT_FALSE(Bind(*command, Statement(name.CStr(), *desc, word)).refused) << word;
                const std::string wrong = Misspelt(*desc);
                const Bound bound = Bind(*command, Statement(name.CStr(), *desc, wrong));
                const bool refuses = desc->words->UnknownTakes() == nullptr;
                EXPECT_EQ(bound.refused, refuses) << wrong;
                if (bound.refused) {
                    ++refusing;
                    EXPECT_EQ(std::string(bound.error.parameter.CStr()), desc->name.CStr());
                    EXPECT_EQ(std::string(bound.error.word.CStr()), wrong);
                    EXPECT_EQ(bound.error.words, desc->words);
                    EXPECT_EQ(bound.error.index, 0);
                }
                seen.insert(desc->name.CStr());
            }
        });
    };
    check(tables.batch, true);
    check(tables.module, false);
    // The keywords the issue found without words are among them, each with its words.
    for (const char* keyword : {"crack_type", "notch_type", "void_type", "flaw_type", "growth_type", "extension_type",
                                "equiv_type", "kink_angle_strategy", "load_model", "load_sequence_alg",
                                "connection_modify", "contour_integral_types", "fcg_model_flags", "flags"})
        EXPECT_EQ(seen.count(keyword), 1u) << keyword;
    EXPECT_GT(keywords, 100);
    EXPECT_GT(refusing, 50);
}

// The words of a few tables against their commands' own rules, written out here.
TEST(WordKeywords, TheTablesHoldTheWordsOfTheirRules)
{
    Tables tables;
    const auto words = [&](const char* command, const char* keyword) {
        const KclCommand& c = **tables.batch.Lookup(KTools::String(command));
        for (const KclParamDesc* desc : KclParamDoc::Keywords(c))
            if (desc->name == keyword) return KclParamDoc::Words(*desc);
        ADD_FAILURE() << command << " has no " << keyword;
        return std::vector<std::string>();
    };
    using W = std::vector<std::string>;
    EXPECT_EQ(words("InsertParamFlaw", "flaw_type"), (W{"CRACK", "NOTCH", "VOID"}));
    EXPECT_EQ(words("InsertParamFlaw", "crack_type"), (W{"GENERIC", "ELLIPSE", "THRU", "CENTER", "LONG", "RING", "ELONG",
                                                        "CELLIPSE", "PCIRCLE", "USER", "UMESH", "NONE", "EMESH"}));
    // The old notch names stand for notches under notch_type and void_type alike.
    EXPECT_EQ(words("InsertParamFlaw", "notch_type"), (W{"ELLIPSE", "THRU", "CENTER", "LONG", "CELLIPSE", "NONE",
                                                        "TELLIPSE", "TTHRU", "TCENTER", "TLONG", "TCELLIPSE"}));
    EXPECT_EQ(words("InsertMultParamFlaw", "void_type"),
              (W{"ELLIPSOID", "UMESH", "NONE", "TELLIPSE", "TTHRU", "TCENTER", "TLONG", "TCELLIPSE"}));
    EXPECT_EQ(words("SetGrowthParams", "extension_type"), (W{"DIST", "CYCLES", "TIME", "PASSES", "USER", "MEDIAN_EXT"}));
    EXPECT_EQ(words("SetGrowthParams", "load_model"), (W{"QS_EXPONENTIAL", "CONST_GIVEN_R"}));
    EXPECT_EQ(words("SetGrowthParams", "fcg_model_flags"),
              (W{"PARIS", "BILINEAR_PARIS", "SIGMOIDAL", "SINH", "NASGROV3", "NASGROV4", "WALKER", "CLOSURE"}));
    EXPECT_EQ(words("RunAnalysis", "contour_integral_types"), (W{"J", "C", "K", "T", "M"}));
    // A result table takes its own option words and the session record's FINAL_SUB.
    const W sif = words("WriteSif", "flags");
    ASSERT_FALSE(sif.empty());
    EXPECT_EQ(sif.front(), "SPACE");
    EXPECT_EQ(sif.back(), "FINAL_SUB");
    EXPECT_NE(std::find(sif.begin(), sif.end(), "KI"), sif.end());
    const W resolved = words("WriteResolvedSif", "flags");
    EXPECT_NE(std::find(resolved.begin(), resolved.end(), "KRSS"), resolved.end());
    EXPECT_EQ(std::find(resolved.begin(), resolved.end(), "KI"), resolved.end());
    const W growth = words("WriteGrowthData", "flags");
    EXPECT_NE(std::find(growth.begin(), growth.end(), "KMAX"), growth.end());
    EXPECT_EQ(growth.back(), "FINAL_SUB");
}

// The batch road: the misspelt word is shown at its parameter (file, line, column and caret)
// with the words it takes, and the command never runs: its echo is not in the log.
TEST(WordKeywords, AMisspeltWordStopsTheRecordAtItsParameterBeforeTheCommandRuns)
{
    const KelTest::InTempDir here("kel_word_keywords");
    const struct {
        const char* statement;
        const char* keyword;
        const char* word;
        int column;
    } cases[] = {
        {"InsertParamFlaw(flaw_type=CRACK, crack_type=ELIPSE)", "crack_type", "ELIPSE", 34},
        {"InsertParamFlaw(flaw_type=CRAK, crack_type=ELLIPSE)", "flaw_type", "CRAK", 17},
        {"WriteSif(file_name='s.txt', flags=[KI,KJ])", "flags", "KJ", 29},
        {"InsertMultParamFlaw(flaw_type=[CRACK,VOID], void_type=[NONE,ELLIPSOD])", "void_type", "ELLIPSOD", 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        KCore::KELCore core;
        const KelTest::LoggedPlay played = KelTest::PlayLogged(core, std::string(c.statement) + "\n");
        EXPECT_EQ(played.status, 3);
        const std::string rule(77, '=');
        EXPECT_NE(played.errors.find(rule + "\nParameter Error: \n    " + c.keyword + ": " + c.word + "\n    " +
                                     c.keyword + " takes one of: "),
                  std::string::npos)
            << played.errors;
        EXPECT_NE(played.errors.find("record.kcl, line 1, column " + std::to_string(c.column) + "\n" + c.statement +
                                     "\n" + std::string(c.column - 1, ' ') + "^\n"),
                  std::string::npos)
            << played.errors;
        // Nothing of the command was run: not even its echo is in the log.
        EXPECT_EQ(played.log.find("executing a"), std::string::npos) << played.log;
    }
}

// Where the growth parameters' rules take another value for a word they lack, the statement
// runs and the log names the word, its keyword and what was taken.
TEST(WordKeywords, AWordTheGrowthRulesTakeTheDefaultForIsSaidInAWarning)
{
    const KelTest::InTempDir here("kel_word_keywords");
    KCore::KELCore core;
    KelTest::LogCapture capture;
    const KelTest::LoggedPlay played =
        KelTest::PlayLogged(core, "SetGrowthParams(load_model=CONST_GIVN_R, fcg_model_flags=[PARRIS])\n");
    EXPECT_EQ(played.status, 0) << played.errors;
    const std::string log = capture.Text();
    EXPECT_NE(log.find("load_model: CONST_GIVN_R is not one of its words (QS_EXPONENTIAL, CONST_GIVEN_R); no load "
                       "model is taken instead"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("fcg_model_flags: PARRIS is not one of its words (PARIS, "), std::string::npos) << log;
}

}  // namespace

// The session recorder writes what this language reads: its rule for a bare name against the
// lexer, and records it writes read back by the parser, values and kinds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/state/recorder.hpp"
#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "testsupport/kcl/binding_test_command.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KCore::Recorder;
using KTools::List;
using KTools::String;

// The tokens the lexer reads from `text` alone, with their texts.
std::vector<std::pair<int, std::string>> Tokens(const std::string& text)
{
    std::istringstream in(text);
    KclParser p(&in);
    std::vector<std::pair<int, std::string>> tokens;
    for (int n = 0; n < 50; ++n) {
        const int t = p.NextToken();
        if (t == KclParser::kEnd) break;
        tokens.emplace_back(t, p.token.CStr());
        if (t == KclParser::kError) break;
    }
    return tokens;
}

bool LexerReadsOneName(const std::string& text)
{
    const auto tokens = Tokens(text);
    return tokens.size() == 1 && tokens[0].first == KclParser::kName && tokens[0].second == text;
}

// The text a double-quoted token carries (the lexer keeps \" and \' escaped).
std::string Unquoted(const std::string& token)
{
    std::string text;
    for (std::size_t i = 1; i + 1 < token.size(); ++i) {
        if (token[i] == '\\' && i + 2 < token.size() && (token[i + 1] == '"' || token[i + 1] == '\'')) ++i;
        text += token[i];
    }
    return text;
}

TEST(RecorderAgainstLexer, APlainNameIsWhatTheLexerReadsAsOneName)
{
    const char* cases[] = {"NODE_SET", "EDI-J", "a.b", "/w/run:a|b", "_x", ":y", "Z9", "x|", "true", "True", "TRUE",
                           "false", "FALSE", "None", "none", "NONE", "1st", ".a", "-a", "|a", "a b", "a,b", "a=b",
                           "a(b", "a[", "a'", "a\"", "a#b", "a+b", "", "a\\b", "\xc3\xa9t\xc3\xa9", "a\tb", "truex"};
    for (const char* text : cases) EXPECT_EQ(Recorder::IsPlainName(text), LexerReadsOneName(text)) << text;
    std::mt19937 gen(96);
    const std::string chars = "aZ_09.-/:|+ ,=()[]'\"#\\\t\n";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (int k = static_cast<int>(gen() % 6); k >= 0; --k) text += chars[gen() % chars.size()];
        ASSERT_EQ(Recorder::IsPlainName(text.c_str()), LexerReadsOneName(text)) << text;
    }
}

TEST(RecorderAgainstLexer, AWordIsOneTokenThatGivesItBack)
{
    std::mt19937 gen(21102);
    const std::string chars = "aZ_09.-/:|+ ,=()[]'\"#\t\n\r";
    for (int n = 0; n < 20000; ++n) {
        std::string word;
        for (int k = static_cast<int>(gen() % 8); k > 0; --k) word += chars[gen() % chars.size()];
        Recorder::ValueType kind = Recorder::STRING;
        const std::string text = Recorder::WordText(word.c_str(), &kind).CStr();
        const auto tokens = Tokens(text);
        ASSERT_EQ(tokens.size(), 1u) << text;
        if (kind == Recorder::STRING && !word.empty()) {
            EXPECT_EQ(tokens[0].first, KclParser::kName) << text;
            EXPECT_EQ(tokens[0].second, word);
        } else {
            ASSERT_EQ(tokens[0].first, KclParser::kDoubleQuoted) << text;
            EXPECT_EQ(Unquoted(tokens[0].second), word) << text;
        }
    }
}

// Reads the statements of `text`; a syntax error fails the test.
std::vector<KclStatement> Parse(const std::string& text)
{
    std::istringstream in(text);
    KclParser p(&in);
    std::vector<KclStatement> statements;
    for (int n = 0; n < 100; ++n) {
        try {
            const int kind = p.ParseStatement();
            if (kind == KclParser::kEndOfInput) break;
            statements.push_back(p.statement);
        } catch (const KclError& e) {
            ADD_FAILURE() << e.message.CStr() << " at line " << e.line << " column " << e.column;
            break;
        }
    }
    return statements;
}

TEST(RecorderAgainstLexer, TheTypedRecordOfEveryKindParses)
{
    std::ifstream in(KEL_TESTDATA_DIR "/recorder/every_argument.kcl");
    std::stringstream text;
    text << in.rdbuf();
    const auto statements = Parse(text.str());
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(std::string(statements[0].name.CStr()), "CloseModel");
    EXPECT_EQ(statements[0].paramNames.Count(), 0);
    const KclStatement& s = statements[1];
    EXPECT_EQ(std::string(s.name.CStr()), "RecordEveryKind");
    const std::pair<const char*, int> expected[] = {
        {"text", kKclString},
        {"empty", kKclQuotedString},
        {"model_type", kKclSingleQuotedString},
        {"word", kKclQuotedString},
        {"quoted", kKclQuotedString},
        {"inside", kKclSingleQuotedString},
        {"outside", kKclSingleQuotedString},
        {"count", kKclNumber},
        {"tenth", kKclNumber},
        {"two_thirds", kKclNumber},
        {"tiny", kKclNumber},
        {"flag", kKclBool},
        {"point", kKclNumberList},
        {"ints", kKclNumberList},
        {"reals", kKclNumberList},
        {"empty_reals", kKclList},
        {"bools", kKclBoolList},
        {"empty_bools", kKclList},
        {"names", kKclStringList},
        {"empty_names", kKclList},
        {"words", kKclStringList},
        {"mixed_words", kKclQuotedStringList},
        {"texts", kKclQuotedStringList},
        {"files", kKclSingleQuotedStringList},
        {"groups", kKclStringListList},
        {"int_rows", kKclNumberListList},
        {"real_rows", kKclNumberListList},
        {"three_points", kKclNumberListList},
        {"four_points", kKclNumberListList},
        {"list69", kKclQuotedStringList},
        {"list70", kKclQuotedStringList},
        {"plain_table", kKclNumberListList},
        {"after_table", kKclBool},
        {"log_table", kKclNumberListList},
        {"log_table_scale", kKclStringList},
        {"radii", kKclNumberList},
        {"heights", kKclNumberList},
        {"stress", kKclNumberListList},
    };
    ASSERT_EQ(s.paramNames.Count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < s.paramNames.Count(); ++i) {
        EXPECT_EQ(std::string(s.paramNames[i].CStr()), expected[i].first);
        EXPECT_EQ(s.valueKinds[i], expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(std::strtod(s.valueTexts[9].CStr(), nullptr), 2.0 / 3.0);
    EXPECT_EQ(std::string(s.valueTexts[28].CStr()), "0,0,0:1,0,0:0,1,0:0,0,1");
}

// Random words, word lists and file names recorded in one command read back by the parser.
TEST(RecorderAgainstLexer, RecordedWordsReadBack)
{
    std::mt19937 gen(2026);
    const std::string chars = "aZ_09.-/:|+ ,=()[]'\"#\t\n";
    const auto word = [&](bool fileName) {
        std::string w;
        for (int k = static_cast<int>(gen() % 8); k > 0; --k) {
            const char c = chars[gen() % chars.size()];
            if (!fileName || c != '\n') w += c;  // the lexer drops a line end between quotes
        }
        return w;
    };
    KelTest::LogCapture log;
    for (int n = 0; n < 500; ++n) {
        Recorder r;
        auto* out = new std::ostringstream;
        r.commandStream = out;
        const std::string w = word(false), file = word(true);
        List<String> words;
        for (int k = static_cast<int>(gen() % 4); k > 0; --k) words.Append(word(false).c_str());
        r.BeginCommand("SetWords");
        r.AddWordArg("word", w.c_str());
        r.AddWordArg("words", words);
        r.AddFileArg("file_name", file.c_str());
        r.EndCommand();
        r.BeginCommand("CloseModel");
        r.EndCommand();
        const auto statements = Parse(out->str());
        ASSERT_EQ(statements.size(), 2u) << out->str();
        EXPECT_EQ(std::string(statements[1].name.CStr()), "CloseModel");
        const KclStatement& s = statements[0];
        ASSERT_EQ(s.valueTexts.Count(), 3) << out->str();
        const std::string back = s.valueTexts[0].CStr();
        EXPECT_EQ(s.valueKinds[0] == kKclString ? back : Unquoted(back), w) << out->str();
        // A name holding a single quote goes in double quotes, which carry it.
        if (file.find('\'') != std::string::npos) {
            EXPECT_EQ(s.valueKinds[2], kKclQuotedString) << out->str();
            EXPECT_EQ(Unquoted(s.valueTexts[2].CStr()), file) << out->str();
        } else {
            EXPECT_EQ(s.valueKinds[2], kKclSingleQuotedString) << out->str();
            EXPECT_EQ(std::string(s.valueTexts[2].CStr()), "'" + file + "'") << out->str();
        }
        // The parser joins list items by ","; items that hold one are compared through the count.
        if (words.Count() == 0) {
            EXPECT_EQ(s.valueKinds[1], kKclList);
        } else {
            EXPECT_TRUE(s.valueKinds[1] == kKclStringList || s.valueKinds[1] == kKclQuotedStringList) << out->str();
        }
    }
}

// ----- Recorded strings bound back as playback binds them -----

// How a name goes into the record, and the field of the test command it binds to.
enum class Recorded { kWord, kQuotedText, kFileName, kWordItem, kFileItem };

// The record of one TestCommand whose one argument is `name` recorded as `how`; `notes` gets
// what the recorder said does not read back.
std::string RecordOne(const std::string& name, Recorded how, int& notes)
{
    Recorder r;
    auto* out = new std::ostringstream;
    r.commandStream = out;
    r.BeginCommand("TestCommand");
    const String n(name.c_str());
    switch (how) {
    case Recorded::kWord: r.AddWordArg("text", n); break;
    case Recorded::kQuotedText: r.AddQuotedArg("text", n); break;
    case Recorded::kFileName: r.AddFileArg("path", n); break;
    case Recorded::kWordItem: r.AddWordArg("words", List<String>{n, "next"}); break;
    case Recorded::kFileItem: r.AddFileArg("files", List<String>{n, "next.inp"}); break;
    }
    notes = r.notes.Count();
    r.EndCommand();
    return out->str();
}

// The record played into a test command as far as the binding: the value bound, or false when
// the parser or the binding refused the record.
bool PlayOne(const std::string& record, Recorded how, std::vector<std::string>& bound)
{
    std::istringstream in(record);
    KclParser parser(&in);
    KelTest::KclTestCommand cmd;
    try {
        int kind = parser.ParseStatement();
        while (kind == KclParser::kComment) kind = parser.ParseStatement();
        if (kind != KclParser::kCommand) return false;
        KclStatement& s = parser.statement;
        KclPlayback::BindParameters(cmd.name, s.paramNames, s.valueKinds, s.valueTexts, cmd.descriptors, cmd.index);
        KclPlayback::ConvertValues(s.paramNames, s.valueTexts, cmd.descriptors, cmd.bindings);
    } catch (const KclError&) {
        return false;
    } catch (const KclPlayback::InvalidParameterType&) {
        return false;
    }
    bound.clear();
    const auto items = [&](const List<String>& list) {
        for (int i = 0; i < list.Count(); ++i) bound.emplace_back(list[i].CStr());
    };
    switch (how) {
    case Recorded::kWord:
    case Recorded::kQuotedText: bound.emplace_back(cmd.text.CStr()); break;
    case Recorded::kFileName: bound.emplace_back(cmd.path.CStr()); break;
    case Recorded::kWordItem: items(cmd.words); break;
    case Recorded::kFileItem: items(cmd.files); break;
    }
    return true;
}

// Every awkward name recorded every way either binds back to the same characters or is said
// not to read back, and then its record is refused where it would play: never a record that
// plays another value. The rule, worked out by hand from the language: a backslash reads back
// nowhere (double quotes have no escape for it, and between single quotes it is a folder
// separator, so that a record written on Windows plays here with its paths; a Linux name that
// holds one is therefore not recordable); a file name holding a single quote or a line end goes
// in double quotes, which a file-name parameter takes; a list of file names is split at every
// comma and takes single quotes only, so its items must hold no comma, single quote or line end.
TEST(RecorderAgainstLexer, AwkwardNamesBindBackOrTheRecordStops)
{
    const std::string names[] = {"plain.inp",
                                 "with space.inp",
                                 "it's.inp",
                                 "say \"hi\".inp",
                                 "both ' and \"",
                                 "back\\slash.inp",
                                 "C:\\dir\\run.inp",
                                 "a\\+b",
                                 "\\",
                                 "caf\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5.inp",
                                 "a,b.inp",
                                 ",",
                                 "[x](y)=z{}.inp",
                                 "tab\there",
                                 "line\nend",
                                 "cr\rend",
                                 "#hash",
                                 "",
                                 " lead and trail ",
                                 "'",
                                 "\"",
                                 "true",
                                 "None",
                                 "-5",
                                 "x\xff",
                                 "/abs/dir/file.inp"};
    const Recorded ways[] = {Recorded::kWord, Recorded::kQuotedText, Recorded::kFileName, Recorded::kWordItem,
                             Recorded::kFileItem};
    KelTest::LogCapture log;
    int refused = 0;
    for (const std::string& name : names) {
        const bool backslash = name.find('\\') != std::string::npos;
        const bool splitsList = name.find_first_of(",'\n\r") != std::string::npos;
        // A record is read as UTF-8 text: a byte no UTF-8 sequence holds stops it.
        const bool notText = name.find('\xff') != std::string::npos;
        for (const Recorded how : ways) {
            const bool carried = !backslash && !notText && !(how == Recorded::kFileItem && splitsList);
            int notes = 0;
            const std::string record = RecordOne(name, how, notes);
            std::vector<std::string> bound;
            const bool played = PlayOne(record, how, bound);
            SCOPED_TRACE(record);
            EXPECT_EQ(notes == 0, carried);
            if (!carried) {
                EXPECT_FALSE(played) << "a record said not to read back was played";
                EXPECT_NE(record.find("\n# Command TestCommand, argument "), std::string::npos);
                ++refused;
                continue;
            }
            ASSERT_TRUE(played);
            std::vector<std::string> expected{name};
            if (how == Recorded::kWordItem) expected.push_back("next");
            if (how == Recorded::kFileItem) expected.push_back("next.inp");
            EXPECT_EQ(bound, expected);
        }
    }
    // Each refusal was logged as an error at recording time.
    EXPECT_EQ(log.Count("cannot be recorded so that it plays back as given"), refused);
    EXPECT_GT(refused, 0);
}

}  // namespace

// Python's own parser as the oracle of the command language's shared subset: calls with keyword
// arguments and dotted assignments whose values are bare names, quoted strings, plain decimal
// numbers, True, False, None, lists and lists of lists read the same in both languages.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "kcl/language/kcl_parser.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// Builds random statements from small pieces: Statement calls Value, which calls Element and List,
// which call Ident, Text and Number. Their characters avoid commas, colons, quotes and stray
// backslashes, because Canon later splits value texts on ',' and ':' without looking inside
// quotes.
class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    // Gives 0 to n - 1; n must be positive, since a zero would divide by zero.
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    // The prefix must start with a letter or underscore, as the random tail may begin with a
    // digit. It also keeps a name from reading as True, False, None or a Python keyword.
    std::string Ident(const char* prefix)
    {
        static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
        std::string s = prefix;
        // The `- 1` leaves out the array's terminating zero, which would otherwise land in the
        // record.
        for (int i = 0, n = 1 + Pick(8); i < n; ++i) s += kChars[Pick(sizeof(kChars) - 1)];
        return s;
    }

    std::string Text(bool escapes)
    {
        static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
        std::string s;
        for (int i = 0, n = Pick(12); i < n; ++i) {
            const int r = Pick(20);
            // The record gets a backslash and a letter here, not a real line end or tab, which
            // Python would refuse inside a plain quoted string.
            if (escapes && r == 0) s += "\\n";
            else if (escapes && r == 1) s += "\\t";
            else s += kChars[Pick(sizeof(kChars) - 1)];
        }
        return s;
    }

    std::string Digits(bool leadingZeroAllowed)
    {
        std::string s;
        const int n = 1 + Pick(6);
        for (int i = 0; i < n; ++i) s += static_cast<char>('0' + Pick(10));
        // Python refuses an integer such as 042, so its first digit is redrawn from 1 to 9; a lone
        // 0 stays. Fraction digits may keep their leading zero.
        if (!leadingZeroAllowed && s.size() > 1 && s[0] == '0') s[0] = static_cast<char>('1' + Pick(9));
        return s;
    }

    std::string Number()
    {
        std::string s = Pick(4) == 0 ? "-" : "";
        switch (Pick(5)) {
        case 0: s += Digits(false); break;
        case 1: s += Digits(false) + "." + Digits(true); break;
        case 2: s += "." + Digits(true); break;
        case 3: s += Digits(false) + "."; break;
        // The exponent stays below 300, so even 999999e299, about 1e305, is a finite double and
        // 1e-299 does not underflow.
        default: s += Digits(false) + (Pick(2) ? "e" : "E") + (Pick(2) ? "-" : "") + std::to_string(Pick(300)); break;
        }
        return s;
    }

    // One element of a family: 0 names, 1 double-quoted, 2 single-quoted, 3 numbers, 4 bools.
    std::string Element(int family)
    {
        switch (family) {
        case 0: return Ident("v_");
        case 1: return "\"" + Text(true) + "\"";
        case 2: return "'" + Text(false) + "'";
        case 3: return Number();
        default: return Pick(2) ? "True" : "False";
        }
    }

    // Gives minCount to minCount + 3 elements, all of one family, because Canon reads a whole list
    // by a single family.
    std::string List(int family, int minCount)
    {
        std::string s = "[";
        for (int i = 0, n = minCount + Pick(4); i < n; ++i) s += (i ? ", " : "") + Element(family);
        return s + "]";
    }

    std::string Value(bool lists)
    {
        // Without lists the draw stops at 6, which leaves scalars and None. With them, 7 and 8
        // give a flat list and 9 a list of lists.
        const int r = Pick(lists ? 10 : 7);
        if (r < 5) return Element(r);
        if (r == 5) return "None";
        if (r == 6) return Element(3);
        if (r < 9) return List(Pick(5), 0);
        std::string s = "[";
        // Inner lists hold at least one element, because Canon tells an inner list's family from
        // its first character. Each inner list draws its own family.
        for (int i = 0, n = 1 + Pick(3); i < n; ++i) s += (i ? ", " : "") + List(Pick(5), 1);
        return s + "]";
    }

    std::string Statement()
    {
        if (Pick(4) == 0) {
            std::string target = Ident("Cmd_") + "." + Ident("p_");
            if (Pick(5) == 0) {
                const int family = Pick(5);
                std::string tuple = Pick(3) == 0 ? "()" : "(" + Element(family) + ", " + Element(family) + ")";
                return target + " = " + tuple + "\n";
            }
            return target + " = " + Value(false) + "\n";
        }
        std::string s = Ident("Cmd_") + "(";
        for (int i = 0, n = Pick(6); i < n; ++i) {
            if (i) s += Pick(3) == 0 ? ",\n    " : ", ";
            // Unique keyword names: Python refuses a repeated one.
            s += "k" + std::to_string(i) + Ident("_") + "=" + Value(true);
        }
        // A trailing comma is legal only after an argument; Python refuses `Cmd_a(,)`.
        if (Pick(6) == 0 && s.back() != '(') s += ",";
        return s + ")\n";
    }

private:
    std::mt19937 rng_;
};

// Keeps each value on one line of the compared text, where a raw line end would shift all later
// lines. Backslashes are doubled so that a real tab and a backslash followed by t stay distinct.
std::string Escaped(const std::string& text)
{
    std::string s;
    for (const char c : text) {
        if (c == '\n') s += "\\n";
        else if (c == '\t') s += "\\t";
        else if (c == '\r') s += "\\r";
        else if (c == '\\') s += "\\\\";
        else s += c;
    }
    return s;
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one.
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == sep) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// The oracle's form of one scalar of the given family: 0 names, 1 quoted strings, 2 numbers,
// 3 bools.
std::string Scalar(int family, const std::string& text)
{
    switch (family) {
    case 0: return "N:" + text;
    // The text must still carry its quotes, as the first and last characters are dropped unseen.
    case 1: return "S:" + Escaped(text.substr(1, text.size() - 2));
    case 2: {
        char buf[40];
        double value = std::strtod(text.c_str(), nullptr);
        // Python reads -0 as the integer 0, which has no sign.
        if (value == 0.0 && text.find_first_of(".eE") == std::string::npos) value = 0.0;
        // Seventeen significant digits tell any two doubles apart, so values are compared and not
        // spellings: 1e2 and 100. both give F:100.
        std::snprintf(buf, sizeof buf, "%.17g", value);
        return std::string("F:") + buf;
    }
    default: return text[0] == 'T' || text[0] == 't' ? "B:1" : "B:0";
    }
}

// Brings the parser's text and kind into the oracle's notation. A number list with the text `1,2`
// becomes L[F:1,F:2].
std::string Canon(const std::string& text, KclValueType kind)
{
    auto list = [&](int family, const std::string& body) {
        std::string s = "L[";
        const auto parts = Split(body, ',');
        for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + Scalar(family, parts[i]);
        return s + "]";
    };
    switch (kind) {
    case kKclString: return Scalar(0, text);
    case kKclQuotedString:
    case kKclSingleQuotedString: return Scalar(1, text);
    case kKclNumber: return Scalar(2, text);
    case kKclBool: return Scalar(3, text);
    case kKclNone: return "0:";
    // Written out directly, since splitting an empty body would yield one empty element.
    case kKclList: return "L[]";
    case kKclStringList: return list(0, text);
    case kKclQuotedStringList:
    case kKclSingleQuotedStringList: return list(1, text);
    case kKclNumberList: return list(2, text);
    case kKclBoolList: return list(3, text);
    default: break;
    }
    // A list of lists: each inner list's own family from its first element, as Python sees it.
    std::string s = "L[";
    // Colons part the inner lists and commas their elements: `1,2:"a"` becomes
    // L[L[F:1,F:2],L[S:a]].
    const auto inner = Split(text, ':');
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const std::string& first = inner[i];
        const int family = first[0] == '"' || first[0] == '\'' ? 1
                           : (first[0] == '-' || first[0] == '.' || (first[0] >= '0' && first[0] <= '9')) ? 2
                           : (first.rfind("True", 0) == 0 || first.rfind("False", 0) == 0) ? 3
                                                                                           : 0;
        s += (i ? "," : "") + list(family, first);
    }
    return s + "]";
}

TEST(KclPythonOracle, TenThousandStatementsReadAsPythonReadsThem)
{
    Generator gen(20261220);
    std::string text;
    for (int i = 0; i < 10000; ++i) text += gen.Statement();

    const fs::path dir = fs::temp_directory_path() / ("kel_kcl_oracle_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path source = dir / "record.py";
    // The temporary stream closes at the end of this statement, so the record is complete on disk
    // before python3 opens it.
    std::ofstream(source) << text;
    const fs::path log = dir / "python.txt";
    const int status = KelTest::RunProgram({"python3", KEL_KCL_ORACLE, source.string()}, "", log.string());
    std::ifstream logIn(log);
    std::stringstream expected;
    expected << logIn.rdbuf();
    // Removed before the assertion, which leaves the test on failure and would leave the folder
    // behind.
    fs::remove_all(dir);
    ASSERT_EQ(status, 0) << "python3 could not read the statements: " << expected.str().substr(0, 2000);

    std::istringstream in(text);
    KclParser parser(&in);
    std::string ours;
    for (;;) {
        const int kind = parser.ParseStatement();
        if (kind == KclParser::kEndOfInput) break;
        const KclStatement& s = parser.statement;
        ours += (kind == KclParser::kCommand ? "C " : "A ") + std::string(s.name.CStr()) + "\n";
        for (int i = 0; i < s.valueTexts.Count(); ++i) {
            // An assignment's value has no parameter name, so "=" takes its place.
            const std::string name = kind == KclParser::kCommand ? s.paramNames[i].CStr() : "=";
            ours += "K " + name + " " + Canon(s.valueTexts[i].CStr(), s.valueKinds[i]) + "\n";
        }
    }
    const std::vector<std::string> theirs = Split(expected.str(), '\n');
    const std::vector<std::string> mine = Split(ours, '\n');
    // Checked first, because the loop below indexes both lists by the length of one.
    ASSERT_EQ(mine.size(), theirs.size());
    for (std::size_t i = 0; i < mine.size(); ++i) ASSERT_EQ(mine[i], theirs[i]) << "line " << i + 1;
}

}  // namespace

// The core object keeps its state in the holders of its families: the header of KCore::KELCore
// declares no public data member, and only the core's own files reach the holders for writing
// (state_access.hpp). Both read from the source tree, so that a member made public again or a
// write from above the core fails here with its name and file.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with its comments and string literals blanked (line breaks kept).
std::string WithoutComments(const std::string& text)
{
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const std::size_t end = out.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n') out[i] = ' ';
            --i;
        } else if (out[i] == '"') {
            for (++i; i < out.size() && out[i] != '"'; ++i) {
                if (out[i] == '\\') out[i++] = ' ';
                out[i] = ' ';
            }
        }
    }
    return out;
}

std::string Trimmed(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\n") - first + 1);
}

bool StartsWith(const std::string& s, const char* word)
{
    const std::size_t n = std::char_traits<char>::length(word);
    return s.compare(0, n, word) == 0 && (s.size() == n || !(std::isalnum(static_cast<unsigned char>(s[n])) || s[n] == '_'));
}

// A member declaration (one statement of the class body, comments gone) that declares data: not
// a function, type, alias, friend, enumeration or compile-time constant.
bool DeclaresData(const std::string& statement)
{
    const std::string s = Trimmed(statement);
    if (s.empty()) return false;
    for (const char* word : {"using", "friend", "enum", "struct", "class", "typedef", "template", "virtual"})
        if (StartsWith(s, word)) return false;
    // "operator=" and its kin are functions, whatever "=" they hold.
    if (s.find("operator") != std::string::npos) return false;
    if (StartsWith(s, "static")) {
        const std::string rest = Trimmed(s.substr(6));
        if (StartsWith(rest, "constexpr") || StartsWith(rest, "const")) return false;
    }
    // A parenthesis before any "=" makes a function; one after it is the initializer of data.
    const std::size_t paren = s.find('(');
    const std::size_t assign = s.find('=');
    if (paren != std::string::npos && (assign == std::string::npos || paren < assign)) {
        // "std::function<bool(int)> run;" names a type with parentheses in its angle brackets.
        int angle = 0;
        for (std::size_t i = 0; i < paren; ++i) angle += s[i] == '<' ? 1 : s[i] == '>' ? -1 : 0;
        if (angle == 0) return false;
    }
    return true;
}

// Whether a "{" after `statement` opens a body (of a function or a type) rather than a brace
// initializer: a function's parameters have closed, or a type is being declared; an open
// parenthesis (a default argument) makes it an initializer.
bool OpensBody(const std::string& statement)
{
    const std::string s = Trimmed(statement);
    for (const char* word : {"struct", "class", "enum", "union"})
        if (StartsWith(s, word)) return true;
    int open = 0;
    for (const char c : s) open += c == '(' ? 1 : c == ')' ? -1 : 0;
    return open == 0 && s.find(')') != std::string::npos;
}

// The public data members of class `name` as declared in `header`: each statement at the top of
// the class body in a public section, the bodies of nested types and inline functions skipped.
std::vector<std::string> PublicDataMembers(const std::string& header, const std::string& name)
{
    const std::string text = WithoutComments(header);
    std::vector<std::string> found;
    const std::string opening = "class " + name;
    std::size_t at = text.find(opening);
    while (at != std::string::npos) {
        const std::size_t after = at + opening.size();
        const std::size_t brace = text.find_first_of("{;", after);
        const bool wholeName = after < text.size() && !std::isalnum(static_cast<unsigned char>(text[after])) &&
                               text[after] != '_';
        if (wholeName && brace != std::string::npos && text[brace] == '{') break;
        at = text.find(opening, after);
    }
    if (at == std::string::npos) return {"(no class " + name + ")"};
    std::size_t i = text.find('{', at) + 1;
    bool isPublic = false;
    std::string statement;
    int depth = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (depth == 0 && c == '}') break;
        if (c == '{' && depth == 0 && !OpensBody(statement)) {
            // A brace initializer of data ("= {1, 2}", "{0}") or of a default argument belongs to
            // its statement.
            int inner = 0;
            for (; i < text.size(); ++i) {
                inner += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
                if (inner == 0) break;
            }
            statement += "{}";
            continue;
        }
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            // A body ends a function or a type; a type's declaration runs on to its ";".
            if (--depth == 0 && !StartsWith(Trimmed(statement), "struct") && !StartsWith(Trimmed(statement), "class") &&
                !StartsWith(Trimmed(statement), "enum"))
                statement.clear();
            continue;
        }
        if (depth > 0) continue;
        statement += c;
        const std::string s = Trimmed(statement);
        for (const char* section : {"public:", "protected:", "private:"}) {
            if (s == section) {
                isPublic = s == "public:";
                statement.clear();
            }
        }
        if (c == ';') {
            if (isPublic && DeclaresData(statement)) found.push_back(Trimmed(statement));
            statement.clear();
        }
    }
    return found;
}

TEST(CoreStateScan, TheScanTellsDataFromEverythingElse)
{
    struct Case {
        const char* body;
        std::vector<std::string> data;
    };
    const Case cases[] = {
        {"public: int count = 0;", {"int count = 0;"}},
        {"public: std::unique_ptr<Model> model;", {"std::unique_ptr<Model> model;"}},
        {"public: std::function<bool(int code)> run;", {"std::function<bool(int code)> run;"}},
        {"public: Units units = Units(3);", {"Units units = Units(3);"}},
        {"public: static int counter;", {"static int counter;"}},
        {"private: int hidden = 0; public: int Count() const { return hidden; }", {}},
        {"public: virtual void Run(int a,\n int b);\n void Stop() {}", {}},
        {"public: static constexpr int kLimit = 3; static const char* const kNames[];", {}},
        {"public: enum Flags : int { kA = 1, kB = 2 }; using Alias = int;", {}},
        {"public: struct Inner { int a; double b; }; class Other;", {}},
        {"public: friend struct Access; // int commented = 0;\n", {}},
        {"protected: int kept; public: using Base::Kept;", {}},
        {"public: int values[2] = {1, 2}; double scale{1.0};", {"int values[2] = {};", "double scale{};"}},
        {"public: void Fill(const List<int>& ids = {}, int n = 0);", {}},
        {"public: Probe& operator=(const Probe&) = delete; bool operator==(const Probe&) const;", {}},
        {"public: virtual void Empty() {}\n int after = 1;", {"int after = 1;"}},
    };
    for (const Case& c : cases) {
        const std::string header = std::string("class Probe : private Base {\n") + c.body + "\n};\n";
        EXPECT_EQ(PublicDataMembers(header, "Probe"), c.data) << c.body;
    }
}

TEST(CoreStateScan, TheCoreObjectDeclaresNoPublicDataMember)
{
    const std::string header = ReadText(fs::path(KEL_SOURCE_DIR) / "core/app/kel_core.hpp");
    ASSERT_FALSE(header.empty()) << "core/app/kel_core.hpp does not read";
    const std::vector<std::string> members = PublicDataMembers(header, "KELCore");
    for (const std::string& member : members) ADD_FAILURE() << "public data member of KELCore: " << member;
    EXPECT_TRUE(members.empty());
}

TEST(CoreStateScan, OnlyTheCoresOwnFilesReachTheHoldersForWriting)
{
    const fs::path root(KEL_SOURCE_DIR);
    std::size_t scanned = 0;
    std::vector<std::string> outside;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string leaf = it->path().filename().string();
        if (it->is_directory() && (leaf.rfind("build", 0) == 0 || leaf[0] == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
        ++scanned;
        const std::string rel = fs::relative(it->path(), root).generic_string();
        if (rel.rfind("core/app/", 0) == 0) continue;
        if (ReadText(it->path()).find("#include \"core/app/state_access.hpp\"") != std::string::npos)
            outside.push_back(rel);
    }
    // The tree's sources were found at all: a wrong root must not pass as a clean tree.
    EXPECT_GT(scanned, 100u);
    for (const std::string& file : outside) ADD_FAILURE() << file << " includes core/app/state_access.hpp";
}

}  // namespace

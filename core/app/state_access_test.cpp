// The core object keeps its state in the holders of its families: the header of KCore::KELCore
// declares no public data member, only the core's own files reach the holders for writing
// (state_access.hpp), no product file outside the core has the core object's header in its
// include closure, no front operation is a forwarder, no file includes a front it does not call,
// and no accessor of a holder, the core or a front hands out a way to change what it holds (a
// non-const pointer, reference or owning pointer, at any depth of its type). The scans read the
// source tree, so that a member made public again, a write from above the core, an include that
// reaches the core object, an operation handed on by hand or a front included for nothing fails
// here with its name and file; the rest read return types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "testsupport/mutate.hpp"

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

// Calls visit(relative path, file name, path) for every C++ source of the tree below root, build
// folders and hidden ones left out; returns how many it visited.
template <class Visit>
std::size_t ForEachSource(const fs::path& root, Visit visit)
{
    std::size_t scanned = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string leaf = it->path().filename().string();
        if (it->is_directory() && (leaf.rfind("build", 0) == 0 || leaf[0] == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
        ++scanned;
        visit(fs::relative(it->path(), root).generic_string(), leaf, it->path());
    }
    return scanned;
}

// ----- The include closure and the forwarders -----

// The quoted includes of a source text, as written: each line that begins with #include "...".
std::vector<std::string> QuotedIncludes(const std::string& text)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
        if (line.find("include") != std::string::npos && std::regex_search(line, m, include))
            found.push_back(m[1].str());
    return found;
}

// The files of a source tree and what each includes of it, read once each. A quoted include is
// resolved as the compiler finds it: beside the including file first, then from the tree's root;
// one found in neither (a system header, a generated file) is no file of the tree.
class IncludeGraph {
public:
    explicit IncludeGraph(fs::path root) : root_(std::move(root)) {}

    // The tree's files that `file` (relative to the root) includes directly.
    const std::vector<std::string>& Includes(const std::string& file)
    {
        const auto known = direct_.find(file);
        if (known != direct_.end()) return known->second;
        std::vector<std::string> resolved;
        for (const std::string& name : QuotedIncludes(ReadText(root_ / file))) {
            const fs::path beside = (fs::path(file).parent_path() / name).lexically_normal();
            if (fs::is_regular_file(root_ / beside))
                resolved.push_back(beside.generic_string());
            else if (fs::is_regular_file(root_ / name))
                resolved.push_back(fs::path(name).lexically_normal().generic_string());
        }
        return direct_[file] = std::move(resolved);
    }

    // The chain of includes by which `file` reaches `target` (`file` first, `target` last), the
    // first one found breadth first; empty when the include closure of `file` does not hold it.
    std::vector<std::string> ChainTo(const std::string& file, const std::string& target)
    {
        std::map<std::string, std::string> reachedFrom = {{file, std::string()}};
        std::vector<std::string> queue = {file};
        for (std::size_t next = 0; next < queue.size(); ++next) {
            for (const std::string& included : Includes(queue[next])) {
                if (!reachedFrom.emplace(included, queue[next]).second) continue;
                if (included == target) {
                    std::vector<std::string> chain = {target};
                    for (std::string at = queue[next]; !at.empty(); at = reachedFrom[at]) chain.push_back(at);
                    return {chain.rbegin(), chain.rend()};
                }
                queue.push_back(included);
            }
        }
        return {};
    }

private:
    fs::path root_;
    std::map<std::string, std::vector<std::string>> direct_;
};

// A file whose include closure must not hold the core object's header: a product file outside
// the core. The core's own files may include it, and so may the tests, the test support (whose
// test double derives from the core object) and the benchmarks, which set up a core's state
// through the test support.
bool MustNotReachTheCore(const std::string& rel, const std::string& leaf)
{
    for (const char* folder : {"core/", "testsupport/", "bench/"})
        if (rel.rfind(folder, 0) == 0) return false;
    return leaf.find("_test.") == std::string::npos;
}

// The files of the tree below `root` that must not reach core/app/kel_core.hpp and do, each with
// the chain of includes that takes it there.
std::map<std::string, std::vector<std::string>> FilesReachingTheCore(const fs::path& root, std::size_t& scanned)
{
    IncludeGraph graph(root);
    std::map<std::string, std::vector<std::string>> found;
    scanned = ForEachSource(root, [&](const std::string& rel, const std::string& leaf, const fs::path&) {
        if (!MustNotReachTheCore(rel, leaf)) return;
        std::vector<std::string> chain = graph.ChainTo(rel, "core/app/kel_core.hpp");
        if (!chain.empty()) found[rel] = std::move(chain);
    });
    return found;
}

std::string Joined(const std::vector<std::string>& parts, const char* between)
{
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : between) + part;
    return out;
}

// The operations a front header declares: the names of its pure virtual member functions.
std::set<std::string> FrontOperations(const std::string& header)
{
    static const std::regex operation(
        R"(\bvirtual\b[^;{}]*?\b([A-Z]\w*)\s*\((?:[^()]|\([^()]*\))*\)[^;{}()]*=\s*0\s*;)");
    const std::string text = WithoutComments(header);
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), operation); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    return names;
}

// The definitions in `source` that only hand a front operation on: any definition of an operation
// by a front class (Class::Name with Class ending in "Front"), which is an interface and defines
// none, and a definition of the core object's (KELCore::Name) whose body is one call of an
// operation of the same name (of the core, a holder or anything else). Each as "Class::Name".
std::vector<std::string> Forwarders(const std::string& source, const std::set<std::string>& operations)
{
    static const std::regex head(R"(\b(\w+)::([A-Z]\w*)\s*\()");
    if (source.find("Front::") == std::string::npos && source.find("KELCore::") == std::string::npos) return {};
    const std::string text = WithoutComments(source);
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), head); it != std::sregex_iterator(); ++it) {
        const std::string owner = (*it)[1].str();
        const std::string name = (*it)[2].str();
        const bool front = owner.size() > 5 && owner.compare(owner.size() - 5, 5, "Front") == 0;
        if (!operations.count(name) || !(front || owner == "KELCore")) continue;
        // The parameters close, then qualifiers, then the body: a declaration or a call is none.
        std::size_t at = static_cast<std::size_t>(it->position() + it->length());
        for (int depth = 1; at < text.size() && depth > 0; ++at)
            depth += text[at] == '(' ? 1 : text[at] == ')' ? -1 : 0;
        const std::size_t open = text.find_first_of("{;,)=", at);
        if (open == std::string::npos || text[open] != '{') continue;
        const std::string between = Trimmed(text.substr(at, open - at));
        if (!between.empty() && !std::regex_match(between, std::regex(R"(((const|override|noexcept)\s*)+)")))
            continue;
        std::size_t close = open + 1;
        for (int depth = 1; close < text.size() && depth > 0; ++close)
            depth += text[close] == '{' ? 1 : text[close] == '}' ? -1 : 0;
        const std::string body = Trimmed(text.substr(open + 1, close - open - 2));
        const std::regex sameCall("^(return\\s+)?[^;{}]*\\b" + name + "\\s*\\([^;{}]*\\)\\s*;$");
        if (front || std::regex_match(body, sameCall)) found.push_back(owner + "::" + name);
    }
    return found;
}

// The headers of the family fronts (core/app/state), one per family of the core.
const char* const kFrontHeaders[] = {"model_front.hpp",     "insert_front.hpp",   "analysis_front.hpp",
                                     "fracture_front.hpp",  "tractions_front.hpp", "fretting_front.hpp",
                                     "growth_front.hpp",    "settings_front.hpp"};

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
    std::vector<std::string> outside;
    const std::size_t scanned =
        ForEachSource(fs::path(KEL_SOURCE_DIR), [&](const std::string& rel, const std::string&, const fs::path& path) {
            if (rel.rfind("core/app/", 0) == 0) return;
            if (ReadText(path).find("#include \"core/app/state_access.hpp\"") != std::string::npos)
                outside.push_back(rel);
        });
    // The tree's sources were found at all: a wrong root must not pass as a clean tree.
    EXPECT_GT(scanned, 100u);
    for (const std::string& file : outside) ADD_FAILURE() << file << " includes core/app/state_access.hpp";
}

// Whether a value of type T lets its holder change what it points to or refers to: a pointer or
// reference to non-const, an owning pointer to non-const, or a type made of such (a list of
// owning pointers, a dictionary of them).
template <class T>
struct HandsOutWrite : std::false_type {};
template <class T>
constexpr bool kHandsOutWrite = HandsOutWrite<std::remove_cv_t<T>>::value;
template <class T>
struct HandsOutWrite<T*> : std::bool_constant<!std::is_const_v<T> || kHandsOutWrite<T>> {};
template <class T>
struct HandsOutWrite<T&> : std::bool_constant<!std::is_const_v<T> || kHandsOutWrite<T>> {};
template <class T, class D>
struct HandsOutWrite<std::unique_ptr<T, D>> : std::bool_constant<!std::is_const_v<T> || kHandsOutWrite<T>> {};
template <class T>
struct HandsOutWrite<std::shared_ptr<T>> : std::bool_constant<!std::is_const_v<T> || kHandsOutWrite<T>> {};
template <template <class...> class C, class... A>
struct HandsOutWrite<C<A...>> : std::disjunction<HandsOutWrite<std::remove_cv_t<A>>...> {};

struct Probe {};
struct Owner {
    int count = 0;
};

TEST(StateAccess, TheWriteTraitTellsReadOnlyTypesFromWritableOnes)
{
    struct Case {
        const char* type;
        bool writes;
        bool found;
    };
    const Case cases[] = {
        {"int", false, kHandsOutWrite<int>},
        {"const Probe&", false, kHandsOutWrite<const Probe&>},
        {"Probe&", true, kHandsOutWrite<Probe&>},
        {"const Probe*", false, kHandsOutWrite<const Probe*>},
        {"Probe*", true, kHandsOutWrite<Probe*>},
        {"Probe* const", true, kHandsOutWrite<Probe* const>},
        {"const std::unique_ptr<Probe>&", true, kHandsOutWrite<const std::unique_ptr<Probe>&>},
        {"const std::unique_ptr<const Probe>&", false, kHandsOutWrite<const std::unique_ptr<const Probe>&>},
        {"const std::shared_ptr<Probe>&", true, kHandsOutWrite<const std::shared_ptr<Probe>&>},
        {"std::shared_ptr<const Probe>", false, kHandsOutWrite<std::shared_ptr<const Probe>>},
        {"const Dict<String, unique_ptr<Probe>>&", true,
         kHandsOutWrite<const KTools::Dict<KTools::String, std::unique_ptr<Probe>>&>},
        {"const List<String>&", false, kHandsOutWrite<const KTools::List<KTools::String>&>},
        {"const List<Probe*>*", true, kHandsOutWrite<const KTools::List<Probe*>*>},
        {"const std::optional<double>&", false, kHandsOutWrite<const std::optional<double>&>},
        {"const std::function<bool(int)>&", false, kHandsOutWrite<const std::function<bool(int)>&>},
        {"const Owner* const&", false, kHandsOutWrite<const Owner* const&>},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.writes) << c.type;
}

// Every accessor the core offers on its holders, with whether its return type hands out a write.
#define KEL_HOLDER_ACCESSOR(name, ...)                                                               \
    {                                                                                                  \
        #name, kHandsOutWrite<decltype(std::declval<const KCore::KELCore&>().name(__VA_ARGS__))>       \
    }
const std::pair<const char*, bool> kHolderAccessors[] = {
    KEL_HOLDER_ACCESSOR(OrigModelQueries),
    KEL_HOLDER_ACCESSOR(TransferModelQueries),
    KEL_HOLDER_ACCESSOR(OrigModelType),
    KEL_HOLDER_ACCESSOR(RetainedNodeList),
    KEL_HOLDER_ACCESSOR(SubmodelElementMap),
    KEL_HOLDER_ACCESSOR(SubmodelNodeMap),
    KEL_HOLDER_ACCESSOR(ExtraModelFiles),
    KEL_HOLDER_ACCESSOR(StoredFrontIds),
    KEL_HOLDER_ACCESSOR(NoCrackRegions),
    KEL_HOLDER_ACCESSOR(OutsideMesher),
    KEL_HOLDER_ACCESSOR(StepMap),
    KEL_HOLDER_ACCESSOR(ExternalMesh, KTools::String()),
    KEL_HOLDER_ACCESSOR(ExternalResult, KTools::String()),
    KEL_HOLDER_ACCESSOR(ExternalMeshCount),
    KEL_HOLDER_ACCESSOR(ExternalResultCount),
    KEL_HOLDER_ACCESSOR(StoredSifHistParams),
    KEL_HOLDER_ACCESSOR(StoredSifPath),
    KEL_HOLDER_ACCESSOR(FrontFitParams),
    KEL_HOLDER_ACCESSOR(StoredFitData),
    KEL_HOLDER_ACCESSOR(CurrentCrackStep),
    KEL_HOLDER_ACCESSOR(StoredGrowthPlan),
    KEL_HOLDER_ACCESSOR(GrowthStopReasons),
    KEL_HOLDER_ACCESSOR(DefaultStepSize),
    KEL_HOLDER_ACCESSOR(StoredLoadSchedule),
    KEL_HOLDER_ACCESSOR(ConfigVariableTable),
    KEL_HOLDER_ACCESSOR(StatusFileName),
    KEL_HOLDER_ACCESSOR(DatabaseVersion),
    KEL_HOLDER_ACCESSOR(SavedViews),
    KEL_HOLDER_ACCESSOR(LegacyRetainFlags),
};
#undef KEL_HOLDER_ACCESSOR

// The accessors still handing out their object for change, each with why; the table above must
// find exactly these writable, so that one made read-only is struck from here too. None is: the
// current model is changed through the one road named for it (ModelForChange, below).
const std::set<std::string> kStillWritable = {};

TEST(StateAccess, NoHolderAccessorHandsOutAWayToChangeTheState)
{
    for (const auto& [name, writes] : kHolderAccessors) {
        if (kStillWritable.count(name))
            EXPECT_TRUE(writes) << name << " is read-only now: strike it from kStillWritable";
        else
            EXPECT_FALSE(writes) << name << " hands out a non-const pointer or reference to the core's state";
    }
}

// Whether a core of type C offers the current model for change.
template <class C, class = void>
struct OffersModelForChange : std::false_type {};
template <class C>
struct OffersModelForChange<C, std::void_t<decltype(std::declval<C>().ModelForChange())>> : std::true_type {};

TEST(StateAccess, AReaderOfTheCurrentModelGetsAConstModel)
{
    // A caller holding a writable core reads through CurrentModel() too, and cannot change the
    // model through what it gets.
    EXPECT_TRUE((std::is_same_v<decltype(std::declval<KCore::KELCore&>().CurrentModel()), const KTools::FemModel*>));
    EXPECT_TRUE(
        (std::is_same_v<decltype(std::declval<const KCore::KELCore&>().CurrentModel()), const KTools::FemModel*>));
    // The change goes through the road named for it, which a const core does not offer.
    EXPECT_TRUE((std::is_same_v<decltype(std::declval<KCore::KELCore&>().ModelForChange()), KTools::FemModel*>));
    EXPECT_TRUE(OffersModelForChange<KCore::KELCore&>::value);
    EXPECT_FALSE(OffersModelForChange<const KCore::KELCore&>::value);
}

// The product files outside the core that take the current model for change, each with why;
// every other caller reads. A new caller of ModelForChange() must join here with its reason, so
// that a reader does not take the writable road by habit, and one that no longer needs it is
// struck.
const std::set<std::string> kModelChangers = {
    // The growth wizards compute the growth steps on the model (ComputeGrowth takes it
    // writable).
    "gui/commands/growth/grow_crack_command.cpp",
    "gui/commands/growth/grow_merge_commands.cpp",
    // The benchmark of the SIF computation runs the core's computation on the opened model,
    // which takes it writable.
    "bench/runs/sif_computation_bench.cpp",
};

TEST(StateAccess, OnlyTheNamedChangersTakeTheCurrentModelForChange)
{
    std::set<std::string> found;
    const std::size_t scanned =
        ForEachSource(fs::path(KEL_SOURCE_DIR), [&](const std::string& rel, const std::string& leaf, const fs::path& path) {
            // The core's own files and the tests (which build their models) are free to change it.
            if (rel.rfind("core/app/", 0) == 0 || leaf.find("_test") != std::string::npos) return;
            if (WithoutComments(ReadText(path)).find("ModelForChange()") != std::string::npos) found.insert(rel);
        });
    EXPECT_GT(scanned, 100u);
    for (const std::string& file : found)
        EXPECT_TRUE(kModelChangers.count(file)) << file << " takes the current model for change: read it through "
                                                << "CurrentModel(), or list the change it serves in kModelChangers";
    for (const std::string& file : kModelChangers)
        EXPECT_TRUE(found.count(file)) << file << " no longer takes the model for change: strike it from kModelChangers";
}

// The product files outside the core that take the growth history for change, each with why;
// every other caller reads it through GetCrackGrowth(). A new caller of CrackGrowthForChange()
// joins here with its reason, and one that no longer needs it is struck.
const std::set<std::string> kHistoryChangers = {
    // The main window's road to the history for change, which the growth wizards take.
    "gui/app/kelvane_object.hpp",
    "gui/app/kelvane_object.cpp",
    // The steps of the grow and grow-and-merge commands hand the history to their wizards, which
    // fill the next step's fronts in it.
    "gui/commands/growth/grow_command_steps.cpp",
};

TEST(StateAccess, OnlyTheNamedChangersTakeTheGrowthHistoryForChange)
{
    std::set<std::string> found;
    const std::size_t scanned =
        ForEachSource(fs::path(KEL_SOURCE_DIR), [&](const std::string& rel, const std::string& leaf, const fs::path& path) {
            if (rel.rfind("core/", 0) == 0 || leaf.find("_test") != std::string::npos) return;
            if (WithoutComments(ReadText(path)).find("CrackGrowthForChange()") != std::string::npos) found.insert(rel);
        });
    EXPECT_GT(scanned, 100u);
    for (const std::string& file : found)
        EXPECT_TRUE(kHistoryChangers.count(file)) << file << " takes the growth history for change: read it through "
                                                  << "GetCrackGrowth(), or list the change it serves in kHistoryChangers";
    for (const std::string& file : kHistoryChangers)
        EXPECT_TRUE(found.count(file)) << file
                                       << " no longer takes the history for change: strike it from kHistoryChangers";
}

TEST(StateAccess, EveryAccessorOfTheHoldersIsChecked)
{
    // The const member functions the holder headers declare: a new accessor must join the table
    // above, so that it is held to read-only too.
    std::set<std::string> checked;
    for (const auto& entry : kHolderAccessors) checked.insert(entry.first);
    const std::regex accessor(R"(^\s+[^/(]*[\w>*&]\s+([A-Z]\w*)\([^)]*\)\s*const\b)");
    std::size_t declared = 0;
    for (const char* header : {"model_state.hpp", "flaw_state.hpp", "analysis_state.hpp", "growth_state.hpp",
                               "settings_state.hpp"}) {
        std::istringstream text(WithoutComments(ReadText(fs::path(KEL_SOURCE_DIR) / "core/app/state" / header)));
        std::string line;
        std::smatch m;
        while (std::getline(text, line)) {
            if (!std::regex_search(line, m, accessor)) continue;
            ++declared;
            EXPECT_TRUE(checked.count(m[1].str())) << header << ": " << m[1].str() << " is not in the table";
        }
    }
    EXPECT_EQ(declared, checked.size()) << "the holder headers do not read as expected";
}

// Every getter of the core object itself, with whether its return type hands out a write. Each
// is called on a writable core, so that a get that still makes its record shows its writable
// reference.
#define KEL_CORE_GETTER(name, ...)                                                               \
    {                                                                                              \
        #name, kHandsOutWrite<decltype(std::declval<KCore::KELCore&>().name(__VA_ARGS__))>        \
    }
const std::pair<const char*, bool> kCoreGetters[] = {
    KEL_CORE_GETTER(DisplayUnits),
    KEL_CORE_GETTER(FemUnits),
    KEL_CORE_GETTER(MeshingParameters),
    KEL_CORE_GETTER(WorkingDirectory),
    KEL_CORE_GETTER(GetCrackGrowth),
    KEL_CORE_GETTER(GetGrowthParams),
    KEL_CORE_GETTER(GetGrowthVariables),
    KEL_CORE_GETTER(GetFitDataList),
    KEL_CORE_GETTER(GetSifCompParams),
    KEL_CORE_GETTER(GetTemplateParams),
    KEL_CORE_GETTER(GetLoadStepMap),
    KEL_CORE_GETTER(RebuildLoadStepMap),
    KEL_CORE_GETTER(BuildNumber),
    KEL_CORE_GETTER(BuildDate),
    KEL_CORE_GETTER(IsRecording),
    KEL_CORE_GETTER(SessionLogName),
    KEL_CORE_GETTER(ModelName),
    KEL_CORE_GETTER(ModelState),
    KEL_CORE_GETTER(StringAttributes),
    KEL_CORE_GETTER(ModelType),
    KEL_CORE_GETTER(CurrentStepNumber),
    KEL_CORE_GETTER(OrigModelName),
    KEL_CORE_GETTER(NextFreeLoadSet),
    KEL_CORE_GETTER(GetFrettingState),
    KEL_CORE_GETTER(GetRetainedNodeIds),
    KEL_CORE_GETTER(HasCrackFaceContact),
    KEL_CORE_GETTER(HasCrackFaceTraction),
    KEL_CORE_GETTER(HasElasticPlasticJData),
    KEL_CORE_GETTER(HasTemperatures),
    KEL_CORE_GETTER(GetGeomRecon),
    KEL_CORE_GETTER(LockOwner),
    // The reads the fronts declare, which the core object overrides.
    KEL_CORE_GETTER(CurrentModel),
    KEL_CORE_GETTER(CurrentResults),
    KEL_CORE_GETTER(ModelRecon),
    KEL_CORE_GETTER(OrigGeomRecon),
    KEL_CORE_GETTER(OrigModel),
    KEL_CORE_GETTER(GlobalFeModel),
    KEL_CORE_GETTER(StaticMeta),
    KEL_CORE_GETTER(CurrentFlaw),
    KEL_CORE_GETTER(StoredTemplates),
    KEL_CORE_GETTER(EdgeParams),
    KEL_CORE_GETTER(AbaqusContactParams),
    KEL_CORE_GETTER(AbaqusOptions),
    KEL_CORE_GETTER(AnsysContactParams),
    KEL_CORE_GETTER(AnsysInitialStrain),
    KEL_CORE_GETTER(AnsysOptions),
    KEL_CORE_GETTER(NastranContactParams),
    KEL_CORE_GETTER(NastranOptions),
    KEL_CORE_GETTER(OxboltOptions),
    KEL_CORE_GETTER(SierraOptions),
    KEL_CORE_GETTER(StoredSifParams),
    KEL_CORE_GETTER(FailedComputations),
    KEL_CORE_GETTER(CrackTractions),
    KEL_CORE_GETTER(FrettingState),
    KEL_CORE_GETTER(CrackHistory),
    KEL_CORE_GETTER(LastIntegration),
    KEL_CORE_GETTER(GrowthStatus),
    KEL_CORE_GETTER(StoredGrowthParams),
    KEL_CORE_GETTER(StoredGrowthVariables),
    KEL_CORE_GETTER(StoredHistorySummary),
    KEL_CORE_GETTER(CommandRecorder),
};
#undef KEL_CORE_GETTER

// The core's getters still handing out their record for change (and making it on first use),
// each with why; the table above must find exactly these writable.
const std::set<std::string> kCoreStillWritable = {};

TEST(StateAccess, NoGetterOfTheCoreHandsOutAWayToChangeTheState)
{
    for (const auto& [name, writes] : kCoreGetters) {
        if (kCoreStillWritable.count(name))
            EXPECT_TRUE(writes) << name << " is read-only now: strike it from kCoreStillWritable";
        else
            EXPECT_FALSE(writes) << name << " hands out a non-const pointer or reference to the core's state";
    }
}

TEST(StateAccess, EveryGetterOfTheCoreIsChecked)
{
    // The member functions without parameters the core's header declares that answer a value
    // and read (const) or are named as gets, the operations aside: a new getter must join the table above.
    std::set<std::string> checked;
    for (const auto& entry : kCoreGetters) checked.insert(entry.first);
    const std::regex getter(
        R"(^\s+(?!\s|virtual\b|static\b|friend\b|using\b|void\b)[^/(=;{}]*[\w>*&]\s+([A-Z]\w*)\(\)\s*(const\b)?)");
    std::istringstream text(WithoutComments(ReadText(fs::path(KEL_SOURCE_DIR) / "core/app/kel_core.hpp")));
    std::string line;
    std::smatch m;
    std::size_t found = 0;
    while (std::getline(text, line)) {
        if (!std::regex_search(line, m, getter)) continue;
        if (!m[2].matched && m[1].str().rfind("Get", 0) != 0) continue;
        ++found;
        EXPECT_TRUE(checked.count(m[1].str())) << "kel_core.hpp: " << m[1].str() << " is not in the table";
    }
    // The table's one entry the scan cannot tell from an operation: it rebuilds, then reads.
    EXPECT_EQ(found + 1, checked.size()) << "kel_core.hpp does not read as expected";
}

// The scan follows includes through other headers, beside the including file and from the root,
// through cycles, and lets the core, the tests, the test support and the benchmarks reach the
// core object's header.
TEST(CoreStateScan, TheIncludeScanFollowsIncludesThroughOtherHeaders)
{
    const fs::path root = KelTest::TempDir("state_access_closure");
    const auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("core/app/kel_core.hpp", "#pragma once\n#include \"core/app/state/model_front.hpp\"\n");
    write("core/app/state/model_front.hpp", "#pragma once\n#include <memory>\n");
    write("core/app/insert/flaw_insertion.hpp", "#pragma once\n#include \"core/app/kel_core.hpp\"\n");
    write("kcl/language/command.hpp", "#pragma once\n#include \"core/app/insert/flaw_insertion.hpp\"\n");
    write("kcl/run.cpp", "#include \"language/command.hpp\"\n");
    write("kcl/direct.cpp", "  #  include \"core/app/kel_core.hpp\"\n");
    write("gui/view.cpp", "#include \"core/app/state/model_front.hpp\"\n#include \"gui/cycle_a.hpp\"\n");
    write("gui/cycle_a.hpp", "#include \"cycle_b.hpp\"\n");
    write("gui/cycle_b.hpp", "#include \"cycle_a.hpp\"\n#include \"no/such/header.hpp\"\n");
    write("gui/commented.cpp", "// #include \"core/app/kel_core.hpp\"\nconst char* text = \"#include\";\n");
    write("gui/view_test.cpp", "#include \"kcl/language/command.hpp\"\n");
    write("testsupport/fake_core.hpp", "#include \"core/app/kel_core.hpp\"\n");
    write("bench/core_bench.cpp", "#include \"testsupport/fake_core.hpp\"\n");

    std::size_t scanned = 0;
    const std::map<std::string, std::vector<std::string>> found = FilesReachingTheCore(root, scanned);
    EXPECT_EQ(scanned, 13u);
    const std::map<std::string, std::vector<std::string>> expected = {
        {"kcl/direct.cpp", {"kcl/direct.cpp", "core/app/kel_core.hpp"}},
        {"kcl/language/command.hpp",
         {"kcl/language/command.hpp", "core/app/insert/flaw_insertion.hpp", "core/app/kel_core.hpp"}},
        {"kcl/run.cpp",
         {"kcl/run.cpp", "kcl/language/command.hpp", "core/app/insert/flaw_insertion.hpp", "core/app/kel_core.hpp"}},
    };
    EXPECT_EQ(found, expected);
}

// No product file outside the core has the core object's header in its include closure: a caller
// includes the family fronts it uses (core/app/state/*_front.hpp), the state words
// (core_flags.hpp) and, to make a core of its own, the owning handle (core_owner.hpp), none of
// which reaches it.
TEST(CoreStateScan, NoProductFileOutsideTheCoreReachesTheCoreObject)
{
    std::size_t scanned = 0;
    const std::map<std::string, std::vector<std::string>> found =
        FilesReachingTheCore(fs::path(KEL_SOURCE_DIR), scanned);
    EXPECT_GT(scanned, 100u);
    for (const auto& [file, chain] : found)
        ADD_FAILURE() << file << " reaches core/app/kel_core.hpp: " << Joined(chain, " -> ")
                      << "; include the family fronts it calls instead";
    EXPECT_TRUE(found.empty());
}

TEST(CoreStateScan, TheForwarderScanTellsForwardersFromImplementations)
{
    const std::set<std::string> operations = FrontOperations(
        "class ModelFront {\npublic:\n    /// Closes it.\n    virtual void CloseModel() = 0;\n"
        "    virtual const KTools::String& ModelName() const = 0;\n"
        "    virtual void OpenMeshModel(int type, const KTools::List<int>& ids = KTools::List<int>()) = 0;\n"
        "    void NotAnOperation();\n    virtual void Hook() {}\n};\n");
    EXPECT_EQ(operations, (std::set<std::string>{"CloseModel", "ModelName", "OpenMeshModel"}));
    struct Case {
        const char* source;
        std::vector<std::string> forwarders;
    };
    const Case cases[] = {
        {"void ModelFront::CloseModel()\n{\n    Core(*this).CloseModel();\n}\n", {"ModelFront::CloseModel"}},
        {"const KTools::String& ModelFront::ModelName() const { return Core(*this).ModelName(); }",
         {"ModelFront::ModelName"}},
        {"void InsertFront::CloseModel() { ResetEverything(); }", {"InsertFront::CloseModel"}},
        {"const KTools::String& KELCore::ModelName() const\n{\n    return ModelResultsState::ModelName();\n}",
         {"KELCore::ModelName"}},
        {"void KELCore::OpenMeshModel(int type, const KTools::List<int>& ids)\n{\n    core_->OpenMeshModel(type,\n"
         "        ids);\n}\n",
         {"KELCore::OpenMeshModel"}},
        {"void KELCore::CloseModel()\n{\n    if (recordingOn) Record(\"CloseModel\");\n    ResetState();\n}\n", {}},
        {"const KTools::String& KELCore::ModelName() const { return modelName; }", {}},
        {"void KELCore::CloseModel() { ResetState(); }\nvoid KELCore::Helper() { CloseModel(); }", {}},
        {"void Command::CloseModel() { core.CloseModel(); }", {}},
        {"void KELCore::Run() { KELCore::CloseModel(); OpenMeshModel(2, {}); }", {}},
        {"// void ModelFront::CloseModel() { Core(*this).CloseModel(); }\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Forwarders(c.source, operations), c.forwarders) << c.source;
}

// Each operation is declared once, in its front, and implemented by the core object: no front
// defines an operation and no definition of the core's only hands it on to one of the same name.
TEST(CoreStateScan, NoFrontOperationIsAForwarder)
{
    std::set<std::string> operations;
    for (const char* header : kFrontHeaders) {
        const std::string text = ReadText(fs::path(KEL_SOURCE_DIR) / "core/app/state" / header);
        ASSERT_FALSE(text.empty()) << header << " does not read";
        const std::set<std::string> declared = FrontOperations(text);
        EXPECT_FALSE(declared.empty()) << header << " declares no operation";
        operations.insert(declared.begin(), declared.end());
    }
    EXPECT_GT(operations.size(), 150u);
    std::vector<std::string> found;
    const std::size_t scanned =
        ForEachSource(fs::path(KEL_SOURCE_DIR), [&](const std::string& rel, const std::string& leaf, const fs::path& path) {
            if (leaf.find("_test.") != std::string::npos) return;
            for (const std::string& forwarder : Forwarders(ReadText(path), operations))
                found.push_back(rel + ": " + forwarder);
        });
    EXPECT_GT(scanned, 100u);
    for (const std::string& forwarder : found) ADD_FAILURE() << forwarder << " only hands the operation on";
    EXPECT_TRUE(found.empty());
}

// ----- The fronts a file includes -----

// The names a front header gives its callers: the front class, the function that hands it out
// (the class name with "Of") and the aliases it declares at namespace scope (a line of its own
// that begins "using NAME =").
std::set<std::string> FrontNames(const std::string& header)
{
    static const std::regex front(R"(\bclass\s+(\w+Front)\s*\{)");
    static const std::regex alias(R"((?:^|\n)using\s+(\w+)\s*=)");
    const std::string text = WithoutComments(header);
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), front); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1].str());
        names.insert((*it)[1].str() + "Of");
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), alias); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    return names;
}

// The front headers (core/app/state/NAME, keys of `fronts` with the names each gives) that
// `source` includes and never uses a name of, comments and texts left out. A caller reaches a
// front's operations only through its name (NAMEFrontOf(core), a NAMEFront reference), so such
// an include is one of a front whose operations the file no longer calls.
std::vector<std::string> UncalledFronts(const std::string& source,
                                        const std::map<std::string, std::set<std::string>>& fronts)
{
    const std::string text = WithoutComments(source);
    std::vector<std::string> found;
    for (const std::string& included : QuotedIncludes(source)) {
        const std::string prefix = "core/app/state/";
        if (included.rfind(prefix, 0) != 0) continue;
        const auto front = fronts.find(included.substr(prefix.size()));
        if (front == fronts.end()) continue;
        const bool named = std::any_of(front->second.begin(), front->second.end(), [&](const std::string& name) {
            return std::regex_search(text, std::regex("\\b" + name + "\\b"));
        });
        if (!named) found.push_back(front->first);
    }
    return found;
}

// The names of every front header of the tree below `root`, by header.
std::map<std::string, std::set<std::string>> FrontNamesOf(const fs::path& root)
{
    std::map<std::string, std::set<std::string>> fronts;
    for (const char* header : kFrontHeaders) fronts[header] = FrontNames(ReadText(root / "core/app/state" / header));
    return fronts;
}

TEST(CoreStateScan, TheIncludedFrontScanTellsCalledFrontsFromUncalledOnes)
{
    const std::map<std::string, std::set<std::string>> fronts = {
        {"model_front.hpp", FrontNames("class ModelFront {\npublic:\n    virtual void CloseModel() = 0;\n};\n")},
        {"growth_front.hpp",
         FrontNames("namespace KCore {\nusing IntegrationResults = GrowthState::IntegrationResults;\n"
                    "class GrowthFront {\n    using Hidden = int;\n};\n}\n")},
    };
    EXPECT_EQ(fronts.at("model_front.hpp"), (std::set<std::string>{"ModelFront", "ModelFrontOf"}));
    EXPECT_EQ(fronts.at("growth_front.hpp"),
              (std::set<std::string>{"GrowthFront", "GrowthFrontOf", "IntegrationResults"}));
    struct Case {
        const char* source;
        std::vector<std::string> uncalled;
    };
    const Case cases[] = {
        {"#include \"core/app/state/model_front.hpp\"\nvoid F(KCore::KELCore& c) { KCore::ModelFrontOf(c).CloseModel(); }",
         {}},
        {"#include \"core/app/state/model_front.hpp\"\nvoid F(KCore::ModelFront& model) { model.CloseModel(); }", {}},
        {"#include \"core/app/state/growth_front.hpp\"\nPyObject* New(const KCore::IntegrationResults& r);", {}},
        // The operation is called on something else, the front only named in a comment or a text.
        {"#include \"core/app/state/model_front.hpp\"\n// ModelFrontOf(core) once\nvoid F(Doc& d) { d.CloseModel(); }\n"
         "const char* kWhy = \"ModelFront\";",
         {"model_front.hpp"}},
        {"#include \"core/app/state/model_front.hpp\"\n#include \"core/app/state/growth_front.hpp\"\n"
         "void F(KCore::KELCore& c) { KCore::GrowthFrontOf(c).Hidden(); }",
         {"model_front.hpp"}},
        // A longer name that begins with the front's is not the front's.
        {"#include \"core/app/state/model_front.hpp\"\nModelFrontPanel panel;", {"model_front.hpp"}},
        {"#include \"core/app/state/core_flags.hpp\"\nint f = KCore::kStateSifParams;", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(UncalledFronts(c.source, fronts), c.uncalled) << c.source;
}

// A file includes a front only to call it: an include left behind when the operation it called
// moved to another front would let the file reach the front it no longer needs, and hide which
// front a reader should look in.
TEST(CoreStateScan, NoFileIncludesAFrontItDoesNotCall)
{
    const fs::path root(KEL_SOURCE_DIR);
    const std::map<std::string, std::set<std::string>> fronts = FrontNamesOf(root);
    for (const auto& [header, names] : fronts) EXPECT_GE(names.size(), 2u) << header << " does not read as a front";
    std::vector<std::string> found;
    const std::size_t scanned = ForEachSource(root, [&](const std::string& rel, const std::string&, const fs::path& path) {
        for (const std::string& front : UncalledFronts(ReadText(path), fronts)) found.push_back(rel + ": " + front);
    });
    EXPECT_GT(scanned, 100u);
    for (const std::string& include : found)
        ADD_FAILURE() << include << " is included but no name of that front is used; drop the include";
    EXPECT_TRUE(found.empty());
}

TEST(StateAccess, AConstCoreGivesConstFronts)
{
    using KCore::KELCore;
    EXPECT_TRUE((std::is_same_v<decltype(KCore::FractureFrontOf(std::declval<const KELCore&>())),
                                const KCore::FractureFront&>));
    EXPECT_TRUE((std::is_same_v<decltype(KCore::TractionsFrontOf(std::declval<const KELCore&>())),
                                const KCore::TractionsFront&>));
    EXPECT_TRUE((std::is_same_v<decltype(KCore::FrettingFrontOf(std::declval<const KELCore&>())),
                                const KCore::FrettingFront&>));
    EXPECT_TRUE((std::is_same_v<decltype(KCore::ModelFrontOf(std::declval<const KELCore&>())), const KCore::ModelFront&>));
    EXPECT_TRUE(
        (std::is_same_v<decltype(KCore::InsertFrontOf(std::declval<const KELCore&>())), const KCore::InsertFront&>));
    EXPECT_TRUE((std::is_same_v<decltype(KCore::AnalysisFrontOf(std::declval<const KELCore&>())),
                                const KCore::AnalysisFront&>));
    EXPECT_TRUE(
        (std::is_same_v<decltype(KCore::GrowthFrontOf(std::declval<const KELCore&>())), const KCore::GrowthFront&>));
    EXPECT_TRUE((std::is_same_v<decltype(KCore::SettingsFrontOf(std::declval<const KELCore&>())),
                                const KCore::SettingsFront&>));
    // The change of the model goes through its named road, which a const front does not offer.
    EXPECT_TRUE(OffersModelForChange<KCore::ModelFront&>::value);
    EXPECT_FALSE(OffersModelForChange<const KCore::ModelFront&>::value);
}

// Whether a core or front of type C offers the operation `name` that makes a record the reads
// then hand out.
#define KEL_OFFERS(name)                                                                             \
    template <class C, class = void>                                                                   \
    struct Offers##name : std::false_type {};                                                          \
    template <class C>                                                                                 \
    struct Offers##name<C, std::void_t<decltype(std::declval<C>().name())>> : std::true_type {};
KEL_OFFERS(KeepDefaultTemplates)
KEL_OFFERS(KeepGrowthParams)
KEL_OFFERS(KeepLoadStepMap)
KEL_OFFERS(KeepGeomRecon)
KEL_OFFERS(KeepCrackGrowth)
KEL_OFFERS(CrackGrowthForChange)
#undef KEL_OFFERS

TEST(StateAccess, TheOperationsThatMakeARecordAreNotOfferedByAConstCoreOrFront)
{
    using KCore::KELCore;
    struct Case {
        const char* operation;
        bool core;
        bool constCore;
        bool front;
        bool constFront;
    };
    const Case cases[] = {
        {"KeepDefaultTemplates", OffersKeepDefaultTemplates<KELCore&>::value,
         OffersKeepDefaultTemplates<const KELCore&>::value, OffersKeepDefaultTemplates<KCore::InsertFront&>::value,
         OffersKeepDefaultTemplates<const KCore::InsertFront&>::value},
        {"KeepGrowthParams", OffersKeepGrowthParams<KELCore&>::value, OffersKeepGrowthParams<const KELCore&>::value,
         OffersKeepGrowthParams<KCore::GrowthFront&>::value, OffersKeepGrowthParams<const KCore::GrowthFront&>::value},
        {"KeepLoadStepMap", OffersKeepLoadStepMap<KELCore&>::value, OffersKeepLoadStepMap<const KELCore&>::value,
         OffersKeepLoadStepMap<KCore::AnalysisFront&>::value, OffersKeepLoadStepMap<const KCore::AnalysisFront&>::value},
        {"KeepGeomRecon", OffersKeepGeomRecon<KELCore&>::value, OffersKeepGeomRecon<const KELCore&>::value,
         OffersKeepGeomRecon<KCore::InsertFront&>::value, OffersKeepGeomRecon<const KCore::InsertFront&>::value},
        {"KeepCrackGrowth", OffersKeepCrackGrowth<KELCore&>::value, OffersKeepCrackGrowth<const KELCore&>::value,
         OffersKeepCrackGrowth<KCore::GrowthFront&>::value, OffersKeepCrackGrowth<const KCore::GrowthFront&>::value},
        {"CrackGrowthForChange", OffersCrackGrowthForChange<KELCore&>::value,
         OffersCrackGrowthForChange<const KELCore&>::value, OffersCrackGrowthForChange<KCore::GrowthFront&>::value,
         OffersCrackGrowthForChange<const KCore::GrowthFront&>::value},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.core && c.front) << c.operation << " is not offered for change";
        EXPECT_FALSE(c.constCore || c.constFront) << c.operation << " is offered by a const core or front";
    }
}

TEST(StateAccess, AFrontIsTheCoreItself)
{
    // A front hands every call to the core object it is: what the core holds, the front reads.
    KCore::KELCore core;
    const KCore::KELCore& readOnly = core;
    EXPECT_EQ(static_cast<const void*>(&KCore::GrowthFrontOf(core)), static_cast<const void*>(&KCore::GrowthFrontOf(readOnly)));
    const Units mm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    ASSERT_NE(core.FemUnits(), mm);
    KCore::SettingsFrontOf(core).SetFemUnits(static_cast<int>(mm.code));
    EXPECT_EQ(core.FemUnits(), mm);
    EXPECT_EQ(KCore::SettingsFrontOf(readOnly).FemUnits(), mm);
    EXPECT_EQ(KCore::ModelFrontOf(readOnly).ModelState(), core.ModelState());
    EXPECT_EQ(KCore::ModelFrontOf(readOnly).CurrentModel(), core.CurrentModel());
}

// Every read (const member) of a family front, with whether its return type hands out a write.
#define KEL_FRONT_READ(front, name, ...)                                                            \
    {                                                                                                  \
        #name, kHandsOutWrite<decltype(std::declval<const KCore::front&>().name(__VA_ARGS__))>         \
    }
const std::pair<const char*, bool> kFrontReads[] = {
    KEL_FRONT_READ(ModelFront, CurrentModel),
    KEL_FRONT_READ(ModelFront, CurrentResults),
    KEL_FRONT_READ(ModelFront, ModelName),
    KEL_FRONT_READ(ModelFront, ModelRecon),
    KEL_FRONT_READ(ModelFront, ModelState),
    KEL_FRONT_READ(ModelFront, ModelType),
    KEL_FRONT_READ(ModelFront, OrigGeomRecon),
    KEL_FRONT_READ(ModelFront, OrigModel),
    KEL_FRONT_READ(ModelFront, GlobalFeModel),
    KEL_FRONT_READ(ModelFront, OrigModelName),
    KEL_FRONT_READ(ModelFront, HasTemperatures),
    KEL_FRONT_READ(ModelFront, StaticMeta),
    KEL_FRONT_READ(InsertFront, GetRetainedNodeIds),
    KEL_FRONT_READ(InsertFront, BuildSurfaceSearchTree, std::declval<const GeomRecon&>()),
    KEL_FRONT_READ(ModelFront, CurrentStepNumber),
    KEL_FRONT_READ(InsertFront, GetGeomRecon),
    KEL_FRONT_READ(InsertFront, CurrentFlaw),
    KEL_FRONT_READ(InsertFront, MeshingParameters),
    KEL_FRONT_READ(InsertFront, StoredTemplates),
    KEL_FRONT_READ(InsertFront, EdgeParams),
    KEL_FRONT_READ(InsertFront, GetTemplateParams),
    KEL_FRONT_READ(TractionsFront, CrackTractions),
    KEL_FRONT_READ(FractureFront, GetSifCompParams),
    KEL_FRONT_READ(FractureFront, StoredSifParams),
    KEL_FRONT_READ(GrowthFront, HasElasticPlasticJData),
    KEL_FRONT_READ(GrowthFront, HasCrackFaceContact),
    KEL_FRONT_READ(GrowthFront, HasCrackFaceTraction),
    KEL_FRONT_READ(AnalysisFront, AbaqusContactParams),
    KEL_FRONT_READ(AnalysisFront, AbaqusOptions),
    KEL_FRONT_READ(AnalysisFront, AnsysContactParams),
    KEL_FRONT_READ(AnalysisFront, AnsysInitialStrain),
    KEL_FRONT_READ(AnalysisFront, AnsysOptions),
    KEL_FRONT_READ(AnalysisFront, NastranContactParams),
    KEL_FRONT_READ(AnalysisFront, NastranOptions),
    KEL_FRONT_READ(AnalysisFront, OxboltOptions),
    KEL_FRONT_READ(AnalysisFront, SierraOptions),
    KEL_FRONT_READ(FrettingFront, FrettingState),
    KEL_FRONT_READ(FrettingFront, GetFrettingState),
    KEL_FRONT_READ(AnalysisFront, GetLoadStepMap),
    KEL_FRONT_READ(GrowthFront, CrackHistory),
    KEL_FRONT_READ(GrowthFront, GetCrackGrowth),
    KEL_FRONT_READ(FractureFront, FailedComputations),
    KEL_FRONT_READ(GrowthFront, LastIntegration),
    KEL_FRONT_READ(GrowthFront, GrowthStatus),
    KEL_FRONT_READ(GrowthFront, GetFitDataList),
    KEL_FRONT_READ(GrowthFront, GetGrowthVariables),
    KEL_FRONT_READ(GrowthFront, GetGrowthParams),
    KEL_FRONT_READ(GrowthFront, StoredGrowthParams),
    KEL_FRONT_READ(GrowthFront, StoredGrowthVariables),
    KEL_FRONT_READ(GrowthFront, StoredHistorySummary),
    KEL_FRONT_READ(SettingsFront, BuildDate),
    KEL_FRONT_READ(SettingsFront, BuildNumber),
    KEL_FRONT_READ(SettingsFront, CommandRecorder),
    KEL_FRONT_READ(SettingsFront, ConfigBool, KTools::String()),
    KEL_FRONT_READ(SettingsFront, ConfigDouble, KTools::String()),
    KEL_FRONT_READ(SettingsFront, ConfigInt, KTools::String()),
    KEL_FRONT_READ(SettingsFront, DisplayUnits),
    KEL_FRONT_READ(SettingsFront, FemUnits),
    KEL_FRONT_READ(SettingsFront, SessionLogName),
    KEL_FRONT_READ(SettingsFront, WorkingDirectory),
};
#undef KEL_FRONT_READ

// The reads of a const front that hand back an object the caller may change, each with why.
const std::set<std::string> kFrontReadsMakingNew = {
    // A new search tree over the surface, built for the caller and owned by it; the core keeps
    // nothing of it.
    "BuildSurfaceSearchTree",
};

TEST(StateAccess, NoReadOfAConstFrontHandsOutAWayToChangeTheState)
{
    for (const auto& [name, writes] : kFrontReads) {
        if (kFrontReadsMakingNew.count(name))
            EXPECT_TRUE(writes) << name << " no longer hands out a new object: strike it from kFrontReadsMakingNew";
        else
            EXPECT_FALSE(writes) << name << " of a const front hands out a non-const pointer or reference to the core's state";
    }
}

TEST(StateAccess, EveryReadOfTheFrontsIsChecked)
{
    // The const member functions the front headers declare, a declaration over several lines
    // read as one: a new read must join the table above, so that it is held to read-only too.
    std::set<std::string> checked;
    for (const auto& entry : kFrontReads) checked.insert(entry.first);
    const std::regex read(R"(\b([A-Z]\w*)\((?:[^()]|\([^()]*\))*\)\s*const\s*(=\s*0\s*)?$)");
    std::size_t declared = 0;
    for (const char* header : kFrontHeaders) {
        const std::string text = WithoutComments(ReadText(fs::path(KEL_SOURCE_DIR) / "core/app/state" / header));
        ASSERT_FALSE(text.empty()) << header << " does not read";
        std::size_t start = 0;
        for (std::size_t end = text.find(';'); end != std::string::npos; start = end + 1, end = text.find(';', start)) {
            std::smatch m;
            const std::string statement = text.substr(start, end - start);
            if (!std::regex_search(statement, m, read)) continue;
            ++declared;
            EXPECT_TRUE(checked.count(m[1].str())) << header << ": " << m[1].str() << " is not in the table";
        }
    }
    EXPECT_EQ(declared, checked.size()) << "the front headers do not read as expected";
}

}  // namespace

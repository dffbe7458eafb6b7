// Every key the product reads from the settings file is on the settings table, with the default
// its readers take: the reads the sources spell with a literal (or named) section and key, and
// the keys the model-free readers ask for when the file holds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/wrappers/run_options.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/settings_table.hpp"
#include "tools/reference_page.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"

namespace {

namespace fs = std::filesystem;

// The top folders of the product whose code may read settings.
constexpr const char* kFolders[] = {"ktools", "records", "mesh_common", "translators", "flaws", "msh3d", "fracture",
                                    "coupling", "core", "kcl", "python", "display", "gui", "viewer", "tools"};

bool ProductSource(const fs::path& file)
{
    const std::string name = file.filename().string();
    return file.extension() == ".cpp" && name.find("_test") == std::string::npos &&
           name.find("fuzz_") != 0;
}

// Whether `given` (a default as a reader spells it) is the table's default of `row`: numbers
// compare as numbers, so that 2 and 2.0 are one. An empty text asks whether the key is given at
// all (the reader then takes a default of its own only where the file holds nothing).
bool SameDefault(const KTools::SettingKey& row, const std::string& given, bool emptyAsks = true)
{
    const std::string table = row.defaultValue;
    if (row.type == KTools::SettingType::Integer || row.type == KTools::SettingType::Number)
        return !given.empty() && std::strtod(given.c_str(), nullptr) == std::strtod(table.c_str(), nullptr);
    if (row.type == KTools::SettingType::Text && given.empty() && emptyAsks) return true;
    return given == table;
}

struct SpeltRead {
    std::string where;  ///< file:line
    std::string section, key;
    bool hasDefault = false;
    std::string defaultValue;
};

std::string FileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The named constants of one file: texts ("kAbaqusSettingsSection", "kAllowUnlockedKey") and
// arrays of literals (the keys a page reads in a loop, their defaults), each kept as its
// elements' texts (quotes taken off).
struct FileConstants {
    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<std::string>> arrays;
    std::vector<fs::path> includes;  ///< the product headers it includes
};

FileConstants ConstantsOf(const fs::path& root, const fs::path& file)
{
    static const std::regex text(R"re(\b(k\w+)\s*=\s*"((?:[^"\\]|\\.)*)"\s*;)re");
    static const std::regex array(R"re(\b(k\w+)(?:\[\w*\])?\s*=\s*\{([^{}]*)\}\s*;)re");
    static const std::regex element(R"re(\s*("(?:[^"\\]|\\.)*"|-?[0-9][0-9.eE+-]*)\s*)re");
    static const std::regex include(R"re(#include\s+"([^"]+)")re");
    FileConstants constants;
    const std::string source = FileText(file);
    for (auto it = std::sregex_iterator(source.begin(), source.end(), text); it != std::sregex_iterator(); ++it)
        constants.texts.emplace((*it)[1].str(), (*it)[2].str());
    for (auto it = std::sregex_iterator(source.begin(), source.end(), array); it != std::sregex_iterator(); ++it) {
        std::vector<std::string> elements;
        bool literal = true;
        std::stringstream items((*it)[2].str());
        for (std::string item; literal && std::getline(items, item, ',');) {
            std::smatch m;
            if (item.find_first_not_of(" \t\r\n") == std::string::npos) continue;  // a trailing comma
            if (!std::regex_match(item, m, element)) literal = false;
            else elements.push_back(m[1].str().front() == '"' ? m[1].str().substr(1, m[1].length() - 2) : m[1].str());
        }
        if (literal && !elements.empty()) constants.arrays.emplace((*it)[1].str(), elements);
    }
    for (auto it = std::sregex_iterator(source.begin(), source.end(), include); it != std::sregex_iterator(); ++it)
        if (fs::exists(root / (*it)[1].str())) constants.includes.push_back(root / (*it)[1].str());
    return constants;
}

// The constants a file sees: its own, then those of the product headers it includes (nearest
// first), so that two files' "kSection" stay apart.
class ConstantScope {
public:
    ConstantScope(const fs::path& root, const fs::path& file)
    {
        std::vector<fs::path> queue{file};
        std::set<std::string> seen{file.string()};
        for (std::size_t i = 0; i < queue.size() && i < 40; ++i) {
            FileConstants c = ConstantsOf(root, queue[i]);
            for (const fs::path& next : c.includes)
                if (seen.insert(next.string()).second) queue.push_back(next);
            files_.push_back(std::move(c));
        }
    }
    const std::string* Text(const std::string& name) const
    {
        for (const FileConstants& c : files_)
            if (const auto it = c.texts.find(name); it != c.texts.end()) return &it->second;
        return nullptr;
    }
    const std::vector<std::string>* Array(const std::string& name) const
    {
        for (const FileConstants& c : files_)
            if (const auto it = c.arrays.find(name); it != c.arrays.end()) return &it->second;
        return nullptr;
    }

private:
    std::vector<FileConstants> files_;
};

// An argument as spelt: a literal, or a constant (maybe qualified, maybe wrapped in a String,
// maybe indexed). The constant's name, without qualifier, and whether it is indexed.
struct Spelt {
    bool literal = false;
    std::string text;  ///< the literal's text, or the constant's name
    bool indexed = false;
};

Spelt Parse(std::string spelt)
{
    static const std::regex named(R"re(^(?:KTools::String\(\s*)?(?:\w+::)*(k\w+)\s*(\[[^\]]*\])?\s*\)?$)re");
    Spelt s;
    if (!spelt.empty() && spelt.front() == '"') {
        s.literal = true;
        s.text = spelt.substr(1, spelt.size() - 2);
        return s;
    }
    std::smatch m;
    if (!std::regex_match(spelt, m, named)) return s;
    s.text = m[1].str();
    s.indexed = m[2].matched;
    return s;
}

// The reads of the product sources whose section and key are a literal or a named constant; a
// key taken from an array of literals is one read per element, with the element of the
// defaults' array beside it when the default is one.
std::vector<SpeltRead> SpeltReads(const fs::path& root, std::vector<std::string>& blind)
{
    static const std::regex read(
        R"re(Read(?:String|Int|Real|Bool)\(\s*("[^"]*"|(?:KTools::String\(\s*)?(?:\w+::)*k\w+\s*\)?)\s*,\s*("[^"]*"|(?:KTools::String\(\s*)?(?:\w+::)*k\w+\s*(?:\[[^\]]*\])?\s*\)?)\s*(?:,\s*("(?:[^"\\]|\\.)*"|-?[0-9][0-9.eE+-]*|true|false|[^,()]+))?\s*\))re");
    std::vector<SpeltRead> reads;
    for (const char* folder : kFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !ProductSource(entry.path())) continue;
            const std::string source = FileText(entry.path());
            std::optional<ConstantScope> scope;
            for (std::size_t at = source.find("Read"); at != std::string::npos; at = source.find("Read", at + 4)) {
                const std::string_view head(source.data() + at, std::min<std::size_t>(12, source.size() - at));
                if (head.find('(') == std::string_view::npos ||
                    !(head.starts_with("ReadString(") || head.starts_with("ReadInt(") || head.starts_with("ReadReal(") ||
                      head.starts_with("ReadBool(")))
                    continue;
                if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_'))
                    continue;
                std::smatch m;
                const auto from = source.begin() + static_cast<std::ptrdiff_t>(at);
                const auto to = source.begin() + static_cast<std::ptrdiff_t>(std::min(source.size(), at + 400));
                if (!std::regex_search(from, to, m, read, std::regex_constants::match_continuous)) continue;
                if (!scope) scope.emplace(root, entry.path());
                const long line = std::count(source.begin(), from, '\n') + 1;
                const std::string where = fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(line);

                const Spelt section = Parse(m[1].str());
                const Spelt key = Parse(m[2].str());
                std::string sectionText;
                if (section.literal) sectionText = section.text;
                else if (const std::string* named = scope->Text(section.text); named != nullptr && !section.indexed)
                    sectionText = *named;
                else continue;  // a section the reader is handed: the model-free readers' test sees those it can call
                std::vector<std::string> keys;
                if (key.literal) keys.push_back(key.text);
                else if (!key.indexed) {
                    if (const std::string* named = scope->Text(key.text)) keys.push_back(*named);
                    else continue;
                } else if (const std::vector<std::string>* named = scope->Array(key.text)) keys = *named;
                else {
                    blind.push_back(where + ": the keys of " + key.text);
                    continue;
                }

                // A default that is no literal (a field, a constant) is the reader's own: the
                // model-free readers' test below sees those it can call. An array of defaults
                // beside an array of keys gives each key its element.
                const std::string given = m[3].str();
                const Spelt givenSpelt = m[3].matched ? Parse(given) : Spelt{};
                const std::vector<std::string>* defaults =
                    key.indexed && givenSpelt.indexed ? scope->Array(givenSpelt.text) : nullptr;
                const bool literalDefault =
                    m[3].matched && (given.front() == '"' || given == "true" || given == "false" ||
                                     std::isdigit(static_cast<unsigned char>(given.front())) || given.front() == '-');
                for (std::size_t k = 0; k < keys.size(); ++k) {
                    SpeltRead r;
                    r.where = where;
                    r.section = sectionText;
                    r.key = keys[k];
                    if (literalDefault) {
                        r.hasDefault = true;
                        r.defaultValue = given.front() == '"' ? given.substr(1, given.size() - 2) : given;
                    } else if (defaults != nullptr && defaults->size() == keys.size()) {
                        r.hasDefault = true;
                        r.defaultValue = (*defaults)[k];
                    }
                    reads.push_back(r);
                }
            }
        }
    }
    return reads;
}

// The readers that keep a default of their own, each with why; every other reader takes the
// table's.
struct OwnDefaultRead {
    const char* file;  ///< the reader's source file
    const char* section;
    const char* key;
    const char* value;  ///< the default it takes
};

constexpr OwnDefaultRead kOwnDefaults[] = {
    // The meshing parameters' program of the ABAQUS mesher: the built-in value of the meshing
    // parameters file (recorded against it), still the launcher's Windows name.
    {"mesh_params.cpp", "kel_abaqus", "executable", "abaqus.bat"},
    // The run options' launcher stays empty until the settings name one: the run then refuses
    // with the key named instead of starting a program guessed for another machine.
    {"abaqus_out_options.cpp", "kel_abaqus", "executable", ""},
    {"ansys_out_options.cpp", "kel_ansys", "executable", ""},
    {"run_options.cpp", "kel_abaqus", "executable", ""},
    {"run_options.cpp", "kel_ansys", "executable", ""},
    {"run_options.cpp", "kel_nastran", "executable", ""},
    // The crack editor's third highlight keeps the colour older settings files carried; the
    // start-up rewrites that colour to the table's in the file, so it shows only without one.
    {"crack_edit_display.cpp", "kel_3d_color", "3rd Highlight", "#cccc00"},
    // The General 2 page loads its nine switches with the fallback false; the start-up seeds
    // this one true, so the page meets the fallback only in a registry that never started.
    {"general_pages_rules.cpp", "prog_defs", "log_warn_err_messages", "false"},
};

const OwnDefaultRead* OwnDefault(const std::string& file, const std::string& section, const std::string& key)
{
    for (const OwnDefaultRead& own : kOwnDefaults)
        if (file == own.file && section == own.section && key == own.key) return &own;
    return nullptr;
}

TEST(SettingsKeys, EveryKeyTheSourcesReadIsOnTheTableWithItsDefault)
{
    std::vector<std::string> blind;
    const std::vector<SpeltRead> reads = SpeltReads(fs::path(KEL_SOURCE_ROOT), blind);
    // The scan finds the reads the product is known to have: one that found none would pass.
    EXPECT_GT(reads.size(), 150u);
    // A read of keys kept in an array the scan cannot list would pass unseen.
    std::ostringstream unseen;
    for (const std::string& b : blind) unseen << b << '\n';
    EXPECT_TRUE(blind.empty()) << "keys read from an array that is no list of literals:\n" << unseen.str();
    std::vector<std::string> missing, differing;
    for (const SpeltRead& r : reads) {
        const KTools::SettingKey* row = KTools::FindSettingKey(r.section, r.key);
        if (row == nullptr) {
            missing.push_back(r.where + ": [" + r.section + "] " + r.key);
        } else if (const OwnDefaultRead* own = OwnDefault(fs::path(r.where.substr(0, r.where.find(':'))).filename().string(),
                                                            r.section, r.key)) {
            if (r.hasDefault && r.defaultValue != own->value)
                differing.push_back(r.where + ": [" + r.section + "] " + r.key + " read with " + r.defaultValue +
                                    ", its own listed default is " + own->value);
        } else if (r.hasDefault && !SameDefault(*row, r.defaultValue)) {
            differing.push_back(r.where + ": [" + r.section + "] " + r.key + " read with " + r.defaultValue +
                                ", the table's is " + row->defaultValue);
        }
    }
    std::ostringstream list;
    for (const std::string& m : missing) list << m << '\n';
    EXPECT_TRUE(missing.empty()) << "read but not on the settings table:\n" << list.str();
    list.str("");
    for (const std::string& d : differing) list << d << '\n';
    EXPECT_TRUE(differing.empty()) << list.str();
}

// The readers that need no model, called on an empty registry: each key they ask for is on the
// table and the default they take is the table's, or their own one above.
TEST(SettingsKeys, TheModelFreeReadersTakeTheTablesDefaults)
{
    const KTools::List<KTools::Settings::KeyRead> reads = KelReference::ModelFreeSettingsReads();
    EXPECT_GT(reads.Count(), 60);
    std::vector<std::string> wrong;
    for (const KTools::Settings::KeyRead& r : reads) {
        const KTools::SettingKey* row = KTools::FindSettingKey(r.section.CStr(), r.key.CStr());
        const std::string name = std::string("[") + r.section.CStr() + "] " + r.key.CStr() + " (" +
                                 fs::path(r.sourceFile.CStr()).filename().string() + ")";
        if (row == nullptr) wrong.push_back(name + ": not on the table");
        else if (const OwnDefaultRead* own = OwnDefault(fs::path(r.sourceFile.CStr()).filename().string(),
                                                          r.section.CStr(), r.key.CStr()))
            EXPECT_EQ(std::string(r.defaultValue.CStr()), own->value) << name;
        else if (!SameDefault(*row, r.defaultValue.CStr(), false))
            wrong.push_back(name + ": default " + r.defaultValue.CStr() + ", the table's " + row->defaultValue);
    }
    std::ostringstream list;
    for (const std::string& w : wrong) list << w << '\n';
    EXPECT_TRUE(wrong.empty()) << list.str();
}

// What the run-options readers leave in a fresh record read from a registry without the key:
// the table's default, each field as text (a flag as true or false).
struct FieldAfterRead {
    const char* reader;
    const char* file;  ///< the reader's source file
    const char* section;
    const char* key;
    std::string (*value)(const KTools::Settings&);
};

std::string Text(const KTools::String& s) { return s.CStr(); }
std::string Text(int n) { return std::to_string(n); }
std::string Text(bool b) { return b ? "true" : "false"; }

template <class Options, void (*Read)(const KTools::Settings&, Options&)>
Options ReadFresh(const KTools::Settings& settings)
{
    Options options;
    Read(settings, options);
    return options;
}

template <class Options, int kCode>
Options SharedFresh(const KTools::Settings& settings)
{
    Options options;
    KCore::ReadSharedRunSettings(settings, kCode, options);
    return options;
}

#define KEL_ABAQUS(key, field) \
    {"ReadAbaqusSettings", "abaqus_out_options.cpp", "kel_abaqus", key, \
     [](const KTools::Settings& s) { return Text(ReadFresh<AbaqusOutOptions, ReadAbaqusSettings>(s).field); }}
#define KEL_ANSYS(key, field) \
    {"ReadAnsysSettings", "ansys_out_options.cpp", "kel_ansys", key, \
     [](const KTools::Settings& s) { return Text(ReadFresh<AnsysOutOptions, ReadAnsysSettings>(s).field); }}
#define KEL_NASTRAN(key, field) \
    {"MakeNastranRunOptions", "nastran_out_options.cpp", "kel_nastran", key, \
     [](const KTools::Settings& s) { return Text(ReadFresh<NastranOutOptions, MakeNastranRunOptions>(s).field); }}
#define KEL_SHARED(options, code, section, key, field) \
    {"ReadSharedRunSettings", "run_options.cpp", section, key, \
     [](const KTools::Settings& s) { return Text(SharedFresh<options, KCore::code>(s).field); }}

const FieldAfterRead kFieldsAfterRead[] = {
    KEL_ABAQUS("executable", executable),
    KEL_ABAQUS("num_procs", num_procs),
    KEL_ABAQUS("ask_delete", ask_delete),
    KEL_ABAQUS("include_path", include_path),
    KEL_ABAQUS("output_frequency", output_frequency),
    KEL_ABAQUS("output_nset", output_nset),
    KEL_ANSYS("executable", executable),
    KEL_ANSYS("license", license),
    KEL_ANSYS("solver", solver),
    KEL_ANSYS("total_mem", total_mem),
    KEL_ANSYS("db_mem", db_mem),
    KEL_ANSYS("num_procs", num_procs),
    KEL_ANSYS("include_path", include_path),
    KEL_ANSYS("delete_files", del_anal_files),
    KEL_ANSYS("delete_file_list", del_file_list),
    KEL_ANSYS("output_frequency", all_frames),
    KEL_ANSYS("output_nset", output_nset),
    KEL_ANSYS("use_mpi", use_mpi),
    KEL_ANSYS("mpi_lib", mpi_lib),
    KEL_ANSYS("set_jobname", set_jobname),
    KEL_ANSYS("jobname", jobname),
    KEL_ANSYS("add_usercmd", add_usercmd),
    KEL_ANSYS("usercmd", usercmd),
    KEL_NASTRAN("version", version),
    KEL_NASTRAN("executable", executable),
    KEL_NASTRAN("include_path", include_path),
    KEL_NASTRAN("delete_files", del_anal_files),
    KEL_NASTRAN("delete_file_list", del_file_list),
    KEL_NASTRAN("output_nset", output_type),
    KEL_NASTRAN("geomcheck_off", geomcheck_off),
    KEL_SHARED(AbaqusOutOptions, kModelAbaqus, "kel_abaqus", "executable", executable),
    KEL_SHARED(AbaqusOutOptions, kModelAbaqus, "kel_abaqus", "include_path", include_path),
    KEL_SHARED(AbaqusOutOptions, kModelAbaqus, "kel_abaqus", "delete_files", del_anal_files),
    KEL_SHARED(AbaqusOutOptions, kModelAbaqus, "kel_abaqus", "delete_file_list", del_file_list),
    KEL_SHARED(AnsysOutOptions, kModelAnsys, "kel_ansys", "executable", executable),
    KEL_SHARED(AnsysOutOptions, kModelAnsys, "kel_ansys", "delete_file_list", del_file_list),
    KEL_SHARED(NastranOutOptions, kModelNastran, "kel_nastran", "executable", executable),
    KEL_SHARED(NastranOutOptions, kModelNastran, "kel_nastran", "delete_file_list", del_file_list),
    KEL_SHARED(SierraOutOptions, kModelSierra, "kel_sierra", "executable", executable),
    KEL_SHARED(SierraOutOptions, kModelSierra, "kel_sierra", "num_procs", num_procs),
    KEL_SHARED(OxboltOutOptions, kModelOxbolt, "kel_oxbolt", "executable", executable),
};

#undef KEL_ABAQUS
#undef KEL_ANSYS
#undef KEL_NASTRAN
#undef KEL_SHARED

// A registry without the key leaves the table's default in the record (or the reader's own one
// above); one that holds it leaves what it holds, so the reader reads the key it is listed with.
TEST(SettingsKeys, ARunOptionsReaderLeavesTheTablesDefaultWhenTheKeyIsMissing)
{
    const KTools::Settings empty;
    for (const FieldAfterRead& f : kFieldsAfterRead) {
        SCOPED_TRACE(std::string(f.reader) + " [" + f.section + "] " + f.key);
        const KTools::SettingKey* row = KTools::FindSettingKey(f.section, f.key);
        ASSERT_NE(row, nullptr);
        if (const OwnDefaultRead* own = OwnDefault(f.file, f.section, f.key)) EXPECT_EQ(f.value(empty), own->value);
        else EXPECT_TRUE(SameDefault(*row, f.value(empty), false)) << f.value(empty) << ", the table's " << row->defaultValue;

        // A value no default is: a number of its own, the other flag, a text of its own.
        std::string given = "given text";
        if (row->type == KTools::SettingType::Integer || row->type == KTools::SettingType::Number) given = "3";
        if (row->type == KTools::SettingType::Flag) given = std::string(row->defaultValue) == "true" ? "false" : "true";
        KTools::Settings holding;
        holding.WriteString(f.section, f.key, given.c_str());
        EXPECT_EQ(f.value(holding), given);
    }
}

}  // namespace

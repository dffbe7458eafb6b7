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

// Named constants of sections and keys ("kAbaqusSettingsSection", "kAllowUnlockedKey"), from
// every source and header of the product.
std::map<std::string, std::string> NamedTexts(const fs::path& root)
{
    static const std::regex constant(R"re(\b(k\w+(?:Section|Key))\s*=\s*"([^"]+)")re");
    std::map<std::string, std::string> names;
    for (const char* folder : kFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || (entry.path().extension() != ".hpp" && entry.path().extension() != ".cpp"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::smatch m;
            for (std::string line; std::getline(in, line);)
                if ((line.find("Section") != std::string::npos || line.find("Key") != std::string::npos) &&
                    std::regex_search(line, m, constant)) names.emplace(m[1].str(), m[2].str());
        }
    }
    return names;
}

// The reads of the product sources whose section and key are a literal or a named constant.
std::vector<SpeltRead> SpeltReads(const fs::path& root)
{
    static const std::regex read(
        R"re(Read(?:String|Int|Real|Bool)\(\s*("[^"]*"|k\w+Section)\s*,\s*("[^"]*"|k\w+Key)\s*(?:,\s*("(?:[^"\\]|\\.)*"|-?[0-9][0-9.eE+-]*|true|false|[^,()]+))?\s*\))re");
    const std::map<std::string, std::string> names = NamedTexts(root);
    const auto text = [&names](const std::string& spelt, std::string& out) {
        if (spelt.front() == '"') {
            out = spelt.substr(1, spelt.size() - 2);
            return true;
        }
        const auto named = names.find(spelt);
        if (named == names.end()) return false;
        out = named->second;
        return true;
    };
    std::vector<SpeltRead> reads;
    for (const char* folder : kFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !ProductSource(entry.path())) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream all;
            all << in.rdbuf();
            const std::string source = all.str();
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
                SpeltRead r;
                if (!text(m[1].str(), r.section) || !text(m[2].str(), r.key)) continue;
                const long line = std::count(source.begin(), from, '\n') + 1;
                r.where = fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(line);
                const std::string given = m[3].str();
                // A default that is no literal (a field, a constant) is the reader's own: the
                // model-free readers' test below sees those it can call.
                if (m[3].matched && (given.front() == '"' || given == "true" || given == "false" ||
                                     std::isdigit(static_cast<unsigned char>(given.front())) || given.front() == '-')) {
                    r.hasDefault = true;
                    r.defaultValue = given.front() == '"' ? given.substr(1, given.size() - 2) : given;
                }
                reads.push_back(r);
            }
        }
    }
    return reads;
}

TEST(SettingsKeys, EveryKeyTheSourcesReadIsOnTheTableWithItsDefault)
{
    const std::vector<SpeltRead> reads = SpeltReads(fs::path(KEL_SOURCE_ROOT));
    // The scan finds the reads the product is known to have: one that found none would pass.
    EXPECT_GT(reads.size(), 150u);
    std::vector<std::string> missing, differing;
    for (const SpeltRead& r : reads) {
        const KTools::SettingKey* row = KTools::FindSettingKey(r.section, r.key);
        if (row == nullptr) {
            missing.push_back(r.where + ": [" + r.section + "] " + r.key);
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
};

const OwnDefaultRead* OwnDefault(const std::string& file, const std::string& section, const std::string& key)
{
    for (const OwnDefaultRead& own : kOwnDefaults)
        if (file == own.file && section == own.section && key == own.key) return &own;
    return nullptr;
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

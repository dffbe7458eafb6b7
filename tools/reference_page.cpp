#include "tools/reference_page.hpp"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/run_options.hpp"
#include "fracture/rates/growth_ratio_model.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/param_doc.hpp"
#include "kcl/module_commands.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "python/pykel/command_forms.hpp"
#include "records/growth/growth_params.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace KelReference {

namespace {

namespace fs = std::filesystem;

// A table cell: no line break, and a "|" would split the row.
std::string Cell(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    std::string out;
    for (const char c : text) {
        if (c == '|') out += "\\|";
        else out += c;
    }
    return out;
}

std::string Code(const std::string& text) { return text.empty() ? std::string() : "`" + Cell(text) + "`"; }

std::vector<std::string> SortedNames(const KclCommandTable& table)
{
    std::vector<std::string> names;
    table.VisitInStorageOrder([&names](const KTools::String& name, const std::unique_ptr<KclCommand>&) {
        names.emplace_back(name.CStr());
    });
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> KeywordNames(const KclCommand& command)
{
    std::vector<std::string> names;
    for (const KclParamDesc* desc : KclParamDoc::Keywords(command)) names.emplace_back(desc->name.CStr());
    return names;
}

// The keyword table of one command.
void WriteKeywords(std::ostream& out, const KclCommand& command)
{
    const std::vector<const KclParamDesc*> keywords = KclParamDoc::Keywords(command);
    if (keywords.empty()) {
        out << "No keywords.\n\n";
        return;
    }
    out << "| keyword | meaning | unit | type | words | default |\n|---|---|---|---|---|---|\n";
    for (const KclParamDesc* desc : keywords) {
        std::string words;
        for (const std::string& word : KclParamDoc::Words(*desc)) words += (words.empty() ? "" : ", ") + Code(word);
        const std::string other = KclParamDoc::OtherWordRule(*desc);
        if (!other.empty()) words += " (" + Cell(other) + ")";
        const std::string given = desc->required ? std::string("required") : Code(KclParamDoc::DefaultText(*desc));
        out << "| `" << Cell(desc->name.CStr()) << "` | " << Cell(desc->meaning != nullptr ? desc->meaning : "")
            << " | " << KclParamDoc::UnitName(*desc) << " | " << KclParamDoc::TypeName(*desc) << " | " << words
            << " | " << given << " |\n";
    }
    out << '\n';
}

// ----- Settings -----

struct SettingsKey {
    std::set<std::string> defaults;  ///< as the readers give them; empty: none the source states
    std::set<std::string> readers;   ///< the top folders whose code reads it
};
using SettingsKeys = std::map<std::pair<std::string, std::string>, SettingsKey>;

// The readers of the settings that run without a model: each asks for its keys with its own
// defaults, which the registry notes.
void CallSettingsReaders(const KTools::Settings& settings)
{
    Msh3D::MeshParams().LoadSettings();
    Msh3D::MeshParams::OutsideProgram(Msh3D::MeshParams::ANSYS);
    Msh3D::MeshParams::OutsideProgram(Msh3D::MeshParams::ABAQUS);
    TemplateParams::ResetSettingsCache();
    const TemplateParams templates;
    const GrowthParams growth;
    WalkerRatioModel::BiLinearRateCorrects();
    AbaqusOutOptions abaqus;
    ReadAbaqusSettings(settings, abaqus);
    AnsysOutOptions ansys;
    ReadAnsysSettings(settings, ansys);
    NastranOutOptions nastran;
    MakeNastranRunOptions(settings, nastran);
    AbaqusOutOptions sharedAbaqus;
    KCore::ReadSharedRunSettings(settings, KCore::kModelAbaqus, sharedAbaqus);
    AnsysOutOptions sharedAnsys;
    KCore::ReadSharedRunSettings(settings, KCore::kModelAnsys, sharedAnsys);
    NastranOutOptions sharedNastran;
    KCore::ReadSharedRunSettings(settings, KCore::kModelNastran, sharedNastran);
    SierraOutOptions sierra;
    KCore::ReadSharedRunSettings(settings, KCore::kModelSierra, sierra);
    OxboltOutOptions oxbolt;
    KCore::ReadSharedRunSettings(settings, KCore::kModelOxbolt, oxbolt);
    KTools::AllowsUnlockedWork();
}

// The top folders of the source whose code may read settings.
constexpr const char* kFolders[] = {"ktools", "records", "mesh_common", "translators", "flaws", "msh3d", "fracture",
                                    "coupling", "core", "kcl", "python", "display", "gui", "viewer", "tools"};

// The top folder a source file lies in (its first path part that is one), as the page names the
// reader; empty when none is.
std::string ReaderOf(const fs::path& file)
{
    for (const fs::path& part : file)
        for (const char* folder : kFolders)
            if (part == folder) return folder;
    return std::string();
}

// A default as the page writes it: a number in its shortest form, so that 2 and 2.0 are one.
std::string DefaultOf(const std::string& text)
{
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) return text;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return text;
    return KclParamDoc::NumberText(value);
}

// The reads with a literal section and key in the sources under `root` (tests left out); a
// literal default (a number, true or false, a quoted text) is noted with it.
void ScanSources(const fs::path& root, SettingsKeys& keys)
{
    static const std::regex read(
        R"re(Read(String|Int|Real|Bool)\(\s*("[^"]*"|k\w+Section)\s*,\s*"([^"]*)"\s*,\s*("(?:[^"\\]|\\.)*"|-?[0-9][0-9.eE+-]*|true|false)?)re");
    std::vector<fs::path> files;
    for (const char* folder : kFolders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && entry.path().extension() == ".cpp" && name.find("_test") == std::string::npos)
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    // The named section constants ("kAbaqusSettingsSection"), from every source and header.
    static const std::regex constant(R"re(\b(k\w+Section)\s*=\s*"([^"]+)")re");
    std::map<std::string, std::string> sections;
    for (const char* folder : kFolders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || (entry.path().extension() != ".hpp" && entry.path().extension() != ".cpp"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::smatch m;
            for (std::string line; std::getline(in, line);)
                if (line.find("Section") != std::string::npos && std::regex_search(line, m, constant))
                    sections.emplace(m[1].str(), m[2].str());
        }
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        // The expression is tried only where a read starts: a whole-file search is slow.
        for (std::size_t at = source.find("Read"); at != std::string::npos; at = source.find("Read", at + 4)) {
            std::smatch m;
            const auto from = source.begin() + static_cast<std::ptrdiff_t>(at);
            const auto to = source.begin() + static_cast<std::ptrdiff_t>(std::min(source.size(), at + 400));
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_')) continue;
            if (!std::regex_search(from, to, m, read, std::regex_constants::match_continuous)) continue;
            std::string section = m[2].str();
            if (section.front() == '"') {
                section = section.substr(1, section.size() - 2);
            } else {
                const auto named = sections.find(section);
                if (named == sections.end()) continue;
                section = named->second;
            }
            SettingsKey& key = keys[{section, m[3].str()}];
            key.readers.insert(ReaderOf(fs::relative(file, root)));
            std::string given = m[4].str();
            if (given.size() >= 2 && given.front() == '"') given = given.substr(1, given.size() - 2);
            if (m[4].matched) key.defaults.insert(DefaultOf(given));
        }
    }
}

void WriteSettings(std::ostream& out, const KTools::List<KTools::Settings::KeyRead>& reads, const fs::path& root)
{
    SettingsKeys keys;
    for (const KTools::Settings::KeyRead& r : reads) {
        SettingsKey& key = keys[{r.section.CStr(), r.key.CStr()}];
        key.defaults.insert(DefaultOf(r.defaultValue.CStr()));
        const std::string reader = ReaderOf(fs::path(r.sourceFile.CStr()));
        if (!reader.empty()) key.readers.insert(reader);
    }
    ScanSources(root, keys);
    out << "## Settings (kelvane.ini)\n\n"
           "The programs read the settings file `kelvane.ini` in the profile folder (`USERPROFILE`, else `HOME`).\n"
           "Each key below is read with the default shown when the file, its section or the key is missing;\n"
           "more than one default means different readers give different ones; \"read in\" names the folders\n"
           "whose code reads it (`gui` and `viewer` are the windows of kelvane and lumara). The section\n"
           "`runtime_only` is never saved. Flags take true/yes/on/1 and false/no/off/0.\n\n"
           "| section | key | default | read in |\n|---|---|---|---|\n";
    for (const auto& [where, key] : keys) {
        std::string defaults;
        for (const std::string& d : key.defaults) defaults += (defaults.empty() ? "" : " or ") + Code(d);
        std::string readers;
        for (const std::string& r : key.readers) readers += (readers.empty() ? "" : ", ") + r;
        out << "| `[" << Cell(where.first) << "]` | `" << Cell(where.second) << "` | " << defaults << " | " << readers
            << " |\n";
    }
    out << '\n';
}

// ----- Exit statuses and errors -----

struct ExitStatus {
    const char* program;
    const char* status;
    const char* meaning;
};

// The statuses the programs' main functions and their batch road end with.
constexpr ExitStatus kExitStatuses[] = {
    {"kelvane -b RECORD", "0", "every statement of the record ran"},
    {"kelvane -b RECORD", "1", "bad program options, or playback.log or the record cannot be opened"},
    {"kelvane -b RECORD", "2", "the record cannot be opened by the playback"},
    {"kelvane -b RECORD", "3", "a parameter error: a keyword value the command refuses"},
    {"kelvane -b RECORD", "4", "a parse error or an unknown command"},
    {"kelvane -b RECORD", "5",
     "a command failed, a computation failed that the record went on after, or a user extension called sys.exit"},
    {"kelvane -b RECORD", "128 + n", "stopped by signal n (SIGINT, SIGTERM, SIGHUP); the last good files are back"},
    {"record2py RECORD", "0", "the whole record converted to a script on standard output"},
    {"record2py RECORD", "1", "no record named, the record cannot be read, or the script cannot be written"},
    {"record2py RECORD", "2", "the script was written but statements were left out (each has its box on standard error)"},
    {"lumara", "0", "the window was closed"},
};

void WriteExitStatuses(std::ostream& out)
{
    out << "## Exit statuses\n\n"
           "A status other than 0 comes with a box on standard error (and, for `kelvane -b`, in playback.log\n"
           "and the status file) that says what failed.\n\n"
           "| program | status | meaning |\n|---|---|---|\n";
    for (const ExitStatus& s : kExitStatuses)
        out << "| `" << s.program << "` | " << s.status << " | " << s.meaning << " |\n";
    out << '\n';
}

void WriteErrors(std::ostream& out)
{
    const ExceptionMessages& table = GetExceptionMessages();
    out << "## Error codes\n\n"
           "The core's errors, each with its code and its message; `%s` stands for the detail the error\n"
           "names (a file, a word, a step).\n\n"
           "| code | message |\n|---|---|\n";
    for (const int code : table.Codes()) {
        KTools::String message;
        table.Format(message, code, "%s");
        out << "| " << code << " | " << Cell(message.CStr()) << " |\n";
    }
    out << '\n';
}

// The module's methods that run no command of the table.
constexpr std::pair<const char*, const char*> kExtraMethods[] = {
    {"GetBuildInfo", "the program's build number and date as text"},
    {"SetPreference", "sets a settings key for this run: section, key, value"},
    {"GetQuillon", "the crack growth history of the core, as Quillon, CrackStep, CrackFront and FrontPoint objects"},
    {"GetIntegrationResults", "the results of the last IntegrateStep: reason, cycles, time, passes"},
    {"GetGrowthStatus", "the growth status text of the last growth step"},
    {"StartRecording", "starts the session record of the calls that follow"},
    {"Cycles", "the cycle count of each growth step"},
};

}  // namespace

std::string ReferencePage(const fs::path& sourceRoot)
{
    KTools::Settings& settings = KTools::Settings::Instance();
    KTools::List<KTools::Settings::KeyRead> reads;
    settings.NoteReads(&reads);
    KCore::KELCore core;
    KclCommandTable batch;
    char program[] = "kelvane";
    char* argv[] = {program, nullptr};
    BuildCommandTable(&core, nullptr, batch, 1, argv);
    KclCommandTable module;
    BuildModuleCommandTable(&core, nullptr, module);
    CallSettingsReaders(settings);
    settings.NoteReads(nullptr);

    std::ostringstream out;
    out << "# Reference\n\n"
           "Generated by `kel_reference` from the program's own tables: the commands' parameter tables and\n"
           "command registry, PyKEL's method list, the settings readers, the core's error table. Do not\n"
           "edit it by hand; regenerate it with `build/tools/kel_reference docs/reference.md` (the build\n"
           "writes `build/reference.md`). The test `ReferenceDoc` fails when it differs from what the\n"
           "generator writes.\n\n"
           "Contents: [Commands](#commands-of-kelvane--b), [PyKEL](#pykel), [Settings](#settings-kelvaneini),\n"
           "[Exit statuses](#exit-statuses), [Error codes](#error-codes).\n\n";

    out << "## Commands of `kelvane -b`\n\n"
           "Every command a record file can hold, in name order, with its keywords as the parser takes them:\n"
           "`keyword = value` in the statement's parentheses. A keyword left out takes the default shown (a\n"
           "list keeps what it holds); a word keyword with words listed takes only those, written exactly: any\n"
           "other word stops the statement before it runs, unless the words say what it takes instead (then\n"
           "the statement runs with that and a warning naming the word).\n"
           "Flags are written TRUE or FALSE, lists in brackets `[1,2]`, points `[x,y,z]`, file names in single\n"
           "quotes where so typed. A number with a unit is in the model's unit of that kind (length, stress,\n"
           "temperature) as the units commands set it; a number without one is a count, a ratio or, where the\n"
           "meaning says so, an angle in degrees.\n\n";
    const std::vector<std::string> batchNames = SortedNames(batch);
    for (const std::string& name : batchNames) {
        out << "### " << name << "\n\n";
        WriteKeywords(out, *batch.Lookup(KTools::String(name.c_str()))->get());
    }

    out << "## PyKEL\n\n"
           "`PyKEL.KELApp()` makes a core; its methods take keywords only (`kel.ComputeSif(sif_method='VCCT')`),\n"
           "with the keywords, words and defaults of the command of the same name. A failing call raises\n"
           "`PyKEL.Error` (with `code`, `message`, `detail`). The type stub `PyKEL.pyi` beside the module\n"
           "gives each method's types, words and defaults to editors and type checkers.\n\n"
           "| method | what it does |\n|---|---|\n";
    std::set<std::string> extras;
    for (const std::string_view extra : KELMod::kExtraNames) extras.insert(std::string(extra));
    std::vector<std::string> ownTables;
    for (const char* name : KELMod::kMethodNames) {
        if (extras.count(name) != 0) {
            for (const auto& [method, meaning] : kExtraMethods)
                if (std::string(method) == name) out << "| `" << name << "` | " << meaning << " |\n";
            continue;
        }
        const std::unique_ptr<KclCommand>* own = module.Lookup(KTools::String(name));
        const std::unique_ptr<KclCommand>* same = batch.Lookup(KTools::String(name));
        if (own == nullptr) {
            out << "| `" << name << "` | no command of that name: every call fails |\n";
        } else if (same != nullptr && KeywordNames(**own) == KeywordNames(**same)) {
            std::string anchor = name;
            std::transform(anchor.begin(), anchor.end(), anchor.begin(), [](unsigned char c) { return std::tolower(c); });
            out << "| `" << name << "` | the command [" << name << "](#" << anchor << ") |\n";
        } else {
            out << "| `" << name << "` | the module's own command " << name << " (below) |\n";
            ownTables.emplace_back(name);
        }
    }
    out << '\n';
    for (const std::string& name : ownTables) {
        out << "### KELApp." << name << "\n\n";
        WriteKeywords(out, *module.Lookup(KTools::String(name.c_str()))->get());
    }

    WriteSettings(out, reads, sourceRoot);
    WriteExitStatuses(out);
    WriteErrors(out);
    std::string page = out.str();
    while (page.size() >= 2 && page[page.size() - 1] == '\n' && page[page.size() - 2] == '\n') page.pop_back();
    return page;
}

}  // namespace KelReference

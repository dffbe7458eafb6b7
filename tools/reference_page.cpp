/*
 * Builds the Markdown reference page as one string from tables the program already holds.
 * ReferencePage makes a core, fills the batch and module command tables from it, and lets the
 * Write functions append their sections to one stream in page order. Keywords become finished
 * table rows in KeywordRow, and FindFamilies then compares those rows across commands, so that a
 * run several commands share is printed once and linked to. ModelFreeSettingsReads stands apart
 * from the page: it runs the settings readers while the settings registry notes which keys they
 * ask for.
 */
#include "tools/reference_page.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/state/core_owner.hpp"
#include "core/wrappers/run_options.hpp"
#include "fracture/rates/growth_ratio_model.hpp"
#include "kcl/command_rows.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/param_doc.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/settings_table.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "python/pykel/command_forms.hpp"
#include "python/pykel/result_docs.hpp"
#include "records/growth/growth_params.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "tools/command_summaries.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace KelReference {

namespace {

// A table cell: no line break, and a "|" would split the row.
std::string Cell(std::string text)
{
    // Line breaks become spaces, since a Markdown row ends at its line's end. The text came in by
    // value, so the caller's string stays as it was.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    // Only the bar gets longer: `a|b` comes out as `a\|b`, which renders as a plain bar inside the
    // cell.
    std::string out;
    for (const char c : text) {
        if (c == '|') out += "\\|";
        else out += c;
    }
    return out;
}

// Empty text gives an empty cell instead of a bare pair of backticks; a keyword or setting with an
// empty default relies on this.
std::string Code(const std::string& text) { return text.empty() ? std::string() : "`" + Cell(text) + "`"; }

std::vector<std::string> SortedNames(const KclCommandTable& table)
{
    // The table hands out its commands in storage order, so the names are collected and sorted to
    // give the page a fixed order. The sort compares characters by code, which puts capitals
    // before small letters.
    std::vector<std::string> names;
    table.VisitInStorageOrder([&names](const KTools::String& name, const std::unique_ptr<KclCommand>&) {
        names.emplace_back(name.CStr());
    });
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> KeywordNames(const KclCommand& command)
{
    // The names keep the order of the command's descriptors. ReferencePage compares two of these
    // lists with ==, so the same keywords in another order count as different.
    std::vector<std::string> names;
    for (const KclParamDesc* desc : KclParamDoc::Keywords(command)) names.emplace_back(desc->name.CStr());
    return names;
}

// The required keywords of `command` that no Python value gives, as code, joined by "and".
std::string UngivableKeywords(const KclCommand& command)
{
    std::string names;
    for (const KclParamDesc* desc : KclParamDoc::Keywords(command)) {
        KELMod::Form form{};
        // An optional keyword can be left out of a call, so only required ones can block it.
        // FormOf is asked just for its yes or no; the form it fills in is not used. Two such
        // keywords come out as "`a` and `b`".
        if (!desc->required || KELMod::FormOf(desc->type, form)) continue;
        names += (names.empty() ? "" : " and ") + Code(desc->name.CStr());
    }
    return names;
}

// A keyword's row of a keyword table.
std::string KeywordRow(const KclParamDesc& desc)
{
    // The finished row is more than output: FindFamilies uses its text to decide whether two
    // commands take a keyword alike. A column added or changed here therefore also changes which
    // keywords are grouped into families.
    std::string words;
    for (const std::string& word : KclParamDoc::Words(desc)) words += (words.empty() ? "" : ", ") + Code(word);
    const std::string other = KclParamDoc::OtherWordRule(desc);
    if (!other.empty()) words += " (" + Cell(other) + ")";
    // "required" stands in the default column without code marks, which tells it apart from a
    // default value that happens to be a word.
    const std::string given = desc.required ? std::string("required") : Code(KclParamDoc::DefaultText(desc));
    return "| `" + Cell(desc.name.CStr()) + "` | " + Cell(desc.meaning != nullptr ? desc.meaning : "") + " | " +
           KclParamDoc::UnitName(desc) + " | " + KclParamDoc::TypeName(desc) + " | " + words + " | " + given + " |\n";
}

// The six columns must stay in step with the cells KeywordRow writes. The text ends in a line
// break, so rows can follow directly.
constexpr const char* kKeywordHead = "| keyword | meaning | unit | type | words | default |\n|---|---|---|---|---|---|\n";

// The keyword table of one command.
void WriteKeywords(std::ostream& out, const KclCommand& command)
{
    // Prints the full table without looking for families. ReferencePage uses it for the module's
    // own commands, which FindFamilies does not see; batch commands go through
    // WriteCommandKeywords.
    const std::vector<const KclParamDesc*> keywords = KclParamDoc::Keywords(command);
    if (keywords.empty()) {
        out << "No keywords.\n\n";
        return;
    }
    out << kKeywordHead;
    for (const KclParamDesc* desc : keywords) out << KeywordRow(*desc);
    out << '\n';
}

// ----- Shared keyword families -----

// A run of keywords that several commands take alike, from one parameter table: the same rows
// (the same table row, meaning, type, words and default), one after the other, in each of them.
struct Family {
    // Rows and keywords run in parallel: keywords[i] is the bare name of the keyword whose
    // finished row is rows[i].
    std::vector<std::string> rows;
    std::vector<std::string> keywords;
    // A set, so the takers are listed in name order whatever order the commands were visited in.
    std::set<std::string> commands;
};

// The fewest keywords a run has to be printed once as a family rather than under each command.
constexpr std::size_t kFamilyKeywords = 3;

// One command's keywords: its own rows, and the families it takes (by their names).
struct CommandKeywords {
    std::vector<std::string> own;
    std::vector<std::string> families;
    // True only when the command has no keywords. An empty `own` does not say that, because all
    // the rows may have moved into families.
    bool none = false;
};

struct Families {
    std::map<std::string, Family> byName;  ///< by the family's name
    std::map<std::string, CommandKeywords> commands;
};

// Has to equal the anchor a Markdown renderer makes from the heading WriteFamilies prints: "Family
// smoothing_method" becomes "family-smoothing_method".
std::string FamilyAnchor(const std::string& name) { return "family-" + name; }

// Works in four passes: note which commands use each row, cut each command's keywords into runs
// with the same users, name the runs that at least two commands share, then split each command
// into own rows and family names. The names must all come from `batch`, because the lookup result
// is dereferenced unchecked.
Families FindFamilies(const KclCommandTable& batch, const std::vector<std::string>& names)
{
    struct Entry {
        // Serves only as an identity, the address of the parameter table row behind the keyword.
        // Null means there is none, and such a keyword never joins a family.
        const void* row;
        std::string line;
        std::string keyword;
    };
    std::map<std::string, std::vector<Entry>> entries;
    // The key pairs the row's address with its printed line, so one table row shown with two
    // different defaults counts as two. The map is only looked up, not walked, which keeps the
    // order of addresses out of the page.
    std::map<std::pair<const void*, std::string>, std::set<std::string>> users;
    for (const std::string& name : names) {
        for (const KclParamDesc* desc : KclParamDoc::Keywords(**batch.Lookup(KTools::String(name.c_str())))) {
            entries[name].push_back({desc->row, KeywordRow(*desc), desc->name.CStr()});
            if (desc->row != nullptr) users[{desc->row, KeywordRow(*desc)}].insert(name);
        }
    }
    // The runs of each command whose rows all have the same several users, and the commands
    // each run (by its rows) stands in.
    struct Run {
        // A half-open range of positions in the command's keyword list: `to` is one past the last
        // keyword of the run.
        std::size_t from, to;
        std::vector<std::string> rows;
    };
    std::map<std::string, std::vector<Run>> runs;
    std::map<std::vector<std::string>, Family> byRows;
    for (const std::string& name : names) {
        const std::vector<Entry>& list = entries[name];
        // A keyword without a table row gets an empty user set. That fails the test for two users
        // below, so it ends the run before it and starts none.
        const auto usersOf = [&](std::size_t i) {
            if (list[i].row == nullptr) return std::set<std::string>();
            return users[{list[i].row, list[i].line}];
        };
        // Extends each run as far as the user set stays the same. If keywords 0 to 2 are used by
        // {A, B} and 3 to 4 by {A, B, C}, the first step records the run 0 to 3, and the second
        // finds only two keywords and records nothing. As j is at least i + 1, the loop moves on
        // every time.
        for (std::size_t i = 0; i < list.size();) {
            const std::set<std::string> who = usersOf(i);
            std::size_t j = i + 1;
            while (j < list.size() && who.size() >= 2 && usersOf(j) == who) ++j;
            if (who.size() >= 2 && j - i >= kFamilyKeywords) {
                Run run{i, j, {}};
                Family family;
                for (std::size_t k = i; k < j; ++k) {
                    run.rows.push_back(list[k].line);
                    family.keywords.push_back(list[k].keyword);
                }
                family.rows = run.rows;
                // The first command with these rows stores the family; for later ones emplace
                // leaves the stored one in place and returns it. Either way the command is added
                // to its takers.
                byRows.emplace(run.rows, family).first->second.commands.insert(name);
                runs[name].push_back(std::move(run));
            }
            i = j;
        }
    }
    // A family is named by its first keyword; families of one first keyword are numbered on from
    // the second, in the order of their rows.
    std::map<std::vector<std::string>, std::string> nameOf;
    std::map<std::string, int> firsts;
    for (auto& [rows, family] : byRows) {
        // The same users do not ensure the same run. If A takes a, b, c, d in a row but B has
        // another keyword between c and d, A's run has four rows and B's three; each then has one
        // taker, so both are dropped and their rows stay with the commands.
        if (family.commands.size() < 2) continue;
        // The count starts at 1 for a new first keyword and only later ones get a suffix, giving
        // `x`, `x-2`, `x-3`.
        const int n = ++firsts[family.keywords.front()];
        const std::string name = family.keywords.front() + (n > 1 ? "-" + std::to_string(n) : std::string());
        nameOf[rows] = name;
    }
    Families out;
    for (const std::string& name : names) {
        const std::vector<Entry>& list = entries[name];
        CommandKeywords& mine = out.commands[name];
        mine.none = list.empty();
        // The position of the first keyword not yet placed. With eight keywords and a family over
        // 2 to 5, rows 0 and 1 go to `own`, the position jumps to 5, and the loop after the runs
        // adds rows 5 to 7.
        std::size_t next = 0;
        for (const Run& run : runs[name]) {
            const auto named = nameOf.find(run.rows);
            // A run that became no family leaves `next` where it is, so its rows are picked up as
            // own rows by a later copy loop.
            if (named == nameOf.end()) continue;
            for (; next < run.from; ++next) mine.own.push_back(list[next].line);
            // Repeated for each taker, but only the first one inserts. The family's set of
            // commands is already complete, since the pass that fills it has ended.
            out.byName.emplace(named->second, byRows[run.rows]);
            mine.families.push_back(named->second);
            next = run.to;
        }
        for (; next < list.size(); ++next) mine.own.push_back(list[next].line);
    }
    return out;
}

std::string CommandLink(const std::string& name)
{
    std::string anchor = name;
    // Renderers put heading anchors in small letters, so GrowCrack is linked as `#growcrack`. The
    // parameter is an unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(anchor.begin(), anchor.end(), anchor.begin(), [](unsigned char c) { return std::tolower(c); });
    return "[" + name + "](#" + anchor + ")";
}

void WriteCommandKeywords(std::ostream& out, const CommandKeywords& mine)
{
    if (mine.none) {
        out << "No keywords.\n\n";
        return;
    }
    for (const std::string& family : mine.families)
        out << "Takes the keywords of the family [" << family << "](#" << FamilyAnchor(family) << ").\n\n";
    // A command whose keywords all belong to families ends here, rather than with a table head
    // that has no rows under it.
    if (mine.own.empty()) return;
    out << kKeywordHead;
    for (const std::string& row : mine.own) out << row;
    out << '\n';
}

void WriteFamilies(std::ostream& out, const Families& families)
{
    out << "## Shared keyword families\n\n"
           "Runs of keywords that several commands take alike (one parameter table's rows, with the same meaning,\n"
           "words and default), each printed once with the commands that take it; a command's own section names\n"
           "the families it takes. A family is named by its first keyword (numbered on where two begin alike).\n\n";
    for (const auto& [name, family] : families.byName) {
        out << "### Family " << name << "\n\n";
        std::string takers;
        // Inside this loop `name` is the command that takes the family and hides the family's own
        // name from the outer loop.
        for (const std::string& name : family.commands) takers += (takers.empty() ? "" : ", ") + CommandLink(name);
        out << "Taken by: " << takers << ".\n\n" << kKeywordHead;
        for (const std::string& row : family.rows) out << row;
        out << '\n';
    }
}

// The line of what the command does; a command without one fails the reference test.
void WriteSummary(std::ostream& out, const std::string& name)
{
    const char* does = CommandSummary(name);
    // The full stop is added here, so a summary is stored without one. The page test looks for
    // this exact wording, prefix and stop included.
    if (does != nullptr) out << "What it does: " << does << ".\n\n";
}

// PyKEL's result classes, from the descriptions the module's doc strings come from.
void WriteResultClasses(std::ostream& out)
{
    out << "### Result classes\n\n"
           "The objects the methods hand back hold copies of what the core held at the call. An attribute or\n"
           "method without the value gives None (a list: an empty tuple).\n\n";
    for (const KELMod::ResultClassDoc& c : KELMod::kResultClasses) {
        // The class description is a paragraph of its own and goes in as it stands; the member
        // descriptions below are table cells and pass through Cell.
        out << "#### " << c.name << "\n\n" << c.doc << "\n\n| member | what it gives |\n|---|---|\n";
        for (int i = 0; i < c.memberCount; ++i)
            out << "| `" << c.members[i].name << "` | " << Cell(c.members[i].doc) << " |\n";
        out << '\n';
    }
}

// ----- Settings -----

// The readers of the settings that run without a model: each asks for its keys with the default
// it takes, which the registry notes.
void CallSettingsReaders(const KTools::Settings& settings)
{
    // The calls are made for the reads they cause, and their results are dropped. Several take no
    // settings argument, so the caller passes the process's own registry, where those reads can be
    // noted too.
    Msh3D::MeshParams().LoadSettings();
    Msh3D::MeshParams::OutsideProgram(Msh3D::MeshParams::ANSYS);
    Msh3D::MeshParams::OutsideProgram(Msh3D::MeshParams::ABAQUS);
    // Comes before the constructor, so that the template values are asked for anew instead of
    // being taken from the cache.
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
    // The shared readers get fresh option objects, not the ones that the program-specific readers
    // above have already filled.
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

void WriteSettings(std::ostream& out)
{
    out << "## Settings (kelvane.ini)\n\n"
           "The programs read the settings file `kelvane.ini` in the profile folder (`USERPROFILE`, else `HOME`).\n"
           "Each key below is read with the default shown when the file, its section or the key is missing;\n"
           "\"read in\" names the parts whose code reads it (`gui` and `viewer` are the windows of kelvane and\n"
           "lumara). The section `runtime_only` is never saved. Flags take true/yes/on/1 and false/no/off/0.\n\n"
           "| section | key | type | default | meaning | read in |\n|---|---|---|---|---|---|\n";
    // The rows come from the settings table in its own order, not from the reads that
    // ModelFreeSettingsReads collects.
    const KTools::SettingKey* rows = KTools::SettingsTable();
    for (int i = 0; i < KTools::SettingsTableCount(); ++i) {
        const KTools::SettingKey& row = rows[i];
        out << "| `[" << Cell(row.section) << "]` | `" << Cell(row.key) << "` | " << KTools::SettingTypeName(row.type)
            << " | " << Code(row.defaultValue) << " | " << Cell(row.meaning) << " | " << Cell(row.readers) << " |\n";
    }
    out << '\n';
}

// ----- Exit statuses and errors -----

struct ExitStatus {
    const char* program;
    // Text rather than a number, because one entry is a formula: "128 + n" gives 130 for SIGINT
    // (2) and 143 for SIGTERM (15).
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
    {"python3 SCRIPT (record2py's)", "4",
     "a statement of the record did not parse: the script logs its file and line there and stops, as `kelvane -b` "
     "does with 4"},
    {"lumara", "0", "the window was closed"},
};

void WriteExitStatuses(std::ostream& out)
{
    out << "## Exit statuses\n\n"
           "A status other than 0 comes with a box on standard error (and, for `kelvane -b`, in playback.log\n"
           "and the status file) that says what failed.\n\n"
           "| program | status | meaning |\n|---|---|---|\n";
    // Unlike the other tables, these entries are written by hand in this file, so a program that
    // changes its statuses needs its entry changed too. They are printed without Cell and must
    // hold no bar or line break.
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
        // Passing "%s" as the detail puts the placeholder itself where a real error would show its
        // file, word or step.
        table.Format(message, code, "%s");
        out << "| " << code << " | " << Cell(message.CStr()) << " |\n";
    }
    out << '\n';
}

}  // namespace

KTools::List<KTools::Settings::KeyRead> ModelFreeSettingsReads()
{
    const KTools::Settings& settings = KTools::Settings::Instance();
    KTools::List<KTools::Settings::KeyRead> reads;
    settings.NoteReads(&reads);
    CallSettingsReaders(settings);
    // The registry was given the address of a local list, so noting has to stop before the
    // function returns; a later read would otherwise write to a list that is gone.
    settings.NoteReads(nullptr);
    return reads;
}

std::string ReferencePage()
{
    // Declared before the two tables, which are built with its raw pointer, so it is destroyed
    // after them.
    const KCore::CoreHandle core = KCore::MakeCore();
    KclCommandTable batch;
    // Imitates the arguments of main: a writable array, since argv holds non-const pointers, and a
    // closing null that the count of 1 leaves out.
    char program[] = "kelvane";
    char* argv[] = {program, nullptr};
    BuildCommandTable(core.get(), nullptr, batch, 1, argv);
    KclCommandTable module;
    BuildModuleCommandTable(core.get(), nullptr, module);

    std::ostringstream out;
    // The links under Contents are typed by hand and must follow the headings. "Commands of
    // `kelvane -b`" becomes `commands-of-kelvane--b`: the backticks go, and the space and the
    // hyphen each leave a hyphen.
    out << "# Reference\n\n"
           "Generated by `kel_reference` from the program's own tables: the commands' parameter tables and\n"
           "command registry, PyKEL's method list, the settings table, the core's error table. Do not\n"
           "edit it by hand; regenerate it with `build/tools/kel_reference docs/reference.md` (the build\n"
           "writes `build/reference.md`). The test `ReferenceDoc` fails when it differs from what the\n"
           "generator writes.\n\n"
           "Contents: [Commands](#commands-of-kelvane--b), [Shared keyword families](#shared-keyword-families),\n"
           "[PyKEL](#pykel), [Settings](#settings-kelvaneini),\n"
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
    // Needs all the names before the first section is written, because a command's section refers
    // to families found by comparing it with the others. The result has an entry for each name, so
    // the `at` below finds it.
    const Families families = FindFamilies(batch, batchNames);
    for (const std::string& name : batchNames) {
        out << "### " << name << "\n\n";
        WriteSummary(out, name);
        WriteCommandKeywords(out, families.commands.at(name));
    }
    WriteFamilies(out, families);

    out << "## PyKEL\n\n"
           "`PyKEL.KELApp()` makes a core; its methods take keywords only (`kel.ComputeSif(sif_method='VCCT')`),\n"
           "with the keywords, words and defaults of the command of the same name. A failing call raises\n"
           "`PyKEL.Error` (with `code`, `message`, `detail`). The type stub `PyKEL.pyi` beside the module,\n"
           "and the same as the stub package `PyKEL-stubs` there (which editors read), gives each method's\n"
           "types, words, defaults and doc string to editors and type checkers. A list keyword takes any\n"
           "sequence but a str. A method marked \"not offered\" stays on `KELApp`, so that an older script's call\n"
           "fails with its error, but no call of it can run: the stub leaves it out.\n\n"
           "| method | what it does |\n|---|---|\n";
    // Methods that need a keyword section of their own, gathered while the method table is being
    // written, since a section cannot start in the middle of a table.
    std::vector<std::string> ownTables;
    for (const KclRows::CommandRow& row : KclRows::kCommandRows) {
        if (row.method == KclRows::Method::kNone) continue;
        const char* name = row.name;
        if (row.method == KclRows::Method::kOwn) {
            // Such a method is described by its row alone; no command is looked up for it.
            out << "| `" << name << "` | " << row.methodDoes << " |\n";
            continue;
        }
        const std::unique_ptr<KclCommand>* own = module.Lookup(KTools::String(name));
        const std::unique_ptr<KclCommand>* same = batch.Lookup(KTools::String(name));
        if (own == nullptr) {
            // This case is tested first because the later ones dereference `own`. SetMaterial is
            // one such method.
            out << "| `" << name << "` | not offered: no command of that name, so every call raises `PyKEL.Error` "
                << "\"Invalid Command Error: (" << name << ")\" |\n";
        } else if (!KELMod::ScriptCanCall(own->get())) {
            // The command exists, but a required keyword has a type with no Python form, as with
            // `fem_model` of OpenMeshMemModel.
            out << "| `" << name << "` | not offered: it needs " << UngivableKeywords(**own)
                << ", which no Python value gives, so every call raises `TypeError` |\n";
        } else if (same != nullptr && KeywordNames(**own) == KeywordNames(**same)) {
            // The batch command has the same keyword names in the same order, so its section
            // serves for the method and a link is enough.
            out << "| `" << name << "` | the command " << CommandLink(name) << " |\n";
        } else {
            // Reached when the batch table has no command of this name or one with other keywords.
            // The "(below)" is made good by the loop over `ownTables`.
            out << "| `" << name << "` | the module's own command " << name << " (below) |\n";
            ownTables.emplace_back(name);
        }
    }
    // The method table has to be finished before the first "###" heading: the page test reads the
    // PyKEL section only as far as that.
    out << '\n';
    WriteResultClasses(out);
    for (const std::string& name : ownTables) {
        out << "### KELApp." << name << "\n\n";
        WriteSummary(out, name);
        // The lookup needs no check, since a name enters `ownTables` only after the same lookup
        // has found it.
        WriteKeywords(out, *module.Lookup(KTools::String(name.c_str()))->get());
    }

    WriteSettings(out);
    WriteExitStatuses(out);
    WriteErrors(out);
    // The sections end with a blank line, which is wanted between them but not at the end.
    // Trimming stops when one line break is left, so the page ends in a single newline.
    std::string page = out.str();
    while (page.size() >= 2 && page[page.size() - 1] == '\n' && page[page.size() - 2] == '\n') page.pop_back();
    return page;
}

}  // namespace KelReference

/*
 * Turns stored settings into the values the program starts with: window size, analysis codes,
 * optional menus, crack-front template, start folder and language. SeedSettingsRows works from the
 * default tables below and writes to the settings; the other functions that take settings only
 * read them. Values that are out of range or unknown give way to a fallback instead of an error.
 * The folder and language choices try their sources in a fixed order and take the first that
 * qualifies.
 */
#include "gui/app/framework/startup_settings.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "mesh_common/template_params.hpp"

namespace KelApp {

// Returns one bit per recognised name, combined with OR, so order and repeats do not matter.
// "ANSYS|ABAQUS,NASTRAN" splits into "ANSYS" and "ABAQUS,NASTRAN", then into three names, and sets
// three bits. Names must match exactly, including case; others are ignored, and a text with no
// known name gives 0.
int ParseAvailableCodes(const KTools::String& codes)
{
    static constexpr struct {
        const char* name;
        int bit;
    } kCodes[] = {{"ANSYS", kCodeAnsys}, {"ABAQUS", kCodeAbaqus}, {"NASTRAN", kCodeNastran},
                  {"SIERRA", kCodeSierra}, {"OXBOLT", kCodeOxbolt}};
    int bits = 0;
    // The preferences write the "|" form; a list typed by hand with commas names its codes too.
    for (const KTools::String& part : codes.Split('|')) {
        for (const KTools::String& field : part.Split(',')) {
            for (const auto& code : kCodes) {
                if (std::strcmp(field.CStr(), code.name) == 0) bits |= code.bit;
            }
        }
    }
    return bits;
}

namespace {

// The stored value when it lies within [low, high], else the fallback.
int WithinOr(int value, int low, int high, int fallback)
{
    // Both limits are accepted. A value outside them is replaced, not clamped: a stored width of
    // 150 becomes the fallback 900, not 200.
    return value < low || value > high ? fallback : value;
}

}  // namespace

StartupSettings ReadStartupSettings(const KTools::Settings& settings)
{
    StartupSettings s;
    // Read first because it scales the fallback size and the upper limits below. Normally these
    // are 900 x 675 and 1900 x 1050, doubled 1800 x 1350 and 3800 x 2100; the lower limit stays
    // 200. A stored width of 2000 is thus rejected at normal size but kept when doubled.
    s.doubleSize = settings.ReadBool("SETTINGS", "doublesize");
    const int scale = s.doubleSize ? 2 : 1;
    const int widthFallback = 900 * scale;
    const int heightFallback = 675 * scale;
    s.width = WithinOr(settings.ReadInt("kel_startup_size", "width", widthFallback), 200, 1900 * scale,
                       widthFallback);
    s.height = WithinOr(settings.ReadInt("kel_startup_size", "height", heightFallback), 200, 1050 * scale,
                        heightFallback);
    s.availableCodes = ParseAvailableCodes(settings.ReadString("avail_codes", "codes"));
    s.menus.singleCrystal = settings.ReadBool("prog_defs", "single_crystal");
    s.menus.fretting = settings.ReadBool("prog_defs", "fretting", false);
    s.menus.electrical = settings.ReadBool("prog_defs", "electrical", false);
    s.orthoView = settings.ReadBool("kel_3d_view_func", "ortho_view");
    return s;
}

namespace {

// Each row array ends with a null key, which is where SeedSettingsRows stops; a new row has to go
// before it.
constexpr SettingsDefaultRow kViewFuncRows[] = {
    {"Rotate", "1"},       {"Pan", "2"},           {"Zoom", "4"},          {"Spin", "4"},
    {"Select", "17"},      {"Group Select", "49"}, {"Front Clip", "18"},   {"Back Clip", "20"},
    {"ortho_view", "false"}, {nullptr, nullptr}};
constexpr SettingsDefaultRow kColorRows[] = {
    {"Background Color", "#ffffff"}, {"Vector Color", "#000000"}, {"Text Color", "#000000"},
    {"Polygon Color", "#b2b2b2"},    {"Marker Color", "#000000"}, {"1st Highlight", "#cc0000"},
    {"2nd Highlight", "#00cccc"},    {"3rd Highlight", "#00cc00"}, {nullptr, nullptr}};
constexpr SettingsDefaultRow kToolkitRows[] = {
    {"bordercolor", "#000000"},  {"basecolor", "#d4d0c8"},    {"backcolor", "#ffffff"},
    {"forecolor", "#000000"},    {"selforecolor", "#ffffff"}, {"selbackcolor", "#0a246a"},
    {"normalfont", KelFont::kDefaultNormalFont}, {nullptr, nullptr}};
constexpr SettingsDefaultRow kLineWidthRows[] = {{"linewidth", "1.0"}, {nullptr, nullptr}};
// The same 900 x 675 that ReadStartupSettings falls back to at normal size, so the two places
// should change together.
constexpr SettingsDefaultRow kStartupSizeRows[] = {
    {"width", "900"}, {"height", "675"}, {"def_width", "900"}, {"def_height", "675"}, {nullptr, nullptr}};
constexpr SettingsDefaultRow kAnsysRows[] = {
    {"executable", "ansys232"}, {"license", "ansys"}, {"solver", "0"}, {"total_mem", "0"},
    {"db_mem", "0"}, {"num_procs", "1"}, {"elem_series", "1"}, {"include_path", "0"},
    {"delete_files", "1"},
    {"delete_file_list", "bcs,emat,esav,full,err,ldhi,log,mntr,osav,pcs,rdb,stat,txt,mlv,mode,r001"},
    {"output_frequency", "0"}, {"output_nset", "1"}, {"use_mpi", "false"}, {"mpi_lib", "3"},
    {"set_jobname", "0"}, {"jobname", ""}, {"add_usercmd", "false"}, {"usercmd", ""},
    {nullptr, nullptr}};
// The solver's launcher on Linux is "abaqus" (the Windows form carries ".bat").
constexpr SettingsDefaultRow kAbaqusRows[] = {
    {"executable", "abaqus"}, {"num_procs", "1"}, {"include_path", "0"}, {"delete_files", "1"},
    {"delete_file_list", "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg"}, {"ask_delete", "1"},
    {"output_frequency", "0"}, {"output_nset", "1"}, {"version", "0"}, {nullptr, nullptr}};
constexpr SettingsDefaultRow kNastranRows[] = {
    {"version", "NX"}, {"executable", "nastran"}, {"include_path", "0"}, {"delete_files", "1"},
    {"delete_file_list", "master,dball,ifpdat,txt,f04"}, {nullptr, nullptr}};
constexpr SettingsDefaultRow kSierraRows[] = {
    {"executable", "sierra"}, {"translate", ""}, {"num_procs", "1"}, {nullptr, nullptr}};
constexpr SettingsDefaultRow kOxboltRows[] = {{"executable", "oxbolt"}, {nullptr, nullptr}};
// The null value of def_dir does not end the table, since only a null key does. It marks the row
// whose default is the start folder, known only at run time.
constexpr SettingsDefaultRow kProgDefsRows[] = {
    {"def_dir", nullptr}, {"help_dir", "."}, {"fe_input", "ABAQUS"}, {"user_NASGRO_lib", ""},
    {"suppress_dir_box", "false"}, {"term_timing_info", "false"}, {"file_timing_info", "false"},
    {"do_check_mesh", "false"}, {"log_warn_err_messages", "true"}, {"save_crk_file", "false"},
    {nullptr, nullptr}};
// ParseAvailableCodes turns this into three bits; SIERRA and OXBOLT stay off until the setting
// names them.
constexpr SettingsDefaultRow kAvailCodesRows[] = {{"codes", "ANSYS|ABAQUS|NASTRAN"}, {nullptr, nullptr}};
constexpr SettingsDefaultRow kTemplateRows[] = {
    {"num_rings", "3"}, {"num_circ_elems", "8"}, {"prog_ratio", "1"}, {"aspect_ratio", "2"},
    {"brick_and_wedge", "0"}, {"use_qrtr_points", "true"}, {"constrained_bricks", "true"},
    {nullptr, nullptr}};

}  // namespace

const SettingsDefaultSection kSettingsDefaults[] = {
    {"kel_3d_view_func", kViewFuncRows}, {"kel_3d_color", kColorRows},
    {"SETTINGS", kToolkitRows},          {"kel_linewidth", kLineWidthRows},
    {"kel_startup_size", kStartupSizeRows}, {"kel_ansys", kAnsysRows},
    {"kel_abaqus", kAbaqusRows},         {"kel_nastran", kNastranRows},
    {"kel_sierra", kSierraRows},         {"kel_oxbolt", kOxboltRows},
    {"prog_defs", kProgDefsRows},        {"avail_codes", kAvailCodesRows},
    {"kel_template", kTemplateRows},     {nullptr, nullptr}};

// The second comma-separated field of the font text is its size in tenths of a point. With 90
// there and a scale of 125 percent, 9.0 * 1.25 = 11.25, and the cast cuts it to 11. The font goes
// through UsableNormalFont first because the index [1] needs that field to exist.
int MathTextBaseSize(const KTools::String& normalFont, int eqnScalePercent)
{
    const int tenths = std::atoi(KelFont::UsableNormalFont(normalFont).Split(',')[1].CStr());
    return static_cast<int>((tenths / 10.0) * (eqnScalePercent / 100.0));
}

// Makes the default rows explicit in the settings without changing values already stored, so
// running it again is harmless. It then mends the font and one old colour, and returns the base
// size for math text. Seeding comes first, so the font and colour steps find their keys filled in.
int SeedSettingsRows(KTools::Settings& settings, const KTools::String& startFolder)
{
    for (const SettingsDefaultSection* section = kSettingsDefaults; section->name != nullptr; ++section) {
        for (const SettingsDefaultRow* row = section->rows; row->key != nullptr; ++row) {
            const KTools::String seed = row->value != nullptr ? KTools::String(row->value) : startFolder;
            // A start folder that cannot be named is not stored: a later start names its own.
            if (row->value == nullptr && (seed.IsEmpty() || seed == ".")) continue;
            // Reading with the seed as fallback returns the stored value if there is one, so this
            // writes either that same value back or the default.
            settings.WriteString(section->name, row->key, settings.ReadString(section->name, row->key, seed));
        }
    }
    const KTools::String font = KelFont::MendNormalFont(settings);
    // Only this exact old colour is replaced, by the default from kColorRows; another colour
    // chosen by the user stays.
    if (settings.ReadString("kel_3d_color", "3rd Highlight", "") == "#cccc00") {
        settings.WriteString("kel_3d_color", "3rd Highlight", "#00cc00");
    }
    // Uses the mended font, not the text that was stored before.
    return MathTextBaseSize(font, settings.ReadInt("SETTINGS", "eqn_scale_fact"));
}

// Most fields pass their current value as the fallback, so a missing key leaves what the caller
// had set. The front element type is the exception: it is assigned in every case, and a missing or
// unknown number gives WEDGE.
void ReadTemplateSettings(const KTools::Settings& settings, TemplateParams& params)
{
    params.num_rings = settings.ReadInt("kel_template", "num_rings", params.num_rings);
    params.num_circ = settings.ReadInt("kel_template", "num_circ_elems", params.num_circ);
    params.prog_ratio = settings.ReadReal("kel_template", "prog_ratio", params.prog_ratio);
    params.max_aspect = settings.ReadReal("kel_template", "aspect_ratio", params.max_aspect);
    switch (settings.ReadInt("kel_template", "brick_and_wedge", 0)) {
    case 1:
        params.front_elem_type = TemplateParams::COLLAPSED_BRICK;
        break;
    case 2:
        params.front_elem_type = TemplateParams::TET;
        params.tet_elems = true;
        break;
    default:
        params.front_elem_type = TemplateParams::WEDGE;
        break;
    }
    params.use_qrtr_points = settings.ReadBool("kel_template", "use_qrtr_points", params.use_qrtr_points);
    params.constrained_front = settings.ReadBool("kel_template", "constrained_bricks", params.constrained_front);
}

bool StartedFromCommandPrompt()
{
    // One terminal is enough, so a start from a shell with only its input or only its output
    // redirected still counts as a prompt. With both redirected the answer is false.
    return isatty(STDIN_FILENO) == 1 || isatty(STDOUT_FILENO) == 1;
}

// From a prompt the current folder wins outright. Otherwise the candidates are tried in order: the
// stored directory, the first visited one, then def_dir. If none is usable, the current folder is
// the answer.
KTools::String ChooseStartDirectory(const KTools::Settings& settings, bool fromPrompt,
                                    const KTools::String& currentDir, const KTools::String& home)
{
    if (fromPrompt) return currentDir;
    KTools::String defDir = settings.ReadString("prog_defs", "def_dir");
    // The length test guards CharAt(1). Only "~" and "~/..." are expanded: with home "/home/u",
    // "~/work" becomes "/home/u/work", while "~other/work" is left as it stands.
    const bool underHome = defDir.Length() > 1 && defDir.CharAt(0) == '~' && defDir.CharAt(1) == '/';
    if (defDir == "~" || underHome) defDir = home + defDir.Substring(1, defDir.Length());
    const KTools::String candidates[] = {settings.ReadString("SETTINGS", "directory"),
                                         settings.ReadString("Visited Directories", "0", ""), defDir};
    for (const KTools::String& dir : candidates) {
        // A bare "." (stored by older sessions) is the folder the program starts in, named in
        // full: the log and every file dialog need a folder they can name.
        if (dir == ".") return currentDir;
        // The error_code form of exists reports a failure, such as a folder that may not be
        // searched, as false instead of throwing, so the loop goes on to the next candidate.
        std::error_code error;
        if (!dir.IsEmpty() && std::filesystem::exists(dir.CStr(), error)) return dir;
    }
    return currentDir;
}

// The command-line language takes precedence over the stored one. "english" has to be tested
// before the general case, because it is returned as an empty text; with "german" stored, a
// command line of "english" still gives the empty text.
KTools::String ChooseLanguage(const KTools::Settings& settings)
{
    const KTools::String cmdLine = settings.ReadString("runtime_only", "cmd line language", "");
    if (cmdLine == "english") return "";
    if (!cmdLine.IsEmpty()) return cmdLine;
    return settings.ReadString("prog_defs", "language", "");
}

}  // namespace KelApp

/*
 * Holds the fixed list of known settings with their default text, and answers lookups in it by
 * section and key. The typed getters share one path: RowOf finds the row through FindSettingKey
 * and raises an assertion when there is none, the getter checks the row's type where the type
 * matters, and the default text is then converted on the spot. SettingsTable and
 * SettingsTableCount expose the same rows for a walk over the whole list. The rows are
 * compile-time constants and nothing here changes them, so the functions keep no state between
 * calls and need no set-up call first.
 */
#include "ktools/io/settings_table.hpp"

#include <iterator>

#include "ktools/base/c_numbers.hpp"

namespace KTools {

namespace {

using T = SettingType;

// Sorted by section and key in byte order; the settings table's test holds the order.
constexpr SettingKey kKeys[] = {
    {"SETTINGS", "backcolor", T::Text, "#ffffff",
     "the background colour of the windows' fields and lists", "gui"},
    {"SETTINGS", "basecolor", T::Text, "#d4d0c8",
     "the base colour of the windows and their controls", "gui"},
    {"SETTINGS", "bordercolor", T::Text, "#000000",
     "the colour of the windows' control borders", "gui"},
    {"SETTINGS", "directory", T::Text, "",
     "the folder the file dialogs of the windows open in, the last one used", "gui, viewer"},
    {"SETTINGS", "doublesize", T::Flag, "false",
     "draw the windows' controls and plots at double size, for high-density screens", "gui, viewer"},
    {"SETTINGS", "eqn_gamma_correct", T::Flag, "false",
     "gamma-correct the equations drawn in the windows", "gui"},
    {"SETTINGS", "eqn_scale_fact", T::Integer, "115",
     "the size of the equations drawn in the windows and plots, in percent of the text font", "gui, viewer"},
    {"SETTINGS", "forecolor", T::Text, "#000000",
     "the colour of the windows' text", "gui"},
    {"SETTINGS", "normalfont", T::Text, "",
     "the font of the windows' text as the toolkit writes it (family,size,...); empty: built in", "gui, viewer"},
    {"SETTINGS", "selbackcolor", T::Text, "#0a246a",
     "the background colour of selected text and items in the windows", "gui"},
    {"SETTINGS", "selforecolor", T::Text, "#ffffff",
     "the colour of selected text and items in the windows", "gui"},
    {"Visited Directories", "0", T::Text, "",
     "the folder most recently visited by a file dialog", "gui"},
    {"assess", "color_type", T::Text, "whole_crack",
     "what the viewer colours an assessment by: whole_crack, contour or origin", "viewer"},
    {"assess", "comb_low_mid", T::Integer, "75000",
     "the combined-life cycles between the low and the middle colour band of an assessment", "viewer"},
    {"assess", "comb_mid_high", T::Integer, "37500",
     "the combined-life cycles between the middle and the high colour band of an assessment", "viewer"},
    {"assess", "lcf_low_mid", T::Integer, "25000",
     "the low-cycle-fatigue cycles between the low and the middle colour band of an assessment", "viewer"},
    {"assess", "lcf_mid_high", T::Integer, "12500",
     "the low-cycle-fatigue cycles between the middle and the high colour band of an assessment", "viewer"},
    {"avail_codes", "codes", T::Text, "ANSYS|ABAQUS|NASTRAN",
     "the analysis codes the windows offer, separated by |", "gui"},
    {"bdry_def", "opacity", T::Number, "0.15",
     "the opacity of the model's boundary surface in the viewer, from 0 to 1", "viewer"},
    {"bdry_def", "show_surface", T::Flag, "true",
     "show the model's boundary surface in the viewer", "viewer"},
    {"bdry_def", "show_wireframe", T::Flag, "true",
     "show the model's boundary edges in the viewer", "viewer"},
    {"bdry_def", "translucent", T::Flag, "true",
     "draw the model's boundary surface translucent in the viewer", "viewer"},
    {"bi_lin_walker", "C1", T::Number, "-1",
     "the coefficient of the bilinear Paris law's first line; negative: the growth model's own", "fracture"},
    {"bi_lin_walker", "C2", T::Number, "-1",
     "the coefficient of the bilinear Paris law's second line; negative: the growth model's own", "fracture"},
    {"bi_lin_walker", "MN1", T::Number, "-1",
     "the Walker exponent of the first line at a negative stress ratio; negative: none", "fracture"},
    {"bi_lin_walker", "MN2", T::Number, "-1",
     "the Walker exponent of the second line at a negative stress ratio; negative: none", "fracture"},
    {"bi_lin_walker", "MP1", T::Number, "-1",
     "the Walker exponent of the first line at a positive stress ratio; negative: none", "fracture"},
    {"bi_lin_walker", "MP2", T::Number, "-1",
     "the Walker exponent of the second line at a positive stress ratio; negative: none", "fracture"},
    {"bi_lin_walker", "N1", T::Number, "-1",
     "the exponent of the bilinear Paris law's first line; negative: the growth model's own", "fracture"},
    {"bi_lin_walker", "N2", T::Number, "-1",
     "the exponent of the bilinear Paris law's second line; negative: the growth model's own", "fracture"},
    {"kel_3d_color", "1st Highlight", T::Text, "#cc0000",
     "the colour of the first highlighted crack in the 3-D view", "gui"},
    {"kel_3d_color", "2nd Highlight", T::Text, "#00cccc",
     "the colour of the second highlighted crack in the 3-D view", "gui"},
    {"kel_3d_color", "3rd Highlight", T::Text, "#00cc00",
     "the colour of the third highlighted crack in the 3-D view", "gui"},
    {"kel_3d_color", "Background Color", T::Text, "#ffffff",
     "the background colour of the 3-D view", "display"},
    {"kel_3d_color", "Marker Color", T::Text, "#000000",
     "the colour of markers in the 3-D view", "display"},
    {"kel_3d_color", "Polygon Color", T::Text, "#b2b2b2",
     "the colour of faces in the 3-D view", "display"},
    {"kel_3d_color", "Text Color", T::Text, "#000000",
     "the colour of text in the 3-D view", "display"},
    {"kel_3d_color", "Vector Color", T::Text, "#000000",
     "the colour of lines in the 3-D view", "display"},
    {"kel_3d_view_func", "Back Clip", T::Integer, "20",
     "the mouse press that moves the back clipping plane of the 3-D view: button | 16 Shift | 32 Ctrl | 64 Alt",
     "gui"},
    {"kel_3d_view_func", "Front Clip", T::Integer, "18",
     "the mouse press that moves the front clipping plane of the 3-D view: button | 16 Shift | 32 Ctrl | 64 Alt",
     "gui"},
    {"kel_3d_view_func", "Group Select", T::Integer, "49",
     "the mouse press that selects a group in the 3-D view: button | 16 Shift | 32 Ctrl | 64 Alt", "gui"},
    {"kel_3d_view_func", "Pan", T::Integer, "2",
     "the mouse press that pans the 3-D view: button | 16 Shift | 32 Ctrl | 64 Alt", "gui"},
    {"kel_3d_view_func", "Rotate", T::Integer, "1",
     "the mouse press that rotates the 3-D view: button | 16 Shift | 32 Ctrl | 64 Alt", "gui"},
    {"kel_3d_view_func", "Select", T::Integer, "17",
     "the mouse press that selects in the 3-D view: button | 16 Shift | 32 Ctrl | 64 Alt", "gui"},
    {"kel_3d_view_func", "Spin", T::Integer, "4",
     "the mouse press that spins the 3-D view: button | 16 Shift | 32 Ctrl | 64 Alt", "gui"},
    {"kel_3d_view_func", "Zoom", T::Integer, "4",
     "the mouse press that zooms the 3-D view: button | 16 Shift | 32 Ctrl | 64 Alt", "gui"},
    {"kel_3d_view_func", "ortho_view", T::Flag, "false",
     "start the 3-D view in orthographic projection, not perspective", "gui"},
    {"kel_abaqus", "ask_delete", T::Flag, "true",
     "ask before the analysis files are deleted", "gui, translators"},
    {"kel_abaqus", "delete_file_list", T::Text, "",
     "the extensions of the analysis files deleted after a run, comma-separated", "core, translators"},
    {"kel_abaqus", "delete_files", T::Flag, "true",
     "delete the analysis files after a run", "core, gui, translators"},
    {"kel_abaqus", "executable", T::Text, "abaqus",
     "the program that runs an ABAQUS analysis", "core, gui, mesh_common, tools, translators"},
    {"kel_abaqus", "include_path", T::Flag, "false",
     "write the full path of the included files in the analysis deck", "core, gui, translators"},
    {"kel_abaqus", "num_procs", T::Integer, "1",
     "the processors an analysis runs on", "gui, translators"},
    {"kel_abaqus", "output_frequency", T::Integer, "0",
     "how often the analysis writes results: 0 the last increment of a step only", "gui, translators"},
    {"kel_abaqus", "output_nset", T::Integer, "1",
     "write results for the node sets near the crack only (1) or for the whole model (0)", "gui, translators"},
    {"kel_abaqus", "program", T::Text, "abaqus",
     "the program the ABAQUS volume mesher runs", "mesh_common"},
    {"kel_abaqus", "version", T::Integer, "0",
     "the version flag of the analysis program's command line", "core, gui"},
    {"kel_advanced_meshing", "surface_boundary_factor", T::Number, "0.3",
     "the factor of the surface mesh near its boundary", "mesh_common"},
    {"kel_advanced_meshing", "surface_crack_front_decay_ratio", T::Number, "2",
     "how fast the surface mesh density decays from the crack front", "mesh_common"},
    {"kel_advanced_meshing", "surface_curvature_refinement_factor", T::Number, "0.523",
     "the refinement factor of curved surfaces", "mesh_common"},
    {"kel_advanced_meshing", "surface_curvature_refinement_limit", T::Number, "0.25",
     "the limit of the curvature refinement", "mesh_common"},
    {"kel_advanced_meshing", "surface_max_internal_cel_ratio", T::Number, "20",
     "the largest size ratio of inner surface cells", "mesh_common"},
    {"kel_advanced_meshing", "surface_mesh_density_decay_ratio", T::Number, "1.4",
     "how fast the surface mesh density decays", "mesh_common"},
    {"kel_advanced_meshing", "surface_patch_to_vertex_cel_factor", T::Number, "2",
     "the size factor of a surface patch's cells to its vertex cells", "mesh_common"},
    {"kel_advanced_meshing", "surface_refinement_factor", T::Number, "1.2",
     "the refinement factor of the surface mesh at its boundary", "mesh_common"},
    {"kel_advanced_meshing", "uniform_refine", T::Flag, "false",
     "refine the surface mesh uniformly", "mesh_common"},
    {"kel_ansys", "add_usercmd", T::Flag, "false",
     "add the user's command line options to the analysis run", "gui, translators"},
    {"kel_ansys", "db_mem", T::Integer, "0",
     "the database memory of the analysis, in MB; 0: the program's own", "gui, translators"},
    {"kel_ansys", "delete_file_list", T::Text, "",
     "the extensions of the analysis files deleted after a run, comma-separated", "core, translators"},
    {"kel_ansys", "delete_files", T::Flag, "true",
     "delete the analysis files after a run", "core, gui, translators"},
    {"kel_ansys", "elem_series", T::Integer, "1",
     "the element series the ANSYS deck is written with", "gui"},
    {"kel_ansys", "executable", T::Text, "ansys192.exe",
     "the program that runs an ANSYS analysis", "core, gui, mesh_common, translators"},
    {"kel_ansys", "include_path", T::Flag, "false",
     "write the full path of the included files in the analysis deck", "core, gui, translators"},
    {"kel_ansys", "jobname", T::Text, "",
     "the job name of the analysis when set_jobname is on", "gui, translators"},
    {"kel_ansys", "license", T::Text, "ansys",
     "the licence the ANSYS programs run under", "gui, mesh_common, translators"},
    {"kel_ansys", "mpi_lib", T::Integer, "0",
     "the MPI library of a parallel run", "gui, translators"},
    {"kel_ansys", "num_procs", T::Integer, "1",
     "the processors an analysis runs on", "gui, translators"},
    {"kel_ansys", "output_frequency", T::Integer, "0",
     "how often the analysis writes results: 0 the last substep of a step only", "gui, translators"},
    {"kel_ansys", "output_nset", T::Integer, "1",
     "write results for the node sets near the crack only (1) or for the whole model (0)", "gui, translators"},
    {"kel_ansys", "program", T::Text, "ansys",
     "the program the ANSYS volume mesher runs", "mesh_common"},
    {"kel_ansys", "set_jobname", T::Integer, "0",
     "give the analysis the job name of jobname (1) or the program's own (0)", "gui, translators"},
    {"kel_ansys", "solver", T::Integer, "0",
     "the equation solver of the analysis, 0 to 3", "gui, translators"},
    {"kel_ansys", "total_mem", T::Integer, "0",
     "the total memory of the analysis, in MB; 0: the program's own", "gui, translators"},
    {"kel_ansys", "use_mpi", T::Flag, "false",
     "run the analysis in parallel over MPI", "gui, translators"},
    {"kel_ansys", "usercmd", T::Text, "",
     "the user's command line options of the analysis run when add_usercmd is on", "gui, translators"},
    {"kel_linewidth", "linewidth", T::Number, "1",
     "the width of the lines of the 3-D view, in pixels", "display, gui"},
    {"kel_meshing", "coarsen_crack_mouth", T::Flag, "true",
     "coarsen the mesh at the crack mouth", "mesh_common"},
    {"kel_meshing", "crack_proximity_refinement", T::Flag, "true",
     "refine the mesh near the crack", "mesh_common"},
    {"kel_meshing", "load_balance_warn_only", T::Flag, "false",
     "a load the insertion cannot carry over exactly, or a tied, contact or coupled surface whose area it "
     "changes, is a warning, not an error", "core"},
    {"kel_meshing", "max_backtrack_restarts", T::Integer, "4",
     "the most restarts of the volume mesher", "mesh_common"},
    {"kel_meshing", "max_volume_elements", T::Integer, "1000000",
     "the most elements the volume mesher may generate", "mesh_common"},
    {"kel_meshing", "not_coarsen_uncracked", T::Flag, "false",
     "leave the mesh away from the crack as it is", "mesh_common"},
    {"kel_meshing", "volume_mesher", T::Text, "kelvane",
     "which mesher fills the volume: kelvane, ansys or abaqus", "mesh_common"},
    {"kel_meshing", "write_files_only", T::Flag, "false",
     "write the outside mesher's files only, without running it", "mesh_common"},
    {"kel_nastran", "delete_file_list", T::Text, "master,dball,ifpdat,txt,f04",
     "the extensions of the analysis files deleted after a run, comma-separated", "core, translators"},
    {"kel_nastran", "delete_files", T::Flag, "true",
     "delete the analysis files after a run", "core, gui, translators"},
    {"kel_nastran", "executable", T::Text, "nastran",
     "the program that runs a NASTRAN analysis", "core, gui, translators"},
    {"kel_nastran", "geomcheck_off", T::Flag, "false",
     "switch off the analysis program's geometry check", "gui, translators"},
    {"kel_nastran", "include_path", T::Flag, "false",
     "write the full path of the included files in the analysis deck", "core, gui, translators"},
    {"kel_nastran", "output_nset", T::Integer, "0",
     "write results for the node sets near the crack only (1) or for the whole model (0)", "gui, translators"},
    {"kel_nastran", "version", T::Text, "NX",
     "the NASTRAN variant: NX or MSC", "gui, translators"},
    {"kel_oxbolt", "executable", T::Text, "",
     "the program that runs an OXBOLT analysis", "core"},
    {"kel_sierra", "aprepro", T::Text, "aprepro",
     "the preprocessor a SIERRA input is run through", "gui"},
    {"kel_sierra", "executable", T::Text, "",
     "the program that runs a SIERRA analysis", "core"},
    {"kel_sierra", "num_procs", T::Integer, "1",
     "the processors an analysis runs on", "core"},
    {"kel_sierra", "output_type", T::Flag, "false",
     "offer the choice of writing a SIERRA model with or without the template, or the template only", "gui"},
    {"kel_sierra", "read_all_steps", T::Flag, "true",
     "read the results of every step of a SIERRA run, not the last only", "core"},
    {"kel_sierra", "run_aprepro", T::Flag, "false",
     "run the SIERRA input through the preprocessor first", "gui"},
    {"kel_sierra", "translate", T::Text, "",
     "seeded empty at the windows' first start; nothing reads it", "gui"},
    {"kel_startup_size", "def_height", T::Integer, "675",
     "the height the preferences reset the main window to, in pixels", "gui"},
    {"kel_startup_size", "def_width", T::Integer, "900",
     "the width the preferences reset the main window to, in pixels", "gui"},
    {"kel_startup_size", "height", T::Integer, "0",
     "the height of the main window at start, in pixels; 0: the toolkit's own", "gui, viewer"},
    {"kel_startup_size", "width", T::Integer, "0",
     "the width of the main window at start, in pixels; 0: the toolkit's own", "gui, viewer"},
    {"kel_template", "aspect_ratio", T::Number, "2",
     "the largest aspect ratio of a crack-front template element", "gui, mesh_common"},
    {"kel_template", "brick_and_wedge", T::Integer, "0",
     "the elements at the crack front of a template: wedges (0), collapsed bricks (1) or tetrahedra (2)", "gui"},
    {"kel_template", "constrained_bricks", T::Flag, "true",
     "keep the template's bricks constrained to the front", "gui"},
    {"kel_template", "num_circ_elems", T::Integer, "8",
     "the elements round the crack front in a template ring", "gui, mesh_common"},
    {"kel_template", "num_rings", T::Integer, "3",
     "the rings of elements round the crack front in a template", "gui, mesh_common"},
    {"kel_template", "prog_ratio", T::Number, "1",
     "the size ratio of neighbouring template rings", "gui, mesh_common"},
    {"kel_template", "use_qrtr_points", T::Flag, "true",
     "put the template's mid-side nodes at the quarter points next to the front", "gui"},
    {"open_gl", "version", T::Integer, "0",
     "the OpenGL version the views are drawn with; 0: the best available", "gui, viewer"},
    {"plot_def", "color_scale", T::Text, "red_white_blue",
     "the colour scale of the viewer's contours", "viewer"},
    {"plot_def", "contour_lines", T::Flag, "false",
     "draw contour lines in the viewer", "viewer"},
    {"plot_def", "crack_fronts", T::Flag, "true",
     "draw the crack fronts in the viewer", "viewer"},
    {"plot_def", "nice_values", T::Flag, "false",
     "round the contour limits to nice values", "viewer"},
    {"plot_def", "reverse_scales", T::Flag, "false",
     "reverse the colour scales of the viewer", "viewer"},
    {"prog_defs", "allow_unlocked", T::Flag, "false",
     "work on a case whose lock cannot be taken (a file system without locks) instead of refusing it", "ktools"},
    {"prog_defs", "debug_poly_tract", T::Flag, "false",
     "write the faces and values of a polynomial crack-face traction to a debugging file", "core"},
    {"prog_defs", "def_dir", T::Text, "~",
     "the folder the file dialogs open in at the first start", "gui, viewer"},
    {"prog_defs", "default_display_units", T::Text, "",
     "the unit system results are shown in, as the Units keywords packed with |", "gui"},
    {"prog_defs", "default_fem_units", T::Text, "",
     "the unit system of a new FE model, as the Units keywords packed with |", "gui"},
    {"prog_defs", "do_check_mesh", T::Flag, "false",
     "check the mesh of a model when it is read", "gui"},
    {"prog_defs", "electrical", T::Flag, "false",
     "show the electrical menus", "gui"},
    {"prog_defs", "fe_input", T::Text, "ABAQUS",
     "the analysis code a new model is read for", "gui"},
    {"prog_defs", "file_timing_info", T::Flag, "false",
     "write the timing report of a run to a file at its end", "gui"},
    {"prog_defs", "fretting", T::Flag, "false",
     "show the fretting menus", "gui"},
    {"prog_defs", "help_dir", T::Text, ".",
     "the folder of the help pages", "gui"},
    {"prog_defs", "language", T::Text, "english",
     "the language of the windows' texts", "gui"},
    {"prog_defs", "log_warn_err_messages", T::Flag, "true",
     "write the warnings and errors of a session to its log", "gui"},
    {"prog_defs", "mnpl_alpha", T::Number, "3",
     "the alpha of the MNPL kink-angle criterion", "records"},
    {"prog_defs", "mnpl_closure_f2", T::Number, "1",
     "the closure factor of the MNPL kink-angle criterion", "records"},
    {"prog_defs", "mnpl_cof", T::Number, "0",
     "the friction coefficient of the MNPL kink-angle criterion", "records"},
    {"prog_defs", "mnpl_kIc_kIIIc", T::Number, "1",
     "the ratio of the mode I to the mode III toughness of the MNPL kink-angle criterion", "records"},
    {"prog_defs", "mnpl_kIc_kIIc", T::Number, "1",
     "the ratio of the mode I to the mode II toughness of the MNPL kink-angle criterion", "records"},
    {"prog_defs", "mnpl_mserr", T::Flag, "false",
     "the MNPL kink-angle criterion uses the maximum strain energy release rate", "records"},
    {"prog_defs", "mnpl_sratio", T::Number, "0.3",
     "the stress ratio of the MNPL kink-angle criterion", "records"},
    {"prog_defs", "online_help_url", T::Text, "",
     "the address of the online help; empty: the help pages of help_dir", "gui"},
    {"prog_defs", "plot font", T::Text, "times",
     "the font of the plots' titles and labels", "gui"},
    {"prog_defs", "python_rerun", T::Flag, "false",
     "record the session as a Python script too, beside the session record", "gui"},
    {"prog_defs", "save_crk_file", T::Flag, "false",
     "save the crack file of every growth step", "core, gui"},
    {"prog_defs", "single_crystal", T::Flag, "false",
     "show the single-crystal menus and choices", "gui"},
    {"prog_defs", "suppress_dir_box", T::Flag, "false",
     "leave out the folder box of the file dialogs", "gui"},
    {"prog_defs", "symmetry_cracks", T::Flag, "false",
     "a switch of the preferences' general page that it keeps; nothing else reads it", "gui"},
    {"prog_defs", "term_timing_info", T::Flag, "false",
     "print the timing report of a run at its end", "gui"},
    {"prog_defs", "use_new_insert_lib", T::Flag, "true",
     "insert flaws with the newer insertion code", "mesh_common"},
    {"prog_defs", "user_NASGRO_lib", T::Text, "",
     "the user's library of NASGRO material data", "gui"},
    {"runtime_only", "cmd line language", T::Text, "",
     "the language the command line asked for, for this run", "gui"},
    {"runtime_only", "language", T::Text, "",
     "the language of the windows' texts in this run", "gui"},
    {"runtime_only", "new_registry_file", T::Flag, "false",
     "the settings file was made by this run", "gui"},
};

}  // namespace

// Gives the address of the first row, to be used together with SettingsTableCount: valid indexes
// run from 0 to the count minus 1. No closing marker row ends the array, so a walk that looks for
// one would run past the end. The rows have static storage, so the pointer and the texts it leads
// to stay valid for the whole run and must not be freed. Being constexpr, they are also ready
// before any dynamic initialisation runs.
const SettingKey* SettingsTable() { return kKeys; }

// The count comes from the array itself, so a row added to or removed from kKeys changes it
// without a second edit. std::size gives an unsigned size; the cast turns it into the int that
// callers can compare with an ordinary loop index without mixing signed and unsigned values.
int SettingsTableCount() { return static_cast<int>(std::size(kKeys)); }

// Finds a row by exact, case-sensitive comparison of both names. Section and key are needed
// together because key names repeat: "version" is an Integer with default "0" under "kel_abaqus"
// but a Text with default "NX" under "kel_nastran". An unknown pair gives null, so this is the
// lookup for a caller that treats an unknown key as an ordinary answer; the SettingDefault
// functions go through RowOf instead, where the same result is an assertion. The pointer refers to
// the static table, so it is not owned by the caller and does not expire.
const SettingKey* FindSettingKey(std::string_view section, std::string_view key)
{
    // A plain scan from the first row, which does not depend on the sort order of the table. The
    // comparisons are between a string_view and the row's text, so they compare characters, not
    // addresses, and the arguments need not end in a zero byte. The first match is returned, so if
    // a section and key pair were entered twice, the later row would never be reached from here.
    // The loop variable has to stay a reference: with a copy, the returned address would point to
    // a local that is gone after the return.
    for (const SettingKey& row : kKeys)
        if (section == row.section && key == row.key) return &row;
    // Reached after all rows have been compared without a match, including when the section is
    // known but the key is not. Callers have to test for null before they use the result.
    return nullptr;
}

namespace {

// The strict form of the lookup, shared by the four SettingDefault functions. A pair the table
// lacks is treated as a programming mistake, not as a missing preference, because these functions
// have no caller-supplied default to fall back on. `where` is passed in rather than taken here, so
// that the failure carries the place handed down by the caller instead of this helper, which would
// be the same for every key. Returning a reference tells the getters that they need no null test
// of their own.
const SettingKey& RowOf(std::string_view section, std::string_view key, SourceLocation where)
{
    const SettingKey* row = FindSettingKey(section, key);
    // The condition text names the lookup that failed, and `where` goes with it to say which read
    // asked for the key. The test has to come before the dereference below, since FindSettingKey
    // reports an unknown pair with null.
    if (row == nullptr) AssertFailed("FindSettingKey(section, key) != nullptr", where);
    return *row;
}

}  // namespace

// Returns the default exactly as the table spells it. Unlike the other three getters it does not
// check the row's type, because every default is stored as text: "open_gl" / "version" is an
// Integer row and gives the characters "0" here. That also means a wrong key that happens to name
// a row of another type goes unnoticed in this function. The result points into the static table,
// so the caller may keep the pointer but must not free it or write through it.
const char* SettingDefaultText(std::string_view section, std::string_view key, SourceLocation where)
{
    return RowOf(section, key, where).defaultValue;
}

// Looks up the row, checks its type and parses its text, in that order, on each call; nothing is
// cached. For "SETTINGS" / "eqn_scale_fact" the row is an Integer with the text "115", so the
// result is 115. The function accepts Integer rows alone, which is narrower than
// SettingDefaultNumber.
int SettingDefaultInteger(std::string_view section, std::string_view key, SourceLocation where)
{
    const SettingKey& row = RowOf(section, key, where);
    // The check comes before the conversion because a conversion in the manner of atoi has no way
    // to report unsuitable text. The Number default "0.15" of "bdry_def" / "opacity" would be cut
    // to 0 at the decimal point, and the Text default "abaqus" would give 0 as well, both of which
    // look like valid settings. Changing the type of a row in the table therefore also affects
    // every caller that reads it through this function.
    if (row.type != SettingType::Integer) AssertFailed("row.type == SettingType::Integer", where);
    // The number is parsed from the row's text, so an Integer row must hold plain decimal digits
    // that fit an int, with a minus sign if needed. The largest one in the table now is "1000000".
    return AtoiC(row.defaultValue);
}

// Gives the default as a double, for instance 0.523 for "kel_advanced_meshing" /
// "surface_curvature_refinement_factor". A negative default is returned as it stands: the
// "bi_lin_walker" rows give -1, and it is up to the reader to recognise the special meaning that
// the row's description gives to a negative value.
double SettingDefaultNumber(std::string_view section, std::string_view key, SourceLocation where)
{
    const SettingKey& row = RowOf(section, key, where);
    // Integer rows pass as well as Number rows, since widening a whole number to double loses
    // nothing: "kel_meshing" / "max_volume_elements" is an Integer and gives 1000000.0. The
    // opposite direction is refused by SettingDefaultInteger because it would drop a fraction.
    // Text and Flag rows are stopped here, as a conversion in the manner of atof would turn "true"
    // or "times" into 0 without a sign of trouble.
    if (row.type != SettingType::Number && row.type != SettingType::Integer)
        AssertFailed("row.type == SettingType::Number", where);
    // The table writes fractions with a point, as in "1.4", so the parse must not follow the
    // user's locale. Under one with a decimal comma, the C library's own atof could stop at the
    // point and give 1.
    return AtofC(row.defaultValue);
}

// Gives the default of a Flag row as a bool. On/off choices that the table stores as Integer are
// not accepted: "kel_ansys" / "set_jobname" uses 0 and 1 and has to be read with
// SettingDefaultInteger, while "kel_ansys" / "use_mpi" is a Flag and belongs here.
bool SettingDefaultFlag(std::string_view section, std::string_view key, SourceLocation where)
{
    const SettingKey& row = RowOf(section, key, where);
    if (row.type != SettingType::Flag) AssertFailed("row.type == SettingType::Flag", where);
    // The text is wrapped in a string_view so that == compares characters; between two char
    // pointers it would compare addresses. Only the exact lower-case word "true" counts, and any
    // other text gives false. This is stricter than Settings::ReadBool, which also takes "yes",
    // "on" and "1" in any case for stored values, so a Flag row has to be written as "true" or
    // "false": a default of "yes" would read as false here.
    return std::string_view(row.defaultValue) == "true";
}

// Maps a row's type to a lower-case word for display or messages. The results are string literals,
// so they stay valid for the whole run and the caller does not free them. It works from the type
// value alone and does not touch the table.
const char* SettingTypeName(SettingType type)
{
    // There is no default label, so a newly added SettingType needs its own case here; without one
    // it would leave the switch and be named "text" like a real Text row.
    switch (type) {
    case SettingType::Text: return "text";
    case SettingType::Integer: return "integer";
    case SettingType::Number: return "number";
    case SettingType::Flag: return "flag";
    }
    // Taken when the value matches no case, which an enum can hold after a cast from an integer.
    // It keeps the result a usable string, so callers need no null test.
    return "text";
}

}  // namespace KTools

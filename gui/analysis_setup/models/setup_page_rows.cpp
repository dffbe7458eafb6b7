/*
 * Builds the tables from which the run options pages and connection pages are laid out. Small row
 * makers fill in one row each, shared page functions assemble what several codes have in common,
 * and the public functions add each code's own texts and rows. The rows and pages hold pointers
 * into the option model passed in, so the model must outlive every page built from it. Row order
 * is part of the result: group rows take in the rows after them, and the ANSYS run page inserts
 * its own rows by position.
 */
#include "gui/analysis_setup/models/setup_page_rows.hpp"

#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/analysis_setup/models/options/oxbolt_opts_data.hpp"
#include "gui/analysis_setup/models/options/sierra_opts_data.hpp"

using KTools::String;

namespace SetupRows {

namespace {

// The command line of `model` for a job.
template <class Model>
std::function<String(const String&, int)> Builder(Model& model)
{
    // The model is captured by reference, so the command reflects the values at the time of the
    // call, not those when the page was built. The function must not be called after the model is
    // gone.
    return [&model](const String& base, int step) { return model.BuildCommand(base, step); };
}

// The row makers keep the tables below one line a row.

RunRow Group(const char* title, Text text = Text::Translated)
{
    // The kind keeps its default, RunKind::Group. Most of the other run row makers start from this
    // one and then overwrite the kind, so a row that forgets to do so shows up as a group box.
    RunRow row;
    row.label = title;
    row.text = text;
    return row;
}

RunRow Grid(const char* title, Text text = Text::Translated)
{
    RunRow row = Group(title, text);
    row.kind = RunKind::Grid;
    return row;
}

// Descriptions and extensions run in parallel: entry i of one belongs to entry i of the other. Two
// descriptions with {{"bat"}, {"exe"}} make two patterns, while one description with {{"fi", "i"}}
// makes a single pattern with two extensions. Both lists empty means no pattern is given.
FileQuestion Ask(const char* title, Words descriptions, KTools::List<Words> extensions, bool keepDirectory,
                 Text descriptionText = Text::Translated, Text titleText = Text::Translated)
{
    FileQuestion question;
    question.title = title;
    question.titleText = titleText;
    question.descriptions = std::move(descriptions);
    question.extensions = std::move(extensions);
    question.descriptionText = descriptionText;
    question.keepDirectory = keepDirectory;
    return question;
}

// The row writes through `value` into the model. With `rebuilds` set, a new value discards a typed
// command, so it is passed as true for programs that appear in the command and false for the
// Python rows. `param` has no default: a field without a parameter must say -1.
RunRow Program(const char* label, ObsString& value, FileQuestion question, bool rebuilds, int param,
               Text text = Text::Translated)
{
    RunRow row = Group(label, text);
    row.param = param;
    row.kind = RunKind::Program;
    row.value = &value;
    row.question = std::move(question);
    row.rebuildsCommand = rebuilds;
    return row;
}

// With the default empty `button` and Action::None this is a plain check. A caller that names a
// button has to give its action too, as the two are stored independently.
RunRow Check(const char* label, ObsBool& flag, Text text = Text::Translated, const char* button = "",
             Action action = Action::None)
{
    RunRow row = Group(label, text);
    row.kind = RunKind::Check;
    row.flag = &flag;
    row.button = button;
    row.action = action;
    return row;
}

// The crack-face contact switch with its " Contact " button.
RunRow CrackFaceContact(const char* label, ObsBool& flag)
{
    RunRow row = Check(label, flag, Text::Translated, " Contact ", Action::Contact);
    // Check leaves param at -1, so it is set here to tie the switch to its option in the analysis
    // commands.
    row.param = KParams::kAoCrackFaceContact;
    return row;
}

RunRow Button(const char* label, Action action)
{
    // The label is stored twice, as row label and as button text; the button's face is read from
    // `button`.
    RunRow row = Group(label);
    row.kind = RunKind::Button;
    row.button = label;
    row.action = action;
    return row;
}

RunRow Global(ObsBool& connect, ObsString& global, GlobalForm form, FileQuestion question)
{
    // No label is set, since `form` decides the wording of this group. The flag is the connection
    // switch and the value the file name, so one row carries both halves of the setting.
    RunRow row;
    row.question = std::move(question);
    row.kind = RunKind::GlobalModel;
    row.flag = &connect;
    row.value = &global;
    row.form = form;
    row.param = KParams::kAoGlobalModel;
    row.action = Action::BrowseGlobal;
    return row;
}

RunRow Command(const char* title, Text text, ObsBool& connect, bool offWhileConnected, ObsBool& fileOnly,
               bool staticAnalysis, const char* spacer, bool gap)
{
    // `connect` goes into `flag`, where it only steers enabling when `offWhileConnected` is true.
    // The file-only value has its own field.
    RunRow row = Group(title, text);
    row.kind = RunKind::Command;
    row.flag = &connect;
    row.offWhileConnected = offWhileConnected;
    // A null pointer is what tells the page to leave the file-only check out, so outside a static
    // analysis the model's value is not bound at all.
    row.fileOnly = staticAnalysis ? &fileOnly : nullptr;
    row.spacer = spacer;
    row.gap = gap;
    return row;
}

// What the run pages of ANSYS, ABAQUS and NASTRAN differ in, besides the rows only ANSYS has.
struct CodeTexts {
    // The three run pages fill this struct by position. Many neighbouring fields are plain
    // strings, so swapping two of them still compiles and merely puts the wrong text on the page;
    // change the order here and in all three initialisers together.
    const char* frame;
    const char* runTime;
    const char* executable;
    FileQuestion executableQuestion;
    const char* script;
    Text descriptions;  ///< of the Python choosers' patterns
    FileQuestion global;
    GlobalForm form;
    const char* tractions;
    const char* contact;
    const char* command;
    const char* spacer;  ///< between " View/Edit Command " and the file-only check
    const char* caption;
};

// Those pages: translated texts in a grooved frame, 40-column fields filling their column.
template <class Model>
RunPage TranslatedRunPage(Model& model, const CodeTexts& t, bool staticAnalysis)
{
    // titleText, captionText, the frame and the field widths keep the RunPage defaults, which are
    // the translated, grooved, 40-column form.
    RunPage page;
    page.title = t.frame;
    page.connect = &model.connect_to_global;
    // Names and flags are handed over as a pair because they are matched by index and must be
    // emptied together when another global model is chosen.
    page.globalLabels = &model.global_surf_labels;
    page.globalFlags = &model.global_surf_flags;
    page.command = &model.command;
    page.build = Builder(model);
    page.commandCaption = t.caption;
    // AnsysRunPage relies on two positions in this table: the code's executable is row 1, right
    // after the grid, and the command row is last. Adding a row before the executable or after the
    // command would shift where the licence and the initial strain land.
    page.rows = {
        Grid(t.runTime),
        Program(t.executable, model.executable, t.executableQuestion, true, KParams::kAoExecutable),
        Program("Python Executable:", model.python_exe,
                Ask("Locate Python executable file", {"Python exe"}, {{"exe"}}, true, t.descriptions), false,
                KParams::kAoPythonExe),
        Program(t.script, model.python_script,
                Ask("Locate the Python script file", {"Python script"}, {{"py"}}, false, t.descriptions), false,
                KParams::kAoPythonScript),
        Group("Local model output:"),
        Button(" Edit Defaults ", Action::EditDefaults),
        Global(model.connect_to_global, model.global_model, t.form, t.global),
        Group("Boundary conditions:"),
        Check(t.tractions, model.crack_face_tractions),
        CrackFaceContact(t.contact, model.crack_face_contact),
        Command(t.command, Text::Translated, model.connect_to_global, true, model.file_only, staticAnalysis, t.spacer,
                false),
    };
    return page;
}

}  // namespace

// The list is built on the first call and then shared, so the returned reference stays valid for
// later calls. The order is the one the drop-down shows.
const Words& AnsysProductCodes()
{
    static const Words codes{"ansys",  "mech_1", "mech_2",  "prepost", "struct",   "prf",      "prfnls", "aa_a",
                             "aa_r",   "aa_t_a", "aa_t_me", "ane3fl",  "ane3flds", "ansysds",  "ane3",   "anfl",
                             "anflds", "meba",   "prba",    "stba",    "ste3",     "stfl",     "ste3fl", "structds",
                             "ste3ds", "stflds", "ste3flds", "prfe3",  "prfe3fl"};
    return codes;
}

RunPage AbaqusRunPage(AbaqusOptsData& model, bool staticAnalysis)
{
    // The executable chooser offers two separate patterns, one for batch files and one for
    // programs, each with its own description. The global model has a single pattern.
    const CodeTexts texts{
        "ABAQUS Options", "ABAQUS run time:", "ABAQUS Executable:",
        Ask("Locate the ABAQUS batch or executable file", {"Abaqus bat", "Abaqus exe"}, {{"bat"}, {"exe"}}, true),
        "Python script (will run before ABAQUS):", Text::Translated,
        Ask("Locate the ABAQUS global model file", {"ABAQUS input"}, {{"inp"}}, false), GlobalForm::OneRow,
        "Apply crack face tractions ", "Define crack face contact ", "ABAQUS command:", "          ",
        "ABAQUS Command Line"};
    return TranslatedRunPage(model, texts, staticAnalysis);
}

RunPage AnsysRunPage(AnsysOptsData& model, bool staticAnalysis)
{
    // The descriptions of this page's file patterns are shown as they are, and the global model's
    // chooser keeps its own title.
    constexpr Text asIs = Text::AsWritten;
    // `asIs` is given to Ask as the description text only, so the executable chooser's title is
    // still translated. The empty title in the second question is what selects the chooser's own
    // title.
    const CodeTexts texts{
        "ANSYS Options", "ANSYS run time:", "ANSYS Executable:",
        Ask("Locate the ANSYS executable file", {"ansys"}, {{"exe"}}, true, asIs),
        "Python script (will run before ANSYS):", asIs,
        Ask("", {"Ansys .cdb", "Ansys .db"}, {{"cdb"}, {"db"}}, false, asIs), GlobalForm::OneRowLabelFollows,
        "Apply crack face tractions ", "Define crack face contact ", "ANSYS command:", "          ",
        "ANSYS Command Line"};
    RunPage page = TranslatedRunPage(model, texts, staticAnalysis);
    // Unlike the other run pages, which keep the default KeepAccepted, accepting the dialog's text
    // without having edited it does not make it the command here.
    page.commandRule = CommandRule::KeepEdited;
    // The product code follows the program; the initial strain follows the crack faces' contact.
    RunRow license = Group(" ANSYS license:");
    // Group gives the label and translation setting; the fields below turn the row into a
    // drop-down bound to the licence. It must be complete before the insert, which copies it.
    license.kind = RunKind::WordList;
    license.value = &model.license;
    license.words = AnsysProductCodes();
    // The licence is part of what the command is built from, so choosing another one drops a typed
    // command and builds it again, as a new executable does.
    license.rebuildsCommand = true;
    license.param = KParams::kAoLicense;
    // Row 0 is the grid and row 1 the ANSYS executable, so begin() + 2 puts the licence before the
    // Python executable and still inside the grid.
    page.rows.insert(page.rows.begin() + 2, license);
    // The shared table has 11 rows, 12 with the licence, and the command is the last at index 11.
    // Inserting at end() - 1 gives the strain check index 11 and moves the command to 12. Using
    // end() would place the check after the command group. The iterator is taken afresh because
    // the first insert may have reallocated the vector.
    page.rows.insert(page.rows.end() - 1,
                     Check(" Initial strain ", model.initial_strain, Text::Translated, " Define ", Action::DefineStrain));
    return page;
}

RunPage NastranRunPage(NastranOptsData& model, bool staticAnalysis)
{
    // The text settings of the executable question are the reverse of those for ANSYS: the
    // descriptions are translated and the title is shown as written. The global model's question
    // has three descriptions matched by three one-element extension lists.
    const CodeTexts texts{
        "NASTRAN Options", "NASTRAN run time:", "NASTRAN Executable:",
        Ask("Locate the NASTRAN executable file", {"nastran"}, {{"exe"}}, true, Text::Translated, Text::AsWritten),
        "Python script (will run before NASTRAN):", Text::Translated,
        Ask("Locate the NASTRAN global model file", {"Nastran .dat", "Nastran .bdf", "Nastran .nas"},
            {{"dat"}, {"bdf"}, {"nas"}}, false),
        GlobalForm::OneRow, "Apply crack face tractions:", "Define crack face contact:", "NASTRAN command:", "       ",
        "NASTRAN Command Line"};
    return TranslatedRunPage(model, texts, staticAnalysis);
}

namespace {

// The run pages of SIERRA and OxBOLT: texts shown as written in a raised frame, fields of
// `columns` that keep their width; the enable groups are given the connection at once.
template <class Model>
RunPage WrittenRunPage(Model& model, const char* title, int columns, const char* caption)
{
    // Rows, connection switch and global labels are left for the caller. A caller that does not
    // set `connect` gets a page that always finishes instead of leading to a connection page.
    RunPage page;
    page.title = title;
    page.titleText = Text::AsWritten;
    page.raisedFrame = true;
    page.fieldColumns = columns;
    // With this off, `columns` is the real width of the fields; otherwise they would stretch with
    // their column.
    page.fieldsFillColumn = false;
    // The enable groups otherwise wait for the first change of the switch. Priming them makes the
    // global file name and the command button match the stored connection as soon as the page is
    // built.
    page.primeConnection = true;
    page.command = &model.command;
    page.build = Builder(model);
    page.commandCaption = caption;
    page.captionText = Text::AsWritten;
    return page;
}

}  // namespace

RunPage OxboltRunPage(OxboltOptsData& model, bool staticAnalysis)
{
    constexpr Text asIs = Text::AsWritten;
    RunPage page = WrittenRunPage(model, "Oxbolt Options", 30, "Oxbolt Command Line");
    // Setting the switch makes Next lead to OxboltConnectPage while it is on. The names and flags
    // below are the very lists that page offers, so choosing another global model empties them
    // there too.
    page.connect = &model.connect_to_global;
    page.globalLabels = &model.global_names;
    page.globalFlags = &model.global_flags;
    // There are no Python rows, and the crack face switches held by the model have no row here
    // either. The command row is the last one and is off while connected, since the connection
    // page then carries its own.
    page.rows = {
        Group("Oxbolt run time:", asIs),
        Program("Oxbolt Batch/Executable:", model.executable,
                Ask("Locate the Oxbolt executable file", {"Oxbolt exe"}, {{"exe"}}, true, asIs), true,
                KParams::kAoExecutable, asIs),
        // The chooser offers the kind the connection page opens, and all files.
        Global(model.connect_to_global, model.global_model, GlobalForm::TwoRows,
               Ask("Locate the Oxbolt global model file", {"Oxbolt global model"}, {{OxboltFiles::kGlobalModel}}, false,
                   asIs)),
        Group("Boundary conditions:", asIs),
        Command("Command:", asIs, model.connect_to_global, true, model.file_only, staticAnalysis, "          ", true),
    };
    return page;
}

RunPage SierraRunPage(SierraOptsData& model, bool staticAnalysis)
{
    constexpr Text asIs = Text::AsWritten;
    // `connect` stays null on this page, although the global model and command rows below bind
    // connect_to_global. The switch therefore enables the file name field but does not change
    // where Next leads.
    RunPage page = WrittenRunPage(model, "Sierra Options", 50, "Sierra Command Line");
    // The loose rows are filled in before the table because the braces below copy them; a change
    // made to `front` or `processors` afterwards would not reach the page.
    RunRow front = Group("Crack front elements:");
    front.kind = RunKind::Label;
    RunRow processors = Group("Number of processors:", asIs);
    processors.kind = RunKind::IntField;
    // An IntField is bound through `number`; `value` stays null, as it is for text fields only.
    processors.number = &model.num_procs;
    processors.param = KParams::kAoNumProcs;
    FileQuestion sierraGlobal = Ask("Locate the Sierra global model file", {"Sierra"}, {{"fi", "i"}}, false, asIs);
    // Both extensions belong to one description, so grouping shows them as one filter line
    // beginning "Sierra (*.fi,*.FI,*.i" instead of a line for each extension.
    sierraGlobal.grouped = true;
    // Order decides the layout: the program rows must directly follow the grid, the three checks
    // follow "Elements:", and the processor field follows "Processors:". The translate program
    // rebuilds the command like the main executable, while the Python script does not.
    page.rows = {
        Grid("Sierra run time:", asIs),
        Program("Sierra Batch/Executable:", model.executable,
                Ask("Locate the Sierra executable file", {"Sierra exe"}, {{"exe"}}, true, asIs), true,
                KParams::kAoExecutable, asIs),
        // The translate program is any file; the analysis commands take none.
        Program("SierraTranslate Program:", model.translate_program, Ask("Locate the Sierra executable file", {}, {}, false),
                true, -1, asIs),
        Program("Python script (will run before Adagio):", model.python_script,
                Ask("Locate the Python script file", {"Python script"}, {{"py"}}, false, asIs), false,
                KParams::kAoPythonScript, asIs),
        Global(model.connect_to_global, model.global_model, GlobalForm::TwoRows, sierraGlobal),
        Group("Elements:", asIs),
        Check("Use composite tetrahedral elements", model.composite_tets, asIs),
        Check("Extrapolate element stresses to nodes", model.extrapolate_stress, asIs),
        Check("Insert cohesive elements", model.cohesive_elems, asIs),
        front,
        Group("Processors:", asIs),
        processors,
        // Without a connection page the command is always viewed here.
        Command("Command:", asIs, model.connect_to_global, false, model.file_only, staticAnalysis, "          ", true),
    };
    return page;
}

namespace {

// The enable range is left at its default, 0 to -1, which is empty and means always enabled.
// Radios that share one `number` form a choice, so each needs a different `value`. The default
// parameter suits the connection type; radios bound to another number must pass their own.
ConnectRow Radio(const char* label, ObsInt& number, int value, int param = KParams::kAoConnectionType)
{
    ConnectRow row;
    row.kind = ConnectKind::Radio;
    row.label = label;
    row.number = &number;
    row.value = value;
    row.param = param;
    return row;
}

// Setting low and high to the same value narrows the range to one type: with `only` = 1 the button
// is live for type 1 and off for 0 and 2.
ConnectRow TypeButton(const char* label, ObsInt& type, int only, Action action)
{
    ConnectRow row;
    row.kind = ConnectKind::Button;
    row.label = label;
    row.number = &type;
    row.low = only;
    row.high = only;
    row.action = action;
    return row;
}

// Everything but kind and label keeps its default, so a row made here binds nothing and is always
// enabled until the caller fills in more.
ConnectRow Of(ConnectKind kind, const char* label = "")
{
    ConnectRow row;
    row.kind = kind;
    row.label = label;
    return row;
}

ConnectRow ListBox(ConnectKind kind, const char* title, bool showAll)
{
    // Names and flags are not stored in the row; the page takes them from its localNames and
    // globalNames sets, which Bound fills.
    ConnectRow row = Of(kind, title);
    row.showAll = showAll;
    return row;
}

// A connection page titled `title` whose lists offer the names given, bound to `model`'s
// connection type and command.
template <class Model>
ConnectPage Bound(Model& model, const char* title, Words& localNames, ObsList<bool>& localFlags, Words& globalNames,
                  ObsList<bool>& globalFlags, const char* caption)
{
    // The name lists are passed separately because the models name them differently: OxBOLT has
    // local_names and global_names, the others merge_surf_labels and global_surf_labels. They are
    // borrowed by address, so they have to be members of the model or live as long. Rows are left
    // empty.
    ConnectPage page;
    page.title = title;
    page.type = &model.connection_type;
    page.localNames = &localNames;
    page.localFlags = &localFlags;
    page.globalNames = &globalNames;
    page.globalFlags = &globalFlags;
    page.command = &model.command;
    page.commandCaption = caption;
    page.build = Builder(model);
    return page;
}

// The type row of the ANSYS, ABAQUS and NASTRAN pages: three radios, then the constraint and the
// contact buttons, each enabled for its own type.
template <class Model>
std::vector<ConnectRow> TypeRow(Model& model, const char* tie, const char* constraint, const char* contact)
{
    // The numbers are the stored connection types: 0 merges nodes, 1 ties or constrains, 2 uses
    // contact. The `only` value of each button must equal the value of the radio it belongs to,
    // otherwise the wrong dialog is enabled.
    return {Radio("Merge nodes", model.connection_type, 0), Radio(tie, model.connection_type, 1),
            Radio("Contact conditions", model.connection_type, 2),
            TypeButton(constraint, model.connection_type, 1, Action::Constraint),
            TypeButton(contact, model.connection_type, 2, Action::Contact)};
}

// The page of ANSYS, ABAQUS or NASTRAN around its main rows: the lists, the extra connections and
// the command.
template <class Model>
ConnectPage TranslatedConnectPage(Model& model, const char* title, std::vector<ConnectRow> main, const char* local,
                                  const char* global, bool showAll, const char* command, const char* caption,
                                  bool staticAnalysis)
{
    ConnectPage page = Bound(model, title, model.merge_surf_labels, model.merge_surf_flags, model.global_surf_labels,
                             model.global_surf_flags, caption);
    // The local list is refilled from the local model before the page is built, and the global one
    // emptied, so names and flags start out the same length.
    page.offerLocalSets = true;
    // The code's own rows come first; the lists, the extra connections and the command are
    // appended after them, so a row added to `main` cannot end up below the lists.
    page.rows = std::move(main);
    page.rows.push_back(ListBox(ConnectKind::LocalList, local, false));
    page.rows.push_back(ListBox(ConnectKind::GlobalList, global, showAll));
    page.rows.push_back(Of(ConnectKind::Extra));
    ConnectRow commandRow = Of(ConnectKind::Command, command);
    // In a connection page the command row carries the file-only value in `flag`, whereas RunRow
    // has a separate fileOnly field for it. Null leaves the check out.
    commandRow.flag = staticAnalysis ? &model.file_only : nullptr;
    page.rows.push_back(commandRow);
    return page;
}

}  // namespace

ConnectPage AbaqusConnectPage(AbaqusOptsData& model, bool staticAnalysis)
{
    std::vector<ConnectRow> main = TypeRow(model, "Tie constraint", "Constraint", "Contact");
    ConnectRow master = Of(ConnectKind::Check, "Global = Master");
    master.flag = &model.global_is_master;
    // The check is bound through `flag`, while `number` only decides when it is enabled: in the
    // range 1 to 2, so for the tie constraint and contact but not for merging nodes, type 0.
    master.number = &model.connection_type;
    master.low = 1;
    master.high = 2;
    master.param = KParams::kAoGlobalIsMaster;
    main.push_back(master);
    return TranslatedConnectPage(model, "ABAQUS local/global model connection:", std::move(main),
                                 "Local node set/surface(s) to merge/constrain:",
                                 "Global node set/surface(s) to merge/constrain:", true, "ABAQUS command:",
                                 "ABAQUS Command Line", staticAnalysis);
}

ConnectPage AnsysConnectPage(AnsysOptsData& model, bool staticAnalysis)
{
    std::vector<ConnectRow> main = TypeRow(model, "Constraint equations", " Constraint ", " Contact ");
    // Closes the row of type radios, so the tolerance and the midside choice are laid out on a
    // second line.
    main.push_back(Of(ConnectKind::NewRow));
    main.push_back(Of(ConnectKind::Label, "Merge tolerance: "));
    ConnectRow tolerance = Of(ConnectKind::RealField);
    tolerance.real = &model.merge_tol;
    tolerance.number = &model.connection_type;
    // The range 0 to 0 holds exactly one type, merging nodes, so the tolerance is off for types 1
    // and 2. Leaving `high` at its default of -1 would make the range empty, and the field would
    // be enabled for every type.
    tolerance.low = 0;
    tolerance.high = 0;
    tolerance.param = KParams::kAoMergeTol;
    main.push_back(tolerance);
    main.push_back(Of(ConnectKind::Label, "Local connection midsides:"));
    // These two radios write connection_modify, so they form a choice of their own and leave the
    // connection type untouched. The parameter is passed explicitly because Radio would otherwise
    // name the connection type.
    main.push_back(Radio("retain", model.connection_modify, 0, KParams::kAoConnectionModify));
    main.push_back(Radio("remove", model.connection_modify, 1, KParams::kAoConnectionModify));
    return TranslatedConnectPage(model, "ANSYS local/global model connection:", std::move(main),
                                 "Local component(s) to merge/constrain:", "Global component(s) to merge/constrain:",
                                 true, "ANSYS command:", "ANSYS Command Line", staticAnalysis);
}

ConnectPage NastranConnectPage(NastranOptsData& model, bool staticAnalysis)
{
    // The shared type row is the whole of this page's own part. With showAll false the global list
    // has no "Show all labels" check, unlike the ABAQUS and ANSYS pages.
    return TranslatedConnectPage(model, "NASTRAN local/global model connection:",
                                 TypeRow(model, "Constraint equations", " Constraint ", " Contact "),
                                 "Local node sets to merge/constrain:", "Global node sets to merge/constrain:", false,
                                 "NASTRAN command:", "NASTRAN Command Line", staticAnalysis);
}

ConnectPage OxboltConnectPage(OxboltOptsData& model, bool staticAnalysis)
{
    // offerLocalSets stays false, so the page keeps the local names and ticks that
    // OxboltOptsData::Load put into local_names and local_flags.
    ConnectPage page = Bound(model, "Oxbolt local/global model connection:", model.local_names, model.local_flags,
                             model.global_names, model.global_flags, "Oxbolt Command Line");
    page.text = Text::AsWritten;
    page.raisedFrame = true;
    page.commandOnFrame = true;
    ConnectRow local = ListBox(ConnectKind::LocalList, "Local node set/surface(s) to merge/constrain:", false);
    local.framed = true;
    ConnectRow global = ListBox(ConnectKind::GlobalList, "Global node set/surface(s) to merge/constrain:", false);
    global.framed = true;
    // The range 0 to 2 covers all three radio values, so the global list is enabled for each of
    // them; a type outside it, such as -1, would leave the list disabled. The local list has no
    // range and is always enabled.
    global.number = &model.connection_type;
    global.low = 0;
    global.high = 2;
    ConnectRow command = Of(ConnectKind::Command, "Command:");
    command.flag = staticAnalysis ? &model.file_only : nullptr;
    command.gap = true;
    // The radios stand without constraint or contact buttons, and there is no row for extra
    // connections. The braces copy the rows, so `local`, `global` and `command` have to be
    // finished by this point.
    page.rows = {Radio("Merge nodes", model.connection_type, 0), Radio("Constraint equations", model.connection_type, 1),
                 Radio("Contact conditions", model.connection_type, 2), local, global, command};
    return page;
}

}  // namespace SetupRows

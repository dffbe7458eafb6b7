#pragma once
// The rows the analysis codes' run options page and connection page are laid out from, one table
// per code, free of any toolkit: per row its kind, its text and whether that passes through the
// translator, the observed value it binds, the file question of its Browse button, the value
// that enables it and the analysis commands' parameter it stands for. The pages build their widgets from a table in its order; what truly differs
// between the codes (refreshing the command, validity, the dialogs) stays with each code's page.
// The tables borrow the option model they bind; they are built by the page and live with it.
#include <functional>
#include <vector>

#include "core/params/analysis_options_params.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class AbaqusOptsData;
class AnsysOptsData;
class NastranOptsData;
class OxboltOptsData;
class SierraOptsData;

namespace SetupRows {

using Words = KTools::List<KTools::String>;

/// Whether a text passes through the translator or is shown as written.
enum class Text { Translated, AsWritten };

/// What a Browse button asks for.
struct FileQuestion {
    KTools::String title;                    ///< empty: the chooser's own title
    Text titleText = Text::Translated;
    Words descriptions;                      ///< one a pattern
    KTools::List<Words> extensions;          ///< per description, its extensions
    Text descriptionText = Text::Translated;
    bool grouped = false;                    ///< one line "<d> (*.e1,*.E1,*.e2...)" per description
    /// Locating a program is no reason to move the folder the model files are looked for in: the
    /// chooser's remembered folder is put back afterwards.
    bool keepDirectory = false;
};

/// The per-code work a row's button starts, carried out by the code's page.
enum class Action { None, EditDefaults, Contact, DefineStrain, Constraint, BrowseGlobal };

/// What a row of a run options page is.
enum class RunKind {
    Group,        ///< a titled group box (empty: nothing inside); the rows after it go into it
    Grid,         ///< a titled group box with a three-column grid for the Program and WordList rows after it
    Program,      ///< label, text field bound to `text`, " Browse " asking `question`
    WordList,     ///< label, drop-down of `words` bound to `text` (no free entry), empty label
    Check,        ///< check button bound to `flag`; with `button`, that button enabled while the flag is set
    Button,       ///< a button starting `action`
    Label,        ///< a label on a row of its own
    IntField,     ///< label and an integer field bound to `number`
    GlobalModel,  ///< the group "Global model:" bound to the connection switch and `text`
    Command,      ///< the command group: " View/Edit Command " and, for a static analysis, the file-only check
};

/// The form of the group "Global model:".
enum class GlobalForm {
    OneRow,           ///< "Connect to global model", " filename:", field, " Browse " in one row
    OneRowLabelFollows,  ///< the same, the label enabled with the field
    TwoRows,          ///< "Connect to global model:" alone, then "Global model filename:", field, " Browse "
};

/// One row of a run options page.
struct RunRow {
    RunKind kind = RunKind::Group;
    KTools::String label;
    Text text = Text::Translated;
    ObsString* value = nullptr;     ///< Program, WordList, GlobalModel
    ObsBool* flag = nullptr;        ///< Check, and the connection switch of GlobalModel and Command
    ObsInt* number = nullptr;       ///< IntField
    Words words;                    ///< WordList
    FileQuestion question;          ///< Program
    KTools::String button;          ///< Check: the button after it; Button: its text
    Action action = Action::None;   ///< Check with a button, Button, GlobalModel (its Browse)
    GlobalForm form = GlobalForm::OneRow;  ///< GlobalModel
    /// Program, WordList: a new value drops whatever was typed into the command and builds it
    /// again.
    bool rebuildsCommand = false;
    /// Command: the blanks between the button and the check, and whether a fixed 10-pixel gap
    /// comes first.
    KTools::String spacer;
    bool gap = false;
    /// Command: the button and the check are enabled only while `flag` (the connection) is off;
    /// the connection page offers them then.
    bool offWhileConnected = false;
    /// Command: the file-only value; null in the growth wizard, which offers no such check.
    ObsBool* fileOnly = nullptr;
    /// The parameter of the analysis commands' table (KParams::AnOptRow) the field stands for,
    /// so the page and the command language name one option alike; -1 for one they do not take.
    int param = -1;
};

/// How the command dialog's text is kept.
enum class CommandRule {
    KeepAccepted,  ///< an accepted text becomes the command, edited or not
    KeepEdited,    ///< only a text that was edited and changed since the last Edit is kept
};

/// The whole of a run options page.
struct RunPage {
    KTools::String title;          ///< of the frame around everything
    Text titleText = Text::Translated;
    bool raisedFrame = false;      ///< a raised thick frame filling the width; else grooved, filling the page
    int fieldColumns = 40;
    bool fieldsFillColumn = true;  ///< the grid's fields fill their column and the row's width
    std::vector<RunRow> rows;
    /// The connection switch: on, Next leads to the connection page; null for a code without
    /// one (its page always finishes and does not follow the switch).
    ObsBool* connect = nullptr;
    /// The enable groups follow the connection from its first notification: the page gives them
    /// one when it is built.
    bool primeConnection = false;
    /// The names the connection page read from the global model and their flags, emptied when
    /// another global model is chosen (null: the code keeps none).
    KTools::List<KTools::String>* globalLabels = nullptr;
    ObsList<bool>* globalFlags = nullptr;
    KTools::String* command = nullptr;
    std::function<KTools::String(const KTools::String& base, int step)> build;
    KTools::String commandCaption;
    Text captionText = Text::Translated;
    CommandRule commandRule = CommandRule::KeepAccepted;
};

RunPage AbaqusRunPage(AbaqusOptsData& model, bool staticAnalysis);
RunPage AnsysRunPage(AnsysOptsData& model, bool staticAnalysis);
RunPage NastranRunPage(NastranOptsData& model, bool staticAnalysis);
RunPage OxboltRunPage(OxboltOptsData& model, bool staticAnalysis);
RunPage SierraRunPage(SierraOptsData& model, bool staticAnalysis);

/// The ANSYS product codes of the license list, in the order shown.
const Words& AnsysProductCodes();

/// What a row of a connection page is.
enum class ConnectKind {
    Radio,        ///< radio button setting `number` to `value`
    Button,       ///< button starting `action`, enabled while `number` is in [low, high]
    Check,        ///< check button bound to `flag`, enabled while `number` is in [low, high]
    NewRow,       ///< the rows after it go into a new row
    Label,
    RealField,    ///< real-number field bound to `real`, enabled while `number` is in [low, high]
    LocalList,    ///< the titled box of the local toggle list
    GlobalList,   ///< the titled box of the global toggle list
    Extra,        ///< the group of extra connections with "Add Connection" and "Delete Connection"
    Command,      ///< the command group
};

/// One row of a connection page.
struct ConnectRow {
    ConnectKind kind = ConnectKind::Label;
    KTools::String label;
    ObsInt* number = nullptr;
    int value = 0;                 ///< Radio
    int low = 0, high = -1;        ///< the enable range; empty (low above high): always enabled
    ObsBool* flag = nullptr;       ///< Check; Command: the file-only value (null: no such check)
    ObsDouble* real = nullptr;     ///< RealField
    Action action = Action::None;  ///< Button
    /// LocalList, GlobalList: "Show all labels" above the global list; the list box in a row
    /// and a frame of their own, so rows that fill share the height.
    bool showAll = false;
    bool framed = false;
    bool gap = false;              ///< Command: a fixed 10-pixel gap after the button
    int param = -1;                ///< as RunRow::param
};

/// The whole of a connection page.
struct ConnectPage {
    KTools::String title;
    Text text = Text::Translated;  ///< of every text on the page
    bool raisedFrame = false;      ///< a raised thick frame filling the width; else grooved, filling the page
    /// The command group hangs off the outer frame instead of the column of boxes.
    bool commandOnFrame = false;
    std::vector<ConnectRow> rows;
    ObsInt* type = nullptr;        ///< the connection type the enable groups follow
    /// The local model's set and surface names are offered (sorted when the list is short, none
    /// checked) and the global ones emptied before the page is built: a model that already held
    /// flags would otherwise keep them out of step with the names.
    bool offerLocalSets = false;
    /// The names the lists offer and their flags.
    KTools::List<KTools::String>* localNames = nullptr;
    ObsList<bool>* localFlags = nullptr;
    KTools::List<KTools::String>* globalNames = nullptr;
    ObsList<bool>* globalFlags = nullptr;
    KTools::String* command = nullptr;
    KTools::String commandCaption;
    std::function<KTools::String(const KTools::String& base, int step)> build;
};

ConnectPage AbaqusConnectPage(AbaqusOptsData& model, bool staticAnalysis);
ConnectPage AnsysConnectPage(AnsysOptsData& model, bool staticAnalysis);
ConnectPage NastranConnectPage(NastranOptsData& model, bool staticAnalysis);
ConnectPage OxboltConnectPage(OxboltOptsData& model, bool staticAnalysis);

}  // namespace SetupRows

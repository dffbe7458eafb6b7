/*
 * Builds three preference pages from the stored settings and gives back what the user left on
 * them. Check boxes and radio buttons are tied to observed values, so the code sets and reads
 * those values, while the directory and library names live only in their text fields. The first
 * page also watches availability flags lent by the dialog: a change to the flag of a shown code
 * calls Update, which may move the default FE input. The second page is a plain list of switches,
 * and the third hands out its two unit codes through Codes instead of storing them.
 */
#include "gui/prefs/kel_set_defaults_panel.hpp"

#include <fstream>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;
using KTools::String;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The form places whichever child was added to it last, so the child must have been created in
// this form just before the call, with no other child added in between. The child comes back with
// its own type, so a call can create, place and keep a control in one line.
template <class W>
W* Cell(KELForm* form, W* child, int column, int row, int colSpan = 1)
{
    form->PlaceLastChild(column, row, colSpan, 1, 0, 2);
    return child;
}

FXHorizontalFrame* Row(FXComposite* parent) { return new FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 0, 0, 0, 0); }

// Turns a code's type value into its position in kCodeTypes, which is also its position among the
// flags: the value in kCodeTypes[2] gives 2. An unknown type gives -1, so check the result before
// using it as an index.
int IndexOfType(int type)
{
    for (int i = 0; i < KelPrefs::kCodeCount; ++i)
        if (KelPrefs::kCodeTypes[static_cast<std::size_t>(i)] == type) return i;
    return -1;
}

}  // namespace

// ---- KELSetDefaultsPanel ("General 1") ----

FXDEFMAP(KELSetDefaultsPanel) KELSetDefaultsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELSetDefaultsPanel::ID_BROWSE_FALLBACK, KELSetDefaultsPanel::onCmdBrowseDirectory),
    FXMAPFUNC(SEL_COMMAND, KELSetDefaultsPanel::ID_BROWSE_HELP, KELSetDefaultsPanel::onCmdBrowseDirectory),
    FXMAPFUNC(SEL_COMMAND, KELSetDefaultsPanel::ID_BROWSE_LIBRARY, KELSetDefaultsPanel::onCmdBrowseLibrary),
};
FXIMPLEMENT(KELSetDefaultsPanel, FXHorizontalFrame, KELSetDefaultsPanelMap, ARRAYNUMBER(KELSetDefaultsPanelMap))

KELSetDefaultsPanel::KELSetDefaultsPanel(FXComposite* parent, ObsBool* availableCodeFlags)
    : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4), codeFlags(availableCodeFlags)
{
    const KTools::Settings& settings = KTools::Settings::Instance();
    const KelPrefs::General1Values stored = KelPrefs::ReadGeneral1Page(settings);

    auto* grid = new KELForm(this);
    Cell(grid, new FXLabel(grid, Tr("Fallback directory:")), 0, 0);
    fallbackField = Cell(grid, new FXTextField(grid, 60, nullptr, 0, FXuint(TEXTFIELD_NORMAL)), 1, 0);
    Cell(grid, new FXButton(grid, Tr("Browse"), nullptr, this, ID_BROWSE_FALLBACK), 2, 0);
    Cell(grid, new FXLabel(grid, Tr("Help file directory:")), 0, 1);
    helpField = Cell(grid, new FXTextField(grid, 60, nullptr, 0, FXuint(TEXTFIELD_NORMAL)), 1, 1);
    Cell(grid, new FXButton(grid, Tr("Browse"), nullptr, this, ID_BROWSE_HELP), 2, 1);
    fallbackField->setText(stored.fallbackDir.CStr());
    helpField->setText(stored.helpDir.CStr());
    Cell(grid,
         new KELCheckButtonObs(&suppressDirBox, grid,
                               Tr("Suppress directory box in file selection (speed access to network drives)")),
         1, 2);
    Cell(grid, new KELCheckButtonObs(&doubleSize, grid, Tr("Double size graphics for high resolution screens")), 1, 3);
    suppressDirBox.Set(stored.suppressDirBox);
    doubleSize.Set(stored.doubleSize);

    // The code names are shown as they are spelled.
    Cell(grid, new FXLabel(grid, Tr("Available FE input: ")), 0, 4);
    auto* codeRow = Cell(grid, Row(grid), 1, 4);
    Cell(grid, new FXLabel(grid, Tr("Default FE input: ")), 0, 5);
    auto* feRow = Cell(grid, Row(grid), 1, 5);
    // Only the shown codes get a box and a radio button; the flags beyond kShownCodeCount have no
    // control here but are still loaded, and read by Update and Values.
    for (int i = 0; i < KelPrefs::kShownCodeCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Without flags from the dialog the box is still built, but tied to no value.
        codeChecks[at] = new KELCheckButtonObs(codeFlags != nullptr ? &codeFlags[at] : nullptr, codeRow,
                                               KelPrefs::kCodeNames[at]);
        // The radio buttons share one observed number and each stands for a type value, not an
        // index, so defaultFeInput can be stored and compared as it is.
        feInputButtons[at] =
            new KELRadioButtonObs(&defaultFeInput, KelPrefs::kCodeTypes[at], feRow, KelPrefs::kCodeNames[at]);
    }
    Cell(grid, new FXLabel(grid, Tr("FE Input Checks: ")), 0, 6);
    Cell(grid, new KELCheckButtonObs(&doCheck, grid, Tr("Turn on DoCheck option for FE import")), 1, 6);
    Cell(grid, new FXLabel(grid, Tr("NASGRO user defined XML material library")), 0, 7, 2);
    Cell(grid, new FXLabel(grid, Tr("Library file:")), 0, 8);
    libraryField = Cell(grid, new FXTextField(grid, 60, nullptr, 0, FXuint(TEXTFIELD_NORMAL)), 1, 8);
    Cell(grid, new FXButton(grid, Tr("Browse"), nullptr, this, ID_BROWSE_LIBRARY), 2, 8);

    if (codeFlags != nullptr) {
        for (int i = 0; i < KelPrefs::kShownCodeCount; ++i) {
            const auto at = static_cast<std::size_t>(i);
            codeGroups[at] = std::make_unique<KELEnableGroupObs>(codeFlags[at]);
            codeGroups[at]->AddWidget(feInputButtons[at]);
            // The type value goes along as the tag and comes back in Update, which uses it to find
            // the flag that changed. The registration must come before the steps below, or they
            // would not reach Update.
            registrations_.Add(codeFlags[at], static_cast<BoolObserver*>(this), KelPrefs::kCodeTypes[at]);
        }
        // The same steps as the toolkit-free reading: every change passes through Update.
        for (const KelPrefs::FlagStep& step :
             KelPrefs::CodeFlagSteps(settings.ReadString(KelPrefs::kAvailCodesSection, "codes", ""))) {
            codeFlags[step.first].Set(step.second);
        }
    }
    // Set after the flag steps, because Update can move the default FE input while they run; set
    // earlier, the stored choice could be replaced by a state halfway through loading.
    defaultFeInput.Set(stored.defaultFeInput);
    doCheck.Set(stored.doCheck);
    libraryField->setText(stored.nasgroLibrary.CStr());
}

// Lets the enable groups go first, while the radio buttons they act on still exist; the toolkit's
// base class deletes the child windows only after this class's own members are gone.
KELSetDefaultsPanel::~KELSetDefaultsPanel()
{
    for (auto& group : codeGroups) group.reset();
}

void KELSetDefaultsPanel::Update(bool value, int tag)
{
    if (codeFlags == nullptr) return;
    const int index = IndexOfType(tag);
    // Takes a snapshot of all flags, not just the shown ones, so that the rule can look for
    // another available code without knowing the observed type.
    KelPrefs::CodeFlags flags{};
    for (int i = 0; i < KelPrefs::kCodeCount; ++i) flags[static_cast<std::size_t>(i)] = codeFlags[i].Get();
    const int next = KelPrefs::FollowDefaultFeInput(defaultFeInput.Get(), index, value, flags);
    // Sets the value only when it differs, so a flag change that leaves the default alone causes
    // no further notification.
    if (next != defaultFeInput.Get()) defaultFeInput.Set(next);
}

KelPrefs::General1Values KELSetDefaultsPanel::Values() const
{
    KelPrefs::General1Values v;
    v.fallbackDir = fallbackField->getText().text();
    v.helpDir = helpField->getText().text();
    v.suppressDirBox = suppressDirBox.Get();
    v.doubleSize = doubleSize.Get();
    // With no flags from the dialog, v.codes keeps the values it was constructed with.
    if (codeFlags != nullptr) {
        for (int i = 0; i < KelPrefs::kCodeCount; ++i) v.codes[static_cast<std::size_t>(i)] = codeFlags[i].Get();
    }
    v.defaultFeInput = defaultFeInput.Get();
    v.doCheck = doCheck.Get();
    v.nasgroLibrary = libraryField->getText().text();
    return v;
}

void KELSetDefaultsPanel::Apply()
{
    // A changeable copy, since the call below receives v itself and its directories are read again
    // afterwards. The two callbacks give the storing rules a way to warn the user and to write
    // toolkit entries without knowing any window.
    KelPrefs::General1Values v = Values();
    FXRegistry& registry = getApp()->reg();
    KelPrefs::ApplyGeneral1Page(
        v, KTools::Settings::Instance(),
        [this](const String& caption, const String& text) {
            UiPrompter::Current().Message(MessageKind::Warning, this, caption, FXString(text.CStr()), MBOX_OK);
        },
        [&registry](const char* key, const String& value) {
            registry.writeStringEntry(KelPrefs::kLookSection, key, value.CStr());
        });
    // Shows the directories as they stand in v after the checks, so that a name changed there does
    // not leave the old text in its field.
    fallbackField->setText(v.fallbackDir.CStr());
    helpField->setText(v.helpDir.CStr());
}

long KELSetDefaultsPanel::onCmdBrowseDirectory(FXObject*, FXSelector sel, void*)
{
    // Two buttons share this handler and the message id picks the field. Any id other than
    // ID_BROWSE_HELP fills the fallback directory, so a third directory button would need a case
    // of its own.
    FXTextField* field = FXSELID(sel) == ID_BROWSE_HELP ? helpField : fallbackField;
    String directory;
    if (AskDirectory(this, directory)) field->setText(directory.CStr());
    return 1;
}

long KELSetDefaultsPanel::onCmdBrowseLibrary(FXObject*, FXSelector, void*)
{
    // The chooser opens the file for reading as a test; it is closed again unread.
    std::ifstream in;
    String path;
    // When no file is chosen or it can't be opened, the field keeps its text. A chosen path
    // reaches the settings only through Apply.
    if (AskOpenFile(this, "xml", KTools::Translate("user library"), in, path,
                    KTools::Translate("Select a NASGRO user XML file"))) {
        libraryField->setText(path.CStr());
    }
    return 1;
}

// ---- KELSetDefaults2Panel ("General 2") ----

FXIMPLEMENT(KELSetDefaults2Panel, FXHorizontalFrame, nullptr, 0)

KELSetDefaults2Panel::KELSetDefaults2Panel(FXComposite* parent)
    : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4)
{
    const KelPrefs::General2Values stored = KelPrefs::ReadGeneral2Page(KTools::Settings::Instance());
    auto* column = new FXVerticalFrame(this, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // One index joins the label, the switch and the stored value, so the three lists must keep the
    // same order; Apply relies on it again when it copies the switches back.
    for (std::size_t i = 0; i < switches.size(); ++i) {
        new KELCheckButtonObs(&switches[i], column, Tr(KelPrefs::kGeneral2Labels[i]));
        switches[i].Set(stored[i]);
    }
}

void KELSetDefaults2Panel::Apply()
{
    KelPrefs::General2Values v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = switches[i].Get();
    KelPrefs::ApplyGeneral2Page(v, KTools::Settings::Instance());
}

// ---- KELSetUnitsPanel ("Units") ----

FXIMPLEMENT(KELSetUnitsPanel, FXHorizontalFrame, nullptr, 0)

KELSetUnitsPanel::KELSetUnitsPanel(FXComposite* parent) : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    const KelPrefs::UnitsPageValues stored = KelPrefs::ReadUnitsPage(KTools::Settings::Instance());
    auto* middle = new FXHorizontalFrame(this, FXuint(LAYOUT_CENTER_X) | LAYOUT_CENTER_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    // Each chooser first builds its controls in the shared frame and gets its units afterwards, so
    // that there are controls to show them.
    modelUnits.Build(middle, "Default FEM model units");  // translated by the chooser
    displayUnits.Build(middle, "Default units for display");
    modelUnits.SetUnitFlags(stored.femUnits);
    displayUnits.SetUnitFlags(stored.displayUnits);
}

KelPrefs::UnitsPageValues KELSetUnitsPanel::Codes() const
{
    // Filled by position: model units first, display units second. Swapping them would still
    // compile, as both come from the same call.
    return {modelUnits.GetUnitFlags(), displayUnits.GetUnitFlags()};
}

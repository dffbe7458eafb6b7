/*
 * Builds the preference pages for three analysis codes and moves their values between the settings
 * and the controls. Each constructor reads its section into a plain struct, creates controls bound
 * to observable members, then sets those members so that the controls show the stored values.
 * Apply goes the other way: it gathers the members and the text fields into a struct and passes
 * that to the matching KelPrefs function. The path and free-text fields are not bound to
 * observables, so they are filled and read directly. The ANSYS page also observes three of its own
 * values, to open or close the controls that depend on them.
 */
#include "gui/prefs/kel_code_panels.hpp"

#include <fstream>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;
using KTools::String;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The frame flags are spelled out because these options replace TEXTFIELD_NORMAL, which would
// otherwise supply the sunken, thick border.
constexpr FXuint kIntegerField = FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;

// A row of the pages' one-column grid: a frame in the form's next row.
FXHorizontalFrame* GridRow(KELForm* form, int row)
{
    // The frame becomes a child of the form, which deletes it with its other children; callers put
    // their controls into the returned frame, not into the form.
    auto* frame = new FXHorizontalFrame(form, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    // This call names no widget, so it must directly follow the creation of the frame: another
    // child made in between would be placed instead.
    form->PlaceLastChild(0, row, 1, 1, 0, 2);
    return frame;
}

FXLabel* Label(FXComposite* parent, const FXString& text)
{
    return new FXLabel(parent, text, nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
}

FXButton* BrowseButton(FXComposite* parent, FXObject* target, FXSelector id)
{
    // A click sends SEL_COMMAND with `id` to `target`, so the page passes itself and needs a
    // message map entry for that id.
    return new FXButton(parent, Tr("Browse"), nullptr, target, id, BUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
}

// The chooser of an executable: "All Files (*)" first, then the page's own pattern. The path
// goes into the field without notification; a cancelled chooser changes nothing.
void BrowseExecutable(FXWindow* owner, FXTextField* field, const String& patternName, const String& extension)
{
    // The chooser takes a stream as well as a path. Nothing here reads the stream, and its
    // destructor closes it on return if it was opened.
    std::ifstream in;
    String path;
    if (AskOpenFile(owner, KelPrefs::ExecutablePatterns(patternName, extension), in, path)) field->setText(path.CStr());
}

}  // namespace

// ---- KELAnsysPanel ----

FXDEFMAP(KELAnsysPanel) KELAnsysPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELAnsysPanel::ID_BROWSE, KELAnsysPanel::onCmdBrowse),
};
// Ties the message map to the class; without the ID_BROWSE entry the Browse button would have no
// effect. The id starts at the base class's ID_LAST, so it cannot collide with an inherited one.
FXIMPLEMENT(KELAnsysPanel, FXHorizontalFrame, KELAnsysPanelMap, ARRAYNUMBER(KELAnsysPanelMap))

KELAnsysPanel::KELAnsysPanel(FXComposite* parent) : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4)
{
    const KTools::Settings& settings = KTools::Settings::Instance();
    const KelPrefs::AnsysPageValues stored = KelPrefs::ReadAnsysPage(settings);

    auto* form = new KELForm(this, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXHorizontalFrame* row = GridRow(form, 0);
    Label(row, Tr("ANSYS executable:"));
    executableField = new FXTextField(row, 40, nullptr, 0, TEXTFIELD_NORMAL);
    if (!stored.executable.IsEmpty()) executableField->setText(stored.executable.CStr());
    BrowseButton(row, this, ID_BROWSE);

    row = GridRow(form, 1);
    Label(row, Tr("ANSYS license:"));
    KTools::List<String> licences;
    // The choices come from kAnsysLicences alone, so a licence name added there appears here
    // without a change to the page.
    for (const char* name : KelPrefs::kAnsysLicences) licences.Append(name);
    licenseList = new KELStringListObs(&license, row, licences, false);

    row = GridRow(form, 2);
    Label(row, Tr("Job name: "));
    // The three buttons share jobNameChoice, each standing for one constant. A change of that
    // value also reaches Update(int, int), which opens or closes the field made below.
    new KELRadioButtonObs(&jobNameChoice, KelPrefs::kNoJobName, row, Tr("none"));
    new KELRadioButtonObs(&jobNameChoice, KelPrefs::kCdbJobName, row, Tr("cdb name"));
    new KELRadioButtonObs(&jobNameChoice, KelPrefs::kGivenJobName, row, Tr("specify"));
    Label(row, Tr("jobname:"));
    jobNameField = new FXTextField(row, 20, nullptr, 0, TEXTFIELD_NORMAL);

    row = GridRow(form, 3);
    Label(row, Tr("Total memory:"));
    new KELIntFieldObs(&totalMemory, row, 10, nullptr, 0, kIntegerField);
    Label(row, Tr("Database memory:"));
    new KELIntFieldObs(&databaseMemory, row, 10, nullptr, 0, kIntegerField);
    Label(row, Tr("(0 lets ANSYS choose)"));

    row = GridRow(form, 4);
    Label(row, Tr("Number of processors:"));
    new KELIntFieldObs(&processors, row, 6, nullptr, 0, kIntegerField);
    Label(row, "    ");
    new KELCheckButtonObs(&useMpi, row, Tr("Use -dis:"));
    const char* mpiLabels[] = {"no -mpi", "-mpi pcmpi", "-mpi intelmpi", "-mpi openmpi"};
    // The index is both the button's place in mpiButtons and the number stored in mpiLibrary: 2
    // means "-mpi intelmpi". Reordering the labels would therefore change the meaning of settings
    // already saved.
    for (int i = 0; i < 4; ++i)
        mpiButtons[static_cast<std::size_t>(i)] = new KELRadioButtonObs(&mpiLibrary, i, row, Tr(mpiLabels[i]));

    row = GridRow(form, 5);
    new KELCheckButtonObs(&addUserCommand, row, Tr("Add to command:"));
    userCommandField = new FXTextField(row, 50, nullptr, 0, TEXTFIELD_NORMAL);

    new KELCheckButtonObs(&includePath, GridRow(form, 6), Tr("Include full path in file names"));
    new KELCheckButtonObs(&deleteFiles, GridRow(form, 7), Tr("Delete unnecessary analysis files"));
    row = GridRow(form, 8);
    Label(row, Tr("Output results: "));
    // The numbers given to these buttons and to the next group are the values that are saved, so
    // they must keep their meaning even if the labels are reworded or moved.
    new KELRadioButtonObs(&outputFrequency, 0, row, Tr("last substep"));
    new KELRadioButtonObs(&outputFrequency, 1, row, Tr("every substep"));
    row = GridRow(form, 9);
    Label(row, Tr("Output results: "));
    new KELRadioButtonObs(&outputNodeSet, 0, row, Tr("full model"));
    new KELRadioButtonObs(&outputNodeSet, 1, row, Tr("submodel"));
    new KELRadioButtonObs(&outputNodeSet, 2, row, Tr("template"));

    // The two texts start read-only; each receives its stored text while its switch is on.
    jobNameField->setEditable(FALSE);
    userCommandField->setEditable(FALSE);
    // This goes by the text alone, not by jobNameChoice. The Set calls below come after the
    // registration, so a notification carrying another choice than "specify" empties and locks the
    // field again.
    if (!stored.jobName.IsEmpty()) {
        jobNameField->setText(stored.jobName.CStr());
        jobNameField->setEditable(TRUE);
    }
    if (!stored.userCommand.IsEmpty()) {
        userCommandField->setText(stored.userCommand.CStr());
        userCommandField->setEditable(TRUE);
    }

    // After the controls, so that each control hears a change before the page's rules do.
    registrations_.Add(jobNameChoice, static_cast<IntObserver*>(this), kTagJobName);
    // Both switches arrive at the same Update(bool, int), and the tag is what tells them apart.
    // The casts select one of the page's two observer bases.
    registrations_.Add(useMpi, static_cast<BoolObserver*>(this), kTagUseMpi);
    registrations_.Add(addUserCommand, static_cast<BoolObserver*>(this), kTagUserCommand);

    // solver has no control on this page, and neither has elementSeries. They are loaded here so
    // that Apply hands back the stored numbers instead of defaults.
    solver.Set(stored.solver);
    totalMemory.Set(stored.totalMemory);
    databaseMemory.Set(stored.databaseMemory);
    processors.Set(stored.processors);
    license.Set(stored.license);
    elementSeries.Set(stored.elementSeries);
    includePath.Set(stored.includePath);
    deleteFiles.Set(stored.deleteFiles);
    outputFrequency.Set(stored.outputFrequency);
    outputNodeSet.Set(stored.outputNodeSet);
    useMpi.Set(stored.useMpi);  // before the MPI choice, which the buttons then show either way
    mpiLibrary.Set(stored.mpiLibrary);
    jobNameChoice.Set(stored.jobNameChoice);
    // Values takes the job name from jobNameField, so changing this member alone would not alter
    // what Apply saves. The same holds for userCommand and its field.
    jobName.Set(stored.jobName);
    addUserCommand.Set(stored.addUserCommand);
    userCommand.Set(stored.userCommand);
}

// The tag is ignored because jobNameChoice is the only integer registered with the page; a second
// one would need a test of the tag here.
void KELAnsysPanel::Update(int value, int)
{
    // The field is null in an object made by the default constructor, which builds no controls.
    if (jobNameField == nullptr) return;
    if (value == KelPrefs::kGivenJobName) {
        jobNameField->setEditable(TRUE);
    } else {
        // The typed name is dropped, not kept aside: with "job1" entered, choosing "none" and then
        // "specify" again gives an empty, editable field. Values would likewise return an empty
        // name after "none".
        jobNameField->setText("");
        jobNameField->setEditable(FALSE);
    }
}

void KELAnsysPanel::Update(bool value, int tag)
{
    if (tag == kTagUseMpi) {
        // The disabled buttons keep showing the stored choice, which is what Apply writes.
        for (FXRadioButton* button : mpiButtons)
            if (button != nullptr) value ? button->enable() : button->disable();
    } else if (tag == kTagUserCommand && userCommandField != nullptr) {
        // Works like the job name: switching off discards the command text, and switching on again
        // only opens an empty field.
        if (value) {
            userCommandField->setEditable(TRUE);
        } else {
            userCommandField->setText("");
            userCommandField->setEditable(FALSE);
        }
    }
}

// Changes nothing and flushes nothing, so a number still being typed may not be in the result;
// Apply flushes before it calls this.
KelPrefs::AnsysPageValues KELAnsysPanel::Values() const
{
    KelPrefs::AnsysPageValues v;
    v.executable = executableField->getText().text();
    v.license = license.Get();
    v.solver = solver.Get();
    v.totalMemory = totalMemory.Get();
    v.databaseMemory = databaseMemory.Get();
    v.processors = processors.Get();
    v.elementSeries = elementSeries.Get();
    v.includePath = includePath.Get();
    v.deleteFiles = deleteFiles.Get();
    v.outputFrequency = outputFrequency.Get();
    v.outputNodeSet = outputNodeSet.Get();
    v.useMpi = useMpi.Get();
    v.mpiLibrary = mpiLibrary.Get();
    v.jobNameChoice = jobNameChoice.Get();
    v.jobName = jobNameField->getText().text();
    v.addUserCommand = addUserCommand.Get();
    v.userCommand = userCommandField->getText().text();
    return v;
}

void KELAnsysPanel::Apply()
{
    // Must come before Values, which reads the numbers from the observables and not from the
    // integer fields on screen.
    KelKit::FlushPendingEdits(this);
    // A modifiable copy, because ApplyAnsysPage may correct the processor count in it.
    KelPrefs::AnsysPageValues v = Values();
    KelPrefs::ApplyAnsysPage(v, KTools::Settings::Instance());
    // Shows a corrected count on the page: with 0 entered, v.processors comes back as 1 while the
    // observable still holds 0, so the observable is set to 1. An accepted count is left alone and
    // causes no notification.
    if (v.processors != processors.Get()) processors.Set(v.processors);
}

long KELAnsysPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    BrowseExecutable(this, executableField, "ansys exe", "exe");
    // A result of 1 tells the toolkit that the message was handled.
    return 1;
}

// ---- KELAbaqusPanel ----

FXDEFMAP(KELAbaqusPanel) KELAbaqusPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELAbaqusPanel::ID_BROWSE, KELAbaqusPanel::onCmdBrowse),
};
FXIMPLEMENT(KELAbaqusPanel, FXHorizontalFrame, KELAbaqusPanelMap, ARRAYNUMBER(KELAbaqusPanelMap))

KELAbaqusPanel::KELAbaqusPanel(FXComposite* parent) : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4)
{
    const KelPrefs::AbaqusPageValues stored = KelPrefs::ReadAbaqusPage(KTools::Settings::Instance());
    auto* form = new KELForm(this, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXHorizontalFrame* row = GridRow(form, 0);
    Label(row, Tr("ABAQUS executable:"));
    executableField = new FXTextField(row, 50, nullptr, 0, TEXTFIELD_NORMAL);
    if (!stored.executable.IsEmpty()) executableField->setText(stored.executable.CStr());
    BrowseButton(row, this, ID_BROWSE);
    row = GridRow(form, 1);
    Label(row, Tr("Number of processors:"));
    new KELIntFieldObs(&processors, row, 10, nullptr, 0, kIntegerField);
    new KELCheckButtonObs(&includePath, GridRow(form, 2), Tr("Include full path in file names"));
    new KELCheckButtonObs(&deleteFiles, GridRow(form, 3), Tr("Delete unnecessary analysis files"));
    new KELCheckButtonObs(&askDelete, GridRow(form, 4), Tr("Ask: 'Old job files exist. Overwrite? (y/n)' "));
    row = GridRow(form, 5);
    Label(row, Tr("Output results: "));
    new KELRadioButtonObs(&outputFrequency, 0, row, Tr("last frame"));
    new KELRadioButtonObs(&outputFrequency, 1, row, Tr("every frame"));
    row = GridRow(form, 6);
    Label(row, Tr("Output results: "));
    new KELRadioButtonObs(&outputNodeSet, 0, row, Tr("full model"));
    new KELRadioButtonObs(&outputNodeSet, 1, row, Tr("submodel"));
    new KELRadioButtonObs(&outputNodeSet, 2, row, Tr("template"));
    row = GridRow(form, 7);
    Label(row, Tr("ABAQUS release: "));
    // The release is stored as 0 or 1, not as a year, so 2023 and all older releases share the
    // value 0.
    new KELRadioButtonObs(&version, 0, row, Tr("Version 2023 (or older)"));
    new KELRadioButtonObs(&version, 1, row, Tr("Version 2024 (or newer)"));

    // Set after the controls exist, so that they take up the stored values. This page observes
    // none of its values, so the order of these calls carries no rule, unlike on the ANSYS page.
    processors.Set(stored.processors);
    includePath.Set(stored.includePath);
    deleteFiles.Set(stored.deleteFiles);
    askDelete.Set(stored.askDelete);
    outputFrequency.Set(stored.outputFrequency);
    outputNodeSet.Set(stored.outputNodeSet);
    version.Set(stored.version);
}

void KELAbaqusPanel::Apply()
{
    // Brings a processor count still being typed into its observable before it is read below.
    KelKit::FlushPendingEdits(this);
    KelPrefs::AbaqusPageValues v;
    v.executable = executableField->getText().text();
    v.processors = processors.Get();
    v.includePath = includePath.Get();
    v.deleteFiles = deleteFiles.Get();
    v.askDelete = askDelete.Get();
    v.outputFrequency = outputFrequency.Get();
    v.outputNodeSet = outputNodeSet.Get();
    v.version = version.Get();
    KelPrefs::ApplyAbaqusPage(v, KTools::Settings::Instance());
    // As on the ANSYS page, a corrected count goes back to the field: -3 is saved as 1, and the
    // page then shows 1.
    if (v.processors != processors.Get()) processors.Set(v.processors);
}

long KELAbaqusPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    BrowseExecutable(this, executableField, KTools::Translate("ABAQUS bat"), "bat");
    return 1;
}

// ---- KELNastranPanel ----

FXDEFMAP(KELNastranPanel) KELNastranPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELNastranPanel::ID_BROWSE, KELNastranPanel::onCmdBrowse),
};
FXIMPLEMENT(KELNastranPanel, FXHorizontalFrame, KELNastranPanelMap, ARRAYNUMBER(KELNastranPanelMap))

KELNastranPanel::KELNastranPanel(FXComposite* parent) : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4)
{
    const KelPrefs::NastranPageValues stored = KelPrefs::ReadNastranPage(KTools::Settings::Instance());
    auto* form = new KELForm(this, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXHorizontalFrame* row = GridRow(form, 0);
    Label(row, Tr("NASTRAN Version:"));
    new KELRadioButtonObs(&version, KelPrefs::kNastranNx, row, Tr("NX"));
    new KELRadioButtonObs(&version, KelPrefs::kNastranMsc, row, Tr("MSC"));
    // Can be set this early because both version buttons already exist and no other control on the
    // page depends on the choice.
    version.Set(stored.version);
    row = GridRow(form, 1);
    Label(row, Tr("NASTRAN executable:"));
    executableField = new FXTextField(row, 50, nullptr, 0, TEXTFIELD_NORMAL);
    if (!stored.executable.IsEmpty()) executableField->setText(stored.executable.CStr());
    BrowseButton(row, this, ID_BROWSE);
    new KELCheckButtonObs(&geomcheckOff, GridRow(form, 2), Tr("Turn off GeomCheck"));
    new KELCheckButtonObs(&includePath, GridRow(form, 3), Tr("Include full path in file names"));
    new KELCheckButtonObs(&deleteFiles, GridRow(form, 4), Tr("Delete unnecessary analysis files"));
    row = GridRow(form, 5);
    Label(row, Tr("Output results: "));
    new KELRadioButtonObs(&outputNodeSet, 0, row, Tr("full model"));
    new KELRadioButtonObs(&outputNodeSet, 1, row, Tr("submodel"));
    new KELRadioButtonObs(&outputNodeSet, 2, row, Tr("template"));

    outputNodeSet.Set(stored.outputNodeSet);
    includePath.Set(stored.includePath);
    deleteFiles.Set(stored.deleteFiles);
    geomcheckOff.Set(stored.geomcheckOff);
}

// The page has no integer field, so there is no pending number to flush and no corrected count to
// show afterwards. The executable is read straight from its field, including a path that Browse
// put there without notification.
void KELNastranPanel::Apply()
{
    KelPrefs::NastranPageValues v;
    v.version = version.Get();
    v.executable = executableField->getText().text();
    v.includePath = includePath.Get();
    v.deleteFiles = deleteFiles.Get();
    v.outputNodeSet = outputNodeSet.Get();
    v.geomcheckOff = geomcheckOff.Get();
    KelPrefs::ApplyNastranPage(v, KTools::Settings::Instance());
}

long KELNastranPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    BrowseExecutable(this, executableField, "nastran exe", "exe");
    return 1;
}

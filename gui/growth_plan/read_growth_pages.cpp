/*
 * Builds and runs two wizard pages that take read crack-growth points from files to a fitted
 * preview. The first page keeps a table of located front files, draws the points read and copies
 * the table into the wizard's file dictionary, which is the only thing it passes on. The second
 * page reads those files again on activation, hands the points to the shared fitter and redraws
 * the fitted fronts and templates after changes to its observed controls. Controls are bound to
 * observable values, whose changes arrive in the `Update` overloads with a tag. The flags
 * `building`, `suppress` and `created` hold these back while values are set by code or the windows
 * do not exist yet.
 */
#include "gui/growth_plan/read_growth_pages.hpp"

#include <cstdio>
#include <fstream>

#include "display/display_object.hpp"
#include "flaws/shapes/display_template.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/growth_plan/options/new_front_preview.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/display_drawing.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;
using KTools::Translate;

namespace {

FXString Tr(const char* text) { return FXString(Translate(text)); }

// The eight zeros are position, size and the four paddings, so nested rows add no margins of their
// own.
FXHorizontalFrame* Row(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

FXDEFMAP(ReadCrackGrowthPanel) ReadCrackGrowthPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ReadCrackGrowthPanel::ID_BROWSE, ReadCrackGrowthPanel::onCmdBrowse),
};
FXIMPLEMENT(ReadCrackGrowthPanel, KELGlWizardPanel, ReadCrackGrowthPanelMap, ARRAYNUMBER(ReadCrackGrowthPanelMap))

ReadCrackGrowthPanel::ReadCrackGrowthPanel() = default;

// The number of fronts comes from the fitter's old points, and a null fitter counts as 0 fronts.
// `building` is true from its initializer until the last line here, so no value set during
// construction reaches the table or the view.
ReadCrackGrowthPanel::ReadCrackGrowthPanel(FXComposite* parent, KELGlWizard* wizardArg, DisplayObject* displayArg,
                                           FlawFront* fitterArg, ReadGrowth::FileDict* files)
    : KELGlWizardPanel(parent, displayArg, wizardArg, nullptr),
      fitter(fitterArg),
      frontFiles(files),
      table(fitterArg != nullptr ? fitterArg->oldPoints.Count() : 0)
{
    // The controls stand above the view.
    auto* column = new FXVerticalFrame(this, FXuint(LAYOUT_FILL_X) | LAYOUT_SIDE_TOP, 0, 0, 0, 0, 0, 0, 0, 0);
    // `viewFrame` already exists as a child of this panel, and FOX lays children out in order.
    // Without moving the column before it, the controls would be packed after the view.
    column->reparent(this, viewFrame);
    const int fronts = table.Fronts();
    // With 0 or 1 front there is nothing to choose between: only one file field is built, and the
    // page does not observe the mode or the chosen front.
    if (fronts < 2) {
        FXHorizontalFrame* row = Row(column);
        new FXLabel(row, Tr("File:"));
        new KELStringFieldObs(&allFrontsFile, row, 60, nullptr, 0, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X);
        new FXButton(row, Tr(" Browse "), nullptr, this, ID_BROWSE);
    } else {
        FXHorizontalFrame* modeRow = Row(column);
        new FXLabel(modeRow, Tr("Read growth for:"));
        new KELRadioButtonObs(&readMode, 0, modeRow, Tr("all fronts"));
        new KELRadioButtonObs(&readMode, 1, modeRow, Tr("separate fronts"));

        auto* allGroup = new FXGroupBox(column, Tr("Read .frt file"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
        FXHorizontalFrame* allRow = Row(allGroup);
        auto* allLabel = new FXLabel(allRow, Tr("File:"));
        auto* allField = new KELStringFieldObs(&allFrontsFile, allRow, 65, nullptr, 0,
                                               FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X);
        auto* allBrowse = new FXButton(allRow, Tr(" Browse "), nullptr, this, ID_BROWSE);
        // Ties the `.frt` widgets to mode 0, as the second group below ties the `.txt` widgets to
        // mode 1, so the usable group follows the radio buttons.
        KELEnableGroupObs* allEnable = AddEnableGroup(readMode, 0, 0);
        allEnable->AddWidget(allGroup);
        allEnable->AddWidget(allLabel);
        allEnable->AddWidget(allField);
        allEnable->AddWidget(allBrowse);

        auto* oneGroup =
            new FXGroupBox(column, Tr("Read separate .txt files"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
        FXHorizontalFrame* frontRow = Row(oneGroup);
        auto* frontLabel = new FXLabel(frontRow, Tr("Front:"));
        KTools::List<int> choices;
        KTools::List<String> labels;
        for (int i = 0; i < fronts; ++i) {
            // The stored choice counts from 0 and its label from 1: the third front is value 2,
            // shown as "3".
            choices.Append(i);
            labels.Append(String::Format("%d", i + 1));
        }
        auto* combo = new KELIntComboBoxObs(&chosenFront, choices, labels, frontRow, 4, nullptr, 0,
                                            FXuint(COMBOBOX_STATIC) | FRAME_SUNKEN | FRAME_THICK);
        // The open list shows at most 10 entries at once: 4 fronts give 4 rows, 14 fronts give 10
        // rows and scrolling.
        combo->setNumVisible(fronts < 10 ? fronts : 10);
        FXHorizontalFrame* fileRow = Row(oneGroup);
        auto* fileLabel = new FXLabel(fileRow, Tr("File:"));
        auto* fileField =
            new KELStringFieldObs(&frontFile, fileRow, 60, nullptr, 0, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X);
        auto* fileBrowse = new FXButton(fileRow, Tr(" Browse "), nullptr, this, ID_BROWSE);
        KELEnableGroupObs* oneEnable = AddEnableGroup(readMode, 1, 1);
        for (FXWindow* w : {static_cast<FXWindow*>(oneGroup), static_cast<FXWindow*>(frontLabel),
                            static_cast<FXWindow*>(combo), static_cast<FXWindow*>(fileLabel),
                            static_cast<FXWindow*>(fileField), static_cast<FXWindow*>(fileBrowse)})
            oneEnable->AddWidget(w);

        // The tags 0 and 1 are the ones the branches in `Update` test; change them together.
        readMode.AddObserver(this, 0);
        chosenFront.AddObserver(this, 1);
    }
    // The start values again, so that the buttons and groups show them.
    readMode.Set(1);
    readMode.Set(0);
    chosenFront.Set(0);
    // From here on changes count, though `Update` still ignores them until `create()` has run.
    building = false;
}

ReadCrackGrowthPanel::~ReadCrackGrowthPanel()
{
    readMode.RemoveObserver(this);
    chosenFront.RemoveObserver(this);
}

// `created` is set only after the base has created the windows, because `Update` and
// `RedrawPoints` use it as the sign that drawing is possible.
void ReadCrackGrowthPanel::create()
{
    KELGlWizardPanel::create();
    created = true;
}

bool ReadCrackGrowthPanel::IsValid() { return table.IsValid(); }

void ReadCrackGrowthPanel::Apply()
{
    // A trial read: the points go into locals that are dropped, and only success matters. The
    // display page reads the files for itself when it is activated. Throwing before the base's
    // `Apply` means that none of the base's part is done for a file that fails.
    if (frontFiles != nullptr) {
        ReadGrowth::PointDict oldRead, newRead;
        KTools::Dict<int, bool> closedRead;
        String error;
        if (!ReadGrowth::ReadLocatedFiles(*frontFiles, oldRead, newRead, closedRead, error))
            throw KTools::ExceptBase(0, error);  // the wizard shows it and stays
    }
    KELGlWizardPanel::Apply();
}

// Tag 0 switches the table's mode and empties the path field of the mode being left, so a path
// from the other kind of file does not stay on show. The wizard's dictionary is then refilled from
// the table before the redraw. Tag 1 only passes the front's index, counted from 0, to the table;
// no points change, so nothing is redrawn.
void ReadCrackGrowthPanel::Update(int value, int tag)
{
    if (building || !created) return;
    if (tag == 0) {
        table.SetReadMode(value);
        if (table.ReadMode() == ReadGrowth::FrontFileTable::kSeparateFronts)
            allFrontsFile.Set(String());
        else
            frontFile.Set(String());
        if (frontFiles != nullptr) table.GetFrontFiles(*frontFiles);
        RedrawPoints();
    } else if (tag == 1) {
        table.ChooseFront(value);
    }
}

// Both Browse buttons of the two-group layout send this command. The file kind comes from the
// table's current mode through `Extension()` and `PatternName()`, not from the sender. Cancelling
// also returns 1, which tells FOX that the message was handled.
long ReadCrackGrowthPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String path;
    if (!AskOpenFile(this, String(table.Extension()), String(table.PatternName()), in, path,
                     String(Translate("Locate file"))))
        return 1;
    // The dialog hands back an open stream, but `LocateFile` works from the path, so the stream is
    // closed before the file is read.
    in.close();
    LocateFile(path);
    return 1;
}

bool ReadCrackGrowthPanel::LocateFile(const String& path)
{
    String error;
    // The table is asked first, and the field, the wizard's dictionary and the markers are touched
    // only after it accepts the file. Moving any of them above this test would let a rejected path
    // show or reach the next page.
    if (!table.Locate(path, error)) {
        UiPrompter::Current().Message(MessageKind::Error, this, String(Translate("File read Error")),
                                      FXString(error.CStr()));
        return false;
    }
    if (table.ReadMode() == ReadGrowth::FrontFileTable::kSeparateFronts)
        frontFile.Set(path);
    else
        allFrontsFile.Set(path);
    if (frontFiles != nullptr) table.GetFrontFiles(*frontFiles);
    RedrawPoints();
    return true;
}

// Redraws from the table alone, so it can be called after any change to it. Both groups are
// cleared first, otherwise markers of a replaced file would remain. The labels are added only when
// there is more than one front.
void ReadCrackGrowthPanel::RedrawPoints()
{
    if (building || !created || display == nullptr) return;
    display->ClearGroup(kPointGroup);
    display->ClearGroup(kReadGroup);
    for (auto it = table.PointsRead().Begin(); it.Valid(); it.Next())
        KelKit::DrawPointMarkers(it.Value(), *display, kPointGroup);
    display->BeginGroup(kReadGroup);
    if (table.Fronts() > 1) {
        for (auto it = table.PointsRead().Begin(); it.Valid(); it.Next()) {
            // Keys count fronts from 1 while the fitter's list counts from 0, so key 2 looks at
            // `oldPoints[1]`. The label stands at the middle point of the old front: index 2 for a
            // front of 5 points, and also for one of 4.
            const int k = it.Key();
            KTools::Vec3D at;  // the origin for a front the crack does not have
            if (fitter != nullptr && k >= 1 && k <= fitter->oldPoints.Count()) {
                const ReadGrowth::Points& front = fitter->oldPoints[k - 1];
                if (front.Count() > 0) at = front[front.Count() / 2];
            }
            display->AddText(at, String::Format("cf_%d", k));
        }
    }
    display->EndGroup();
    display->Render();
}

// ---- ReadGrowthDisplayPanel ----

FXDEFMAP(ReadGrowthDisplayPanel) ReadGrowthDisplayPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ReadGrowthDisplayPanel::ID_MESH_PARAMS, ReadGrowthDisplayPanel::onCmdMeshParams),
    FXMAPFUNC(SEL_COMMAND, ReadGrowthDisplayPanel::ID_ADVANCED, ReadGrowthDisplayPanel::onCmdAdvanced),
    FXMAPFUNC(SEL_CHORE, ReadGrowthDisplayPanel::ID_PREVIEW_CHORE, ReadGrowthDisplayPanel::onChorePreview),
    FXMAPFUNC(SEL_PAINT, 0, ReadGrowthDisplayPanel::onPaint),
};
// FOX searches this class's map before the base's, so the `SEL_PAINT` entry takes paint messages
// away from the base; `onPaint` therefore has to call the base handler itself.
FXIMPLEMENT(ReadGrowthDisplayPanel, KELGlWizardPanel, ReadGrowthDisplayPanelMap, ARRAYNUMBER(ReadGrowthDisplayPanelMap))

ReadGrowthDisplayPanel::ReadGrowthDisplayPanel(FXComposite* parent, KELGlWizard* wizardArg, DisplayObject* displayArg,
                                               FlawFront* fitterArg, ReadGrowth::FileDict* files)
    : KELGlWizardPanel(parent, displayArg, wizardArg, nullptr),
      fitter(fitterArg),
      frontFiles(files),
      fronts(fitterArg != nullptr ? fitterArg->oldPoints.Count() : 0)
{
    // Starting values only: `SetMeshParams` and `SetTemplateParams` replace them when the wizard
    // has its own.
    meshParams.LoadSettings();
    templateParams.SetDefaults();
    viewOpt->AddToggle("Crk Geom\tTurn On/Off Crack Geometry\tTurn On/Off Crack Geometry.", &showCrackGeometry);

    auto* row = new FXHorizontalFrame(this, FXuint(LAYOUT_FILL_X) | LAYOUT_SIDE_TOP, 0, 0, 0, 0, 0, 0, 0, 0);
    row->reparent(this, viewFrame);  // the controls above the view
    auto* left = new FXVerticalFrame(row, LAYOUT_FILL_Y);
    // The fitting group is given at least one front, even when there is no fitter and `fronts` is
    // 0.
    FittingOptionsMixin::Build(left, this, fronts < 1 ? 1 : fronts, false, 0, &suppress);
    KTools::List<FitFrontParams::FitData> none;
    LoadFitData(none);

    auto* right = new FXVerticalFrame(row, LAYOUT_FILL_Y);
    auto* group = new FXGroupBox(right, Tr("Flaw template"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new KELCheckButtonObs(&useTemplate, group, Tr("use crack-front template"));
    auto* indent = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 25, 0, 0, 0);
    auto* box = new FXVerticalFrame(indent, LAYOUT_FILL_X);
    FXHorizontalFrame* typeRow = Row(box);
    auto* typeLabel = new FXLabel(typeRow, Tr("Radius type:"));
    auto* absolute = new KELRadioButtonObs(&radiusType, TemplateParams::ABSOLUTE, typeRow, Tr("absolute"));
    auto* relative = new KELRadioButtonObs(&radiusType, TemplateParams::RELATIVE, typeRow, Tr("relative"));
    FXHorizontalFrame* radiusRow = Row(box);
    auto* radiusLabel = new FXLabel(radiusRow, Tr("Template radius:"));
    auto* radiusField = new KELFloatFieldObs(&templateRadius, radiusRow, 10, nullptr, 0,
                                             FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    auto* simple = new KELCheckButtonObs(&simpleIntersections, box, Tr("Simple intersections only"));
    KELEnableGroupObs* templateEnable = AddEnableGroup(useTemplate);
    for (FXWindow* w : {static_cast<FXWindow*>(typeLabel), static_cast<FXWindow*>(absolute),
                        static_cast<FXWindow*>(relative), static_cast<FXWindow*>(radiusLabel),
                        static_cast<FXWindow*>(radiusField), static_cast<FXWindow*>(simple)})
        templateEnable->AddWidget(w);
    FXHorizontalFrame* buttons = Row(group);
    meshButton = new FXButton(buttons, Tr("Meshing parameters"), nullptr, this, ID_MESH_PARAMS, BUTTON_NORMAL);
    advancedButton = new FXButton(buttons, Tr("Advanced options"), nullptr, this, ID_ADVANCED, BUTTON_NORMAL);
    // Meshing parameters need only the dialogs, while the advanced options need the dialogs and
    // the template check box. With dialogs set and the box off, the first button is usable and the
    // second is not.
    AddEnableGroup(haveDialogs)->AddWidget(meshButton);
    KELEnableAndGroupObs* advancedEnable = AddAndGroup();
    advancedEnable->AddBoolCondition(haveDialogs);
    advancedEnable->AddBoolCondition(useTemplate);
    advancedEnable->AddWidget(advancedButton);

    FXHorizontalFrame* checks = Row(right);
    new KELCheckButtonObs(&retainAllNodes, checks, Tr("Use points as mesh nodes"));
    new KELCheckButtonObs(&saveFlawFile, checks, Tr("Save .crk file"));

    // The dictionary is given the addresses of these members, not their present values. The key
    // "read_do_file" carries the "Save .crk file" check box.
    if (wizardArg != nullptr) {
        wizardArg->InsertData("auto_adjust", KELDataMixin::kObsBool, &autoAdjust);
        wizardArg->InsertData("read_do_file", KELDataMixin::kObsBool, &saveFlawFile);
    }

    // The two extrapolation values share one tag, as do the two ignored-point counts, since each
    // pair is stored by the same call. `retainAllNodes`, `saveFlawFile` and `simpleIntersections`
    // are not observed here, so changing them starts no refit. Each observer added here has its
    // counterpart in the destructor; keep the two lists in step.
    fitType.AddObserver(this, kTagFitType);
    polyOrder.AddObserver(this, kTagPolyOrder);
    extrapStart.AddObserver(this, kTagExtrapolation);
    extrapEnd.AddObserver(this, kTagExtrapolation);
    ignoreStart.AddObserver(this, kTagIgnoredPoints);
    ignoreEnd.AddObserver(this, kTagIgnoredPoints);
    multPolyRatio.AddObserver(this, kTagMultPolyRatio);
    movingPolyRange.AddObserver(this, kTagMovingPolyRange);
    frontShown.AddObserver(this, kTagFrontShown);
    applyTo.AddObserver(this, kTagApplyTo);
    autoAdjust.AddObserver(this, kTagAutoAdjust);
    useTemplate.AddObserver(this, kTagUseTemplate);
    templateRadius.AddObserver(this, kTagRadius);
    radiusType.AddObserver(this, kTagRadiusType);
    showCrackGeometry.AddObserver(this, kTagCrackGeom);

    // A long front can make one refit slow: the changes after a slow one wait for an idle chore.
    idle = std::make_unique<IdleRecompute>([this] { return refitTimer.RunsLong(); },
                                           [this](const GrowthFactorList&) { UpdatePreview(); },
                                           [this] { getApp()->addChore(this, ID_PREVIEW_CHORE); });

    // The start values again, so that the buttons and groups show them.
    useTemplate.Set(true);
    useTemplate.Set(false);
    haveDialogs.Set(true);
    haveDialogs.Set(false);
    radiusType.Set(TemplateParams::RELATIVE);
    radiusType.Set(TemplateParams::ABSOLUTE);
    // `suppress` has been true since its initializer, so none of the values set above caused a
    // refit.
    suppress = false;
}

ReadGrowthDisplayPanel::~ReadGrowthDisplayPanel()
{
    // A chore still registered would make FOX send its message to a destroyed panel.
    if (PreviewPending()) getApp()->removeChore(this, ID_PREVIEW_CHORE);
    for (ObsInt* v : {&fitType, &polyOrder, &ignoreStart, &ignoreEnd, &multPolyRatio, &movingPolyRange, &frontShown,
                      &applyTo, &radiusType})
        v->RemoveObserver(this);
    for (ObsDouble* v : {&extrapStart, &extrapEnd, &templateRadius}) v->RemoveObserver(this);
    for (ObsBool* v : {&autoAdjust, &useTemplate, &showCrackGeometry}) v->RemoveObserver(this);
}

void ReadGrowthDisplayPanel::create()
{
    KELGlWizardPanel::create();
    created = true;
}

// May be called again at any time: `haveDialogs` drives the enable groups of both buttons, and
// null disables them.
void ReadGrowthDisplayPanel::SetParamDialogs(ReadGrowthParamDialogs* dialogs)
{
    paramDialogs = dialogs;
    haveDialogs.Set(dialogs != nullptr);
}

long ReadGrowthDisplayPanel::onCmdMeshParams(FXObject*, FXSelector, void*)
{
    if (paramDialogs == nullptr) return 1;
    // The dialog edits a copy so that Cancel leaves the page's values untouched. The preview does
    // not use the meshing parameters, so no refit follows.
    Msh3D::MeshParams edited = meshParams;
    if (paramDialogs->EditMeshParams(this, edited)) meshParams = edited;
    return 1;
}

long ReadGrowthDisplayPanel::onCmdAdvanced(FXObject*, FXSelector, void*)
{
    if (paramDialogs == nullptr) return 1;
    TemplateParams edited = templateParams;
    if (!paramDialogs->EditTemplateParams(this, edited)) return 1;
    // Unlike the meshing parameters, these go into the templates drawn by `DrawTemplates`, so
    // accepting them leads to a rebuild.
    templateParams = edited;
    ReadAndRefit();  // as an activation, but the camera the user has now stays
    return 1;
}

// Only the first record goes into the controls, and an empty list is replaced by one default
// record so that `copy[0]` exists. `suppress` keeps the individual sets from storing values or
// refitting; the new values show at the next rebuild.
void ReadGrowthDisplayPanel::SetFitParams(const KTools::List<FitFrontParams::FitData>& params)
{
    KTools::List<FitFrontParams::FitData> copy = params;
    if (copy.Count() == 0) copy.Append(FittingOptionsData::Defaults());
    suppress = true;
    LoadShared(copy[0]);
    autoAdjust.Set(copy[0].autoAdjustFit);
    suppress = false;
}

// Keeps the whole record and copies the values that have controls on the page. Of the radii only
// the first is shown, or 0.0 when the list is empty. No rebuild is started here.
void ReadGrowthDisplayPanel::SetTemplateParams(const TemplateParams& params)
{
    templateParams = params;
    suppress = true;
    useTemplate.Set(params.use_templates);
    radiusType.Set(params.radius_type);
    templateRadius.Set(params.radii.Count() > 0 ? params.radii[0] : 0.0);
    simpleIntersections.Set(params.simp_int);
    suppress = false;
}

KTools::List<FitFrontParams::FitData>& ReadGrowthDisplayPanel::GetFitParams()
{
    FlushPreview();  // the fit's adjustments of a change that waited belong to the records
    // The returned reference is to a member that is refilled on each call, so a later call changes
    // what an earlier caller still holds.
    results = ReadGrowth::FitParamsToReturn(*this, retainAllNodes.Get());
    return results;
}

TemplateParams& ReadGrowthDisplayPanel::GetTemplateParams()
{
    FlushPreview();
    // The controls do not write to `templateParams` as they change; their choices are merged into
    // it here. Code that needs the current choices must use this getter and not the field.
    ReadGrowth::ApplyTemplateChoice(templateParams, useTemplate.Get(), templateRadius.Get(), radiusType.Get(),
                                    simpleIntersections.Get(), meanExtension);
    return templateParams;
}

void ReadGrowthDisplayPanel::Activate()
{
    // The page's display into its view, with the wizard's camera.
    KELGlWizardPanel::Activate();
    ReadAndRefit();
}

// The order matters: read, hand to the fitter, take the mean extension from the fitter, derive the
// radius from it, then rebuild once. Neither a file that fails nor points the fitter refuses end
// the function; both are reported and the preview is still rebuilt.
void ReadGrowthDisplayPanel::ReadAndRefit()
{
    // Reads first: a file that does not read leaves the points of the last activation.
    ReadGrowth::PointDict readOld, readNew;
    KTools::Dict<int, bool> readClosed;
    String error;
    if (frontFiles != nullptr && !ReadGrowth::ReadLocatedFiles(*frontFiles, readOld, readNew, readClosed, error)) {
        UiPrompter::Current().Message(MessageKind::Error, this, String(Translate("File read Error")),
                                      FXString(error.CStr()));
        // The points of the last activation stay; the preview below shows them.
    } else {
        // Reached only after a complete read, or with empty dictionaries when the page has no file
        // dictionary, in which case the points held are emptied.
        oldPoints = readOld;
        newPoints = readNew;
        closedFlags = readClosed;
        // Fewer fronts than the crack has is accepted with a warning: with 3 fronts and new points
        // for 2, the work goes on with those 2.
        if (newPoints.Count() != fronts) KTools::Logger::Instance().Warning("%s", Translate(ReadGrowth::kNotAllFronts));
        if (fitter != nullptr && !ReadGrowth::HandPointsToFitter(*fitter, oldPoints, newPoints))
            std::printf("%s\n", Translate(ReadGrowth::kBadNewPoints));
    }
    meanExtension = fitter != nullptr ? ReadGrowth::MeanExtension(fitter->extensions) : 0.0;
    // `templateRadius` is observed, so without the flag this set would request a rebuild of its
    // own just before the one below.
    suppress = true;
    templateRadius.Set(ReadGrowth::RadiusOnActivation(templateRadius.Get(), radiusType.Get(), meanExtension));
    suppress = false;
    // The activation's rebuild covers any change that waited for the chore.
    if (PreviewPending()) {
        getApp()->removeChore(this, ID_PREVIEW_CHORE);
        // Runs the waiting change instead of calling `UpdatePreview` directly, so that it no
        // longer counts as pending and the preview is not rebuilt a second time for it.
        idle->RunPending();
    } else {
        UpdatePreview();
    }
}

// Changes of a fitting value are first stored for the front on show, because the refit works from
// the stored records as well as the controls. Tags without a case, such as the radius type or the
// "apply to" choice, only request the refit.
void ReadGrowthDisplayPanel::Update(int value, int tag)
{
    if (suppress || !created) return;
    switch (tag) {
    case kTagFitType:
    case kTagPolyOrder:
    case kTagIgnoredPoints:
    case kTagMultPolyRatio:
    case kTagMovingPolyRange:
        StoreCurrentFront();
        break;
    case kTagFrontShown:
        // Showing another front loads its values into the same observed controls. Without the
        // flag, each of those sets would come back here as if the user had edited the front.
        suppress = true;
        SelectFront(value);
        suppress = false;
        break;
    default:
        break;
    }
    RequestPreview();
}

void ReadGrowthDisplayPanel::Update(double, int tag)
{
    if (suppress || !created) return;
    // A changed template radius skips this and only asks for the rebuild.
    if (tag == kTagExtrapolation) StoreExtrapolation();
    RequestPreview();
}

void ReadGrowthDisplayPanel::Update(bool, int tag)
{
    if (suppress || !created) return;
    // The outline has its own drawing and is not part of the rebuild, so it is drawn only when its
    // toggle changes. `DrawCrackGeometry` takes the state from `showCrackGeometry`, not from the
    // argument.
    if (tag == kTagCrackGeom) DrawCrackGeometry();
    RequestPreview();
}

void ReadGrowthDisplayPanel::RequestPreview()
{
    if (!idle) {
        UpdatePreview();
        return;
    }
    // `IdleRecompute` asks the refit timer whether rebuilds run long, and either calls
    // `UpdatePreview` or registers the chore. The list is empty because the rebuild takes its
    // input from the page's members and the callback ignores the argument.
    idle->Change(GrowthFactorList());
}

void ReadGrowthDisplayPanel::FlushPreview()
{
    if (!PreviewPending()) return;
    // The chore is dropped before the work is done, otherwise it would still fire later for a
    // change already handled.
    getApp()->removeChore(this, ID_PREVIEW_CHORE);
    idle->RunPending();
}

long ReadGrowthDisplayPanel::onChorePreview(FXObject*, FXSelector, void*)
{
    if (idle) idle->RunPending();
    return 1;
}

// The base paints first, so the 3-D view is rendered after the panel's own painting. A page that
// is not current returns 0 after the base's part and leaves the display alone.
long ReadGrowthDisplayPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    KELGlWizardPanel::onPaint(sender, sel, ptr);
    if (wizard == nullptr || wizard->GetCurrentPage() != pageIndex) return 0;
    if (display != nullptr) display->Render();
    return 1;
}

// The way into a rebuild: the functions below use `display` and `fitter`, in places without a null
// check, so the tests here have to stay in front of them. The timer covers fitting and drawing
// together, and its result decides whether the next change waits for the chore.
void ReadGrowthDisplayPanel::UpdatePreview()
{
    if (suppress || !created || display == nullptr || fitter == nullptr) return;
    refitTimer.Time([this] { RebuildPreview(); });
}

// The fit must come before the templates, which are placed along the fitted points it leaves in
// the fitter. Clearing the template group here also removes the templates when the check box has
// just been turned off.
void ReadGrowthDisplayPanel::RebuildPreview()
{
    display->ClearGroup(ReadCrackGrowthPanel::kPointGroup);
    display->ClearGroup(ReadCrackGrowthPanel::kReadGroup);
    display->ClearGroup(kTemplateGroup);
    FitAndDrawFronts();
    if (useTemplate.Get()) DrawTemplates();
    display->Render();
}

void ReadGrowthDisplayPanel::FitAndDrawFronts()
{
    // The fit gets the address of `suppress`, the flag that makes the `Update` overloads ignore
    // changes, along with the page's own fitting values. When it did not run, the buttons and
    // fields keep their last enable states.
    lastFit = ReadGrowth::FitPreview(*fitter, *this, closedFlags, &suppress);
    if (!lastFit.ran) return;
    for (const ReadGrowth::Points& front : lastFit.newFronts)
        KelKit::DrawPoints(front, *display, KELView::Color{0.0f, 1.0f, 0.0f, 1.0f}, 5, ReadCrackGrowthPanel::kPointGroup);
    // The group's buttons in their order: kink/extension, fixed order, multiple, Hermitian,
    // cubic spline, moving, none; fields 1-2 extrapolations, 3-4 ignored points.
    const FittingOptionsData::Usable& u = lastFit.usable;
    const bool buttons[7] = {u.kinkExtenPoly, u.fixedOrderPoly, u.multiplePoly, u.hermitian,
                             u.cubicSpline,   u.movingPoly,     u.noSmoothing};
    for (int i = 0; i < 7; ++i)
        if (fitTypeButtons[i] != nullptr) buttons[i] ? fitTypeButtons[i]->enable() : fitTypeButtons[i]->disable();
    // Starts at 1: entry 0 of `numberFields` is not governed by these two flags and is left as it
    // is.
    for (int i = 1; i <= 4; ++i) {
        if (numberFields[i] == nullptr) continue;
        const bool on = i <= 2 ? u.extrapolationFields : u.ignoredPointsFields;
        on ? numberFields[i]->enable() : numberFields[i]->disable();
    }
}

// Draws a template along each front that qualifies, using the old position where the front has not
// grown and the new one where it has. A radius of zero or less draws nothing.
void ReadGrowthDisplayPanel::DrawTemplates()
{
    display->ClearGroup(kTemplateGroup);
    const double r = ReadGrowth::PreviewTemplateRadius(templateRadius.Get(), radiusType.Get(), meanExtension);
    if (r <= 0.0 || fitter == nullptr || fitter->oldPoints.Count() == 0) return;
    // A limit that is not positive is replaced by 0.25. This is written to the page's own
    // parameters, so `GetTemplateParams` returns it as well.
    if (templateParams.max_aspect <= 0.0) templateParams.max_aspect = 0.25;
    for (int i = 0; i < fitter->oldPoints.Count(); ++i) {
        const ReadGrowth::Points& before = fitter->oldPoints[i];
        // The fitted points are used only when they match the old front one to one, since both are
        // read with the same index below. With 9 old points and 12 fitted ones the points as read
        // are taken instead, and null means the front has no new points at all.
        const ReadGrowth::Points* after = i < fitter->fitNewPoints.Count() && fitter->fitNewPoints[i].Count() == before.Count()
                                              ? &fitter->fitNewPoints[i]
                                              : (i < fitter->newPoints.Count() ? &fitter->newPoints[i] : nullptr);
        // Gives `ext` an empty list to refer to when the fitter has no extensions for this front;
        // every sample then counts as not grown.
        const KTools::List<double> none;
        const KTools::List<double>& ext = i < fitter->extensions.Count() ? fitter->extensions[i] : none;
        ReadGrowth::Points positions, directions;
        for (const int j : ReadGrowth::TemplateSampleIndices(before.Count())) {
            // The test against `after->Count()` is needed because the points as read may be fewer
            // than the old ones. A sample beyond their end stays at its old position.
            const bool grown = j < ext.Count() && ext[j] > ReadGrowth::kExtensionThreshold && after != nullptr &&
                               j < after->Count();
            positions.Append(grown ? (*after)[j] : before[j]);
            // Stored axes are preferred; where the fitter has none for this point, they are worked
            // out at the old point. The direction belongs to the old front even when the position
            // is the grown one.
            const bool hasAxes = i < fitter->oldAxes.Count() && j < fitter->oldAxes[i].Count();
            directions.Append(hasAxes ? fitter->oldAxes[i][j].e2 : fitter->LocalAxesAt(before[j]).e2);
        }
        // Skips a front whose mean extension does not suit the radius, and one with fewer than 2
        // positions, which gives no line to follow.
        if (!ReadGrowth::FrontShowsTemplate(r, ReadGrowth::FrontMeanExtension(ext)) || positions.Count() < 2) continue;
        DisplayTemplate preview(positions, directions, &templateParams, false);
        preview.SetRadius(r);
        KelKit::DrawTemplate(preview, false, *display, kTemplateGroup);
    }
}

// Does not render by itself: in `Update` the preview request that follows brings the change to the
// screen.
void ReadGrowthDisplayPanel::DrawCrackGeometry()
{
    if (display == nullptr) return;
    GrowthPreview::DrawCrackGeometry(flawGeometry, showCrackGeometry.Get(), *display);
}

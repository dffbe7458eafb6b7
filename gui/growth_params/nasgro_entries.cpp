/*
 * Builds the FOX entry panels for the version 3 and version 4 NASGRO parameters, and scroll areas
 * that hold such a panel. Most fields are bound straight to a value of the observed set, so typing
 * changes the set at once, and limits come from the field tables. The three threshold columns of
 * version 4 are the exception: they are values of the panel itself, and the Update overloads copy
 * them to and from the members that the fanning choice selects. Buttons fill the set from the
 * material database or a data file, or write it out.
 */
#include "gui/growth_params/nasgro_entries.hpp"

#include <fstream>

#include "gui/base/enable_groups.hpp"
#include "gui/growth_params/nasgro_props_wizard.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Turns a rule of the field table into the limits of a field: kAbove shuts out the low value
// itself, kAtLeast lets it in, and kBetween is the one mode that uses the high value.
void ApplyMark(KELFloatFieldObs* field, const NasgroMark& mark)
{
    switch (mark.mode) {
    case NasgroMark::kAbove: field->SetMinExclusive(mark.low); break;
    case NasgroMark::kAtLeast: field->SetMin(mark.low); break;
    case NasgroMark::kBetween: field->SetRange(mark.low, mark.high); break;
    }
}

constexpr FXuint kFieldOpts = JUSTIFY_RIGHT;

}  // namespace

// The closure switch: a bound check button that tells its entry when the user's own click sets
// the flag, so that only that click gives back the values kept when closure was suppressed.
class NasgroClosureButton : public KELCheckButtonObs {
    FXDECLARE(NasgroClosureButton)
protected:
    NasgroClosureButton() = default;

public:
    NasgroClosureButton(ObsBool* value, FXComposite* parent, const FXString& text, Nasgro4Entry* entry)
        : KELCheckButtonObs(value, parent, text), entry_(entry)
    {
    }
    // The mark is up only while the base class handles the click, so a change of the flag made
    // during that call reaches Nasgro4Entry::Update as the user's own. A change from elsewhere,
    // such as a file read, arrives with the mark down.
    long onUserCmd(FXObject* sender, FXSelector sel, void* ptr)
    {
        if (entry_ != nullptr) entry_->SetUserToggle(true);
        const long handled = KELCheckButtonObs::onCmd(sender, sel, ptr);
        if (entry_ != nullptr) entry_->SetUserToggle(false);
        return handled;
    }

private:
    Nasgro4Entry* entry_ = nullptr;
};

// FOX searches the map of the derived class first, so this entry takes the command before the base
// class's handler, which onUserCmd then calls itself.
FXDEFMAP(NasgroClosureButton) NasgroClosureButtonMap[] = {
    FXMAPFUNC(SEL_COMMAND, kBoundCommandId, NasgroClosureButton::onUserCmd),
};
FXIMPLEMENT(NasgroClosureButton, KELCheckButtonObs, NasgroClosureButtonMap, ARRAYNUMBER(NasgroClosureButtonMap))

// --- Nasgro3Entry ------------------------------------------------------------------------------

FXDEFMAP(Nasgro3Entry) Nasgro3EntryMap[] = {
    FXMAPFUNC(SEL_COMMAND, Nasgro3Entry::ID_DATABASE, Nasgro3Entry::onCmdMaterialDatabase),
};
FXIMPLEMENT(Nasgro3Entry, FXVerticalFrame, Nasgro3EntryMap, ARRAYNUMBER(Nasgro3EntryMap))

Nasgro3Entry::Nasgro3Entry(ObsNasgro3Params* set, ObsUnits* unitsCode, FXLabel* descriptionWidget,
                           FXComposite* parent, FXuint opts)
    : FXVerticalFrame(parent, opts & ~kRowLayout), params(set), units(unitsCode), description(descriptionWidget)
{
    const auto& table = Nasgro3Fields();
    // The thickness must stay the last entry of the table: it is left out of the loops below and
    // added by hand, because its label and field also join the enable group.
    const auto thicknessIndex = table.Count() - 1;
    // Ties the thickness widgets to the range 2 to 2 of the choice, that is to "f(KIc,t)" alone.
    thicknessGroup = new KELEnableGroupObs(params->kcOption, 2, 2);
    const char* const kcTexts[] = {"KIe", "KIc", "f(KIc,t)"};

    // kRowLayout is a bit of this class, removed from the options before the base frame gets them.
    // Only this branch makes a form; enable() and disable() test for it.
    if ((opts & kRowLayout) == 0) {
        form = new KELForm(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        new FXLabel(form, "Label:");
        form->PlaceLastChild(0, 0, 1, 1, 0, 2);
        new KELStringFieldObs(&params->label, form, 10, nullptr, 0, JUSTIFY_LEFT);
        form->PlaceLastChild(1, 0, 1, 1, 0, 2);
        // Row 0 belongs to the label, so field i goes to row i + 1. The fixed rows 16 to 19
        // further down leave room for fifteen fields here.
        for (int i = 0; i < thicknessIndex; ++i) {
            new FXLabel(form, table[i].label);
            form->PlaceLastChild(0, i + 1, 1, 1, 0, 2);
            AddField(form, table[i].member, i + 1);
        }
        new FXLabel(form, "K critical:");
        form->PlaceLastChild(0, 16, 1, 1, 0, 2);
        for (int k = 0; k < 3; ++k) {
            new KELRadioButtonObs(&params->kcOption, k, form, kcTexts[k]);
            form->PlaceLastChild(1, 16 + k, 1, 1, 0, 2);
        }
        thicknessGroup->AddWidget(new FXLabel(form, table[thicknessIndex].label));
        form->PlaceLastChild(0, 19, 1, 1, 0, 2);
        AddField(form, table[thicknessIndex].member, 19);
        // AddField has just appended the thickness field, so it is the last one in the list.
        thicknessGroup->AddWidget(fields[fields.Count() - 1].field);
    } else {
        auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X);
        auto* left = new FXVerticalFrame(row);
        // A matrix of two rows fills column by column, so each label must be created directly
        // before its field to stand above it.
        auto* upper = new FXMatrix(left, 2, MATRIX_BY_ROWS);
        for (int i = 0; i < 8; ++i) {
            new FXLabel(upper, table[i].label);
            AddField(upper, table[i].member, -1);
        }
        auto* lower = new FXMatrix(left, 2, MATRIX_BY_ROWS);
        for (int i = 8; i < thicknessIndex; ++i) {
            new FXLabel(lower, table[i].label);
            AddField(lower, table[i].member, -1);
        }
        thicknessGroup->AddWidget(new FXLabel(lower, table[thicknessIndex].label));
        AddField(lower, table[thicknessIndex].member, -1);
        thicknessGroup->AddWidget(fields[fields.Count() - 1].field);
        new FXButton(left, Tr("Material properties database"), nullptr, this, ID_DATABASE);
        auto* right = new FXVerticalFrame(row, LAYOUT_CENTER_Y);
        new FXLabel(right, "K critical:");
        for (int k = 0; k < 3; ++k) new KELRadioButtonObs(&params->kcOption, k, right, kcTexts[k]);
    }
    if (fields.Count() > 0) firstFieldHeight = fields[0].field->getDefaultHeight();
    // The choice is set to its own value only now, when the thickness widgets have joined the
    // group, so that they can take the state that fits it.
    params->kcOption.Set(params->kcOption.Get());
}

// The group is not a child window, so FOX does not delete it along with the widgets.
Nasgro3Entry::~Nasgro3Entry() { delete thicknessGroup; }

// Makes a field bound to one member and lists it with its value for UpdateFieldChecks. The limits
// are applied before the first Update, so the starting value is already shown under them. A
// negative row means the parent places the field itself; otherwise it goes to column 1 of the
// form.
void Nasgro3Entry::AddField(FXComposite* parent, ObsDouble ObsNasgro3Params::*member, int row)
{
    ObsDouble* value = &(params->*member);
    auto* field = new KELFloatFieldObs(value, parent, 10, nullptr, 0, kFieldOpts);
    if (const auto* f = NasgroFieldOf(Nasgro3Fields(), member)) ApplyMark(field, f->rule);
    field->Update(value->Get(), -1);
    if (row >= 0) form->PlaceLastChild(1, row, 1, 1, 0, 2);
    fields.Append({field, value});
}

// In FOX, enabling a frame does not reach its children, so the widgets of the form are walked one
// by one. In the row layout there is no form and only the frame itself changes.
void Nasgro3Entry::enable()
{
    FXVerticalFrame::enable();
    if (form == nullptr) return;
    for (FXWindow* w = form->getFirst(); w != nullptr; w = w->getNext()) w->enable();
}

void Nasgro3Entry::disable()
{
    FXVerticalFrame::disable();
    if (form == nullptr) return;
    for (FXWindow* w = form->getFirst(); w != nullptr; w = w->getNext()) w->disable();
}

// Hands each field the value it already shows, so that it is checked again without the set being
// changed.
void Nasgro3Entry::UpdateFieldChecks()
{
    for (int i = 0; i < fields.Count(); ++i) fields[i].field->Update(fields[i].value->Get(), -1);
}

long Nasgro3Entry::onCmdMaterialDatabase(FXObject*, FXSelector, void*)
{
    const int code = units != nullptr ? units->Get() : 0;
    // Without observed units the choice function gets null instead of a code of 0, which keeps "no
    // units" apart from unit code 0.
    const int choice = NasgroUnitChoice(units != nullptr ? &code : nullptr);
    auto* wizard = new NasgroPropsWizard(this, Tr("Nasgro v3 material database"), choice, 250);
    // A result of 0 leaves the set, the units and the description as they were. The wizard's
    // values are all taken before it is deleted, and an empty description does not wipe the text
    // on show.
    if (UiPrompter::Current().RunModal(*wizard) != 0) {
        Nasgro3 record;
        wizard->GetParams(record);
        params->Set(record);
        if (units != nullptr) units->Set(NasgroUnitsAfterWizard(units->Get(), wizard->unitChoice.Get()));
        if (description != nullptr && !wizard->description.IsEmpty())
            description->setText(wizard->description.CStr());
    }
    delete wizard;
    return 1;
}

// --- Nasgro4Entry ------------------------------------------------------------------------------

FXDEFMAP(Nasgro4Entry) Nasgro4EntryMap[] = {
    FXMAPFUNC(SEL_COMMAND, Nasgro4Entry::ID_BROWSE, Nasgro4Entry::onCmdBrowse),
    FXMAPFUNC(SEL_COMMAND, Nasgro4Entry::ID_WRITE, Nasgro4Entry::onCmdWrite),
};
FXIMPLEMENT(Nasgro4Entry, FXVerticalFrame, Nasgro4EntryMap, ARRAYNUMBER(Nasgro4EntryMap))

Nasgro4Entry::Nasgro4Entry(ObsNasgro4Params* set, FXComposite* parent, FXuint opts)
    : FXVerticalFrame(parent, opts), params(set)
{
    using S = ObsNasgro4Params;
    const auto& table = Nasgro4Fields();
    // The result is dereferenced without a test, so each member passed here must have an entry in
    // Nasgro4Fields().
    auto mark = [&](ObsDouble S::*member) { return NasgroFieldOf(table, member); };
    // The columns share one rule because the member behind a column changes with the fanning
    // choice.
    const NasgroMark threshold = NasgroThresholdRule();

    // 1. The strength and toughness values.
    auto* first = new FXMatrix(this, 8, MATRIX_BY_COLUMNS);
    ObsDouble S::*const firstMembers[] = {&S::UTS, &S::YS, &S::K1e, &S::K1c, &S::Ak, &S::Bk, &S::a0, &S::KthRatio};
    // Eight columns fill row by row, so all the labels come first and the fields follow in the
    // same order.
    for (auto member : firstMembers) new FXLabel(first, mark(member)->label);
    for (auto member : firstMembers) AddField(first, &(params->*member), 9, &mark(member)->rule);

    // 2. The rate values, the threshold columns and the closure values.
    auto* second = new FXMatrix(this, 10, MATRIX_BY_COLUMNS);
    for (const char* text : {"C", "n", "p", "q"}) new FXLabel(second, text);
    const NasgroThresholdColumns initial = NasgroThresholds(0);
    // The columns stand in the order third, first, second: "DK1", "Cth", "Cth-".
    const int columnOrder[] = {2, 0, 1};
    // columnLabels is indexed by the column number, not by the place on screen: "Cth" is number 0
    // though it stands second of the three. Update relies on this when it changes the texts.
    for (int c : columnOrder) columnLabels[c] = new FXLabel(second, initial.labels[c]);
    // The spacer takes up one of the ten cells of the row. The field row needs its own at the same
    // place, or alpha and the ratio would slip out from under their labels.
    new FXFrame(second, LAYOUT_FIX_WIDTH, 0, 0, 15, 1);
    new FXLabel(second, "Alpha");
    new FXLabel(second, "Smax/FLow");
    AddField(second, &params->C, 9, &mark(&S::C)->rule);
    for (auto member : {&S::n, &S::p, &S::q}) AddField(second, &(params->*member), 7, &mark(member)->rule);
    // These fields are bound to the panel's own columns; what is typed reaches the set through
    // Update(double, int).
    for (int c : columnOrder) AddField(second, &columns[c], 7, &threshold);
    new FXFrame(second, LAYOUT_FIX_WIDTH, 0, 0, 15, 1);
    AddField(second, &params->alpha, 7, &mark(&S::alpha)->rule);
    AddField(second, &params->ratio, 9, &mark(&S::ratio)->rule);

    // 3. The options.
    auto* options = new FXHorizontalFrame(this, LAYOUT_FILL_X);
    auto* partA = new FXVerticalFrame(options);
    auto* fanBox = new FXGroupBox(partA, Tr("Threshold fanning exp"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* fanRow = new FXHorizontalFrame(fanBox, 0, 0, 0, 0, 0, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING,
                                         DEFAULT_SPACING, 10, 0);
    new KELRadioButtonObs(&params->fanOption, 0, fanRow, "Cth");
    new KELRadioButtonObs(&params->fanOption, 1, fanRow, "Fth");
    // The tags share out the observers: 1 is the fanning choice, 2 the closure flag, 3 to 5 the
    // threshold columns. The cast picks which observer base, and so which Update overload, is
    // called.
    regs_.Add(params->fanOption, static_cast<IntObserver*>(this), 1);
    auto* negBox = new FXGroupBox(partA, Tr("Negative R"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* negRow = new FXHorizontalFrame(negBox);
    new FXLabel(negRow, "C2");
    new KELFloatFieldObs(&params->C2, negRow, 9, nullptr, 0, kFieldOpts);
    auto* buttons = new FXHorizontalFrame(partA, LAYOUT_FILL_X);
    new FXButton(buttons, Tr("Browse"), nullptr, this, ID_BROWSE);
    writeButton = new FXButton(buttons, Tr("Write"), nullptr, this, ID_WRITE);

    auto* cthBox = new FXGroupBox(options, Tr("Cth value used in analysis"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE);
    new KELRadioButtonObs(&params->cthOption, 0, cthBox, Tr("0 initially"));
    new KELRadioButtonObs(&params->cthOption, 1, cthBox, Tr("0 throughout"));
    new KELRadioButtonObs(&params->cthOption, 2, cthBox, Tr("input value throughout"));

    auto* partC = new FXVerticalFrame(options);
    auto* thresholdBox = new FXGroupBox(partC, Tr("Threshold"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE);
    auto* thresholdGrid = new FXMatrix(thresholdBox, 2, MATRIX_BY_COLUMNS);
    new FXLabel(thresholdGrid, "Alpha");
    new FXLabel(thresholdGrid, "Smax/FLow");
    AddField(thresholdGrid, &params->alphath, 7, &mark(&S::alphath)->rule);
    AddField(thresholdGrid, &params->ratioth, 7, &mark(&S::ratioth)->rule);
    new NasgroClosureButton(&params->suppressClosure, partC, Tr("Suppress closure"), this);
    regs_.Add(params->suppressClosure, static_cast<BoolObserver*>(this), 2);

    auto* toughBox = new FXGroupBox(options, Tr("Toughness"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE);
    // The buttons do not stand in the order of their values: K1c is 1 and K1e is 0.
    new KELRadioButtonObs(&params->kcOption, 1, toughBox, Tr("Use K1c"));
    new KELRadioButtonObs(&params->kcOption, 0, toughBox, Tr("Use K1e"));
    new KELRadioButtonObs(&params->kcOption, 2, toughBox, Tr("Use K1c(thickness)"));
    auto* thickRow = new FXHorizontalFrame(toughBox);
    thicknessGroup = new KELEnableGroupObs(params->kcOption, 2, 2);
    thicknessGroup->AddWidget(new FXLabel(thickRow, "Thickness:"));
    thicknessGroup->AddWidget(AddField(thickRow, &params->thickness, 7, &mark(&S::thickness)->rule));

    // The columns take the set's values before they are watched, so that showing writes nothing.
    ShowColumns();
    // Column c gets the tag 3 + c, and Update takes the 3 off again to find the member.
    for (int c = 0; c < 3; ++c) regs_.Add(columns[c], static_cast<DoubleObserver*>(this), 3 + c);
    params->kcOption.Set(params->kcOption.Get());
}

Nasgro4Entry::~Nasgro4Entry() { delete thicknessGroup; }

// Works without a form, so the parent's layout decides the place. The field is returned so that
// the caller can also put it in an enable group.
KELFloatFieldObs* Nasgro4Entry::AddField(FXComposite* parent, ObsDouble* value, int width, const NasgroMark* mark)
{
    auto* field = new KELFloatFieldObs(value, parent, width, nullptr, 0, kFieldOpts);
    if (mark != nullptr) ApplyMark(field, *mark);
    field->Update(value->Get(), -1);
    fields.Append({field, value});
    return field;
}

// Copies the members chosen by the fanning option into the columns, or -1 into all three when the
// option is unknown. The flag is up meanwhile, so that Update(double, int) does not take these
// changes for typing and write them back to the set.
void Nasgro4Entry::ShowColumns()
{
    const NasgroThresholdColumns c = NasgroThresholds(params->fanOption.Get());
    showingColumns_ = true;
    for (int i = 0; i < 3; ++i) columns[i].Set(c.valid ? (params->*c.members[i]).Get() : -1.0);
    showingColumns_ = false;
}

// Switches labels and values together when the fanning choice changes; an unknown choice leaves
// both alone. ShowColumns reads the choice from the set again, so the new value must be stored
// there before observers are told.
void Nasgro4Entry::Update(int value, int tag)
{
    if (tag != 1) return;
    const NasgroThresholdColumns c = NasgroThresholds(value);
    if (!c.valid) return;
    for (int i = 0; i < 3; ++i) columnLabels[i]->setText(c.labels[i]);
    ShowColumns();
}

// Writes a typed column value to the member it stands for now: tag 4 is column 1, which goes to
// members[1] of the present fanning choice. The same column can thus feed different members over
// time.
void Nasgro4Entry::Update(double value, int tag)
{
    if (showingColumns_ || tag < 3 || tag > 5) return;
    const NasgroThresholdColumns c = NasgroThresholds(params->fanOption.Get());
    if (!c.valid) return;
    (params->*c.members[tag - 3]).Set(value);
}

// Passes on whether the change comes from a click, since kept values are given back only then.
void Nasgro4Entry::Update(bool value, int tag)
{
    if (tag == 2) closure.FlagSet(*params, value, userToggle_);
}

// The Write button follows the validity of the whole set, but only as of the last call: edits
// alone do not switch it here.
void Nasgro4Entry::UpdateFieldChecks()
{
    for (int i = 0; i < fields.Count(); ++i) fields[i].field->Update(fields[i].value->Get(), -1);
    if (params->IsValid()) writeButton->enable();
    else writeButton->disable();
}

long Nasgro4Entry::onCmdBrowse(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    KTools::String path;
    // A false result ends the command with the set untouched; returning 1 tells FOX that the
    // message was handled.
    if (!AskOpenFile(this, "txt", KTools::Translate("NASGRO Data"), in, path)) return 1;
    // Reads straight into the set on show, so the observers of its values bring the bound fields
    // up to date.
    const bool read = NasgroDataRead(in, *params);
    in.close();
    if (!read) {
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("File Read Error"),
                                      Tr("Cannot read this file because there is an error in the format."));
    }
    return 1;
}

long Nasgro4Entry::onCmdWrite(FXObject*, FXSelector, void*)
{
    std::ofstream out;
    KTools::String path;
    if (!AskSaveFile(this, "txt", KTools::Translate("NASGRO Data"), out, path)) return 1;
    NasgroDataWrite(out, *params);
    out.close();
    return 1;
}

// --- Scroll entries ----------------------------------------------------------------------------

FXIMPLEMENT(Nasgro3ScrollEntry, FXScrollArea, nullptr, 0)
FXIMPLEMENT(Nasgro4ScrollEntry, Nasgro3ScrollEntry, nullptr, 0)

Nasgro3ScrollEntry::Nasgro3ScrollEntry(FXComposite* parent, int height, FXuint opts)
    : FXScrollArea(parent, opts, 0, 0, 0, 0), defaultHeight(height)
{
}

// The entry is made as a child of the scroll area, where Content() finds it. It gets neither units
// nor a description to fill, and its fill hints let layout() stretch it to the viewport.
Nasgro3Entry* Nasgro3ScrollEntry::MakeEntry(ObsNasgro3Params* params)
{
    auto* entry = new Nasgro3Entry(params, nullptr, nullptr, this, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_Y);
    // One step of the scroll bar then moves the content by the height of a field.
    if (entry->FirstFieldHeight() > 0) vertical->setLine(entry->FirstFieldHeight());
    return entry;
}

// FXScrollArea creates its two scroll bars and the corner first, so the content is the sibling
// after the corner. A second child added later would be ignored.
FXWindow* Nasgro3ScrollEntry::Content() const { return corner != nullptr ? corner->getNext() : nullptr; }

// Adds the width of the vertical bar so that the bar does not cover part of the content, and never
// returns less than 1.
FXint Nasgro3ScrollEntry::getDefaultWidth()
{
    FXWindow* c = Content();
    const int w = (c != nullptr ? c->getDefaultWidth() : 0) + vertical->getDefaultWidth();
    return w < 1 ? 1 : w;
}

// The height comes from the constructor, not from the content, which is what makes a tall entry
// scroll.
FXint Nasgro3ScrollEntry::getDefaultHeight() { return defaultHeight < 1 ? 1 : defaultHeight; }

void Nasgro3ScrollEntry::enable()
{
    FXScrollArea::enable();
    if (FXWindow* c = Content()) c->enable();
}

void Nasgro3ScrollEntry::disable()
{
    FXScrollArea::disable();
    if (FXWindow* c = Content()) c->disable();
}

// With a fixed-width hint the width already set counts, otherwise the one the content asks for.
// FXScrollArea uses this size to work out the scroll range.
FXint Nasgro3ScrollEntry::getContentWidth()
{
    FXWindow* c = Content();
    if (c == nullptr) return 1;
    return (c->getLayoutHints() & LAYOUT_FIX_WIDTH) != 0 ? c->getWidth() : c->getDefaultWidth();
}

FXint Nasgro3ScrollEntry::getContentHeight()
{
    FXWindow* c = Content();
    if (c == nullptr) return 1;
    return (c->getLayoutHints() & LAYOUT_FIX_HEIGHT) != 0 ? c->getHeight() : c->getDefaultHeight();
}

// The base class runs first because it settles the scroll bars, and with them the viewport size
// and the scroll position used below. Content that is larger than the viewport keeps the scroll
// position; smaller content is stretched or aligned by its hints. For a viewport 300 wide and
// content 200 wide, filling gives width 300, centring x = 50 and right alignment x = 100.
void Nasgro3ScrollEntry::layout()
{
    FXScrollArea::layout();
    FXWindow* c = Content();
    if (c == nullptr) return;
    const FXuint hints = c->getLayoutHints();
    int w = getContentWidth();
    int h = getContentHeight();
    int x = pos_x;
    int y = pos_y;
    const int vw = getViewportWidth();
    const int vh = getViewportHeight();
    if (w < vw) {
        if (hints & LAYOUT_FILL_X) w = vw;
        else if (hints & LAYOUT_CENTER_X) x = (vw - w) / 2;
        else if (hints & LAYOUT_RIGHT) x = vw - w;
        else x = 0;
    }
    if (h < vh) {
        if (hints & LAYOUT_FILL_Y) h = vh;
        else if (hints & LAYOUT_CENTER_Y) y = (vh - h) / 2;
        else if (hints & LAYOUT_BOTTOM) y = vh - h;
        else y = 0;
    }
    c->position(x, y, w, h);
    c->raise();
}

// Scrolling only moves the content window, with no new layout. The position is stored even without
// content, and the next layout() starts from it.
void Nasgro3ScrollEntry::moveContents(FXint x, FXint y)
{
    if (FXWindow* c = Content()) c->move(x, y);
    pos_x = x;
    pos_y = y;
}

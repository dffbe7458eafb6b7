/*
 * Leads the user down four levels of a material table and turns the final choice into a parameter
 * set. Each level page registers its code, line index and name in the wizard's dictionary; Apply
 * fills them, and the Activate of the following page reads them to list its own children. The
 * order therefore matters: a page's Apply has to run before the next page's Activate. The last
 * page looks up the fourth code and fills wizard->params, the set that its entry edits and
 * GetParams copies out.
 */
#include "gui/growth_params/nasgro_props_wizard.hpp"

#include <stdexcept>

#include "gui/growth_params/nasgro_entries.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

constexpr FXuint kBoxOpts = FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y;

}  // namespace

// --- NasgroP0Panel -----------------------------------------------------------------------------

FXIMPLEMENT(NasgroP0Panel, KELWizardPanel, nullptr, 0)

NasgroP0Panel::NasgroP0Panel(FXComposite* parent, NasgroPropsWizard* wizard) : KELWizardPanel(parent)
{
    auto* box = new FXGroupBox(this, Tr("Select units"), kBoxOpts);
    // The button values 0 and 1 are the unit choices that NasgroP5Panel::Activate hands to
    // NasgroFillFromRecord.
    new KELRadioButtonObs(&wizard->unitChoice, 0, box, Tr("Metric units (MPa,mm)"));
    new KELRadioButtonObs(&wizard->unitChoice, 1, box, Tr("US customary units (ksi,in)"));
    new FXLabel(box, Tr("Note that the units are pre-defined!"));
}

// --- The level pages ---------------------------------------------------------------------------

FXIMPLEMENT(NasgroLevelPanel, KELWizardPanel, nullptr, 0)

NasgroLevelPanel::NasgroLevelPanel(FXComposite* parent, NasgroPropsWizard* owner, const char* codeKey,
                                   const char* lineKey, const char* nameKey)
    : KELWizardPanel(parent), wizard(owner)
{
    auto* box = new FXGroupBox(this, Tr("Select NASGRO material"), kBoxOpts);
    list = new KELRadioList(&selected, {}, box, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    emptyLabel = new FXLabel(box, Tr("no materials listed"));
    emptyLabel->hide();
    // The dictionary receives the addresses of this page's members, so what Apply assigns is what
    // later pages read under these keys. The wizard must not be null.
    wizard->InsertData(codeKey, KELDataMixin::kString, &code);
    wizard->InsertData(lineKey, KELDataMixin::kInt, &lineIndex);
    wizard->InsertData(nameKey, KELDataMixin::kString, &name);
}

void NasgroLevelPanel::ShowItems(const NasgroLevelItems& level)
{
    items = level.items;
    list->SetItems(items);
    // The selection goes back to the first item, since an index kept from an earlier, longer list
    // could lie beyond the new one.
    selected.Set(0);
    if (items.Count() == 0) emptyLabel->show();
    else emptyLabel->hide();
    // Showing or hiding the label and changing the list alter the space needed, so the parent is
    // asked to lay out again.
    if (getParent() != nullptr) getParent()->recalc();
}

void NasgroLevelPanel::Apply()
{
    const int index = selected.Get();
    // An empty list has to be tested by itself, because ShowItems sets the selection to 0 even
    // when there is nothing to select.
    if (items.Count() == 0 || index < 0 || index >= items.Count())
        throw std::runtime_error(KTools::Translate("no materials listed"));
    const int chosen = lineIndex + index + 1;
    if (chosen < 0 || chosen >= wizard->table.Count()) throw std::runtime_error(KTools::Translate("no materials listed"));
    const NasgroChoice choice = NasgroCutLine(wizard->table.Line(chosen));
    // The published values change only after both checks and the cut, so a throw leaves the
    // earlier choice intact.
    code = choice.code;
    name = choice.name;
    lineIndex = chosen;
}

FXIMPLEMENT(NasgroP1Panel, NasgroLevelPanel, nullptr, 0)

NasgroP1Panel::NasgroP1Panel(FXComposite* parent, NasgroPropsWizard* wizard)
    : NasgroLevelPanel(parent, wizard, "first", "fcnt", "fname")
{
    // The classes are listed once, in the constructor, so the wizard's table has to be filled
    // before the page is created.
    ShowItems(NasgroFirstLevel(wizard->table));
    lineIndex = 0;
}

FXIMPLEMENT(NasgroP2Panel, NasgroLevelPanel, nullptr, 0)

NasgroP2Panel::NasgroP2Panel(FXComposite* parent, NasgroPropsWizard* wizard)
    : NasgroP2Panel(parent, wizard, "second", "scnt", "sname", "first", "fcnt", 1, 3)
{
}

// Shared by the three lower levels. Each names its own keys and those of the level above, which
// chains second to first, third to second and fourth to third; prefix and itemStart are handed to
// NasgroChildren.
NasgroP2Panel::NasgroP2Panel(FXComposite* parent, NasgroPropsWizard* wizard, const char* codeKey,
                             const char* lineKey, const char* nameKey, const char* parentCodeKey,
                             const char* parentLineKey, int prefix, int itemStart)
    : NasgroLevelPanel(parent, wizard, codeKey, lineKey, nameKey),
      parentCodeKey_(parentCodeKey),
      parentLineKey_(parentLineKey),
      prefix_(prefix),
      itemStart_(itemStart)
{
}

void NasgroP2Panel::Activate()
{
    const KTools::String parentCode = wizard->GetText(parentCodeKey_);
    const int parentLine = wizard->GetInt(parentLineKey_);
    const NasgroLevelItems level = NasgroChildren(wizard->table, parentLine, parentCode, prefix_, itemStart_);
    // Sets the base line for Apply again, which had moved lineIndex to the chosen line. A negative
    // index from NasgroChildren is not taken over.
    if (level.lineIndex >= 0) lineIndex = level.lineIndex;
    ShowItems(level);
}

FXIMPLEMENT(NasgroP3Panel, NasgroP2Panel, nullptr, 0)

NasgroP3Panel::NasgroP3Panel(FXComposite* parent, NasgroPropsWizard* wizard)
    : NasgroP2Panel(parent, wizard, "third", "tcnt", "tname", "second", "scnt", 2, 5)
{
}

FXIMPLEMENT(NasgroP4Panel, NasgroP2Panel, nullptr, 0)

NasgroP4Panel::NasgroP4Panel(FXComposite* parent, NasgroPropsWizard* wizard)
    : NasgroP2Panel(parent, wizard, "fourth", "ucnt", "uname", "third", "tcnt", 4, 11)
{
}

// --- NasgroP5Panel -----------------------------------------------------------------------------

FXDEFMAP(NasgroP5Panel) NasgroP5PanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, 54, NasgroP5Panel::onCmdIgnore),
};
// Commands with id 54 stop here: onCmdIgnore returns 1, which tells FOX they are handled, and does
// nothing else.
FXIMPLEMENT(NasgroP5Panel, KELWizardPanel, NasgroP5PanelMap, ARRAYNUMBER(NasgroP5PanelMap))

NasgroP5Panel::NasgroP5Panel(FXComposite* parent, NasgroPropsWizard* owner, int entryHeight)
    : KELWizardPanel(parent), wizard(owner)
{
    auto* box = new FXGroupBox(this, Tr("Fatigue properties"), kBoxOpts);
    for (auto*& label : labels) label = new FXLabel(box, Tr("place holder"));
    auto* frame = new FXVerticalFrame(box, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* scroll = new Nasgro3ScrollEntry(frame, entryHeight, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The entry is bound to the wizard's own set, so values filled in by Activate and edits by the
    // user end up in the same place.
    entry = scroll->MakeEntry(&wizard->params);
}

void NasgroP5Panel::Activate()
{
    const KTools::String code = wizard->GetText("fourth");
    // Leaves before anything is changed, so labels, description and parameters still belong
    // together.
    if (wizard->table.FindRecord(code) < 0) return;
    const KTools::List<KTools::String> names{wizard->GetText("fname"), wizard->GetText("sname"),
                                             wizard->GetText("tname"), wizard->GetText("uname")};
    // Blanks are trimmed for the labels only; NasgroDescription gets the names as they were
    // published.
    for (int i = 0; i < 4; ++i) labels[i]->setText(KTools::TrimBlanks(names[i]).CStr());
    wizard->description = NasgroDescription(names);
    // Refills the set on each activation that finds a record, replacing edits made in the entry
    // before.
    NasgroFillFromRecord(wizard->table, code, wizard->unitChoice.Get(), wizard->params);
}

// --- NasgroPropsWizard -------------------------------------------------------------------------

FXIMPLEMENT(NasgroPropsWizard, KELWizard, nullptr, 0)

NasgroPropsWizard::NasgroPropsWizard(FXWindow* owner, const FXString& title, int choice, int entryHeight)
    : NasgroPropsWizard(owner, title, choice, entryHeight,
                        NasgroMaterialTable::Installed(NasgroMaterialTable::InstallDirectory()))
{
}

NasgroPropsWizard::NasgroPropsWizard(FXWindow* owner, const FXString& title, int choice, int entryHeight,
                                     const NasgroMaterialTable& materials)
    : KELWizard(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10),
      table(materials)
{
    // Runs after table has been initialised, which the first level page needs while it is being
    // built.
    Build(choice, entryHeight);
}

void NasgroPropsWizard::Build(int choice, int entryHeight)
{
    unitChoice.Set(choice);
    if (choice == -1) {
        page0 = new NasgroP0Panel(switcher, this);
        AddPage(page0, "NasgroP0", "NasgroP1");
        // Replaces the -1 with metric as the preselected unit, so the last page has a usable
        // choice even if the user just goes on. For 0 or 1 the unit page is not created and page0
        // stays null.
        unitChoice.Set(0);
    }
    page1 = new NasgroP1Panel(switcher, this);
    // AddPage takes the page's own name and that of its successor; these names link the pages in
    // order.
    AddPage(page1, "NasgroP1", "NasgroP2");
    page2 = new NasgroP2Panel(switcher, this);
    AddPage(page2, "NasgroP2", "NasgroP3");
    page3 = new NasgroP3Panel(switcher, this);
    AddPage(page3, "NasgroP3", "NasgroP4");
    page4 = new NasgroP4Panel(switcher, this);
    AddPage(page4, "NasgroP4", "NasgroP5");
    page5 = new NasgroP5Panel(switcher, this, entryHeight);
    AddPage(page5, "NasgroP5", KTools::String());
}

NasgroPropsWizard::~NasgroPropsWizard() = default;

void NasgroPropsWizard::GetParams(Nasgro3& out) const { out = params.Get(); }

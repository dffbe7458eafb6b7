#include "gui/results/growth_hist_dialog.hpp"

#include <cstdint>
#include <fstream>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/results/plot_front_panel.hpp"
#include "gui/results/start_point_panel.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/fronts/crack_data_files.hpp"

using namespace FX;

namespace {

const char* kPattern = "Crack growth history";

const KELMenuedMixin::MenuItem kFileItems[] = {
    {"Read History...", nullptr, "Open a growth history.", GrowthHistMain::ID_READ, 0, 0},
    {"Append History", nullptr, "Add History File.", GrowthHistMain::ID_APPEND, 0, 0},
    {"Save History...", nullptr, "Save a growth history.", GrowthHistMain::ID_SAVE, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};
const KELMenuedMixin::MenuItem kEditItems[] = {
    {"Set Start Condition...", nullptr, "Set Starting Condition.", GrowthHistMain::ID_START, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};
const KELMenuedMixin::MenuItem kPlotItems[] = {
    {"Plot Crack Fronts", nullptr, "Plot All Crack Fronts", GrowthHistMain::ID_PLOT, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};
const KELMenuedMixin::MenuList kMenus[] = {
    {"File", kFileItems},
    {"Edit", kEditItems},
    {"Plot", kPlotItems},
    {nullptr, nullptr},
};

}  // namespace

// ---------------------------------------------------------------------------------------------

FXIMPLEMENT(GrowthTreeItem, FXTreeItem, nullptr, 0)
FXIMPLEMENT(TopLevelTreeItem, GrowthTreeItem, nullptr, 0)
FXIMPLEMENT(StepsListTreeItem, GrowthTreeItem, nullptr, 0)
FXIMPLEMENT(StepTreeItem, GrowthTreeItem, nullptr, 0)
FXIMPLEMENT(FrontTreeItem, GrowthTreeItem, nullptr, 0)
FXIMPLEMENT(PointListTreeItem, GrowthTreeItem, nullptr, 0)
FXIMPLEMENT(PointTreeItem, GrowthTreeItem, nullptr, 0)
FXIMPLEMENT(AxesTreeItem, GrowthTreeItem, nullptr, 0)
FXIMPLEMENT(Vec3DListTreeItem, GrowthTreeItem, nullptr, 0)
FXIMPLEMENT(DblListTreeItem, GrowthTreeItem, nullptr, 0)
FXIMPLEMENT(LcListTreeItem, GrowthTreeItem, nullptr, 0)
FXIMPLEMENT(FitParamsTreeItem, GrowthTreeItem, nullptr, 0)

GrowthTreeItem::GrowthTreeItem(GrowthTree::Kind itemKind, const GrowthTree::Place& itemPlace, const FXString& text)
    : FXTreeItem(text), kind(itemKind), place(itemPlace)
{
    // A container shows its expand box before its children exist: they are made when it opens.
    if (kind != GrowthTree::kText) setHasItems(true);
}

GrowthTreeItem* MakeGrowthTreeItem(const GrowthTree::Node& node)
{
    const FXString text = node.label.CStr();
    switch (node.kind) {
    case GrowthTree::kTop: return new TopLevelTreeItem(node.place, text);
    case GrowthTree::kSteps: return new StepsListTreeItem(node.place, text);
    case GrowthTree::kStep: return new StepTreeItem(node.place, text);
    case GrowthTree::kFront: return new FrontTreeItem(node.place, text);
    case GrowthTree::kPointList: return new PointListTreeItem(node.place, text);
    case GrowthTree::kPoint: return new PointTreeItem(node.place, text);
    case GrowthTree::kAxes: return new AxesTreeItem(node.place, text);
    case GrowthTree::kVecList: return new Vec3DListTreeItem(node.place, text);
    case GrowthTree::kDblList: return new DblListTreeItem(node.place, text);
    case GrowthTree::kLoadFactors: return new LcListTreeItem(node.place, text);
    case GrowthTree::kFitParams: return new FitParamsTreeItem(node.place, text);
    case GrowthTree::kText: break;
    }
    return new GrowthTreeItem(GrowthTree::kText, node.place, text);
}

void StepTreeItem::SetStep(FXTreeList& list, int index, const CrackGrowth& history)
{
    place = GrowthTree::Place{index};
    const KTools::String label = GrowthTreeText::StepLabel(index, history.steps[index]);
    if (getText() != label.CStr()) list.setItemText(this, label.CStr());
}

FXTreeItem* GrowthTreeItem::SetChild(FXTreeList& list, FXTreeItem* cursor, const GrowthTree::Node& wanted,
                                     const CrackGrowth* history)
{
    auto* existing = dynamic_cast<GrowthTreeItem*>(cursor);
    if (existing == nullptr || !GrowthTree::Matches(existing->kind, existing->getText().text(), wanted)) {
        GrowthTreeItem* made = MakeGrowthTreeItem(wanted);
        list.insertItem(cursor, this, made);
        return cursor;
    }
    // Steps, fronts and points keep their item by position: it shows what now lies there.
    auto* step = dynamic_cast<StepTreeItem*>(existing);
    if (step != nullptr && history != nullptr) {
        step->SetStep(list, wanted.place.step, *history);
    } else {
        existing->place = wanted.place;
        if (existing->getText() != wanted.label.CStr()) list.setItemText(existing, wanted.label.CStr());
    }
    if (history != nullptr) existing->Refresh(list, *history);
    return cursor->getNext();
}

FXTreeItem* GrowthTreeItem::SetTextChild(FXTreeList& list, FXTreeItem* cursor, const GrowthTree::Node& wanted)
{
    return SetChild(list, cursor, wanted, nullptr);
}

FXTreeItem* GrowthTreeItem::SetVec3DListChild(FXTreeList& list, FXTreeItem* cursor, const GrowthTree::Node& wanted,
                                              const CrackGrowth& history)
{
    return SetChild(list, cursor, wanted, &history);
}

FXTreeItem* GrowthTreeItem::SetDblListChild(FXTreeList& list, FXTreeItem* cursor, const GrowthTree::Node& wanted,
                                            const CrackGrowth& history)
{
    return SetChild(list, cursor, wanted, &history);
}

void GrowthTreeItem::Refresh(FXTreeList& list, const CrackGrowth& history)
{
    if (kind == GrowthTree::kText || !isExpanded()) return;
    const KTools::List<GrowthTree::Node> wanted = GrowthTree::Children(history, kind, place);
    FXTreeItem* cursor = getFirst();
    for (const GrowthTree::Node& node : wanted) {
        switch (node.kind) {
        case GrowthTree::kText: cursor = SetTextChild(list, cursor, node); break;
        case GrowthTree::kVecList: cursor = SetVec3DListChild(list, cursor, node, history); break;
        case GrowthTree::kDblList: cursor = SetDblListChild(list, cursor, node, history); break;
        default: cursor = SetChild(list, cursor, node, &history); break;
        }
    }
    while (cursor != nullptr) {
        FXTreeItem* next = cursor->getNext();
        list.removeItem(cursor);
        cursor = next;
    }
}

FXDEFMAP(GrowthHistTreeWindow) GrowthHistTreeWindowMap[] = {
    FXMAPFUNC(SEL_EXPANDED, GrowthHistTreeWindow::ID_TREE, GrowthHistTreeWindow::OnExpanded),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, GrowthHistTreeWindow::ID_TREE, GrowthHistTreeWindow::OnRightPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, GrowthHistTreeWindow::ID_TREE, GrowthHistTreeWindow::OnRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, GrowthHistTreeWindow::ID_TREE, GrowthHistTreeWindow::OnRelease),
    FXMAPFUNC(SEL_COMMAND, GrowthHistTreeWindow::ID_POST, GrowthHistTreeWindow::PostPopup),
    FXMAPFUNC(SEL_COMMAND, GrowthHistTreeWindow::ID_UNPOST, GrowthHistTreeWindow::UnpostPopup),
};

FXIMPLEMENT(GrowthHistTreeWindow, FXPacker, GrowthHistTreeWindowMap, ARRAYNUMBER(GrowthHistTreeWindowMap))

GrowthHistTreeWindow::GrowthHistTreeWindow(const CrackGrowth* history, FXComposite* parent, FXuint opts, FXint x,
                                           FXint y, FXint w, FXint h)
    : FXPacker(parent, opts, x, y, w, h, 0, 0, 0, 0, 0, 0), history_(history)
{
    list_ = new FXTreeList(this, this, ID_TREE,
                           FXuint(TREELIST_SHOWS_LINES) | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES |
                               TREELIST_BROWSESELECT | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    list_->appendItem(nullptr, new TopLevelTreeItem(GrowthTree::Place{}, "CrackGrowthData"));

    // Every entry goes to the history pane, which carries out the edits.
    FXObject* pane = parent;
    const auto entry = [pane](FXMenuPane* menu, const char* label, FXSelector id) {
        return new FXMenuCommand(menu, label, nullptr, pane, id);
    };
    topPane = new FXMenuPane(this);
    entry(topPane, "Edit Start Condition...", GrowthHistMain::ID_START);
    stepsPane = new FXMenuPane(this);
    entry(stepsPane, "Add One File...", GrowthHistMain::ID_ADD_ONE_FILE);
    entry(stepsPane, "Add File List...", GrowthHistMain::ID_ADD_FILE_LIST);
    stepPane = new FXMenuPane(this);
    entry(stepPane, "Add Front...", GrowthHistMain::ID_ADD_FRONT);
    new FXMenuSeparator(stepPane);
    entry(stepPane, "Delete Crack Step...", GrowthHistMain::ID_DELETE_STEP);
    new FXMenuSeparator(stepPane);
    stepUp_ = entry(stepPane, "Move Up", GrowthHistMain::ID_STEP_UP);
    stepDown_ = entry(stepPane, "Move Down", GrowthHistMain::ID_STEP_DOWN);
    frontPane = new FXMenuPane(this);
    entry(frontPane, "Delete Crack Front...", GrowthHistMain::ID_DELETE_FRONT);
    new FXMenuSeparator(frontPane);
    frontUp_ = entry(frontPane, "Move Up", GrowthHistMain::ID_FRONT_UP);
    frontDown_ = entry(frontPane, "Move Down", GrowthHistMain::ID_FRONT_DOWN);
}

GrowthHistTreeWindow::~GrowthHistTreeWindow()
{
    ReleaseGrab();
    delete topPane;
    delete stepsPane;
    delete stepPane;
    delete frontPane;
}

void GrowthHistTreeWindow::create()
{
    FXPacker::create();
    for (FXMenuPane* pane : {topPane, stepsPane, stepPane, frontPane}) pane->create();
}

void GrowthHistTreeWindow::Refresh(const CrackGrowth* history)
{
    history_ = history;
    RefreshAll();
}

void GrowthHistTreeWindow::RefreshAll()
{
    ReleaseGrab();
    auto* top = dynamic_cast<GrowthTreeItem*>(list_->getFirstItem());
    if (top != nullptr && history_ != nullptr) top->Refresh(*list_, *history_);
}

void GrowthHistTreeWindow::ReleaseGrab()
{
    if (grabbed()) ungrab();
}

GrowthTreeItem* GrowthHistTreeWindow::Current() const
{
    return dynamic_cast<GrowthTreeItem*>(list_->getCurrentItem());
}

int GrowthHistTreeWindow::GetCurrentStep() const
{
    const GrowthTreeItem* item = Current();
    return item != nullptr && item->kind == GrowthTree::kStep ? item->place.step : -1;
}

bool GrowthHistTreeWindow::GetCurrentFront(int& step, int& front) const
{
    const GrowthTreeItem* item = Current();
    const bool isFront = item != nullptr && item->kind == GrowthTree::kFront;
    step = isFront ? item->place.step : -1;
    front = isFront ? item->place.front : -1;
    return isFront;
}

void GrowthHistTreeWindow::SelectItem(int step, int front)
{
    const GrowthTree::Kind wanted = front >= 0 ? GrowthTree::kFront : GrowthTree::kStep;
    // Depth first over the items made so far: a level never opened has no item to select.
    for (FXTreeItem* item = list_->getFirstItem(); item != nullptr;) {
        auto* shown = dynamic_cast<GrowthTreeItem*>(item);
        if (shown != nullptr && shown->kind == wanted && shown->place.step == step &&
            (front < 0 || shown->place.front == front)) {
            list_->makeItemVisible(item);
            list_->setCurrentItem(item);
            return;
        }
        if (item->getFirst() != nullptr) {
            item = item->getFirst();
            continue;
        }
        while (item != nullptr && item->getNext() == nullptr) item = item->getParent();
        if (item != nullptr) item = item->getNext();
    }
}

long GrowthHistTreeWindow::OnExpanded(FXObject*, FXSelector, void* ptr)
{
    if (auto* item = static_cast<FXTreeItem*>(ptr)) item->setExpanded(true);
    RefreshAll();
    return 1;
}

long GrowthHistTreeWindow::OnRightPress(FXObject*, FXSelector, void*)
{
    if (posted_)
        UnpostPopup(nullptr, 0, nullptr);
    else
        PostPopup(nullptr, 0, nullptr);
    return 1;
}

long GrowthHistTreeWindow::OnRelease(FXObject*, FXSelector, void*)
{
    UnpostPopup(nullptr, 0, nullptr);
    return 0;  // the list still handles its own release
}

long GrowthHistTreeWindow::PostPopup(FXObject*, FXSelector, void*)
{
    if (posted_) return 1;
    const GrowthTreeItem* item = Current();
    if (item == nullptr) return 1;
    FXMenuPane* pane = nullptr;
    switch (item->kind) {
    case GrowthTree::kTop: pane = topPane; break;
    case GrowthTree::kSteps: pane = stepsPane; break;
    case GrowthTree::kStep: pane = stepPane; break;
    case GrowthTree::kFront: pane = frontPane; break;
    default: return 1;
    }
    const auto enable = [](FXMenuCommand* entry, bool on) {
        if (on)
            entry->enable();
        else
            entry->disable();
    };
    if (pane == stepPane || pane == frontPane) {
        const bool notFirst = item->getParent() != nullptr && item->getParent()->getFirst() != item;
        enable(pane == stepPane ? stepUp_ : frontUp_, notFirst);
        enable(pane == stepPane ? stepDown_ : frontDown_, item->getNext() != nullptr);
    }
    FXint x = 0, y = 0;
    FXuint buttons = 0;
    getRoot()->getCursorPosition(x, y, buttons);
    pane->popup(this, x + 1, y + 1);
    if (!grabbed()) grab();
    shownPane_ = pane;
    posted_ = true;
    return 1;
}

long GrowthHistTreeWindow::UnpostPopup(FXObject*, FXSelector, void*)
{
    if (shownPane_ != nullptr) shownPane_->popdown();
    ReleaseGrab();
    shownPane_ = nullptr;
    posted_ = false;
    return 1;
}

// ---------------------------------------------------------------------------------------------

FXDEFMAP(GrowthHistMain) GrowthHistMainMap[] = {
    FXMAPFUNCS(SEL_COMMAND, GrowthHistMain::ID_READ, GrowthHistMain::ID_ADD_FILE_LIST, GrowthHistMain::onCommand),
};
FXIMPLEMENT(GrowthHistMain, FXVerticalFrame, GrowthHistMainMap, ARRAYNUMBER(GrowthHistMainMap))

GrowthHistMain::GrowthHistMain(FXComposite* parent, const CrackGrowth& history, const GrowthParams* params,
                               const ViewCameraSet& viewRecord)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0),
      view(viewRecord),
      model_(history, params)
{
    tree_ = new GrowthHistTreeWindow(&model_.History(), this, LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_FIX_WIDTH |
                                                                  LAYOUT_FIX_HEIGHT,
                                     0, 0, 500, 500);
}

long GrowthHistMain::onCommand(FXObject*, FXSelector sel, void*)
{
    switch (FXSELID(sel)) {
    case ID_READ: ReadHistory(); break;
    case ID_APPEND: AppendHistory(); break;
    case ID_SAVE: SaveHistory(); break;
    case ID_START: EditStartCondition(); break;
    case ID_PLOT: PlotFronts(); break;
    case ID_DELETE_STEP: DeleteStep(); break;
    case ID_STEP_UP: MoveStepUp(); break;
    case ID_STEP_DOWN: MoveStepDown(); break;
    case ID_DELETE_FRONT: DeleteFront(); break;
    case ID_FRONT_UP: MoveFrontUp(); break;
    case ID_FRONT_DOWN: MoveFrontDown(); break;
    case ID_ADD_FRONT: AddFront(); break;
    case ID_ADD_ONE_FILE: AddFiles(false); break;
    case ID_ADD_FILE_LIST: AddFiles(true); break;
    default: break;
    }
    return 1;
}

void GrowthHistMain::Show(const GrowthHistNotice& notice)
{
    if (!notice.Shown()) return;
    UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate(notice.caption.CStr()),
                                  FXString(KTools::Translate(notice.text.CStr())));
}

void GrowthHistMain::Refresh() { tree_->Refresh(&model_.History()); }

void GrowthHistMain::ReadHistory()
{
    std::ifstream in;
    KTools::String path;
    if (!AskOpenFile(this, "fcg", KTools::Translate(kPattern), in, path)) return;
    in.close();
    Show(model_.ReadHistory(path));
    Refresh();
}

void GrowthHistMain::AppendHistory()
{
    const GrowthHistNotice refusal = model_.CheckAppend();
    if (refusal.Shown()) {
        Show(refusal);
        return;
    }
    std::ifstream in;
    KTools::String path;
    if (!AskOpenFile(this, "fcg", KTools::Translate(kPattern), in, path)) return;
    in.close();
    Show(model_.AppendHistory(path));
    Refresh();
}

void GrowthHistMain::SaveHistory()
{
    const GrowthHistNotice refusal = model_.CheckSave();
    if (refusal.Shown()) {
        Show(refusal);
        return;
    }
    KTools::String path;
    if (!AskSaveFileName(this, "fcg", KTools::Translate(kPattern), path)) return;
    Show(model_.SaveHistory(path));
}

void GrowthHistMain::EditStartCondition()
{
    const CrackGrowth& history = model_.History();
    KELDialogBox dialog(this, KTools::Translate("Crack start conditions"), DECOR_TITLE);
    auto* page = new StartPointPanel(dialog.container, &dialog);
    page->SetStartCondition((history.mask & CrackGrowth::kStartPoint) != 0, history.StartPoint, history.StartLen);
    if (UiPrompter::Current().RunModal(dialog) == 0) return;
    bool isStartPoint = true;
    KTools::Vec3D point;
    double length = 0.0;
    page->GetStartCondition(isStartPoint, point, length);
    model_.SetStartCondition(isStartPoint, point, length);
    Refresh();
}

void GrowthHistMain::PlotFronts()
{
    KELDialogBox dialog(this, KTools::Translate("Crack fronts"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    new PlotFrontPanel(dialog.container, &dialog, view, model_.History());
    UiPrompter::Current().RunModal(dialog);
}

void GrowthHistMain::DeleteStep()
{
    if (model_.DeleteStep(tree_->GetCurrentStep())) Refresh();
}

void GrowthHistMain::MoveStep(int delta)
{
    const int step = tree_->GetCurrentStep();
    if (!model_.MoveStep(step, delta)) return;
    currentStep_ = step;
    Refresh();
    tree_->SelectItem(step + delta);
}

void GrowthHistMain::MoveStepUp() { MoveStep(-1); }
void GrowthHistMain::MoveStepDown() { MoveStep(+1); }

void GrowthHistMain::DeleteFront()
{
    int step = -1, front = -1;
    if (tree_->GetCurrentFront(step, front) && model_.DeleteFront(step, front)) Refresh();
}

void GrowthHistMain::MoveFront(int delta)
{
    int step = -1, front = -1;
    if (!tree_->GetCurrentFront(step, front) || !model_.MoveFront(step, front, delta)) return;
    Refresh();
    tree_->SelectItem(step, front + delta);
}

void GrowthHistMain::MoveFrontUp() { MoveFront(-1); }
void GrowthHistMain::MoveFrontDown() { MoveFront(+1); }

// ---------------------------------------------------------------------------------------------

FXIMPLEMENT(GrowthHistDialog, KELDialogBox, nullptr, 0)

GrowthHistDialog::GrowthHistDialog(FXWindow* owner, const ViewCameraSet& view, CrackGrowth* history,
                                   const GrowthParams* params, KCore::KELCore* kelCore, const FXString& title,
                                   FXuint opts, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : KELDialogBox(owner, title, opts, 0, 0, 0, 0, pl, pr, pt, pb, hs, vs), core(kelCore)
{
    auto* frame = new FXVerticalFrame(container, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    BuildMenuBar(frame, nullptr, kMenus);
    main_ = new GrowthHistMain(frame, history != nullptr ? *history : CrackGrowth(), params, view);
    SetTarget(main_);
}

CrackGrowth* GrowthHistDialog::GetHistory() const { return &main_->Model().EditHistory(); }

const GrowthParams* GrowthHistDialog::GetGrowthParams() const { return main_->Model().Params(); }

void GrowthHistMain::AddFront()
{
    currentStep_ = tree_->GetCurrentStep();
    if (currentStep_ < 0) return;
    const KelStrings extensions{KTools::String("sif"), KTools::String("cgp")};
    const KelStrings names{KTools::String(KTools::Translate("Front Data")),
                           KTools::String(KTools::Translate("Growth Data"))};
    std::ifstream in;
    KTools::String path;
    if (!AskOpenFile(this, extensions, names, in, path, KTools::Translate("Locate sif file(s)"))) return;
    in.close();
    if (ReadFrontFile(path)) Refresh();
}

bool GrowthHistMain::ReadFrontFile(const KTools::String& path)
{
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in) return false;
    // The kind goes by the extension exactly as written: "SIF" is none of them.
    const KTools::String extension = path.Extension();
    KTools::List<CrackFront> fronts;
    try {
        if (extension == "cgp" || extension == "sif") {
            CrackFront front;
            if (extension == "cgp")
                CrackDataFiles::ReadGrowthColumns(in, front);
            else
                CrackDataFiles::ReadSifColumns(in, front);
            fronts.Append(front);
        } else if (extension == "osif") {
            // The file's step block: its fronts join the current step.
            KTools::FileIterator it(in, 0);
            it.SetFileName(path);
            for (it.ReadLine(); !it.AtEndOfInput(); it.ReadLine())
                if (it.NumValues() > 0 && it[0] == "STEP_CRACK_DATA") break;
            if (it.AtEndOfInput()) throw KTools::FileIterator::NumValuesExc(path);
            CrackDataFiles::ReadStepFronts(it, fronts);
        } else {
            return false;
        }
    } catch (const std::exception&) {
        // Nothing of a file that did not read whole is taken.
        Show(GrowthHistNotice{"File read Error",
                              KTools::String::Format("Format error while reading file (%s)", path.CStr())});
        return false;
    }
    for (const CrackFront& front : fronts) model_.AddFront(currentStep_, front);
    return fronts.Count() > 0;
}

void GrowthHistMain::AddFiles(bool several)
{
    const KelStrings extensions{KTools::String("sif"), KTools::String("cgp"), KTools::String("osif")};
    const KelStrings names{KTools::String(KTools::Translate("Front Data")),
                           KTools::String(KTools::Translate("Growth Data")),
                           KTools::String(KTools::Translate("Step Data"))};
    KelStrings paths;
    if (several) {
        if (!AskOpenFiles(this, extensions, names, paths, KTools::Translate("Locate sif file(s)"))) return;
    } else {
        std::ifstream in;
        KTools::String path;
        if (!AskOpenFile(this, extensions, names, in, path, KTools::Translate("Locate sif file(s)"))) return;
        paths.Append(path);
    }
    // Each file becomes one new step named after it; a file that cannot be read adds none and is
    // told in the log by the reader.
    bool added = false;
    for (const KTools::String& path : paths) added = CrackDataFiles::ReadFrontDataFile(path, model_.EditHistory()) || added;
    if (added) Refresh();
}

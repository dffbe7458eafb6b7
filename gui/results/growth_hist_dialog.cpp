#include "gui/results/growth_hist_dialog.hpp"

#include <cstdint>

#include "gui/kit/ask_file.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

// Tree item data: (step + 1) << 16 | (front + 1); 0 for items outside any step.
void* ItemData(int step, int front)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(((step + 1) << 16) | (front + 1)));
}

void ItemPlace(const FXTreeItem* item, int& step, int& front)
{
    step = -1;
    front = -1;
    for (; item != nullptr; item = item->getParent()) {
        const auto data = reinterpret_cast<std::uintptr_t>(item->getData());
        if (data == 0) continue;
        step = static_cast<int>(data >> 16) - 1;
        front = static_cast<int>(data & 0xffff) - 1;
        return;
    }
}

const char* kPattern = "Crack growth history";
constexpr FXuint kRealField = static_cast<FXuint>(TEXTFIELD_REAL) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT;
constexpr FXuint kButton = static_cast<FXuint>(BUTTON_NORMAL) | LAYOUT_RIGHT;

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
const KELMenuedMixin::MenuList kMenus[] = {
    {"File", kFileItems},
    {"Edit", kEditItems},
    {nullptr, nullptr},
};

}  // namespace

// ---------------------------------------------------------------------------------------------

FXIMPLEMENT(GrowthHistTreeWindow, FXTreeList, nullptr, 0)

GrowthHistTreeWindow::GrowthHistTreeWindow(const CrackGrowth* history, FXComposite* parent, FXuint opts, FXint x,
                                           FXint y, FXint w, FXint h)
    : FXTreeList(parent, nullptr, 0,
                 opts | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES | TREELIST_BROWSESELECT, x,
                 y, w, h)
{
    Refresh(history);
}

void GrowthHistTreeWindow::Refresh(const CrackGrowth* history)
{
    history_ = history;
    // Remember which steps and fronts were open so the user's view survives an edit.
    KTools::List<std::uintptr_t> open;
    bool stepsOpen = true;
    for (FXTreeItem* top = getFirstItem(); top != nullptr; top = top->getNext()) {
        for (FXTreeItem* item = top->getFirst(); item != nullptr; item = item->getNext()) {
            if (item->getText() != "Steps") continue;
            stepsOpen = item->isExpanded();
            for (FXTreeItem* step = item->getFirst(); step != nullptr; step = step->getNext()) {
                if (step->isExpanded()) open.Append(reinterpret_cast<std::uintptr_t>(step->getData()));
                for (FXTreeItem* front = step->getFirst(); front != nullptr; front = front->getNext())
                    if (front->isExpanded()) open.Append(reinterpret_cast<std::uintptr_t>(front->getData()));
            }
        }
    }
    auto wasOpen = [&](void* data) {
        for (int i = 0; i < open.Count(); ++i)
            if (open[i] == reinterpret_cast<std::uintptr_t>(data)) return true;
        return false;
    };
    clearItems();
    if (history == nullptr) return;
    FXTreeItem* top = appendItem(nullptr, "CrackGrowthData");
    if (history->mask & CrackGrowth::kStartPoint)
        appendItem(top, KTools::String::Format("StartPoint: < %g, %g, %g >", history->StartPoint.x,
                                               history->StartPoint.y, history->StartPoint.z)
                            .CStr());
    if (history->mask & CrackGrowth::kStartLen)
        appendItem(top, KTools::String::Format("StartLength: < %g >", history->StartLen).CStr());
    if (history->steps.Count() > 0) {
        FXTreeItem* steps = appendItem(top, "Steps");
        for (int s = 0; s < history->steps.Count(); ++s) {
            const CrackStep& step = history->steps[s];
            FXTreeItem* stepItem = appendItem(steps, GrowthTreeText::StepLabel(s, step).CStr(), nullptr, nullptr,
                                              ItemData(s, -1));
            if (step.mask & CrackStep::kCycles) appendItem(stepItem, GrowthTreeText::CyclesLine(step.Cycles).CStr());
            if (step.mask & CrackStep::kLength)
                appendItem(stepItem, KTools::String::Format("Extension Length: < %g >", step.Length).CStr());
            for (int f = 0; f < step.fronts.Count(); ++f) {
                const CrackFront& front = step.fronts[f];
                FXTreeItem* frontItem = appendItem(stepItem, KTools::String::Format("CrackFront_%d", f + 1).CStr(),
                                                   nullptr, nullptr, ItemData(s, f));
                for (int p = 0; p < front.points.Count(); ++p) {
                    const FrontPoint& point = front.points[p];
                    FXTreeItem* pointItem =
                        appendItem(frontItem, KTools::String::Format("FrontPoint_%d", p + 1).CStr());
                    if (point.mask & FrontPoint::kNPos)
                        appendItem(pointItem, KTools::String::Format("Normalized Coord: < %g >", point.NPos).CStr());
                    if (point.mask & FrontPoint::kCoord)
                        appendItem(pointItem, KTools::String::Format("Coordinate: < %g, %g, %g >", point.Coord.x,
                                                                     point.Coord.y, point.Coord.z)
                                                  .CStr());
                    if (point.mask & FrontPoint::kKAng)
                        appendItem(pointItem, GrowthTreeText::KinkAngleLine(point.KAng).CStr());
                    if (point.mask & FrontPoint::kExt)
                        appendItem(pointItem, KTools::String::Format("Extension: < %g >", point.Ext).CStr());
                }
                if (wasOpen(frontItem->getData())) expandTree(frontItem);
            }
            if (wasOpen(stepItem->getData())) expandTree(stepItem);
        }
        if (stepsOpen) expandTree(steps);
    }
    expandTree(top);
}

int GrowthHistTreeWindow::GetCurrentStep() const
{
    int step = -1, front = -1;
    ItemPlace(getCurrentItem(), step, front);
    return step;
}

bool GrowthHistTreeWindow::GetCurrentFront(int& step, int& front) const
{
    ItemPlace(getCurrentItem(), step, front);
    return step >= 0 && front >= 0;
}

void GrowthHistTreeWindow::SelectItem(int step, int front)
{
    FXTreeItem* item = findItemByData(ItemData(step, front));
    if (item != nullptr) {
        makeItemVisible(item);
        setCurrentItem(item);
    }
}

// ---------------------------------------------------------------------------------------------

FXDEFMAP(GrowthHistMain) GrowthHistMainMap[] = {
    FXMAPFUNCS(SEL_COMMAND, GrowthHistMain::ID_READ, GrowthHistMain::ID_FRONT_DOWN, GrowthHistMain::onCommand),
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
    case ID_DELETE_STEP: DeleteStep(); break;
    case ID_STEP_UP: MoveStepUp(); break;
    case ID_STEP_DOWN: MoveStepDown(); break;
    case ID_DELETE_FRONT: DeleteFront(); break;
    case ID_FRONT_UP: MoveFrontUp(); break;
    case ID_FRONT_DOWN: MoveFrontDown(); break;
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
    FXDialogBox dialog(this, KTools::Translate("Crack start conditions"), DECOR_TITLE | DECOR_BORDER);
    FXint choice = (history.mask & CrackGrowth::kStartPoint) ? 0 : 1;
    FXdouble x = history.StartPoint.x, y = history.StartPoint.y, z = history.StartPoint.z, length = history.StartLen;
    FXDataTarget choiceTarget(choice), xTarget(x), yTarget(y), zTarget(z), lengthTarget(length);
    auto* grid = new FXMatrix(&dialog, 2, static_cast<FXuint>(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new FXRadioButton(grid, KTools::Translate("Start point"), &choiceTarget, FXDataTarget::ID_OPTION + 0);
    new FXLabel(grid, "");
    const char* names[] = {"X:", "Y:", "Z:"};
    FXDataTarget* targets[] = {&xTarget, &yTarget, &zTarget};
    for (int i = 0; i < 3; ++i) {
        new FXLabel(grid, names[i]);
        new FXTextField(grid, 10, targets[i], FXDataTarget::ID_VALUE, kRealField);
    }
    new FXRadioButton(grid, KTools::Translate("Initial length"), &choiceTarget, FXDataTarget::ID_OPTION + 1);
    new FXTextField(grid, 10, &lengthTarget, FXDataTarget::ID_VALUE, kRealField);
    auto* buttons = new FXHorizontalFrame(&dialog, static_cast<FXuint>(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH);
    new FXButton(buttons, KTools::Translate("&Accept"), nullptr, &dialog, FXDialogBox::ID_ACCEPT,
                 kButton);
    new FXButton(buttons, KTools::Translate("&Cancel"), nullptr, &dialog, FXDialogBox::ID_CANCEL,
                 kButton);
    if (UiPrompter::Current().RunModal(dialog) == 0) return;
    model_.SetStartCondition(choice == 0, KTools::Vec3D(x, y, z), length);
    Refresh();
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

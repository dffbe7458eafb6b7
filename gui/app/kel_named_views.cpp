#include "gui/app/kel_named_views.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;

FXDEFMAP(KELNamedViews) KELNamedViewsMap[] = {
    FXMAPFUNC(SEL_DOUBLECLICKED, KELNamedViews::ID_VIEW_LIST, KELNamedViews::onCmdViewList),
    FXMAPFUNCS(SEL_COMMAND, KELNamedViews::ID_STANDARD_FIRST, KELNamedViews::ID_STANDARD_LAST,
               KELNamedViews::onCmdStandard),
    FXMAPFUNCS(SEL_COMMAND, KELNamedViews::ID_PERSPECTIVE, KELNamedViews::ID_PARALLEL, KELNamedViews::onCmdProjection),
};
FXIMPLEMENT(KELNamedViews, FXVerticalFrame, KELNamedViewsMap, ARRAYNUMBER(KELNamedViewsMap))

namespace {

// The standard view buttons, in SetStandardView order (types 0 to 5).
const char* const kStandardLabels[6] = {
    "Left\tLeft View\tView the model from the left.",     "Right\tRight View\tView the model from the right.",
    "Top\tTop View\tView the model from the top.",        "Bottom\tBottom View\tView the model from the bottom.",
    "Front\tFront View\tView the model from the front.", "Back\tBack View\tView the model from the back.",
};

}  // namespace

KELNamedViews::KELNamedViews(FXComposite* parent, KELView::ViewController* controller, bool parallel, FXuint opts,
                             FXint x, FXint y, FXint w, FXint h)
    : FXVerticalFrame(parent, opts, x, y, w, h, 0, 0, 0, 0, 2, 2), controller_(controller)
{
    auto* box = new FXGroupBox(this, Translate("Views"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X, 0, 0, 0, 0,
                               2, 2, 2, 2, 2, 2);
    auto* listFrame = new FXVerticalFrame(box, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    list_ = new FXList(listFrame, this, ID_VIEW_LIST, FXuint(LIST_BROWSESELECT) | LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT, 0, 0, 0, 60);
    auto* grid = new FXMatrix(box, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0,
                              2, 2);
    for (int i = 0; i < 6; ++i)
        new FXButton(grid, Translate(kStandardLabels[i]), nullptr, this, ID_STANDARD_FIRST + i,
                     FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);
    perspective_ = new FXRadioButton(box, Translate("Perspective\tPerspective Projection\tPerspective projection."),
                                     this, ID_PERSPECTIVE, RADIOBUTTON_NORMAL);
    parallel_ = new FXRadioButton(box, Translate("Parallel\tParallel Projection\tParallel projection."), this,
                                  ID_PARALLEL, RADIOBUTTON_NORMAL);
    perspective_->setCheck(!parallel);
    parallel_->setCheck(parallel);
    ViewMngrBase::Instance().AddViewObserver(this, 0);  // fills the list at once
    observing_ = true;
}

KELNamedViews::~KELNamedViews()
{
    if (observing_) ViewMngrBase::Instance().RemoveViewObserver(this);
}

void KELNamedViews::FillList(const ViewMngrBase& manager)
{
    if (list_ == nullptr) return;
    KTools::List<KTools::String> names;
    manager.GetViewNames(names);
    list_->clearItems();
    for (int i = 0; i < names.Count(); ++i) list_->appendItem(names[i].CStr());
}

void KELNamedViews::ViewsChanged(ViewMngrBase* manager, int)
{
    if (manager != nullptr) FillList(*manager);
}

void KELNamedViews::SetProjection(bool perspective)
{
    if (perspective_ == nullptr) return;
    perspective_->setCheck(perspective);
    parallel_->setCheck(!perspective);
    if (controller_ == nullptr) return;
    if (perspective)
        controller_->SetPerspective();
    else
        controller_->SetParallel();
}

bool KELNamedViews::ShowsPerspective() const { return perspective_ != nullptr && perspective_->getCheck() == TRUE; }

long KELNamedViews::onCmdViewList(FXObject*, FXSelector, void* ptr)
{
    const FXint index = static_cast<FXint>(reinterpret_cast<FXival>(ptr));
    if (controller_ != nullptr && index >= 0) ViewMngrBase::Instance().ApplyView(index, controller_);
    return 1;
}

long KELNamedViews::onCmdStandard(FXObject*, FXSelector sel, void*)
{
    if (controller_ != nullptr) controller_->SetStandardView(static_cast<int>(FXSELID(sel)) - ID_STANDARD_FIRST);
    return 1;
}

long KELNamedViews::onCmdProjection(FXObject*, FXSelector sel, void*)
{
    SetProjection(FXSELID(sel) == ID_PERSPECTIVE);
    return 1;
}

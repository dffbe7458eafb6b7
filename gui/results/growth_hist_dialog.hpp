#pragma once
// The growth history dialog: a menu bar (read, append, save a growth history file; set the
// start condition; plot the fronts) over the history pane, which owns an edited copy of the
// history and of the growth parameters (GrowthHistModel) and shows it as a tree. Error boxes
// and file choosers go through the UI prompter. The caller's history is never changed.
#include <memory>

#include <fx.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_menued.hpp"
#include "gui/results/models/views/growth_hist_model.hpp"
#include "gui/results/models/views/growth_hist_tree.hpp"
#include "records/views/view_camera_set.hpp"

namespace KCore {
class KELCore;
}

/// One item of the history tree: what it shows (its kind and its place in the history) and, for
/// an item with children, how they are brought up to date. Items hold no values of the history:
/// every refresh reads them again.
class GrowthTreeItem : public FX::FXTreeItem {
    FXDECLARE(GrowthTreeItem)

public:
    GrowthTreeItem(GrowthTree::Kind kind, const GrowthTree::Place& place, const FX::FXString& text);

    /// Brings the children of an expanded item up to date with `history`: a child that still
    /// matches is kept (with its own expansion and children), a missing one is made, a surplus
    /// one goes. A collapsed item keeps its children as they are until it is expanded again.
    virtual void Refresh(FX::FXTreeList& list, const CrackGrowth& history);

    GrowthTree::Kind kind = GrowthTree::kText;
    GrowthTree::Place place;

protected:
    GrowthTreeItem() = default;
    explicit GrowthTreeItem(GrowthTree::Kind itemKind) : kind(itemKind) {}

    // One step of the merge of Refresh: make the child under `cursor` show `wanted` (reused when
    // it matches, else a new one inserted before it); answers the next cursor.
    /// A text line, matched by its key (its text up to its colon).
    FX::FXTreeItem* SetTextChild(FX::FXTreeList& list, FX::FXTreeItem* cursor, const GrowthTree::Node& wanted);
    /// A list of triples, matched by its label; its lines are read again from the history.
    FX::FXTreeItem* SetVec3DListChild(FX::FXTreeList& list, FX::FXTreeItem* cursor, const GrowthTree::Node& wanted,
                                      const CrackGrowth& history);
    /// A list of reals, matched by its label; its lines are read again from the history.
    FX::FXTreeItem* SetDblListChild(FX::FXTreeList& list, FX::FXTreeItem* cursor, const GrowthTree::Node& wanted,
                                    const CrackGrowth& history);

private:
    FX::FXTreeItem* SetChild(FX::FXTreeList& list, FX::FXTreeItem* cursor, const GrowthTree::Node& wanted,
                             const CrackGrowth* history);
};

/// The item of `node`'s kind, showing `node`.
GrowthTreeItem* MakeGrowthTreeItem(const GrowthTree::Node& node);

// The item classes of the tree, one per kind: the kind is the class's, what it shows its place.

/// "CrackGrowthData": the start values and the steps item.
class TopLevelTreeItem : public GrowthTreeItem {
    FXDECLARE(TopLevelTreeItem)

public:
    TopLevelTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kTop, place, text) {}

protected:
    TopLevelTreeItem() : GrowthTreeItem(GrowthTree::kTop) {}
};

/// "Steps": one step item per crack step.
class StepsListTreeItem : public GrowthTreeItem {
    FXDECLARE(StepsListTreeItem)

public:
    StepsListTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kSteps, place, text) {}

protected:
    StepsListTreeItem() : GrowthTreeItem(GrowthTree::kSteps) {}
};

/// "CrackStep_%d": a step's values and its fronts.
class StepTreeItem : public GrowthTreeItem {
    FXDECLARE(StepTreeItem)

public:
    StepTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kStep, place, text) {}
    /// Shows step `index` of `history`: its index and its label.
    void SetStep(FX::FXTreeList& list, int index, const CrackGrowth& history);

protected:
    StepTreeItem() : GrowthTreeItem(GrowthTree::kStep) {}
};

/// "CrackFront_%d": a front's values, fit data and point list.
class FrontTreeItem : public GrowthTreeItem {
    FXDECLARE(FrontTreeItem)

public:
    FrontTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kFront, place, text) {}

protected:
    FrontTreeItem() : GrowthTreeItem(GrowthTree::kFront) {}
};

/// "FrontPointData": one point item per front point.
class PointListTreeItem : public GrowthTreeItem {
    FXDECLARE(PointListTreeItem)

public:
    PointListTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kPointList, place, text) {}

protected:
    PointListTreeItem() : GrowthTreeItem(GrowthTree::kPointList) {}
};

/// "FrontPoint_%d": a point's fracture results.
class PointTreeItem : public GrowthTreeItem {
    FXDECLARE(PointTreeItem)

public:
    PointTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kPoint, place, text) {}

protected:
    PointTreeItem() : GrowthTreeItem(GrowthTree::kPoint) {}
};

/// "Local Axes": a point's three local axes.
class AxesTreeItem : public GrowthTreeItem {
    FXDECLARE(AxesTreeItem)

public:
    AxesTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kAxes, place, text) {}

protected:
    AxesTreeItem() : GrowthTreeItem(GrowthTree::kAxes) {}
};

/// a list of triples (K per load case, fit points).
class Vec3DListTreeItem : public GrowthTreeItem {
    FXDECLARE(Vec3DListTreeItem)

public:
    Vec3DListTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kVecList, place, text) {}

protected:
    Vec3DListTreeItem() : GrowthTreeItem(GrowthTree::kVecList) {}
};

/// a list of reals (J or T per load case, fit extensions).
class DblListTreeItem : public GrowthTreeItem {
    FXDECLARE(DblListTreeItem)

public:
    DblListTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kDblList, place, text) {}

protected:
    DblListTreeItem() : GrowthTreeItem(GrowthTree::kDblList) {}
};

/// "Load Factors" of a step.
class LcListTreeItem : public GrowthTreeItem {
    FXDECLARE(LcListTreeItem)

public:
    LcListTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kLoadFactors, place, text) {}

protected:
    LcListTreeItem() : GrowthTreeItem(GrowthTree::kLoadFactors) {}
};

/// "FitParameters" of a front.
class FitParamsTreeItem : public GrowthTreeItem {
    FXDECLARE(FitParamsTreeItem)

public:
    FitParamsTreeItem(const GrowthTree::Place& place, const FX::FXString& text) : GrowthTreeItem(GrowthTree::kFitParams, place, text) {}

protected:
    FitParamsTreeItem() : GrowthTreeItem(GrowthTree::kFitParams) {}
};

/// The history tree: "CrackGrowthData" with the start values and the "Steps" item, each step
/// with its values and fronts, each front with its fit data and points, each point with its
/// fracture results. Children are made when their parent is first expanded; Refresh brings every
/// expanded level up to date after an edit. A right press offers the edit commands of the
/// current item (top item, steps list, a step, a front) in a popup whose entries go to the
/// history pane.
class GrowthHistTreeWindow : public FX::FXPacker {
    FXDECLARE(GrowthHistTreeWindow)

public:
    enum {
        ID_TREE = FX::FXPacker::ID_LAST,
        ID_POST,
        ID_UNPOST,
        ID_LAST
    };

    /// `parent` is the history pane: the popup entries send their commands to it.
    GrowthHistTreeWindow(const CrackGrowth* history, FX::FXComposite* parent, FX::FXuint opts = 0, FX::FXint x = 0,
                         FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~GrowthHistTreeWindow() override;

    void create() override;
    FX::FXint getDefaultWidth() override { return 500; }
    FX::FXint getDefaultHeight() override { return 500; }

    /// Shows `history` (which must outlive the tree) again: every expanded level brought up to date.
    void Refresh(const CrackGrowth* history);
    /// The step of the current item when it is a step item, else -1.
    int GetCurrentStep() const;
    /// The step and front of the current item when it is a front item; else both -1 and false.
    bool GetCurrentFront(int& step, int& front) const;
    /// Makes the shown item of step `step` (and of its front `front` when >= 0) current.
    void SelectItem(int step, int front = -1);

    FX::FXTreeList* List() const { return list_; }
    /// The popup now shown, or null.
    FX::FXMenuPane* ShownPane() const { return shownPane_; }

    long OnExpanded(FX::FXObject*, FX::FXSelector, void*);
    long OnRightPress(FX::FXObject*, FX::FXSelector, void*);
    long OnRelease(FX::FXObject*, FX::FXSelector, void*);
    long PostPopup(FX::FXObject*, FX::FXSelector, void*);
    long UnpostPopup(FX::FXObject*, FX::FXSelector, void*);

    FX::FXMenuPane* topPane = nullptr;
    FX::FXMenuPane* stepsPane = nullptr;
    FX::FXMenuPane* stepPane = nullptr;
    FX::FXMenuPane* frontPane = nullptr;

protected:
    GrowthHistTreeWindow() = default;

private:
    void RefreshAll();
    void ReleaseGrab();
    GrowthTreeItem* Current() const;

    const CrackGrowth* history_ = nullptr;
    FX::FXTreeList* list_ = nullptr;
    FX::FXMenuPane* shownPane_ = nullptr;
    bool posted_ = false;
    // The Move Up and Move Down entries of the step and the front pane.
    FX::FXMenuCommand* stepUp_ = nullptr;
    FX::FXMenuCommand* stepDown_ = nullptr;
    FX::FXMenuCommand* frontUp_ = nullptr;
    FX::FXMenuCommand* frontDown_ = nullptr;
};

class GrowthHistMain : public FX::FXVerticalFrame {
    FXDECLARE(GrowthHistMain)

public:
    enum {
        ID_READ = FX::FXVerticalFrame::ID_LAST,
        ID_APPEND,
        ID_SAVE,
        ID_START,
        ID_PLOT,
        ID_DELETE_STEP,
        ID_STEP_UP,
        ID_STEP_DOWN,
        ID_DELETE_FRONT,
        ID_FRONT_UP,
        ID_FRONT_DOWN,
        ID_ADD_FRONT,
        ID_ADD_ONE_FILE,
        ID_ADD_FILE_LIST,
        ID_LAST
    };

    GrowthHistMain(FX::FXComposite* parent, const CrackGrowth& history, const GrowthParams* params,
                   const ViewCameraSet& view);

    GrowthHistModel& Model() { return model_; }
    GrowthHistTreeWindow* Tree() const { return tree_; }

    void ReadHistory();
    void AppendHistory();
    void SaveHistory();
    void EditStartCondition();
    /// Shows every front of the history in the modal "Crack fronts" dialog; changes nothing.
    void PlotFronts();
    void DeleteStep();
    void MoveStepUp();
    void MoveStepDown();
    void DeleteFront();
    void MoveFrontUp();
    void MoveFrontDown();
    /// Reads one front from a file into the current step (the tree's current step item).
    void AddFront();
    /// Reads each chosen front file as one new crack step, named after the file.
    void AddFiles(bool several);
    /// Adds the fronts of the file to the current step; false, with the format error shown
    /// when the file held a front that could not be read, when nothing was added.
    bool ReadFrontFile(const KTools::String& path);

    long onCommand(FX::FXObject*, FX::FXSelector, void*);

    ViewCameraSet view;

protected:
    GrowthHistMain() : model_(CrackGrowth(), nullptr) {}

private:
    void Show(const GrowthHistNotice& notice);
    void Refresh();
    void MoveStep(int delta);
    void MoveFront(int delta);

    GrowthHistModel model_;
    GrowthHistTreeWindow* tree_ = nullptr;
    int currentStep_ = -1;
};

class GrowthHistDialog : public KELDialogBox, public KELMenuedMixin {
    FXDECLARE(GrowthHistDialog)

public:
    /// Edits a copy of `history` (the caller keeps its own) and of `params` (none when null).
    GrowthHistDialog(FX::FXWindow* owner, const ViewCameraSet& view, CrackGrowth* history,
                     const GrowthParams* params, KCore::KELCore* core, const FX::FXString& title,
                     FX::FXuint opts, FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb, FX::FXint hs,
                     FX::FXint vs);

    /// The pane's current history (owned by the pane).
    CrackGrowth* GetHistory() const;
    /// The pane's growth parameters, or null.
    const GrowthParams* GetGrowthParams() const;
    GrowthHistMain* Main() const { return main_; }

    KCore::KELCore* core = nullptr;

protected:
    GrowthHistDialog() = default;

private:
    GrowthHistMain* main_ = nullptr;
};

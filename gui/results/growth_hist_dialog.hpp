#pragma once
// The growth history dialog: a menu bar (read, append, save a growth history file; set the
// start condition; plot the fronts) over the history pane, which owns an edited copy of the
// history and of the growth parameters (GrowthHistModel) and shows it as a tree. Error boxes
// and file choosers go through the UI prompter. The caller's history is never changed.
#include <memory>

#include <fx.h>

#include "gui/kit/kel_dialog_box.hpp"
#include "gui/kit/kel_menued.hpp"
#include "gui/results/models/growth_hist_model.hpp"
#include "records/views/view_camera_set.hpp"

namespace KCore {
class KELCore;
}

/// The history tree: "CrackGrowthData" with the start values and the "Steps" item, each step
/// with its fronts, each front with its points. Rebuilt by Refresh; the current item tells the
/// step and front the edit commands work on.
class GrowthHistTreeWindow : public FX::FXTreeList {
    FXDECLARE(GrowthHistTreeWindow)

public:
    GrowthHistTreeWindow(const CrackGrowth* history, FX::FXComposite* parent, FX::FXuint opts = 0, FX::FXint x = 0,
                         FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);

    /// Shows `history` (which must outlive the tree) again, keeping the expanded steps open.
    void Refresh(const CrackGrowth* history);
    /// The step of the current item (a step, or anything under it), else -1.
    int GetCurrentStep() const;
    /// The step and front of the current item (a front or anything under it), else false.
    bool GetCurrentFront(int& step, int& front) const;
    /// Makes the item of step `step` (and front `front` when >= 0) current.
    void SelectItem(int step, int front = -1);

protected:
    GrowthHistTreeWindow() = default;

private:
    const CrackGrowth* history_ = nullptr;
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
    void DeleteStep();
    void MoveStepUp();
    void MoveStepDown();
    void DeleteFront();
    void MoveFrontUp();
    void MoveFrontDown();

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

#pragma once
// The "Disp" page of the grow-and-merge wizard: how far the fronts grow (a median extension or a
// number of cycles) and the fitting settings of the merge. Every change recomputes the growth
// step on the wizard's history copy and merges the grown fronts (GrowMergeStep). A growth error
// raised while the user edits is caught at the observer entry: its box shows the core's text
// through the UI prompter, the previous step stays and Next stays disabled. The view shows the
// grown fronts that grow (green), the merged front with the intersection points, the fronts that
// stay separate and, with "Crk Geom", the flaw's patch outlines.
#include <fx.h>

#include "gui/base/observed/obs_check_list.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_plan/models/grow_merge_step.hpp"
#include "gui/prefs/kel_gl_panels.hpp"

class CrackGrowth;
class FlawFront;
class FlawGeometry;
class KELChkFloatList;
class KELWizard;
struct GrowMergeData;

class GrowMergeDisplayPanel : public KELGlWizardPanel,
                              public DoubleObserver,
                              public BoolObserver,
                              public IntObserver,
                              public CheckListObserver<double> {
    FXDECLARE(GrowMergeDisplayPanel)
protected:
    GrowMergeDisplayPanel();

public:
    /// The change tags of the page's observed values.
    enum Tag : int {
        kTagFitType = 0,
        kTagOrder = 1,
        kTagExtrapolation = 2,
        kTagDiscard = 3,
        kTagKind = 7,
        kTagCrackGeometry = 10,
        kTagMedian = 8,
        kTagCycles = 9,
    };

    /// `history`, `fitter` and `merge` are the wizard's (not owned; the fitter may be null).
    GrowMergeDisplayPanel(FX::FXComposite* parent, KELWizard* wizard, DisplayObject* display,
                          NodeCoordHandler* nodeCoordHandler, CrackGrowth* history, FlawFront* fitter,
                          GrowMergeData* merge);

    void create() override;
    bool IsValid() override;
    bool Verify() override { return true; }
    bool ConfirmCancel() override { return true; }
    int NextPage() override { return 0; }

    /// The values from the parameters and the step values, then the first computation; growth
    /// errors leave as the core's exceptions (for the opener).
    void Initialise(const GrowthParams& growth, const GrowthVariables& variables, int radiusType, double firstRadius);
    void LoadFactors(const KTools::List<double>& values);

    void Update(double value, int tag) override;
    void Update(bool value, int tag) override;
    void Update(int value, int tag) override;
    void Update(ObsCheckList<double>* list, int kind, int index, double* value, bool checked) override;

    /// Redraws the grown, merged and separate fronts (nothing before the page is active); the
    /// first time a prior front held by the fitter is closed, the "Grow & Merge Limitation" box
    /// is shown instead. Then the armed warnings: a front end that may lie inside the model,
    /// fronts that did not merge.
    void RefreshPreview();

    GrowMergeStep step;
    const FlawGeometry* flaw = nullptr;  ///< not owned; the crack-geometry overlay
    bool closedChecked = false;          ///< the closed-front box was shown
    /// Set by the user's changes of the increment, the extrapolation or "Crk Geom"; each is
    /// cleared when its box ("Extrapolation warning", "Grow Merge Error") has been shown.
    bool extrapolationArmed = false;
    bool mergeArmed = false;
    bool active = false;
    bool updating = false;

    ObsInt kind;
    ObsDouble median;
    ObsDouble cycles;
    ObsInt fitType;
    ObsInt order;
    ObsDouble extrapolation;
    ObsInt discard;
    ObsBool saveFiles;
    ObsBool crackGeometry;                ///< "Crk Geom"
    ObsCheckList<double> growthFactors;   ///< per front a grow flag and factor
    KELChkFloatList* factorTable = nullptr;  ///< null with one front

private:
    /// The factor table's rows from the step's factors (under the updating guard).
    void ShowFactors();
    /// A user change: the values into the step, the step computed and merged, errors shown.
    void UserChange();
    /// The values shown from the step's (after a failed change puts them back).
    void ShowValues();
    void MergeFronts();
    void ArmWarnings() { extrapolationArmed = mergeArmed = true; }

    FlawFront* fitter_ = nullptr;
    CrackGrowth* history_ = nullptr;
    GrowMergeData* merge_ = nullptr;
};

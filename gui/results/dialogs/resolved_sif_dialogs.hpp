#pragma once
// The stress intensity factors of a cubic single crystal resolved onto its twelve octahedral slip
// systems, shown as plots, a table and an export with preview: along one front
// (KsResolvedSlipSysDialog, KsResolvedMaxDirDialog) or along a path across the fronts of the
// growth steps (KsResolvedPathDialog, KsResolvedPathMaxDirDialog). The core computes the tables;
// its failures while a page asks for one are shown and leave the page as it was. The "View
// Orientations" button of the front dialogs calls KsResolvedFrontDialog::viewOrientations, which
// the opener sets to the orientation view at the chosen front.
#include <functional>
#include <memory>

#include <fx.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/results/dialogs/ks_dialog.hpp"
#include "gui/results/dialogs/plot_dialog.hpp"
#include "gui/results/dialogs/plot_dialog_levels.hpp"
#include "gui/results/dialogs/plot_path_base.hpp"
#include "gui/results/dialogs/sif_path_panel.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/base/units.hpp"
#include "records/views/camera.hpp"

namespace KCore {
class KELCore;
}
namespace KTools {
class FemModel;
class MaterialTable;
}  // namespace KTools
class CrackGrowth;
class DisplayObject;
class FileOutputPreview;
struct SifPathParams;

/// What a resolved dialog is given by its command (nothing owned).
struct ResolvedDialogInputs : ResultDialogInputs {
    const KTools::FemModel* model = nullptr;  ///< the core's current FE model
};

/// The common part of the two slip-system dialogs: the plane choice and its legends.
class KsResolvedDialogCommon {
public:
    KsResolvedDialogCommon() = default;
    KsResolvedDialogCommon(KCore::KELCore* core, const SifCompParams* sif, const KTools::FemModel* model);
    virtual ~KsResolvedDialogCommon();
    KsResolvedDialogCommon(const KsResolvedDialogCommon&) = delete;
    KsResolvedDialogCommon& operator=(const KsResolvedDialogCommon&) = delete;

    /// The row of the five plane radio buttons, all on the plane choice.
    FX::FXComposite* CreatePlaneChoices(FX::FXComposite* parent);
    /// The current tab, when it is one of the three resolved plots, gets the plane choice's bit
    /// (and no other plane-choice bit) and its legend.
    void ApplyPlaneChoice(PlotDialogBase* dialog);
    /// The preview of one table per requested slip type under "Slip Type:".
    virtual FileOutputPreview* MakeSlipTypePreview(int flags, FX::FXComposite* parent, PlotDialogBase* dialog);
    /// The three resolved plot tabs.
    std::vector<std::unique_ptr<PlotDialogItem>> AddResolvedPlotItems(PlotDialogBase* dialog,
                                                                      const KTools::String& xLabel, int xKind);
    const KTools::List<KTools::String>& Legend(int plane) const { return legends[plane]; }
    const SifCompParams& Sif() const { return sif; }

    KCore::KELCore* core = nullptr;
    std::unique_ptr<KTools::MaterialTable> materials;
    SifCompParams sif;
    ObsInt planeChoice;
    KTools::List<KTools::String> legends[4];
};

/// The common part of the two maximum-direction dialogs.
class KsResMaxDialogCommon {
public:
    KsResMaxDialogCommon() = default;
    KsResMaxDialogCommon(KCore::KELCore* core, const SifCompParams* sif, const KTools::FemModel* model);
    ~KsResMaxDialogCommon();
    KsResMaxDialogCommon(const KsResMaxDialogCommon&) = delete;
    KsResMaxDialogCommon& operator=(const KsResMaxDialogCommon&) = delete;

    /// "All Planes" and "Maximum", and with `alpha` the alpha plot.
    std::vector<std::unique_ptr<PlotDialogItem>> AddMaxDirPlotItems(PlotDialogBase* dialog,
                                                                    const KTools::String& xLabel, int xKind,
                                                                    bool alpha);

    KCore::KELCore* core = nullptr;
    std::unique_ptr<KTools::MaterialTable> materials;
    SifCompParams sif;
    KTools::List<KTools::String> planeLabels;
};

/// The table tab of the slip-system dialogs: the ratio columns in exponent form.
class KsResolvedCommonTableItem : public PlotDialogTableItem {
public:
    KsResolvedCommonTableItem(PlotDialogBase* owner, KsResolvedDialogCommon* common);
    std::unique_ptr<FileOutputTable> GetTable() override;

private:
    KsResolvedDialogCommon* common;
};

/// The table tabs of the maximum-direction dialogs.
class KsResolvedMaxDirTableItem : public PlotDialogTableItem {
public:
    KsResolvedMaxDirTableItem(PlotDialogBase* owner, bool path);
    std::unique_ptr<FileOutputTable> GetTable() override;

private:
    bool path;
};

/// The export tabs: which check boxes follow the content list of the dialog.
class KsResolvedExportItem : public PlotDialogExportItem {
public:
    enum Content : int { kSlipSystems = 0, kMaxDir = 1, kPathMaxDir = 2 };
    KsResolvedExportItem(PlotDialogBase* owner, int content);
    ChkItems GetContentItems() override;
    ChkItems GetOptionItems() override;

private:
    int content;
};

/// The step, front, load-step and sub-step choices of the two front dialogs.
class KsResolvedFrontDialog : public PlotLoadSubFrontStepDialog, public IntObserver {
    FXDECLARE(KsResolvedFrontDialog)
protected:
    KsResolvedFrontDialog() = default;

public:
    enum { ID_VIEW_ORIENT = 65 };

    KsResolvedFrontDialog(FX::FXComposite* parent, const ResolvedDialogInputs& given);

    void create() override;
    void Update(int value, int tag) override;
    long onViewOrient(FX::FXObject*, FX::FXSelector, void*);

    /// The crack step behind the chosen row.
    int ChosenCrackStep() const;
    /// The code of the chosen sub-step.
    int ChosenSubStep() const;
    /// The "View Orientations" button's action (crack step, front); none leaves the button inert.
    std::function<void(int, int)> viewOrientations;

    ResolvedDialogInputs inputs;
    bool sumChosen = true;
    bool busy = false;

protected:
    /// After the level's Build: the crack steps offered and the observers.
    void FinishBuild(bool planeObserved, ObsInt* plane);
    void CrackStepSync();
    void LoadStepSync(bool recompute);
    /// The core's table through the guard: a failure is shown, and gives none.
    std::unique_ptr<FileOutputTable> Guarded(const std::function<std::unique_ptr<FileOutputTable>()>& fetch);
    /// The record the write commands take for this dialog's choices.
    void FillWriteOptions(struct ResultFileOptions& options, int flags, FileOutputTable* table,
                          const KTools::String& format) const;
    virtual void StartChoices() {}
};

class KsResolvedSlipSysDialog : public KsResolvedFrontDialog, public KsResolvedDialogCommon {
    FXDECLARE(KsResolvedSlipSysDialog)
protected:
    KsResolvedSlipSysDialog() = default;

public:
    KsResolvedSlipSysDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera,
                            const CrackGrowth* growth, const SifCompParams* sifOptions, const Units* femUnits,
                            const Units* displayUnits,
                            FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                            const KTools::FemModel* model, KCore::KELCore* core);
    ~KsResolvedSlipSysDialog() override;

    void UpdateCurrentItem() override;
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    void CreateDataOptions(FX::FXComposite* frame) override;
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
    FileOutputPreview* MakePreview(int flags, FX::FXComposite* parent) override;

protected:
    void StartChoices() override;
};

class KsResolvedMaxDirDialog : public KsResolvedFrontDialog, public KsResMaxDialogCommon {
    FXDECLARE(KsResolvedMaxDirDialog)
protected:
    KsResolvedMaxDirDialog() = default;

public:
    KsResolvedMaxDirDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera,
                           const CrackGrowth* growth, const SifCompParams* sifOptions, const Units* femUnits,
                           const Units* displayUnits,
                           FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                           const KTools::FemModel* model, KCore::KELCore* core);
    ~KsResolvedMaxDirDialog() override;

    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    void CreateDataOptions(FX::FXComposite* frame) override;
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
};

/// The load-step choice and the path of the two path dialogs.
class KsResolvedPathBase : public PlotLoadDialog, public PlotPathCommon, public IntObserver {
    FXDECLARE(KsResolvedPathBase)
protected:
    KsResolvedPathBase() = default;

public:
    KsResolvedPathBase(FX::FXComposite* parent, const ResolvedDialogInputs& given);
    ~KsResolvedPathBase() override;

    void create() override;
    void Update(int value, int tag) override;
    PlotPathBase* PathPanel() const { return pathPanel; }

    ResolvedDialogInputs inputs;

protected:
    /// After the level's Build: the path panel on the path tab.
    void BuildPath();
    /// The path panel's parameters (a default record without a panel).
    SifPathParams PathParams() const;
    void FillWriteOptions(struct ResultFileOptions& options, int flags, FileOutputTable* table,
                          const KTools::String& format) const;
    virtual void StartChoices() {}
    bool busy = false;
};

class KsResolvedPathDialog : public KsResolvedPathBase, public KsResolvedDialogCommon {
    FXDECLARE(KsResolvedPathDialog)
protected:
    KsResolvedPathDialog() = default;

public:
    KsResolvedPathDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera,
                         const CrackGrowth* growth, const SifCompParams* sifOptions, const Units* femUnits,
                         const Units* displayUnits,
                         FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                         const KTools::FemModel* model, KCore::KELCore* core);
    ~KsResolvedPathDialog() override;

    void UpdateCurrentItem() override;
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    void CreateDataOptions(FX::FXComposite* frame) override;
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
    FileOutputPreview* MakePreview(int flags, FX::FXComposite* parent) override;

protected:
    void StartChoices() override;
};

class KsResolvedPathMaxDirDialog : public KsResolvedPathBase, public KsResMaxDialogCommon {
    FXDECLARE(KsResolvedPathMaxDirDialog)
protected:
    KsResolvedPathMaxDirDialog() = default;

public:
    KsResolvedPathMaxDirDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera,
                               const CrackGrowth* growth, const SifCompParams* sifOptions, const Units* femUnits,
                               const Units* displayUnits,
                               FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                               const KTools::FemModel* model, KCore::KELCore* core);
    ~KsResolvedPathMaxDirDialog() override;

    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    void CreateDataOptions(FX::FXComposite* frame) override;
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
};

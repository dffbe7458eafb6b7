#pragma once
// The J-integral by element ring of the crack-front template, along the front for one ring or
// every ring ("Along Front") or over the rings at one front position ("By Ring"):
// - JsDialog: the rings the system computed, with the front temperature, for a load step,
//   sub-step and front of the last crack step; tables from the core, files by its J writer;
// - CIdataDialog: the rings the analysis code itself wrote, handed over by its command; it
//   builds its table itself and writes no file.
#include <memory>

#include <fx.h>

#include "gui/results/dialogs/ks_dialog.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class JsDialog;
class CIdataDialog;

/// A J page of the ring dialogs: along the front it marks the front ends "A" and "B" and names
/// the curves of two or more rings "Ring_2", "Ring_3", ...; by ring it has neither and the x
/// label "template ring".
class JsDialogPlotItem : public PlotDialogPlotItem {
public:
    JsDialogPlotItem(JsDialog* owner, const FrontQuantity& quantity);
    void Update() override;

private:
    JsDialog* js;
    KTools::List<KTools::String> ringNames;
};

/// The export page of JsDialog: temperature, coordinates and axes; J of every ring is always
/// written.
class JsDialogExportItem : public PlotDialogExportItem {
public:
    explicit JsDialogExportItem(JsDialog* owner);
    ChkItems GetContentItems() override;
    ChkItems GetOptionItems() override;
    void Update() override;

private:
    JsDialog* js;
};

class JsDialog : public PlotLoadSubFrontDialog, public IntObserver, public FrontPageHost {
    FXDECLARE(JsDialog)
protected:
    JsDialog() = default;

public:
    JsDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
             const Units* femUnits, const Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
             DisplayObject* display, KCore::KELCore* core);
    ~JsDialog() override;

    /// Opens on front 0 of the last crack step, "Along Front", on "sum" (or the single load step
    /// with "FINAL"), the ring list filled once.
    void create() override;
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    void CreateDataOptions(FX::FXComposite* frame) override;
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    /// Writes J of every ring (ALL_RINGS and J added to the page's flags) by the core's J writer.
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
    /// The preview of the table the file gets: the page's flags with ALL_RINGS and J.
    FileOutputPreview* MakePreview(int flags, FX::FXComposite* parent) override;
    void UpdateItemStates() override { UpdateItemAvailability(); }
    void UpdateItemAvailability();
    void Update(int value, int tag) override;
    /// Aims the view at front `front` and draws it on the last crack step.
    void FrontChanged(int front) override;

    ResultDialogInputs inputs;
    ObsInt dataOption;  ///< 0 "Along Front", 1 "By Ring"
    ObsInt ringIndex;
    ObsInt positionIndex;

    const FrontResultAvailability& Available() const override { return available; }
    /// The frame's plot manager.
    PlotManager& Plots() { return GetPlotManager(); }
    const ChooserList& LoadSteps() const { return loadSteps; }
    const ChooserList& SubSteps() const { return subSteps; }
    const ChooserList& Fronts() const { return fronts; }
    const ChooserList& Rings() const { return rings; }
    const ChooserList& Positions() const { return positions; }
    bool SumChosen() const;
    bool ByRing() const { return dataOption.Get() == 1; }
    /// The J page's plot widget (for its settings).
    KELMXYPlot* JPlot() const;

private:
    void LoadStepChanged();
    void FillPositions();
    void ApplyEnables();

    FrontResultAvailability available;
    bool busy = false;
    ChooserList rings, positions;
    KELIntListBoxObs* ringBox = nullptr;
    KELIntListBoxObs* positionBox = nullptr;
};

class CIdataDialog : public PlotDialogBase, public IntObserver, public FrontPageHost {
    FXDECLARE(CIdataDialog)
protected:
    CIdataDialog() = default;

public:
    CIdataDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera,
                 const KTools::List<KTools::Vec3D>& points, const KTools::List<KTools::List<double>>& values,
                 const CrackGrowth* growth, const Units* femUnits, const Units* displayUnits,
                 FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display, KCore::KELCore* core);
    ~CIdataDialog() override;

    /// Opens on "Along Front" with the middle point as front position.
    void create() override;
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    void CreateDataOptions(FX::FXComposite* frame) override;
    /// Built from the handed values (RingValueTable).
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    /// The dialog writes no file.
    void WriteFile(const KTools::String&, int, FileOutputTable*, const KTools::String&) override {}
    void Update(int value, int tag) override;

    ResultDialogInputs inputs;
    KTools::List<KTools::Vec3D> points;
    KTools::List<KTools::List<double>> values;
    KTools::List<double> normalizedPositions;
    ObsInt dataOption;  ///< 0 "Along Front", 1 "By Ring"
    ObsInt ringIndex;
    ObsInt positionIndex;

    const FrontResultAvailability& Available() const override { return available; }
    /// The frame's plot manager.
    PlotManager& Plots() { return GetPlotManager(); }
    const ChooserList& Rings() const { return rings; }
    const ChooserList& Positions() const { return positions; }

private:
    void ApplyEnables();

    FrontResultAvailability available;
    bool busy = false;
    ChooserList rings, positions;
    KELIntListBoxObs* ringBox = nullptr;
    KELIntListBoxObs* positionBox = nullptr;
};

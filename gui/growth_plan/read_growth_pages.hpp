#pragma once
// The first page of the read crack growth wizard, "Read": the user locates one front file of
// all crack fronts (".frt") or one file per front (".txt"); the new points read are shown in
// the page's 3-D view, labelled "cf_<n>" at the middle of their crack front when the crack has
// more than one. The table of located files and their points is ReadGrowth::FrontFileTable; a
// file that does not read is reported through the prompter ("Format error in file (%s)") and
// changes nothing, so the page stays as it was.
//
// The second page, "Display": the located files read again on every activation and handed to
// the wizard's fitter, the fitting group (FittingOptionsMixin) per front or for all fronts, the
// crack-front template choice, and the preview of the fitted new fronts ("point") and of the
// templates along them ("template"), refitted on every change; "Crk Geom" outlines the flaw.
// A refit that took longer than 100 ms moves the later changes to one idle chore (IdleRecompute
// over ReadGrowth::RefitTimer), so that editing a field of a long front does not stall.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/growth_plan/options/fitting_options.hpp"
#include "gui/growth_plan/models/growth_extensions.hpp"
#include "gui/growth_plan/models/read_growth_rules.hpp"
#include "gui/growth_plan/read_growth_dialogs.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"

class FlawFront;
class FlawGeometry;

class ReadCrackGrowthPanel : public KELGlWizardPanel, public IntObserver {
    FXDECLARE(ReadCrackGrowthPanel)
protected:
    ReadCrackGrowthPanel();

public:
    enum { ID_BROWSE = 54 };
    /// The display groups of the page.
    static constexpr const char* kPointGroup = "point";
    static constexpr const char* kReadGroup = "readgrowth";

    /// `display` the page's copy of the main display, `fitter` the wizard's fitter and `files`
    /// the wizard's front-file dictionary, which the page keeps equal to its table (none owned).
    ReadCrackGrowthPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawFront* fitter,
                         ReadGrowth::FileDict* files);
    ~ReadCrackGrowthPanel() override;

    void create() override;
    bool IsValid() override;
    /// Next: every located file must still read (one may have changed since it was located);
    /// one that does not raises "Format error in file (%s)", which keeps the wizard on this page.
    void Apply() override;
    /// tag 0: the read mode; tag 1: the chosen front.
    void Update(int value, int tag) override;

    /// Locates a file of the current kind through the prompter and reads it.
    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);
    /// Reads `path` as the current front's file; a file that does not read is reported and
    /// changes nothing. True when it was taken.
    bool LocateFile(const KTools::String& path);
    /// The points read, as markers, with the front labels; then a render.
    void RedrawPoints();

    const ReadGrowth::FrontFileTable& Table() const { return table; }

    ObsInt readMode{0};
    ObsInt chosenFront{0};
    ObsString allFrontsFile;
    ObsString frontFile;
    FlawFront* fitter = nullptr;               ///< not owned
    ReadGrowth::FileDict* frontFiles = nullptr;  ///< the wizard's; not owned

private:
    ReadGrowth::FrontFileTable table{0};
    bool building = true;
    bool created = false;
};

class ReadGrowthDisplayPanel : public KELGlWizardPanel,
                               public FittingOptionsMixin,
                               public DoubleObserver,
                               public BoolObserver,
                               public IntObserver {
    FXDECLARE(ReadGrowthDisplayPanel)
protected:
    ReadGrowthDisplayPanel() = default;

public:
    enum { ID_MESH_PARAMS = 54, ID_ADVANCED = 55, ID_PREVIEW_CHORE = 56 };
    /// The page's own change tags, after the fitting group's.
    enum Tag : int { kTagUseTemplate = 20, kTagRadius = 21, kTagRadiusType = 22, kTagCrackGeom = 23 };
    static constexpr const char* kTemplateGroup = "template";

    /// As ReadCrackGrowthPanel; the wizard's data dictionary gets "auto_adjust" and
    /// "read_do_file".
    ReadGrowthDisplayPanel(FX::FXComposite* parent, KELGlWizard* wizard, DisplayObject* display, FlawFront* fitter,
                           ReadGrowth::FileDict* files);
    ~ReadGrowthDisplayPanel() override;

    void create() override;
    /// Reads the located files again, hands their points to the fitter, works out the mean
    /// extension and the template radius, and rebuilds the preview. A file that does not read
    /// is reported ("Format error in file (%s)") and the points held before stay.
    void Activate() override;
    /// Activate without the base's part: the files read again and the preview rebuilt, the
    /// view's camera left as it is.
    void ReadAndRefit();
    bool IsValid() override { return true; }

    void Update(int value, int tag) override;
    void Update(double value, int tag) override;
    void Update(bool value, int tag) override;

    void SetMeshParams(const Msh3D::MeshParams& params) { meshParams = params; }
    void SetFitParams(const KTools::List<FitFrontParams::FitData>& params);
    void SetTemplateParams(const TemplateParams& params);
    void SetFlawGeometry(const FlawGeometry* flaw) { flawGeometry = flaw; }
    Msh3D::MeshParams& GetMeshParams() { return meshParams; }
    KTools::List<FitFrontParams::FitData>& GetFitParams();
    TemplateParams& GetTemplateParams();

    /// The rebuild of the preview: the fit, the fronts' markers, the enable states and the
    /// templates; then a render. Timed: a slow one sends the next changes to the idle chore.
    void UpdatePreview();
    /// A change of a shown value: the rebuild now, or from the idle chore after a slow one.
    void RequestPreview();
    /// A rebuild that waits for the chore is done now (the chore dropped); nothing when none waits.
    void FlushPreview();
    /// A change waits for the idle chore.
    bool PreviewPending() const { return idle && idle->Pending(); }
    /// The idle chore: the one rebuild of the changes that waited for it.
    long onChorePreview(FX::FXObject*, FX::FXSelector, void*);
    /// The base's paint; then, when this is the wizard's current page, its display is rendered.
    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    /// The fit of the new fronts through the read points, their markers and the enable states
    /// of the smoothing choices; nothing when no front has new points.
    void FitAndDrawFronts();
    void DrawTemplates();
    void DrawCrackGeometry();

    /// "Meshing parameters": the page's meshing parameters edited on a copy, kept on Accept.
    long onCmdMeshParams(FX::FXObject*, FX::FXSelector, void*);
    /// "Advanced options": the template parameters edited on a copy; on Accept they are kept
    /// and the page is activated again.
    long onCmdAdvanced(FX::FXObject*, FX::FXSelector, void*);
    /// The dialogs behind the two buttons (not owned); without them the buttons stay disabled.
    void SetParamDialogs(ReadGrowthParamDialogs* dialogs);

    FlawFront* fitter = nullptr;                 ///< not owned
    ReadGrowthParamDialogs* paramDialogs = nullptr;  ///< not owned
    FX::FXButton* meshButton = nullptr;
    FX::FXButton* advancedButton = nullptr;
    ReadGrowth::FileDict* frontFiles = nullptr;  ///< the wizard's; not owned
    const FlawGeometry* flawGeometry = nullptr;  ///< not owned
    Msh3D::MeshParams meshParams;
    TemplateParams templateParams;
    KTools::List<FitFrontParams::FitData> results;
    ReadGrowth::PointDict oldPoints, newPoints;
    KTools::Dict<int, bool> closedFlags;
    double meanExtension = 0.0;
    ReadGrowth::PreviewFit lastFit;
    ReadGrowth::RefitTimer refitTimer;

    ObsBool useTemplate{false};
    ObsDouble templateRadius{0.0};
    ObsInt radiusType{0};
    ObsBool simpleIntersections{false};
    ObsBool showCrackGeometry{false};
    ObsBool retainAllNodes{false};
    ObsBool saveFlawFile{false};
    ObsBool haveDialogs{false};

private:
    void RebuildPreview();

    std::unique_ptr<IdleRecompute> idle;
    int fronts = 0;
    bool suppress = true;
    bool created = false;
};

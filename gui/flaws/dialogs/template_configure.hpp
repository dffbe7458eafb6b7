#pragma once
// The two pages that edit the structured template built around a front: CrackTemplateConfigure
// for crack fronts, NotchTemplateConfigure for notch fronts. Each works on a private copy of the
// caller's TemplateParams (SetParams fills it, GetParams hands it back after Accept) and draws the
// template's cross-section in its own 3-D view, in the display groups "mesh" and "crack". The
// loading, storing, the ring radii and the notch section with its checks are the toolkit-free
// functions of gui/flaws/models/template_config.hpp; the pages bind them to widgets. Shared by
// the flaw wizard's template page and the growth wizards' template pages.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "mesh_common/notch_xc_mesh.hpp"
#include "mesh_common/template_params.hpp"
#include "records/views/view_camera_set.hpp"

class KELEnableGroupObs;
class KELEnableAndGroupObs;
class KELEnableNotGroupObs;
class KELEnableOrGroupObs;

class CrackTemplateConfigure : public KELGlDialogPanel, public IntObserver, public DoubleObserver {
    FXDECLARE(CrackTemplateConfigure)
protected:
    CrackTemplateConfigure() = default;

public:
    /// `parent` is the dialog's page container; `camera` and `display` (not owned) serve the
    /// page's own view.
    CrackTemplateConfigure(FX::FXComposite* parent, const ViewCameraSet& camera, DisplayObject* display);
    ~CrackTemplateConfigure() override;

    /// Fills the page from `p` (the symmetric flag: a half template), then draws the preview.
    void SetParams(const TemplateParams& p, bool symmetric);
    /// Writes the page's values into the private copy and returns it.
    const TemplateParams& GetParams();

    /// False exactly while bricks are chosen without a front element kind.
    bool IsValid() override;

    void Update(int value, int tag) override;
    void Update(double value, int tag) override;
    void create() override;

    /// Draws the unit cross-section into the groups "mesh" and "crack" and sets the camera.
    void DrawPreview();

    TemplateParams params;
    bool symmetric = false;
    ObsInt num_rings;
    ObsInt num_circ;
    ObsDouble prog_ratio;
    ObsDouble max_aspect;
    ObsInt elem_kind;
    ObsInt front_kind;
    ObsBool quarter_points;
    ObsBool blunting;
    ObsBool simple_int;
    std::unique_ptr<KELEnableGroupObs> frontGroup;         ///< G1: elem_kind 0
    std::unique_ptr<KELEnableAndGroupObs> bluntGroup;      ///< G2: elem_kind 0 and front_kind 0
    std::unique_ptr<KELEnableNotGroupObs> notBluntGroup;   ///< G3: not blunting
    std::unique_ptr<KELEnableAndGroupObs> collapsedGroup;  ///< G4: front_kind 0 and G3
    std::unique_ptr<KELEnableOrGroupObs> frontOkGroup;     ///< G5: front_kind 1 or G4
    std::unique_ptr<KELEnableAndGroupObs> quarterGroup;    ///< G6: elem_kind 0 and G5
    bool refresh_enabled = true;

private:
    ObsRegistrations registrations_;
};

class NotchTemplateConfigure : public KELGlDialogPanel, public IntObserver, public DoubleObserver {
    FXDECLARE(NotchTemplateConfigure)
protected:
    NotchTemplateConfigure() = default;

public:
    /// As the crack page, with the notch tip radius and the draft angle in radians.
    NotchTemplateConfigure(FX::FXComposite* parent, const ViewCameraSet& camera, DisplayObject* display,
                           double notchRadius, double draftAngle);
    ~NotchTemplateConfigure() override;

    /// Fills the page from `p` (with the corrections of a fresh copy), then recomputes and draws.
    void SetParams(const TemplateParams& p);
    /// Writes the page's requested values into the private copy and returns it.
    const TemplateParams& GetParams();

    /// False while the values give no section (a tip radius not positive, an angular element
    /// size times the aspect ratio of 2 or more, or a section too fine to mesh).
    bool IsValid() override;

    void Update(int value, int tag) override;
    void Update(double value, int tag) override;
    void create() override;

    /// Turns the requested values into the actual section and its mesh; false when they give none.
    bool Recompute();
    /// Recompute, then draw the section's mesh into the group "mesh" and show the actual values.
    void DrawPreview();

    TemplateParams params;
    double notch_radius = 0.0;
    double draft_angle = 0.0;
    ObsDouble circ_aspect;
    ObsDouble long_aspect;
    ObsInt elem_kind;
    ObsBool simple_int;
    ObsInt spec_mode;
    ObsDouble radius_and_narc_radius;
    ObsInt radius_and_narc_arc;
    ObsInt nring_and_narc_rings;
    ObsInt nring_and_narc_arc;
    ObsInt nring_and_radius_rings;
    ObsDouble nring_and_radius_radius;
    std::unique_ptr<KELEnableGroupObs> modeGroups[3];
    FX::FXTextField* actualRadius = nullptr;
    FX::FXTextField* actualArc = nullptr;
    FX::FXTextField* actualRings = nullptr;
    bool refresh_enabled = true;
    NotchXCParams section;
    std::unique_ptr<NotchTempXCMesh> section_mesh;  ///< empty (null) while the values give no section
    bool section_valid = false;

private:
    ObsRegistrations registrations_;
};

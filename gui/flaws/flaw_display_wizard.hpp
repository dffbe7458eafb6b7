#pragma once
// The flaw display wizard: one page, "FlawDisplay", that shows the flaws of the multiple flaws
// dialog over a copy of the model, the selected one highlighted. Finish closes it at once. The
// wizard owns its display; the flaws stay the caller's.
#include <memory>

#include <fx.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/base/list.hpp"
#include "records/views/view_camera_set.hpp"

class DisplayObject;
class FlawDisplayWizard;

/// The page: draws the highlighted flaw and the others into "flaw" at every paint and update.
class FlawDisplayPanel : public KELGlWizardPanel {
    FXDECLARE(FlawDisplayPanel)
protected:
    FlawDisplayPanel() = default;

public:
    /// Everything is borrowed: the display is the wizard's, the flaws the caller's.
    FlawDisplayPanel(FX::FXComposite* parent, FlawDisplayWizard* wizard, DisplayObject* display,
                     const FlawGeometry* highlighted, const KTools::List<const FlawGeometry*>& others);

    /// Empties "flaw" and draws the flaws into it.
    void DrawFlaws();

    long onPaint(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onUpdate(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    FlawDisplayWizard* owner = nullptr;
    const FlawGeometry* highlighted = nullptr;
    KTools::List<const FlawGeometry*> others;
    bool fitted = false;  ///< the view has been fitted to the display
};

class FlawDisplayWizard : public KELGlWizard {
    FXDECLARE(FlawDisplayWizard)
protected:
    FlawDisplayWizard() = default;

public:
    /// `modelDisplay` (null: an empty display) is copied; the flaws stay the caller's.
    FlawDisplayWizard(FX::FXWindow* parent, const FX::FXString& title, const ViewCameraSet& camera,
                      const DisplayObject* modelDisplay, const FlawGeometry* highlighted,
                      const KTools::List<const FlawGeometry*>& others);
    ~FlawDisplayWizard() override;
    FlawDisplayWizard(const FlawDisplayWizard&) = delete;
    FlawDisplayWizard& operator=(const FlawDisplayWizard&) = delete;

    /// The "Display" action of the multiple flaws dialog: nothing without flaws; a `selected`
    /// index not below the count becomes 0; each flaw is copied and moved by its placement
    /// (`orients` parallel to `flaws`; a missing placement leaves the flaw where it is), the
    /// wizard "Flaw display" runs modally over them and the copies are deleted.
    static void Show(FX::FXWindow* owner, const ViewCameraSet& camera, const DisplayObject* modelDisplay,
                     const KTools::List<const FlawGeometry*>& flaws, const KTools::List<FlawOrient>& orients,
                     int& selected);
    /// The copies Show draws: each flaw moved by its placement, in order (null flaws stay null).
    static KTools::List<std::shared_ptr<FlawGeometry>> MovedCopies(const KTools::List<const FlawGeometry*>& flaws,
                                                                   const KTools::List<FlawOrient>& orients);

    DisplayObject* display = nullptr;  ///< owned
    FlawDisplayPanel* page = nullptr;
};

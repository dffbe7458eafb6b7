#pragma once
// The application object of the GUI program: not a window, it ties the core, the GUI commands
// and the main window together. One per GUI run, made after the toolkit application and the
// core and deleted before both. Owns the command registry and the command history; borrows the
// core and the main window (the toolkit application destroys the window).
#include <memory>

#include <fx.h>

#include "flaws/flaw_geometry.hpp"
#include "gui/app/display_handlers.hpp"
#include "gui/app/kui_command.hpp"
#include "gui/app/startup_settings.hpp"
#include "ktools/base/string.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "ktools/spatial/search_tree_spline.hpp"

namespace KCore {
class KELCore;
}
class KELMainWindow;

/// The program's version text.
inline constexpr const char* kKelvaneVersion = "9.0.0";

class KelvaneObject : public MeshOnOffHandler,
                      public NodeCoordHandler,
                      public CrackFrontOnOffHandler,
                      public TemplateOnOffHandler {
public:
    /// Registers the GUI commands, reads the start-up settings of the process-wide registry and
    /// builds the main window with its menus; creating and showing the toolkit's windows is
    /// left to the caller.
    KelvaneObject(KCore::KELCore* core, FX::FXApp* app);
    /// As above with the settings given (tests use a registry of their own).
    KelvaneObject(KCore::KELCore* core, FX::FXApp* app, const KTools::Settings& settings);
    KelvaneObject(const KelvaneObject&) = delete;
    KelvaneObject& operator=(const KelvaneObject&) = delete;
    ~KelvaneObject() override;

    void SetMeshOn(bool on, bool redraw) override;
    bool GetNodeCoord(int nodeId, KTools::Vec3D& point) override;
    void SetFrontsOn(bool on, bool redraw) override;
    void SetTemplateOn(bool on, bool redraw) override;

    /// The settings the constructor read (size after its limits, codes, menus, projection).
    const KelApp::StartupSettings& StartupValues() const { return startup_; }

    // Members in the order their release at destruction needs (the reverse of this).
    std::unique_ptr<FX::FXFont> languageFont;  ///< the toolkit's normal font for the run's language
    KTools::String title;          ///< "KELVANE " + translated "Version" + " " + version
    KTools::String productLabel;   ///< "KELVANE\n" + translated "Version" + " " + version
    KELMainWindow* mainWindow = nullptr;  ///< not owned
    FlawGeometry::LocalSegmentOrientList segmentOrientations;
    KCore::KELCore* core = nullptr;       ///< not owned
    bool workingDirSet = false;
    bool offerSessionLog = true;
    bool sessionLogOpen = false;
    int availableCodes = 0;               ///< KelApp::AnalysisCodeBits
    std::unique_ptr<FX::FXFont> plotFont;
    std::unique_ptr<KTools::SearchTreeSpline> splineTree;
    std::unique_ptr<KTools::SearchTreePoly> polyTree;
    Kui::KuiCommandRegistry commands;
    Kui::KuiHistory history;

private:
    void RegisterCommands();

    KelApp::StartupSettings startup_;
};

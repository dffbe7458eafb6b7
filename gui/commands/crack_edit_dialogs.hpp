#pragma once
// The crack geometry editor of the crack editing commands (the crack-face traction panel is
// gui/tractions' CrackTractionPanel, the retained-node editor gui/bcs's EditRetainedWizard, the
// edge extraction dialog gui/growth's ExtractEdgesWizard). Its pages are not built yet: it holds
// what it is given, hands it back (edited by whoever fills it) and runs as one modal dialog
// through the widget kit's prompter, so the command around it runs and is tested now.
#include <memory>

#include <fx.h>

#include "flaws/flaw_geometry.hpp"
#include "gui/kit/kel_menued.hpp"
#include "records/views/view_camera_set.hpp"

namespace KTools {
class FemModel;
class SearchTreeSpline;
}

/// The crack geometry editor over the uncracked model: edits its own copy of the flaw it is
/// given. Accept ends it with modal result 1.
class EditGeomDialog : public KELMenuedDialog {
    FXDECLARE(EditGeomDialog)
protected:
    EditGeomDialog() {}

public:
    /// The model, the flaw and the search tree stay the caller's; the dialog edits a copy of
    /// the flaw.
    EditGeomDialog(FX::FXWindow* owner, const FX::FXString& title, const ViewCameraSet& view,
                   const KTools::FemModel* uncracked, const FlawGeometry* flaw, KTools::SearchTreeSpline* tree);

    /// The flaw as edited (the dialog's own; never null).
    const FlawGeometry* GetFlaw() const { return edited.get(); }

    ViewCameraSet view;
    const KTools::FemModel* uncracked = nullptr;  ///< not owned
    KTools::SearchTreeSpline* tree = nullptr;     ///< not owned
    std::unique_ptr<FlawGeometry> edited;
};

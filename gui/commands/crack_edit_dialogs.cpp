/*
 * Builds the crack geometry editor's window around a copy of the caller's flaw, or around an empty
 * flaw when given null, so there is always one to hand back.
 */
#include "gui/commands/crack_edit_dialogs.hpp"

#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// The null map and zero count mean the class handles no messages itself; they fall through to the
// base dialog.
FXIMPLEMENT(EditGeomDialog, KELMenuedDialog, nullptr, 0)

namespace {

// The editor has no menus yet.
const KELMenuedMixin::MenuList kNoMenus[] = {{nullptr, nullptr}};

}  // namespace

// ---- EditGeomDialog ----

EditGeomDialog::EditGeomDialog(FXWindow* owner, const FXString& title, const ViewCameraSet& viewRecord,
                               const KTools::FemModel* uncrackedModel, const FlawGeometry* flaw,
                               KTools::SearchTreeSpline* searchTree)
    : KELMenuedDialog(owner, kNoMenus, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE),
      view(viewRecord),
      uncracked(uncrackedModel),
      tree(searchTree),
      edited(flaw != nullptr ? std::make_unique<FlawGeometry>(*flaw) : std::make_unique<FlawGeometry>())
{
    // The parent frame owns the label and deletes it with itself.
    new FXLabel(innerFrame, KTools::Translate("Crack geometry"));
}

/*
 * Builds the four resolved stress intensity factor frames, each a vertical frame that fills its
 * parent, stores what its opener passes in and shows one translated caption. The four constructors
 * take the same ten arguments after the parent and send them through one helper, which packs them
 * into a single inputs record. They differ in class and caption, so a change to what the dialogs
 * receive goes through the helper and all four constructors together.
 */
#include "gui/commands/crystal_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;

// The null map and the count of 0 mean that these classes handle no messages of their own; FOX
// passes everything on to FXVerticalFrame. A class that gains a handler needs an FXDEFMAP table
// here and its entry count.
FXIMPLEMENT(KsResolvedSlipSysDialog, FXVerticalFrame, nullptr, 0)
FXIMPLEMENT(KsResolvedMaxDirDialog, FXVerticalFrame, nullptr, 0)
FXIMPLEMENT(KsResolvedPathDialog, FXVerticalFrame, nullptr, 0)
FXIMPLEMENT(KsResolvedPathMaxDirDialog, FXVerticalFrame, nullptr, 0)

namespace {

// Runs inside the constructors' initializer lists, so the record is complete before a constructor
// body starts. The pointers are passed on as they come, with no null test.
ResolvedDialogInputs Resolved(FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
                              SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                              FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                              KTools::FemModel* model, KCore::KELCore* core)
{
    ResolvedDialogInputs inputs;
    // The cast to the base makes the braced list fill just the part shared with the other result
    // dialogs; the model belongs to the derived record and is set on its own. Values are matched
    // by position, and femUnits and displayUnits have the same type, so swapping them would still
    // compile.
    static_cast<ResultDialogInputs&>(inputs) = {window,       camera,      growth,  sifOptions, femUnits,
                                                displayUnits, frontFrames, display, core};
    inputs.model = model;
    return inputs;
}

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;

}  // namespace

// The frame base is constructed with the parent first, then the inputs. The parent widget owns the
// finished frame, as is usual in FOX.
KsResolvedSlipSysDialog::KsResolvedSlipSysDialog(FXComposite* parent, FXTopWindow* window,
                                                 const KELView::Camera& camera, CrackGrowth* growth,
                                                 SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                                                 FlawGeometry::LocalSegmentOrientList* frontFrames,
                                                 DisplayObject* display, KTools::FemModel* model, KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs(Resolved(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames, display, model, core))
{
    // Created with new and never deleted here: FOX child widgets are destroyed with their parent.
    new FXLabel(this, KTools::Translate("Stress intensity factors resolved onto the slip systems"));
}

KsResolvedMaxDirDialog::KsResolvedMaxDirDialog(FXComposite* parent, FXTopWindow* window,
                                               const KELView::Camera& camera, CrackGrowth* growth,
                                               SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                                               FlawGeometry::LocalSegmentOrientList* frontFrames,
                                               DisplayObject* display, KTools::FemModel* model, KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs(Resolved(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames, display, model, core))
{
    new FXLabel(this, KTools::Translate("Stress intensity factors resolved onto the max shear direction"));
}

KsResolvedPathDialog::KsResolvedPathDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera,
                                           CrackGrowth* growth, SifCompParams* sifOptions, Units* femUnits,
                                           Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                                           DisplayObject* display, KTools::FemModel* model, KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs(Resolved(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames, display, model, core))
{
    new FXLabel(this, KTools::Translate("Resolved slip system stress intensity factors along a path"));
}

KsResolvedPathMaxDirDialog::KsResolvedPathMaxDirDialog(FXComposite* parent, FXTopWindow* window,
                                                       const KELView::Camera& camera, CrackGrowth* growth,
                                                       SifCompParams* sifOptions, Units* femUnits,
                                                       Units* displayUnits,
                                                       FlawGeometry::LocalSegmentOrientList* frontFrames,
                                                       DisplayObject* display, KTools::FemModel* model,
                                                       KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs(Resolved(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames, display, model, core))
{
    new FXLabel(this, KTools::Translate("Resolved max shear direction stress intensity factors along a path"));
}

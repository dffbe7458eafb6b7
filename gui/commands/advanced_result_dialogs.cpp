#include "gui/commands/advanced_result_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;

}  // namespace

// ---- result dialogs ----

FXIMPLEMENT(CIdataDialog, FXVerticalFrame, nullptr, 0)
FXIMPLEMENT(CODDialog, FXVerticalFrame, nullptr, 0)
FXIMPLEMENT(CFTViewDialog, FXVerticalFrame, nullptr, 0)

CIdataDialog::CIdataDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera,
                           const KTools::List<KTools::Vec3D>& pointList,
                           const KTools::List<KTools::List<double>>& valueLists, CrackGrowth* growth, Units* femUnits,
                           Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                           DisplayObject* display, KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs{window, camera, growth, nullptr, femUnits, displayUnits, frontFrames, display, core},
      points(pointList),
      values(valueLists)
{
    new FXLabel(this, KTools::Translate("Contour integral data"));
}

CODDialog::CODDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
                     Units* femUnits, Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                     DisplayObject* display, KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs{window, camera, growth, nullptr, femUnits, displayUnits, frontFrames, display, core}
{
    new FXLabel(this, KTools::Translate("Crack opening displacements"));
}

CFTViewDialog::CFTViewDialog(FXComposite* parent, const KELView::Camera& viewCamera, KTools::FemModel* femModel)
    : FXVerticalFrame(parent, kFill), camera(viewCamera), model(femModel)
{
    new FXLabel(this, KTools::Translate("Crack face tractions"));
}

void CFTViewDialog::SetTractions(const KTools::List<ResidElemTract>& faces, const KTools::String& mesh,
                                 const KTools::String& stress, int loadStep, int loadSubstep, double stressScale,
                                 int code)
{
    tractions = faces;
    tractionsSet = true;
    meshFile = mesh;
    stressFile = stress;
    step = loadStep;
    substep = loadSubstep;
    scale = stressScale;
    analysisCode = code;
}

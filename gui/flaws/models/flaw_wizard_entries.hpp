#pragma once
// The values a user gave the flaw wizard, kept apart from the wizard so that a wizard opened after
// an insertion that did not go in starts from them instead of empty fields: the flaw's type and
// shape, every shape page's dimensions, the user crack and void inputs and the placement. Free of
// any toolkit; plain values, no observers. The symmetry surface is not kept: the page that picks
// it picks it again from the model. Model units, angles in degrees.
#include <array>

#include "gui/flaws/models/coord_sys.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class FlawWizardEntries {
public:
    /// The values of `data` as the user left them at the wizard's Finish.
    static FlawWizardEntries Of(const FlawWizardData& data);

    /// Puts the values into a new wizard's record through its observed values, so that the pages
    /// bound to them show them; the placement counts as given, so the orientation page does not
    /// put its first placement over it.
    void PutInto(FlawWizardData& data) const;

private:
    int flawType_ = 0, outputMode_ = 0, crackType_ = 0, notchType_ = 0, voidType_ = 0;
    bool bimaterial_ = false, symmetric_ = false;
    int sierraOutput_ = 0;
    int refinementLevel_ = 1;

    EllipseCrackDims ellipseCrack_;
    ThroughCrackDims throughCrack_;
    CenterCrackDims centerCrack_;
    LongCrackDims longCrack_;
    RingCrackDims ringCrack_;
    ELongCrackDims elongCrack_;
    CurvedEllipseCrackDims curvedEllipseCrack_;
    PartialCircleCrackDims partialCircleCrack_;
    EllipseNotchDims ellipseNotch_;
    ThroughNotchDims throughNotch_;
    CenterNotchDims centerNotch_;
    LongNotchDims longNotch_;
    CurvedEllipseNotchDims curvedEllipseNotch_;
    EllipsoidVoidDims ellipsoidVoid_;
    bool ringOuterFront_ = true, ringInnerFront_ = true;

    KTools::List<KTools::Vec3D> userPoints_;
    KTools::List<int> userPointFlags_;
    KTools::List<KTools::String> userMeshFrontGroups_;
    KTools::String userMeshFile_;
    double userMeshScale_ = 0.0;
    KTools::List<KTools::Vec3D> userMeshFrontPoints_;
    bool userMeshOption_ = false;
    double userTemplateRadius_ = 0.0;
    KTools::String voidMeshFile_;
    double voidMeshScale_ = 0.0;

    std::array<double, 3> translation_{}, defaultTranslation_{}, localTranslation_{};
    std::array<int, 3> rotationFrame_{}, rotationAxis_{};
    std::array<double, 3> rotationAngle_{};
    KTools::Vec3D localOrigin_, localXAxis_, localYAxis_;
    CoordSysDef coordSys_;
    int anchorNode_ = -1;
    bool anchorFlag_ = false;
};

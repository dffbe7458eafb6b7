/*
 * Takes the user's choices out of a flaw wizard record and later puts them into a record again.
 * Of() reads the values into an entries object, and PutInto() writes them back, observed ones
 * through Set and plain ones by assignment. The two functions mirror each other, so a value added
 * to one needs its counterpart in the other. The flaws, pictures, template parameters and symmetry
 * surface are not carried, and PutInto leaves those of the target record as they are.
 */
#include "gui/flaws/models/flaw_wizard_entries.hpp"

namespace {

// Each field of a shape page's group set from the kept group, in the page's order.
template <class Dims>
void PutDims(const Dims& kept, Dims& shown)
{
    // The pointers in `from` lead into this local copy, so it has to live until the loop is done.
    Dims source = kept;  // Fields() hands out the observed values themselves, so it wants a non-const group
    const KTools::List<ObsDouble*> from = source.Fields();
    // These pointers lead into the record itself. Both groups have the same type, so index i names
    // the same field in both lists. For an ellipse crack kept as a = 2, b = 1, the loop sets the
    // shown a to 2 and then b to 1, leaving the observed objects in place.
    const KTools::List<ObsDouble*> to = shown.Fields();
    for (int i = 0; i < from.Count(); ++i) to[i]->Set(from[i]->value);
}

}  // namespace

FlawWizardEntries FlawWizardEntries::Of(const FlawWizardData& data)
{
    FlawWizardEntries e;
    e.flawType_ = data.flaw_type.value;
    e.outputMode_ = data.output_mode.value;
    e.crackType_ = data.crack_type.value;
    e.notchType_ = data.notch_type.value;
    e.voidType_ = data.void_type.value;
    e.bimaterial_ = data.bimaterial.value;
    e.symmetric_ = data.symmetric.value;
    e.sierraOutput_ = data.sierra_output.value;
    e.refinementLevel_ = data.refinement_level;

    // Each group is copied whole, so the ellipse notch brings its draft angle and draft side along
    // although its Fields() leaves them out.
    e.ellipseCrack_ = data.ellipse_crack;
    e.throughCrack_ = data.through_crack;
    e.centerCrack_ = data.center_crack;
    e.longCrack_ = data.long_crack;
    e.ringCrack_ = data.ring_crack;
    e.elongCrack_ = data.elong_crack;
    e.curvedEllipseCrack_ = data.curved_ellipse_crack;
    e.partialCircleCrack_ = data.partial_circle_crack;
    e.ellipseNotch_ = data.ellipse_notch;
    e.throughNotch_ = data.through_notch;
    e.centerNotch_ = data.center_notch;
    e.longNotch_ = data.long_notch;
    e.curvedEllipseNotch_ = data.curved_ellipse_notch;
    e.ellipsoidVoid_ = data.ellipsoid_void;
    e.ringOuterFront_ = data.ring_outer_front.value;
    e.ringInnerFront_ = data.ring_inner_front.value;

    e.userPoints_ = data.user_points;
    // Kept together with the points, as a crack from user points is built from both lists.
    e.userPointFlags_ = data.user_point_flags;
    e.userMeshFrontGroups_ = data.user_mesh_front_groups;
    e.userMeshFile_ = data.user_mesh_file;
    e.userMeshScale_ = data.user_mesh_scale.value;
    e.userMeshFrontPoints_ = data.user_mesh_front_points;
    e.userMeshOption_ = data.user_mesh_option;
    e.userTemplateRadius_ = data.user_template_radius;
    e.voidMeshFile_ = data.void_mesh_file;
    e.voidMeshScale_ = data.void_mesh_scale.value;

    // The index means x, y, z for the translations but the first, second and third rotation for
    // the frame, axis and angle.
    for (int i = 0; i < 3; ++i) {
        e.translation_[i] = data.translation[i].value;
        e.defaultTranslation_[i] = data.default_translation[i];
        e.localTranslation_[i] = data.local_translation[i].value;
        e.rotationFrame_[i] = data.rotation_frame[i].value;
        e.rotationAxis_[i] = data.rotation_axis[i].value;
        e.rotationAngle_[i] = data.rotation_angle[i].value;
    }
    e.localOrigin_ = data.local_origin;
    e.localXAxis_ = data.local_x_axis;
    e.localYAxis_ = data.local_y_axis;
    e.coordSys_ = data.coord_sys;
    e.anchorNode_ = data.anchor_node;
    e.anchorFlag_ = data.anchor_flag;
    return e;
}

void FlawWizardEntries::PutInto(FlawWizardData& data) const
{
    // The codes go back just as they were kept, so a type that no page had set returns as 0.
    data.flaw_type.Set(flawType_);
    data.output_mode.Set(outputMode_);
    data.crack_type.Set(crackType_);
    data.notch_type.Set(notchType_);
    data.void_type.Set(voidType_);
    data.bimaterial.Set(bimaterial_);
    data.symmetric.Set(symmetric_);
    data.sierra_output.Set(sierraOutput_);
    data.refinement_level = refinementLevel_;

    PutDims(ellipseCrack_, data.ellipse_crack);
    PutDims(throughCrack_, data.through_crack);
    PutDims(centerCrack_, data.center_crack);
    PutDims(longCrack_, data.long_crack);
    PutDims(ringCrack_, data.ring_crack);
    PutDims(elongCrack_, data.elong_crack);
    PutDims(curvedEllipseCrack_, data.curved_ellipse_crack);
    PutDims(partialCircleCrack_, data.partial_circle_crack);
    PutDims(ellipseNotch_, data.ellipse_notch);
    // The draft of the thick ellipse notch is set by its own dialog, not shown among the fields.
    data.ellipse_notch.draft_angle.Set(ellipseNotch_.draft_angle.value);
    // Without these two calls a record would keep its own draft, since PutDims reaches only what
    // Fields() lists.
    data.ellipse_notch.draft_side.Set(ellipseNotch_.draft_side.value);
    PutDims(throughNotch_, data.through_notch);
    PutDims(centerNotch_, data.center_notch);
    PutDims(longNotch_, data.long_notch);
    PutDims(curvedEllipseNotch_, data.curved_ellipse_notch);
    PutDims(ellipsoidVoid_, data.ellipsoid_void);
    data.ring_outer_front.Set(ringOuterFront_);
    data.ring_inner_front.Set(ringInnerFront_);

    data.user_points = userPoints_;
    data.user_point_flags = userPointFlags_;
    data.user_mesh_front_groups = userMeshFrontGroups_;
    data.user_mesh_file = userMeshFile_;
    data.user_mesh_scale.Set(userMeshScale_);
    data.user_mesh_front_points = userMeshFrontPoints_;
    data.user_mesh_option = userMeshOption_;
    data.user_template_radius = userTemplateRadius_;
    data.void_mesh_file = voidMeshFile_;
    data.void_mesh_scale.Set(voidMeshScale_);

    for (int i = 0; i < 3; ++i) {
        data.rotation_frame[i].Set(rotationFrame_[i]);
        data.rotation_axis[i].Set(rotationAxis_[i]);
        data.rotation_angle[i].Set(rotationAngle_[i]);
        data.translation[i].Set(translation_[i]);
        data.local_translation[i].Set(localTranslation_[i]);
        data.default_translation[i] = defaultTranslation_[i];
    }
    data.local_origin = localOrigin_;
    data.local_x_axis = localXAxis_;
    data.local_y_axis = localYAxis_;
    data.coord_sys = coordSys_;
    data.anchor_node = anchorNode_;
    data.anchor_flag = anchorFlag_;
    // Of does not read this flag, so it becomes true even if the source record had it false. It is
    // set last, once the kept placement is in, and marks the orientation as already filled.
    data.orientation_set = true;
}

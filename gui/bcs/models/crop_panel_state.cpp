/*
 * Turns the settings of a cropping panel into crops and previews of a finite element model,
 * without needing a window. FillLists gathers the sections and element sets a user may tick, and
 * CurrentCropper turns the chosen method and its values into a cropper object. ApplyCropper and
 * PreviewPlane hand that object to a CropModelDisp; ApplyCropper also records whether the result
 * is just a preview, which VerifyAsks reads later. The free functions supply the inputs: element
 * ids read from a stream, and planes, cylinders or points derived from pick rays. A cropper made
 * here belongs to the caller's unique_ptr, which must outlive its use.
 */
#include "gui/bcs/models/crop_panel_state.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <string>

#include "coupling/crop_model.hpp"
#include "display/display_object.hpp"
#include "gui/bcs/models/crop_model_disp.hpp"
#include "gui/bcs/models/croppers.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/topology/exterior_faces.hpp"
#include "ktools/fem/section.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

CropPanelState::CropPanelState() : elemsToggle(true) {}

bool IsHiddenElemGroupName(const String& name)
{
    // The counts 4 and 14 are the lengths of the two prefixes and must change with them. A name
    // shorter than its prefix differs at the terminator, so "fes" is not hidden.
    const char* text = name.CStr();
    return std::strncmp(text, "fes_", 4) == 0 || std::strncmp(text, "section_elset_", 14) == 0;
}

void CropPanelState::ClearLists()
{
    listsFilled = false;
    // Names and ids go before their flags, so an observer of the flags finds no entry left to pair
    // with an old flag.
    groupNames.Clear();
    groupChecks.Clear();
    materialIds.Clear();
    materialChecks.Clear();
    fileElementIds.Clear();
}

void CropPanelState::FillLists(const FemModel& model)
{
    listsFilled = true;
    materialIds.Clear();
    materialChecks.Clear();
    groupNames.Clear();
    groupChecks.Clear();

    // Materials: the ids of the sections that cover a non-empty element set of the model.
    materialChecks.BeginUpdate();
    for (auto it = model.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::Section& section = it.Value();
        if (section.elemSet == -1) continue;
        // Find answers null for a set id the model lacks. The set's name is not tested, so a
        // section on a set hidden from the groups still counts as a material.
        const FemModel::IdSet* set = model.elemSets.Find(section.elemSet);
        if (set == nullptr || set->Count() <= 0) continue;
        materialIds.Append(section.id);
        // One flag per id, so that index i means the same entry in both lists. The qualified call
        // uses the base list's Append, inside the BeginUpdate and EndUpdate pair.
        materialChecks.KTools::List<bool>::Append(false);
    }
    materialChecks.EndUpdate();
    // Every flag is still false, so only the ids need ordering.
    std::sort(materialIds.begin(), materialIds.end());
    // A single material leaves nothing to choose, so two are needed here, while the one id still
    // stands in materialIds.
    hasMaterials.Set(materialIds.Count() > 1);

    groupChecks.BeginUpdate();
    for (auto it = model.elemSets.Begin(); it.Valid(); it.Next()) {
        const String& name = it.Value().name;
        if (IsHiddenElemGroupName(name)) continue;
        groupNames.Append(name);
        groupChecks.KTools::List<bool>::Append(false);
    }
    // strcmp orders by byte, so capitals come before small letters: "Zeta" stands before "alpha".
    std::sort(groupNames.begin(), groupNames.end(),
              [](const String& a, const String& b) { return std::strcmp(a.CStr(), b.CStr()) < 0; });
    groupChecks.EndUpdate();
    hasGroups.Set(groupNames.Count() > 0);
}

Vec3D CropPanelState::UnitNormal() const
{
    // An entry of (0, 3, 4) has length 5 and gives (0, 0.6, 0.8). The test on the length keeps a
    // zero entry from being divided by zero.
    const Vec3D n(normalX.value, normalY.value, normalZ.value);
    const double length = n.Length();
    return length > 0.0 ? n * (1.0 / length) : Vec3D(0.0, 0.0, 0.0);
}

List<int> CropPanelState::CheckedMaterials(int index, bool value) const
{
    List<int> out;
    // Ids 2, 4, 8 with flags true, false, true give 2 and 8; index 1 with value true gives all
    // three. The default index -1 matches no entry. Checking both counts keeps the loop in bounds
    // while the lists differ in length.
    for (int i = 0; i < materialIds.Count() && i < materialChecks.Count(); ++i)
        if (i == index ? value : materialChecks[i]) out.Append(materialIds[i]);
    return out;
}

List<String> CropPanelState::CheckedGroups(int index, bool value) const
{
    List<String> out;
    for (int i = 0; i < groupNames.Count() && i < groupChecks.Count(); ++i)
        if (i == index ? value : groupChecks[i]) out.Append(groupNames[i]);
    return out;
}

const CropperDisp* CropPanelState::CurrentCropper(const FemModel* model, EBECropper* ebe,
                                                  std::unique_ptr<CropperDisp>& temporary) const
{
    const bool inside = keepSide.value == 0;
    const bool allIn = retainIf.value != 0;
    // Destroys the cropper of an earlier call made with the same pointer, so what that call
    // returned must not be used any more.
    temporary.reset();
    switch (cropMethod.value) {
    case kCropPrincipalPlane:
        temporary = std::make_unique<CartPlaneCropper>(planeAxis.value, planeOffset.value, inside, allIn);
        break;
    case kCropNormalPlane:
        temporary = std::make_unique<NormalPlaneCropper>(UnitNormal(), normalOffset.value, inside, allIn);
        break;
    case kCropThreePoints: {
        const bool set[3] = {pointPicked[0].value, pointPicked[1].value, pointPicked[2].value};
        temporary = std::make_unique<ThreePointCropper>(set, pickedPoints, inside, allIn);
        break;
    }
    case kCropRubberBand:
        if (boxShape.value == 1)
            temporary = std::make_unique<DragCylinderCropper>(boxDefined, cylinderAxis.direction, cylinderAxis.centre,
                                                              cylinderAxis.radius, inside, allIn);
        else
            temporary = std::make_unique<DragBoxCropper>(boxDefined, boxPlanes.normals, boxPlanes.offsets,
                                                         boxViewDirection, boxViewEye, inside, allIn);
        break;
    case kCropElementByElement: {
        // The caller's cropper is returned as it stands: its own side and retain flags hold, not
        // the panel's, and temporary stays empty.
        if (ebe != nullptr) return ebe;
        auto empty = std::make_unique<EBECropper>();
        empty->keepInside = inside;
        empty->removeIfAnyNodeOutside = allIn;
        temporary = std::move(empty);
        break;
    }
    case kCropByMaterial:
        // No entries at all means no cropper, but a filled list with nothing ticked still makes
        // one from an empty id list. The side and retain settings are not passed to the id
        // methods.
        if (materialIds.Count() < 1) return nullptr;
        temporary = std::make_unique<ByMaterialCropper>(CheckedMaterials(), model);
        break;
    case kCropByElemGroup:
        if (groupNames.Count() < 1) return nullptr;
        temporary = std::make_unique<ByElemGroupCropper>(CheckedGroups(), model);
        break;
    case kCropFromFile: temporary = std::make_unique<FromFileCropper>(fileElementIds); break;
    default: return nullptr;
    }
    return temporary.get();
}

void CropPanelState::ApplyCropper(CropModelDisp& cropModel, EBECropper* ebe, bool preview)
{
    std::unique_ptr<CropperDisp> temporary;
    const CropperDisp* cropper = CurrentCropper(cropModel.model.get(), ebe, temporary);
    if (cropper != nullptr) {
        if (!preview) cropModel.Crop(*cropper);
        cropModel.Preview(*cropper);
    }
    // Set even when there was no cropper, so a preview asked for with an empty list still counts
    // as pending in VerifyAsks.
    previewPending = preview;
}

bool CropPanelState::PreviewPlane(CropModelDisp& cropModel) const
{
    // The plane methods never look at an element-by-element cropper, hence the null passed below.
    // previewPending keeps its value.
    if (cropMethod.value != kCropPrincipalPlane && cropMethod.value != kCropNormalPlane) return false;
    std::unique_ptr<CropperDisp> temporary;
    const CropperDisp* cropper = CurrentCropper(cropModel.model.get(), nullptr, temporary);
    if (cropper != nullptr) cropModel.Preview(*cropper);
    return true;
}

void CropPanelState::PreviewChecked(CropModelDisp& cropModel, bool materials, int index, bool value) const
{
    // The caller names the list; cropMethod is not consulted.
    if (materials) {
        const ByMaterialCropper cropper(CheckedMaterials(index, value), cropModel.model.get());
        cropModel.Preview(cropper);
    } else {
        const ByElemGroupCropper cropper(CheckedGroups(index, value), cropModel.model.get());
        cropModel.Preview(cropper);
    }
}

bool CropPanelState::VerifyAsks() const
{
    switch (cropMethod.value) {
    case kCropRubberBand: return boxDefined && previewPending;
    case kCropByMaterial:
    case kCropByElemGroup:
    case kCropFromFile: return previewPending;
    default: return false;
    }
}

void CropPanelState::GetSelections(bool& useMaterials, List<int>& materials, bool& useGroups,
                                   List<String>& groups) const
{
    // Emptied before the flags are tested, so old entries go even when a list is not in use. With
    // hasGroups set and nothing ticked, useGroups comes back true beside an empty list.
    materials.Clear();
    groups.Clear();
    if (hasMaterials.value) {
        useMaterials = true;
        materials = CheckedMaterials();
    }
    if (hasGroups.value) {
        useGroups = true;
        groups = CheckedGroups();
    }
}

// ----- Retained-elements files -----

bool ReadRetainedElementIds(std::istream& in, Dict<int, int>& ids, RetainedFileError& error,
                            const Dict<int, bool>* elements)
{
    error = RetainedFileError();
    // The one line rule of element list files is the crop model's.
    List<CropModel::IdRange> ranges;
    try {
        ranges = CropModel::ReadElemRanges(in);
    } catch (const CropModel::ElemListError& bad) {
        error.line = bad.LineNumber();
        error.text = bad.LineText();
        return false;
    }
    Dict<int, int> read;
    for (const CropModel::IdRange& range : ranges) {
        // With elements 3, 5 and 9, "2-8" has span 7, more than three, and yields 3 and 5 from the
        // model. "4-5" has span 2 and yields both ids, although 4 is no element.
        const long long span = static_cast<long long>(range.last) - range.first + 1;
        if (elements == nullptr || span <= elements->Count()) {
            // The counter is 64 bits wide because an int could not step past a last id equal to
            // the largest int.
            for (long long id = range.first; id <= range.last; ++id) read.Insert(static_cast<int>(id), 0);
        } else {
            // A range wider than the model: only the model's elements in it, never every id.
            for (auto it = elements->Begin(); it.Valid(); it.Next())
                if (it.Key() >= range.first && it.Key() <= range.last) read.Insert(it.Key(), 0);
        }
    }
    ids = std::move(read);
    return true;
}

// ----- Pick geometry -----

void RubberBoxCorners(int px, int py, int rx, int ry, int cornerX[4], int cornerY[4])
{
    // A press at (400, 380) and a release at (200, 150) give x from 200 to 400 and y from 150 to
    // 380, whichever way the drag went.
    const int xmin = std::min(px, rx), xmax = std::max(px, rx);
    const int ymin = std::min(py, ry), ymax = std::max(py, ry);
    cornerX[0] = xmin, cornerY[0] = ymin;
    cornerX[1] = xmax, cornerY[1] = ymin;
    cornerX[2] = xmax, cornerY[2] = ymax;
    cornerX[3] = xmin, cornerY[3] = ymax;
}

CropBoxPlanes RubberBoxPlanes(const KELView::PickRay corners[4])
{
    CropBoxPlanes planes;
    for (int k = 0; k < 4; ++k) {
        const Vec3D& n0 = corners[k].nearPoint;
        const Vec3D& n1 = corners[(k + 1) % 4].nearPoint;
        const Vec3D& f0 = corners[k].farPoint;
        // Along the top edge the side runs right and the ray runs into the view, so the product
        // points up, out of the band. The normals point outward only while the corners keep the
        // order of RubberBoxCorners.
        Vec3D n = (n1 - n0).Cross(f0 - n0);
        const double length = n.Length();
        // Two equal corners give a zero normal and a zero offset, so n . p + c is 0 and no point
        // passes the "< 0 inside" rule.
        n = length > 0.0 ? n * (1.0 / length) : Vec3D(0.0, 0.0, 0.0);
        planes.normals[k] = n;
        planes.offsets[k] = -n.Dot(n0);
    }
    return planes;
}

CropCylinder RubberCylinder(const KELView::PickRay& press, const KELView::PickRay& release)
{
    CropCylinder c;
    // Rays of a perspective view spread with depth, so the radius depends on where it is measured:
    // here halfway between the near and far points.
    const Vec3D midPress = (press.nearPoint + press.farPoint) * 0.5;
    const Vec3D midRelease = (release.nearPoint + release.farPoint) * 0.5;
    c.radius = (midPress - midRelease).Length();
    c.centre = press.nearPoint;
    c.direction = press.farPoint - press.nearPoint;
    return c;
}

int RubberCircleRadius(int px, int py, int x, int y)
{
    const double dx = x - px, dy = y - py;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

double AxisCoordinate(const Vec3D& p, int axis)
{
    switch (axis) {
    case 0: return p.x;
    case 1: return p.y;
    default: return p.z;
    }
}

bool PickModelPoint(const CropModelDisp& cropModel, const KELView::PickRay& ray, Vec3D& point)
{
    if (!cropModel.exteriorFaces) return false;
    // Holds the smallest ray parameter met so far. It starts above 1 so that the final test can
    // tell a hit from none.
    double best = 2.0;
    List<Vec3D> corners;
    for (auto it = cropModel.exteriorFaces->CornerTable().Begin(); it.Valid(); it.Next()) {
        const KTools::ExteriorFaceTable::FaceCorners& face = it.Value();
        corners.Clear();
        for (int k = 0; k < face.Count(); ++k) {
            const Vec3D* p = cropModel.nodePoints.Lookup(face.ids[k]);
            // A face with a node missing from nodePoints ends up short of corners and is skipped
            // below.
            if (p == nullptr) break;
            corners.Append(*p);
        }
        if (corners.Count() != face.Count()) continue;
        Vec3D hit;
        double s = 0.0;
        if (CropModelDisp::IntersectFace(ray, corners, hit, s) && s < best) {
            best = s;
            point = hit;
        }
    }
    return best <= 1.0;
}

namespace {

// A drawing surface that draws nothing: rendering a display without contents through it only
// brings the display's view matrices up to date.
class MatrixOnlyCanvas : public KELView::Canvas {
public:
    bool MakeCurrent() override { return true; }
    void SwapBuffers() override {}
    void MakeNonCurrent() override {}
};

}  // namespace

KELView::PickRay CameraPixelRay(const KELView::Camera& camera, int width, int height, int x, int y, int radius)
{
    DisplayObject scratch;
    MatrixOnlyCanvas canvas;
    scratch.SetCanvas(&canvas);
    scratch.SetCamera(camera);
    // A width or height of zero is raised to one pixel, so the viewport is never empty.
    scratch.SetViewportSize(std::max(width, 1), std::max(height, 1));
    scratch.Render();
    // Locals are destroyed in reverse order, so canvas goes before scratch; detaching it keeps
    // scratch from holding a pointer to a dead object.
    scratch.SetCanvas(nullptr);
    return scratch.PixelRay(x, y, radius);
}

#pragma once
// The crop panel's state, free of any toolkit: the cropping method with its parameters (planes,
// rubber-band box and cylinder, three points), "Retain if", the material and element-group
// selection lists, the reference point and the element ids read from a retained-elements file,
// with the rules that do not need a window: which sections and element sets are listed, what
// GetSelections reports, when moving on asks the accept question, the line rule of retained-
// elements files, and the geometry a pick derives from pick rays.
#include <iosfwd>
#include <memory>

#include "display/display_manager.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/views/camera.hpp"

class CropModelDisp;
class CropperDisp;
class EBECropper;

/// Cropping methods, the values of CropPanelState::cropMethod.
enum CropMethod : int {
    kCropPrincipalPlane = 0,
    kCropNormalPlane = 1,
    kCropThreePoints = 2,
    kCropRubberBand = 3,
    kCropElementByElement = 4,
    kCropByMaterial = 5,
    kCropByElemGroup = 6,
    kCropFromFile = 7,
};

/// Pick modes of the panel (its activePick).
enum CropPick : int {
    kPickNone = 0,
    kPickPoint1 = 1,
    kPickPoint2 = 2,
    kPickPoint3 = 3,
    kPickBandArmed = 5,
    kPickBandDrag = 6,
    kPickSelectElem = 7,
    kPickUnselectElem = 8,
    kPickPlaneOffset = 9,
    kPickNormalOffset = 10,
};

/// The reference point: by coordinates (mode 0) or by node (mode 1).
struct CropRefPoint {
    int mode = 0;
    int nodeId = 0;
    KTools::Vec3D point{0.0, 0.0, 0.0};
};

/// The four side planes of a rectangular rubber band: n_k . p + c_k < 0 inside for all k.
struct CropBoxPlanes {
    KTools::Vec3D normals[4];
    double offsets[4] = {0.0, 0.0, 0.0, 0.0};
};

/// The cylinder of a circular rubber band.
struct CropCylinder {
    KTools::Vec3D direction{0.0, 0.0, 0.0};  ///< not normalised
    KTools::Vec3D centre{0.0, 0.0, 0.0};
    double radius = 0.0;
};

/// What is wrong with a retained-elements file: the first bad line.
struct RetainedFileError {
    int line = 0;          ///< 1-based line number; 0 when there was no error
    KTools::String text;   ///< the line as read, without its line end
};

class CropPanelState {
public:
    CropPanelState();

    // The values the panel's controls are bound to.
    ObsInt keepSide;      ///< 0: negative side of a plane, inside of a box or cylinder; 1: the other part
    ObsInt retainIf;      ///< 0 "One Node In", 1 "All Nodes In"
    ObsInt cropMethod;    ///< a CropMethod
    ObsInt planeAxis;     ///< 0 "YZ", 1 "ZX", 2 "XY": the coordinate normal to the principal plane
    ObsDouble planeOffset;
    ObsDouble normalX, normalY, normalZ;
    ObsDouble normalOffset;
    ObsBool pointPicked[3];
    KTools::Vec3D pickedPoints[3];
    ObsInt boxShape;      ///< 0 "Rectangular", 1 "Circular"
    bool boxDefined = false;
    CropBoxPlanes boxPlanes;
    KTools::Vec3D boxViewDirection{0.0, 0.0, 0.0};  ///< target minus eye at the release
    KTools::Vec3D boxViewEye{0.0, 0.0, 0.0};
    CropCylinder cylinderAxis;
    bool previewPending = false;

    // The selection lists of the id methods.
    bool listsFilled = false;
    ObsBool hasMaterials;
    KTools::List<int> materialIds;
    ObsList<bool> materialChecks;
    ObsBool hasGroups;
    KTools::List<KTools::String> groupNames;
    ObsList<bool> groupChecks;

    ObsBool elemsToggle;    ///< "Show elems"; starts true
    ObsBool outlineToggle;  ///< "Show outline"
    ObsBool shellsToggle;   ///< "Show beam and shell elements for reference"

    CropRefPoint refChoice;
    KTools::Dict<int, int> fileElementIds;  ///< keys: the element ids of the last file read

    /// Lists the materials and element groups of `model` (see the .cpp for the rules), sets
    /// listsFilled, hasMaterials and hasGroups. The lists are emptied first, with their observers
    /// told.
    void FillLists(const KTools::FemModel& model);
    /// Empties both lists (observers told) and fileElementIds; listsFilled false. Observers stay.
    void ClearLists();

    /// The unit normal of the plane by normal and offset (zero when the entry is zero).
    KTools::Vec3D UnitNormal() const;
    /// The ids of materialIds whose flag is set, in list order; with `index` >= 0 that flag is
    /// read as `value` (a change told before it is stored).
    KTools::List<int> CheckedMaterials(int index = -1, bool value = false) const;
    /// The names of groupNames whose flag is set, in list order; `index` and `value` as above.
    KTools::List<KTools::String> CheckedGroups(int index = -1, bool value = false) const;

    /// The cropper of the current method for `model`: geometric croppers and a temporary empty
    /// element-by-element cropper keep the inside when keepSide is 0 and need all nodes in when
    /// retainIf is not 0. Method 4 answers `ebe` when there is one. Methods 5 and 6 with an empty
    /// list answer null. A cropper made here is held by `temporary`.
    const CropperDisp* CurrentCropper(const KTools::FemModel* model, EBECropper* ebe,
                                      std::unique_ptr<CropperDisp>& temporary) const;
    /// Previews the current method's cropper, cropping with it first when `preview` is false;
    /// previewPending = preview.
    void ApplyCropper(CropModelDisp& cropModel, EBECropper* ebe, bool preview);
    /// The edit of a plane value: methods 0 and 1 preview their plane; others do nothing.
    /// Returns whether it previewed.
    bool PreviewPlane(CropModelDisp& cropModel) const;
    /// Flag `index` of the materials (or groups) about to become `value`: previews the checked
    /// entries once.
    void PreviewChecked(CropModelDisp& cropModel, bool materials, int index, bool value) const;

    /// What moving on from the page needs: true when the accept question must be asked.
    bool VerifyAsks() const;
    /// The selections for the save page. The lists are emptied; the flags are only ever set.
    void GetSelections(bool& useMaterials, KTools::List<int>& materials, bool& useGroups,
                       KTools::List<KTools::String>& groups) const;
};

/// Whether an element-set name is one the element-group list leaves out ("fes_" or
/// "section_elset_" at its start, exact case).
bool IsHiddenElemGroupName(const KTools::String& name);

/// Reads a retained-elements file by the line rule of CropModel::ReadElemRanges: per line the
/// first token is an element id `n` or a range `a-b` with 1 <= a <= b; lines without tokens are
/// skipped. On success `ids` holds exactly the listed ids (keys) and true is returned; a range
/// wider than `elements` (the croppable elements, when given) contributes only the elements it
/// covers, so a range up to the largest int costs no more than the model. On the first bad line
/// `error` names it (number and text), `ids` is left as it was and false is returned.
bool ReadRetainedElementIds(std::istream& in, KTools::Dict<int, int>& ids, RetainedFileError& error,
                            const KTools::Dict<int, bool>* elements = nullptr);

/// The corner pixels of a rectangular rubber band from press (px, py) to release (rx, ry):
/// corner 0 (xmin, ymin), 1 (xmax, ymin), 2 (xmax, ymax), 3 (xmin, ymax).
void RubberBoxCorners(int px, int py, int rx, int ry, int cornerX[4], int cornerY[4]);
/// The side planes through the corner rays: n_k = (N_{k+1} - N_k) x (F_k - N_k) made unit (zero
/// when its length is 0), c_k = -(n_k . N_k).
CropBoxPlanes RubberBoxPlanes(const KELView::PickRay corners[4]);
/// The cylinder of a circular band from the press ray and the release ray: radius the distance
/// of the rays' mid points, centre the press ray's near point, axis along the press ray.
CropCylinder RubberCylinder(const KELView::PickRay& press, const KELView::PickRay& release);
/// The radius in pixels the circle is drawn with while dragged: the distance, truncated.
int RubberCircleRadius(int px, int py, int x, int y);
/// The coordinate of p along a principal axis (0 x, 1 y, 2 z).
double AxisCoordinate(const KTools::Vec3D& p, int axis);

/// The point where `ray` (near to far) first meets an exterior face of the retained part of
/// `cropModel`: true with the point, false (point untouched) when it meets none.
bool PickModelPoint(const CropModelDisp& cropModel, const KELView::PickRay& ray, KTools::Vec3D& point);

/// The pick ray through pixel (x, y) (x right, y down from the top left) of a width x height
/// view seen through `camera`, with the pixel radius: the same ray a display rendered with that
/// camera and viewport gives.
KELView::PickRay CameraPixelRay(const KELView::Camera& camera, int width, int height, int x, int y,
                                int radius);

#pragma once
// CropModelDisp: the crop model (a private copy of a model with a keep flag per element and
// undoable crop steps) together with the display in which the user crops it. It previews what a
// cropper would retain by colouring the exterior faces of the retained part, applies a crop,
// steps through the crop history, finds the element under a pick segment, shows a reference
// point and the model's beam, shell and plane elements. Groups: "bdry" (exterior faces, their
// edges, the outline), "ref" (reference point), "cut" and "point" (the cropper's geometry),
// "shell" (beam, shell and plane elements). No toolkit: the panel shows `display` in its view.
//
// The CropModel fields used here: `nodePoints` (node coordinates), `keepFlags`
// (retained), `previewClasses` (node classes of the last preview), `halfExtent` (radius),
// `lowerCorner` / `upperCorner` (bounding box), `previewCount` (retained count).
#include <memory>
#include <vector>

#include "coupling/crop_model.hpp"
#include "display/display_manager.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class CropperDisp;
class DisplayObject;

namespace KTools {
class ExteriorFaceTable;
class FemModel;
}  // namespace KTools

class CropModelDisp : public CropModel {
public:
    /// Preview colours of an exterior face: its element retained, or cut away.
    static const KELView::Color kRetainedColour;  // (0.99, 0.4, 0.5, 1)
    static const KELView::Color kCutColour;       // (0.95, 0.95, 0.95, 1)

    /// Copies the model (when given) and builds the exterior faces and "bdry".
    explicit CropModelDisp(const KTools::FemModel* model = nullptr);
    ~CropModelDisp() override;

    /// A new model (null changes nothing): rebuilt from scratch, outline and shells included.
    void SetModel(const KTools::FemModel* model);

    /// Colours what the cropper would retain, without changing the model; draws its geometry.
    void Preview(const CropperDisp& cropper);
    /// The per-node part of Preview: every node's class under a geometric cropper into
    /// `previewClasses` (whose values only this display writes).
    void ClassifyNodes(const Cropper& cropper);
    /// One undoable crop step, then the rebuild (any cropper: the step needs no drawing).
    void Crop(const Cropper& cropper);
    void Undo();
    void Redo();

    void ShowShells();
    void HideShells();
    /// Remembers the reference point and shows it as a fixed item in "ref".
    void SetRefPoint(const KTools::Vec3D& point);
    /// The node's coordinates in the model copy; false (point untouched) when there is none.
    bool FindNodeCoord(int nodeId, KTools::Vec3D& point) const;
    /// The id of the element whose exterior face the segment meets first, or -1.
    int PickElement(const KELView::PickRay& segment);
    /// The segment P0-P1 against one face (3 or 4 corners): the hit point and its parameter s.
    static bool IntersectFace(const KELView::PickRay& segment, const KTools::List<KTools::Vec3D>& corners,
                              KTools::Vec3D& hit, double& s);

    /// Exterior faces of the retained part, their elements' corner nodes, "bdry".
    void Rebuild();
    void DrawBoundary();
    /// The feature edges of the uncropped model into "bdry".
    void DrawOutline();
    /// Beam, shell and plane elements into "shell".
    void DrawShells();

    /// Element type table: native type name to n (3 or 4: polygon; -2 or -3: one line).
    static void FillShellTypes(KTools::Dict<KTools::String, int>& types);

    std::unique_ptr<DisplayObject> display;
    std::unique_ptr<KTools::ExteriorFaceTable> exteriorFaces;
    std::unique_ptr<KTools::ExteriorFaceTable> initialExteriorFaces;
    KTools::Dict<int, KTools::List<int>> boundaryElems;
    KTools::Dict<int, bool> previewRetained;
    std::unique_ptr<KTools::Dict<int, KTools::Vec3D>> faceBoxMax;
    std::unique_ptr<KTools::Dict<int, KTools::Vec3D>> faceBoxMin;
    bool showElems = true;
    bool showOutline = false;
    bool hasRefPoint = false;
    KTools::Vec3D refPoint;
    KTools::Dict<KTools::String, int> shellTypes;
    KELView::Color shellFillColour{1.0f, 1.0f, 1.0f, 1.0f};
    KELView::Color shellEdgeColour{0.8f, 0.8f, 0.8f, 1.0f};
    bool hasShells = false;

private:
    // Flat copies for the preview's per-node loop, rebuilt when the node table is new: the
    // points in node-table order and, for each, the entry of `previewClasses` it writes.
    struct BoundaryElem {
        bool* verdict = nullptr;  ///< its entry in `previewRetained`
        int firstCorner = 0;      ///< into boundaryCorners_
        int cornerCount = 0;
    };
    struct FlatFace {
        int code = 0;             ///< element id x 10 + local face
        int boundaryElem = 0;     ///< into boundaryList_
        int cornerCount = 0;
        KTools::Vec3D corners[4];
    };

    /// True when the cache had to be made anew.
    bool RefreshNodeCache();
    void DrawRefMarker();
    void DrawFace(const FlatFace& face, bool edges);
    void AddSolidFaces(KTools::ExteriorFaceTable& table, const KTools::Dict<int, int>* only) const;

    std::vector<KTools::Vec3D> nodeList_;
    std::vector<int*> classSlots_;
    std::vector<int> classes_;
    KTools::Dict<int, int> nodeIndex_;  ///< node id to its place in nodeList_
    std::vector<BoundaryElem> boundaryList_;
    std::vector<int> boundaryCorners_;  ///< places in nodeList_
    std::vector<FlatFace> faceList_;
};

#pragma once
// SymSurfaceSelect: the candidate and selection logic behind the symmetry-surface widget. A
// symmetry crack is inserted against a boundary surface that carries a symmetry condition; the
// FE model finds the candidate surfaces (node sets or element-face sets) and the flaw wizard
// hands them over. This class maps each candidate onto the exterior faces of the model, knows
// which candidate a face belongs to (the last one added that covers it), toggles the selection
// from a pick ray and gives the chosen surface back as name, kind, unit normal and node ids.
// It knows no toolkit: the widget draws from it and hands it the pick rays of its camera.
#include "gui/bcs/models/surf_faces.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {
class FemModel;
}

class SymSurfaceSelect {
public:
    /// One exterior face of the model's solid elements.
    struct Face {
        KTools::List<int> nodes;  ///< corner node ids (3 or 4), in the exterior-face table's order
        int code = -1;            ///< element id x 10 + local face
        int surface = -1;         ///< index in `surfaces` of the candidate holding the face, -1: none
    };

    /// One candidate surface.
    struct Surface {
        int kind = 0;  ///< 0: made from a node set, 1: from an element-face set
        KTools::String name;
        bool selected = false;
        KTools::List<int> faceIndices;  ///< indices into `faces`, in face order
    };

    static constexpr int kNodeSurface = 0;
    static constexpr int kFaceSurface = 1;

    /// Makes `model` current (null: none) and rebuilds the faces and their corner coordinates.
    /// The candidates, the selection and the pick caches go with the old faces: they index that
    /// face list, and the flaw wizard adds its candidates again each time its page is shown.
    void SetModel(const KTools::FemModel* model);

    /// Appends a candidate of kind 0 made of the faces all of whose corners are keys of `nodes`;
    /// returns its index.
    int AddNodeSurface(const KTools::Dict<int, int>& nodes, const KTools::String& name);
    /// Appends a candidate of kind 1: the nodes of the listed element faces (codes are the keys:
    /// element id x 10 + local face; every node of the face, mid-side ones included) decide, by
    /// the corners of the boundary faces, which faces it holds. Codes of elements the model
    /// lacks, or of faces their shape does not have, add no nodes. Returns its index.
    int AddFaceSurface(const KTools::Dict<int, int>& faceCodes, const KTools::String& name);

    /// The nodes of the listed element faces, as AddFaceSurface collects them.
    void NodesOfFaceCodes(const KTools::Dict<int, int>& faceCodes, KTools::Dict<int, int>& nodes) const;

    /// The nearest face the ray hits, or -1.
    int PickFace(const KELView::PickRay& ray);
    /// A pick: the hit face's candidate is deselected when it is selected, else it becomes the
    /// only selected one. Returns the hit face (-1: none, and nothing changes).
    int Pick(const KELView::PickRay& ray);

    bool HasSelection() const;
    /// The first selected candidate: its name, kind, the unit normal (P2 - P1) x (P0 - P1) of its
    /// first face (zero when degenerate) and its corner nodes, each once. Nothing selected: the
    /// empty name and kind -1, `normal` and `nodes` unchanged.
    void GetSelection(KTools::String& name, int& kind, KTools::Vec3D& normal, KTools::List<int>& nodes) const;

    /// Every edge of every face once, keyed (smaller id, larger id).
    void CollectEdges(SurfFaces::EdgeTable& edges) const { boundary_.CollectEdges(edges); }

    const KTools::FemModel* model = nullptr;  ///< not owned
    KTools::List<Face> faces;
    KTools::List<Surface> surfaces;
    /// The coordinates of the faces' corner nodes.
    const KTools::Dict<int, KTools::Vec3D>& NodeCoords() const { return boundary_.nodeCoords; }

private:
    int AddSurface(int kind, const KTools::Dict<int, int>& nodes, const KTools::String& name);

    // The faces, coordinates and pick caches; `faces` mirrors its face list index for index.
    SurfFaces boundary_;
};

#pragma once
// MeshDisplayer: what the contour viewers share beside their toolkit panel: the viewer's own
// display, the model's surface faces and the surface geometry reconstructed from them, and the
// drawing of mesh lines, node id labels and reconstructed edges into that display. Where a node
// is drawn is the viewer's choice (NodePosition), so one drawing code serves the undeformed and
// the deformed model. The drawing operations only add primitives: they never clear the display
// and never render.
#include <memory>
#include <string>

#include "display/display_object.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/results/models/views/surface_faces.hpp"
#include "ktools/fem/fem_model.hpp"

class MeshDisplayer {
public:
    explicit MeshDisplayer(const KTools::FemModel* model);
    virtual ~MeshDisplayer();
    MeshDisplayer(const MeshDisplayer&) = delete;
    MeshDisplayer& operator=(const MeshDisplayer&) = delete;

    /// Where a model node is drawn.
    virtual KTools::Vec3D NodePosition(int nodeId) const = 0;

    /// Replaces the face list by the boundary faces of the model.
    void BuildSurface();
    /// Makes a new geometry object and reconstructs the model surface from the faces (every
    /// face, interfaces included). A reconstruction that fails leaves the geometry without
    /// edges; the message is returned (empty on success).
    std::string BuildGeometry();

    /// Mesh lines of the faces passing `filter` (see SurfaceFaceIterator), each edge once; white
    /// lines when the mesh colour is 1.
    void DrawMesh(int filter);
    /// The id of every distinct corner node of the passing faces, at its display position.
    void DrawNodeLabels(int filter);
    /// The reconstructed edge curves, 2n chords for a curve of n segments, undeformed.
    void DrawOutline();

    /// The first displayed position of the label `nodeId`; false when no such label is drawn.
    bool FindNodeLabel(int nodeId, KTools::Vec3D& position) const;

    /// The coordinates of a node, or the origin when the model has no such node.
    static const KTools::Vec3D& CoordLookup(int nodeId, const KTools::FemModel* model);

    DisplayObject& Display() { return *display_; }
    const DisplayObject& Display() const { return *display_; }
    /// Replaces the display by a fresh one.
    void ReplaceDisplay() { display_ = std::make_unique<DisplayObject>(); }
    const SurfaceFaces* Faces() const { return faces_.get(); }
    const GeomRecon* Geometry() const { return geometry_.get(); }
    const KTools::FemModel* Model() const { return model_; }

    int meshColour = 0;  ///< 0 black (the display's default line colour), 1 white

protected:
    const KTools::FemModel* model_;
    std::unique_ptr<DisplayObject> display_;
    std::unique_ptr<SurfaceFaces> faces_;
    std::unique_ptr<GeomRecon> geometry_;
};

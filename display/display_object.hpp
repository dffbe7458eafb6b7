#pragma once
// The display model of one 3-D view: named groups of primitives, the attribute stacks their
// records take colours and widths from, show flags, clip planes, the camera and the matrices of the
// last render, picking and projection. Drawing is done by the back end it owns; this class never
// calls OpenGL itself.
#include <array>
#include <cstdint>
#include <memory>

#include "display/display_manager.hpp"
#include "ktools/base/dict.hpp"

class DisplayBackend;

namespace KTools {
class SearchTreePoly;
class SearchTreeSpline;
}  // namespace KTools

class DisplayObject : public KELView::DisplayManager {
public:
    /// Column-major 4 x 4 matrix: entry k is row k mod 4, column k div 4.
    using Matrix = std::array<double, 16>;

    struct Marker {
        KTools::Vec3D pos;
        KELView::Color color;
        MarkerType type = 5;
    };
    struct Vector {
        KTools::Vec3D tail;
        KTools::Vec3D head;
        KELView::Color color;
        float width = 1.0f;  ///< pixels
    };
    struct Text {
        KTools::Vec3D pos;
        KTools::String text;
        KELView::Color color;
    };
    struct Triangle {
        KTools::Vec3D pts[3];
        KELView::Color color;
        double opacity = 1.0;
    };
    struct Fixed {
        KTools::Vec3D pos;
        double size = 0.0;
        KELView::Color color;
    };
    struct Callout {
        double anchorX = 0.0;  ///< window pixels from the left
        double anchorY = 0.0;  ///< window pixels from the bottom
        KTools::Vec3D point;   ///< model space
        KELView::Color color;
        float width = 2.0f;
    };

    /// The back end's per-group record: one slot per kind, in the order markers, vectors, texts,
    /// triangles, transparent triangles, screen markers, screen vectors, screen texts, screen
    /// triangles, fixed items, callouts. Each back end derives its own; freed with the group.
    struct DispData {
        virtual ~DispData() = default;
    };

    /// Change bits of a group: which lists changed since the back end last looked.
    enum ChangeBit : std::uint32_t {
        kMarkersBit = 0x1,
        kVectorsBit = 0x2,
        kTextsBit = 0x4,
        kTrianglesBit = 0x8,
        kScreenMarkersBit = 0x10,
        kScreenVectorsBit = 0x20,
        kScreenTextsBit = 0x40,
        kScreenTrianglesBit = 0x80,
        kFixedsBit = 0x100,
        kCalloutsBit = 0x200,
        kTransTrianglesBit = 0x400,
    };

    struct Group {
        bool visible = true;
        /// Its lines are an overlay with a switch of its own (the mesh, the crack fronts, the
        /// template), not vectors: the vectors switch leaves them drawn.
        bool overlay = false;
        std::uint32_t changeBits = 0;
        // Each list is null until the first primitive of its kind arrives.
        std::unique_ptr<KTools::List<Marker>> markers;
        std::unique_ptr<KTools::List<Vector>> vectors;
        std::unique_ptr<KTools::List<Text>> texts;
        std::unique_ptr<KTools::List<Triangle>> triangles;
        std::unique_ptr<KTools::List<Triangle>> transTriangles;
        std::unique_ptr<KTools::List<Marker>> screenMarkers;
        std::unique_ptr<KTools::List<Vector>> screenVectors;
        std::unique_ptr<KTools::List<Text>> screenTexts;
        std::unique_ptr<KTools::List<Triangle>> screenTriangles;
        std::unique_ptr<KTools::List<Fixed>> fixeds;
        std::unique_ptr<KTools::List<Callout>> callouts;
        std::unique_ptr<DispData> dispData;
    };
    using GroupDict = KTools::Dict<KTools::String, Group>;

    DisplayObject();
    DisplayObject(const DisplayObject& other);
    DisplayObject& operator=(const DisplayObject&) = delete;
    ~DisplayObject() override;

    // KELView::DisplayManager, slots 1 to 64.
    void SetCanvas(KELView::Canvas* canvas) override;
    std::unique_ptr<DisplayObject> Clone() const override;
    void GetBounds(KTools::Vec3D& min, KTools::Vec3D& max) override;
    void GetBoundingSphere(KTools::Vec3D& centre, double& radius) override;
    void SetViewportSize(int width, int height) override;
    void SetCamera(const KELView::Camera& camera) override;
    KELView::Camera GetCamera() const override;
    void Render() override;
    void SetShowMarkers(bool on) override;
    void SetShowPolygons(bool on) override;
    void SetShowText(bool on) override;
    void SetShowVectors(bool on) override;
    void SetShowAxes(bool on) override;
    void SetDiffFaceSides(bool on) override;
    void SetClipPlane(int axis, bool keepBelow, double value) override;
    void ClearClipPlane(int axis) override;
    bool GetShowMarkers() const override;
    bool GetShowPolygons() const override;
    bool GetShowText() const override;
    bool GetShowVectors() const override;
    bool GetShowAxes() const override;
    bool GetDiffFaceSides() const override;
    bool IsPerspective() const override;
    void AddMarker(const KTools::Vec3D& point) override;
    void AddVector(const KTools::Vec3D& tail, const KTools::Vec3D& head) override;
    void AddText(const KTools::Vec3D& point, const KTools::String& text) override;
    void AddTriangle(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2) override;
    void AddQuad(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2,
                 const KTools::Vec3D& p3) override;
    void AddPolygon(const KTools::List<KTools::Vec3D>& points) override;
    void AddScreenMarker(const KTools::Vec2D& point) override;
    void AddScreenLine(int x0, int y0, int x1, int y1) override;
    void AddScreenVector(const KTools::Vec2D& tail, const KTools::Vec2D& head) override;
    void AddScreenText(const KTools::Vec2D& point, const KTools::String& text) override;
    void AddScreenQuad(const KTools::Vec2D& p0, const KTools::Vec2D& p1, const KTools::Vec2D& p2,
                       const KTools::Vec2D& p3) override;
    void AddScreenPolygon(const KTools::List<KTools::Vec2D>& points) override;
    void AddFixed(const KTools::Vec3D& point, double size) override;
    void ClearGroup(const KTools::String& name) override;
    void ClearScreenFixed() override;
    void ClearFixed() override;
    void ClearAll() override;
    void PushMarkerColor(int red, int green, int blue, int alpha) override;
    void PushMarkerColor(const KELView::Color& color) override;
    void PushVectorColor(int red, int green, int blue, int alpha) override;
    void PushVectorColor(const KELView::Color& color) override;
    void PushTextColor(int red, int green, int blue, int alpha) override;
    void PushTextColor(const KELView::Color& color) override;
    void PushPolyColor(int red, int green, int blue, int alpha) override;
    void PushPolyColor(const KELView::Color& color) override;
    void BeginGroup(const KTools::String& name) override;
    void PushLineWidth(double width) override;
    void PushMarkerType(MarkerType type) override;
    void PushOpacity(double opacity) override;
    void PopMarkerColor() override;
    void PopVectorColor() override;
    void PopTextColor() override;
    void PopPolyColor() override;
    void EndGroup() override;
    void PopLineWidth() override;
    void PopMarkerType() override;
    void PopOpacity() override;
    KELView::PickRay PixelRay(int x, int y, int radius) override;
    bool PickPoint(const KELView::PickRay& ray, KTools::Vec3D& point, int& id) override;
    /// The node nearest to where `ray` first meets the model's faces (the facet tree, whether the
    /// mesh or the smooth surface is shown): a corner hit's node, else the corner of the hit face
    /// nearest the hit point. `point` is the node's own place. False without a facet tree or a hit.
    bool PickNode(const KELView::PickRay& ray, KTools::Vec3D& point, int& id);
    void ProjectToScreen(const KTools::Vec3D& point, int& x, int& y) override;
    Array2D<unsigned> CaptureImage() override;

    // Slots 65 to 69.
    virtual void SetAuxFlag(bool on);
    virtual void SetGroupVisible(const KTools::String& name, bool visible);
    /// Marks a group's lines as an overlay (Group::overlay); nothing for a group not made yet.
    void SetGroupOverlay(const KTools::String& name, bool overlay);
    virtual bool IsGroupVisible(const KTools::String& name);
    virtual void AddCallout(const KTools::Vec2D& anchor, const KTools::Vec3D& point);
    virtual void ClearCallouts();

    /// The group's opaque triangles become see-through at `opacity` (in (0, 1]), so that the lines
    /// behind and inside them show; its lines and points stay as they are. False, nothing
    /// changed, without such a group.
    bool MakeGroupTranslucent(const KTools::String& name, double opacity);
    /// The box of the group's model-space items (markers, vector ends, texts, triangles), shown
    /// or not; false, `min` and `max` unchanged, without such a group or with nothing in it.
    bool GetGroupBounds(const KTools::String& name, KTools::Vec3D& min, KTools::Vec3D& max) const;

    // Picking through the model's trees (not owned; the caller keeps them alive).
    void SetFacetSearchTree(KTools::SearchTreePoly* tree) { facetTree_ = tree; }
    void SetSurfaceSearchTree(KTools::SearchTreeSpline* tree) { surfaceTree_ = tree; }
    /// 1: through the facet tree; 2: through the surface tree; else through the display's vectors.
    void SetPickMode(int mode) { pickMode_ = mode; }
    /// The positions of every model-space text equal to `text` byte for byte, in visiting order.
    KTools::List<KTools::Vec3D> FindTextPositions(const KTools::String& text) const;

    // Matrix helpers, column-major; shared with the back ends.
    static Matrix MultMatrix(const Matrix& a, const Matrix& b);
    static std::array<double, 4> TransformPoint(const Matrix& m, const KTools::Vec3D& p);
    /// Gauss-Jordan with partial pivoting; false, `out` unchanged, when a pivot is exactly 0.
    static bool InvertMatrix(const Matrix& m, Matrix& out);
    static Matrix LookAtMatrix(const KTools::Vec3D& eye, const KTools::Vec3D& centre, const KTools::Vec3D& up);
    static Matrix OrthoMatrix(double left, double right, double bottom, double top, double nearDist, double farDist);
    static Matrix ScaleAboutMatrix(const KTools::Vec3D& p, double s);

    // What the back ends read and reset.
    GroupDict& Groups() { return groups_; }
    const GroupDict& Groups() const { return groups_; }
    bool Changed() const { return changed_; }
    void ClearChanged() { changed_ = false; }
    std::uint32_t ClipBits() const { return clipBits_; }
    const std::array<double, 3>& ClipValues() const { return clipValues_; }
    bool GetAuxFlag() const { return auxFlag_; }
    const Matrix& ProjMatrix() const { return projMatrix_; }
    const Matrix& ViewMatrix() const { return viewMatrix_; }
    const Matrix& TransMatrix() const { return transMatrix_; }
    int ViewportWidth() const { return viewportWidth_; }
    int ViewportHeight() const { return viewportHeight_; }
    KELView::Canvas* GetCanvasPtr() const { return canvas_; }
    DisplayBackend* Backend() const { return backend_.get(); }
    int PickMode() const { return pickMode_; }

    /// The background colour of the display settings (the back ends clear the window with it).
    static KELView::Color BackgroundColor();
    /// Fills `canvas` (null: nothing) with the background colour and shows it: the picture of a
    /// view that has no display to draw.
    static void ClearCanvas(KELView::Canvas* canvas);
    /// The display font's face index in the process-wide face list (-1 when it failed to load).
    static int DisplayFontFace();

private:

    void PushDefaults();
    void ReportStacks(const char* when) const;
    void UpdateMatrices();
    Group& CurrentGroup();
    void AddTriangleRecord(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2);
    bool PickVectors(const KELView::PickRay& ray, KTools::Vec3D& point);

    std::unique_ptr<DisplayBackend> backend_;
    KELView::Canvas* canvas_ = nullptr;
    int viewportWidth_ = 1;
    int viewportHeight_ = 1;
    double aspect_ = 1.0;
    KELView::Camera camera_;
    Matrix projMatrix_{};
    Matrix viewMatrix_{};
    Matrix transMatrix_{};
    int pickMode_ = 0;
    KTools::SearchTreePoly* facetTree_ = nullptr;
    KTools::SearchTreeSpline* surfaceTree_ = nullptr;

    bool changed_ = false;
    bool showMarkers_ = true;
    bool showVectors_ = true;
    bool showPolygons_ = true;
    bool showText_ = true;
    bool showAxes_ = true;
    bool diffFaceSides_ = false;
    bool auxFlag_ = false;
    std::uint32_t clipBits_ = 0;
    std::array<double, 3> clipValues_{};

    GroupDict groups_;
    KTools::List<KELView::Color> markerColors_;
    KTools::List<KELView::Color> vectorColors_;
    KTools::List<KELView::Color> textColors_;
    KTools::List<KELView::Color> polyColors_;
    KTools::List<float> lineWidths_;
    KTools::List<MarkerType> markerTypes_;
    KTools::List<double> opacities_;
    KTools::List<Group*> groupStack_;
};

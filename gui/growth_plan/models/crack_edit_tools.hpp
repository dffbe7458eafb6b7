#pragma once
// The edit tools of the crack geometry editor, free of any toolkit. Each tool holds its own
// selection or preview over the editor's current surface (read through the editor's surface
// slot, so a tool always works on the surface of the moment, also after Reset or a file read)
// and draws its preview into the display group "edit". The editor side (the host) starts and
// ends the runs, shows the boxes and dialogs a tool asks for and owns the surface slot; the
// toolkit row of each tool only mirrors the two observed values and the two enable flags.
//
// Protocol: the first value switched on runs Start; switched off by the user it ends the run
// (host EndTool); the second value switched on runs Apply. ClearPreview releases both values
// without a second EndTool.
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "display/display_object.hpp"
#include "flaws/surface/crack_surface_mesh.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

class CrackEditHandler;

/// What a tool needs from the editor that runs it.
class CrackEditHost {
public:
    virtual ~CrackEditHost() = default;
    /// The tool's run begins; `picking` when it takes picks in the view.
    virtual void BeginTool(CrackEditHandler* tool, bool picking) = 0;
    /// The run in progress ends (the preview goes, every tool is idle, the view is redrawn).
    virtual void EndTool() = 0;
    /// An information box with an OK button; title and text come translated.
    virtual void Inform(const KTools::String& title, const KTools::String& text) = 0;
    /// The front point file chooser: true with the chosen path and `in` opened on it.
    virtual bool AskFrontFile(std::ifstream& in, KTools::String& path) = 0;
    /// The circular crack parameters, proposed in the arguments; false when cancelled.
    virtual bool AskCircle(double& radius, KTools::Vec3D& centre) = 0;
    /// Highlight colour 0, 1 or 2 (the settings' 1st, 2nd and 3rd highlight).
    virtual KELView::Color Highlight(int which) const = 0;
};

/// One row of the editor's tool matrix: a label, the start toggle and the apply toggle.
class CrackEditHandler : public BoolObserver {
public:
    /// Texts are translated here and kept translated.
    CrackEditHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject,
                     const char* labelText, const char* startLabel, const char* applyLabel, const char* tipText);
    ~CrackEditHandler() override;
    CrackEditHandler(const CrackEditHandler&) = delete;
    CrackEditHandler& operator=(const CrackEditHandler&) = delete;

    /// Tag 0: the start value; tag 1: the apply value.
    void Update(bool value, int tag) override;
    virtual void Start() = 0;
    /// A pick ray's near and far points; nothing for tools that do not pick.
    virtual void Pick(const KTools::Vec3D& rayNear, const KTools::Vec3D& rayFar);
    virtual void Apply() = 0;
    /// Releases both values (without ending the run again) and deletes the group "edit".
    virtual void ClearPreview();
    /// Start enabled, apply disabled.
    virtual void ResetButtons();
    /// Both disabled.
    virtual void DisableButtons();

    void SetStartEnabled(bool on);
    void SetApplyEnabled(bool on);

    CrackEditHost* panel = nullptr;       ///< not owned
    CrackSurfaceMesh** mesh = nullptr;    ///< the editor's surface slot
    DisplayObject* display = nullptr;     ///< not owned
    ObsBool startState{false};
    ObsBool applyState{false};
    bool clearing = false;
    bool startEnabled = true;
    bool applyEnabled = false;
    /// Told after every change of the enable flags (the toolkit row follows them).
    std::function<void()> buttonsChanged;
    KTools::String label;
    KTools::String startText;
    KTools::String applyText;
    KTools::String tip;

protected:
    CrackSurfaceMesh& Surface() { return **mesh; }
    /// Deletes "edit", makes it current.
    void OpenPreview();
    /// Closes "edit" and renders.
    void ClosePreview();
    /// The preview takes the place of the editor's surface (the old one is destroyed), the tool
    /// holds no preview any more, and the run ends.
    void HandOver(std::unique_ptr<CrackSurfaceMesh>& preview);
    void Inform(const char* title, const char* text);

    ObsRegistrations registrations_;
};

/// The straight-segment drawing of the editor: an edge as three segments through its curve at
/// 0, 1/3, 2/3 and 1; a face as its corner triangle at (0, 1), (0, 0), (1, 0).
namespace CrackEditDrawing {
void AddCurve(DisplayObject& display, const KTools::CubicBezCurve& curve);
void AddFace(DisplayObject& display, const KTools::CubicBezSurf& patch);
void AddAllEdges(DisplayObject& display, CrackSurfaceMesh& mesh);
void AddAllFaces(DisplayObject& display, const CrackSurfaceMesh& mesh);
/// Corner i of the patch (0: (0, 1), 1: (0, 0), 2: (1, 0)).
KTools::Vec3D Corner(const KTools::CubicBezSurf& patch, int i);
/// Distance of point P from the infinite line through A and B (|P - A| when A = B).
double PointLineDistance(const KTools::Vec3D& p, const KTools::Vec3D& a, const KTools::Vec3D& b);
/// Distance between the closest points of two infinite lines; a parameter is 0 when parallel.
double LineLineDistance(const KTools::Vec3D& a0, const KTools::Vec3D& a1, const KTools::Vec3D& b0,
                        const KTools::Vec3D& b1);
}  // namespace CrackEditDrawing

// ---- Picking tools ----

/// The face and edge list tools share their start and their pick rule.
class ListPickHandler : public CrackEditHandler {
public:
    ListPickHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject, bool pickFaces,
                    const char* labelText, const char* startLabel, const char* applyLabel, const char* tipText);
    void Start() override;
    void Pick(const KTools::Vec3D& rayNear, const KTools::Vec3D& rayFar) override;

    KTools::List<int> selection;  ///< face or edge ids, in picking order, no repeats
    const bool faces;

protected:
    void DrawSelection();
};

class DelFacesHandler : public ListPickHandler {
public:
    DelFacesHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Apply() override;
};

class SplitFacesHandler : public ListPickHandler {
public:
    SplitFacesHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Apply() override;
};

class SplitEdgesHandler : public ListPickHandler {
public:
    SplitEdgesHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Apply() override;
};

class DelFrontHandler : public ListPickHandler {
public:
    DelFrontHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Apply() override;
};

class PullVtxHandler : public CrackEditHandler {
public:
    PullVtxHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Start() override;
    void Pick(const KTools::Vec3D& rayNear, const KTools::Vec3D& rayFar) override;
    void Apply() override;

    int selected = -1;
    KTools::Vec3D target;

private:
    void Draw();
};

class AddFacesHandler : public CrackEditHandler {
public:
    AddFacesHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Start() override;
    void Pick(const KTools::Vec3D& rayNear, const KTools::Vec3D& rayFar) override;
    void Apply() override;

    int step = 0;  ///< 0 choose a vertex, 1 choose a side, 2 face chosen
    int P = -1;
    int A[2] = {-1, -1};
    int B[2] = {-1, -1};
    int e[2] = {-1, -1};
    int F[2] = {-1, -1};
    int X = -1;
    int Y = -1;
    int added = -1;  ///< the id of the face the last Apply added

private:
    /// The order of side s's triangle: (P, A, B) or (P, B, A) as its second and third vertex.
    void SideOrder(int s, int& second, int& third) const;
    bool SideValid(int s);
    void ChooseSide(int s);
    void Draw();
};

class AddFrontHandler : public CrackEditHandler {
public:
    struct CEdge {
        int edge = 0;
        int farVertex = 0;
        int front = 0;
    };

    AddFrontHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Start() override;
    void Pick(const KTools::Vec3D& rayNear, const KTools::Vec3D& rayFar) override;
    void Apply() override;

    KTools::List<CEdge> candidates;
    KTools::List<KTools::UPair<int>> chosen;  ///< (edge, front) in picking order

private:
    /// At `vertex`, the boundary edge other than `edge` (positive), or 0 when there is none.
    int OtherBoundaryEdge(int vertex, int edge);
    void AddCandidate(int edge, int fromVertex, int front);
    void Draw();
};

// ---- Whole-surface tools ----

class SmoothHandler : public CrackEditHandler {
public:
    SmoothHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Start() override;
    void Apply() override;
    std::unique_ptr<CrackSurfaceMesh> preview;
};

class CoarsenHandler : public CrackEditHandler {
public:
    CoarsenHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Start() override;
    void Apply() override;
    std::unique_ptr<CrackSurfaceMesh> preview;
};

class MergePtsHandler : public CrackEditHandler {
public:
    MergePtsHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Start() override;
    void Apply() override;
    KTools::List<KTools::UPair<int>> pairs;
};

class TrimFillBdryHandler : public CrackEditHandler {
public:
    /// `modelBoundary` (not owned) may be null: then there is never anything to do.
    TrimFillBdryHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject,
                        KTools::GeoSearchTree* modelBoundary);
    void Start() override;
    void Apply() override;
    KTools::GeoSearchTree* boundary = nullptr;
    std::unique_ptr<CrackSurfaceMesh> preview;
};

class FlattenHandler : public CrackEditHandler, public DoubleObserver {
public:
    FlattenHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    using CrackEditHandler::Update;
    /// The stretch value changed: the preview is made afresh (only while the run is on).
    void Update(double value, int tag) override;
    void Start() override;
    void Apply() override;

    ObsDouble stretch{0.0};
    std::unique_ptr<CrackSurfaceMesh> preview;

private:
    void Rebuild();
};

// ---- Extension and mapping ----

class AdvanceHandler : public CrackEditHandler {
public:
    AdvanceHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Start() override;
    void Apply() override;
    /// Fills `fronts` from an open stream: the front point file layouts, or a plain x y z list.
    /// A bad file shows "Invalid front point file!", empties the table and answers false.
    bool ReadFrontPoints(std::istream& in, bool frontFileLayout);

    std::unique_ptr<CrackSurfaceMesh> preview;
    KTools::Dict<int, KTools::List<KTools::Vec3D>> fronts;
    KTools::List<KTools::List<int>> newFaces;
};

class MapCrackHandler : public CrackEditHandler {
public:
    MapCrackHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject);
    void Start() override;
    void Apply() override;
    std::unique_ptr<CrackSurfaceMesh> preview;
    static constexpr double kDefaultRadius = 0.015;
};

/// The fourteen tools in the editor's row order.
std::vector<std::unique_ptr<CrackEditHandler>> MakeCrackEditTools(CrackEditHost* host, CrackSurfaceMesh** surface,
                                                                   DisplayObject* displayObject,
                                                                   KTools::GeoSearchTree* modelBoundary);

#pragma once
// The new boundary nodes of a cracked model put back on the uncracked model's own surface. The
// remesh takes the part's surface as the flat facets through the old faces' corners: its new
// boundary corners lie on those facets and its new mid-side nodes at straight midpoints, which
// cuts the chords off every curved face. Each such node is carried to the same place of the old
// face's curved shape: its foot on the old face's corner facet gives the natural coordinates at
// which that face's own shape functions are evaluated; a node where the new boundary's faces
// meet at a crease (a rim) goes onto the nearest crease of the old surface, its old edge's shape
// evaluated at the node's place along the edge's chord, so that a rim node lies on both faces. Reads the uncracked model; moves nodes of the
// cracked model only. Model units.
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KCore {

class KELCoreStatusHandler;

/// What FitCurvedBoundary did.
struct CurvedBoundaryFit {
    int moved = 0;            ///< new boundary nodes put on the old faces (the ones already there too)
    int carried = 0;          ///< mid-side nodes off the boundary moved with their end nodes
    int movedAlong = 0;       ///< inner corners moved with the boundary next to them: else an element folds
    int kept = 0;             ///< boundary nodes left on the facets: placing them would fold an element
    int firstKept = -1;
    int offSurface = 0;       ///< new boundary nodes on no old face (nearer none than a quarter of its size)
    int firstOffSurface = -1;
    double largestMove = 0.0;
    /// What putting the whole surface of a model read with linear faces on the rounded surface
    /// would do to its volume: the volume its faces bulging out of the body add, and the volume
    /// those bulging in take (both 0 for a model read with quadratic faces). The cracked model
    /// rounds only the faces the remesh divides anew, so its volume lies between.
    double roundingGain = 0.0;
    double roundingLoss = 0.0;
    /// Creases between faces read linear that turn by less than twice the crease angle: edges
    /// the angle rule cannot tell from a coarsely faceted curve's. Kept as creases (a crease of
    /// the part is never rounded), said in the log.
    int doubtfulCreases = 0;
    KTools::Vec3D firstDoubtfulCrease;
};

/// Faces of the old surface whose normals differ by more than this meet at a crease: their
/// common edge is a curve of its own (the remesh's feature curves are found the same way).
constexpr double kCreaseDegrees = 30.0;

/// A face whose mid-side points stand off their edges' middles, or whose corners leave their
/// plane, by no more than this part of the face's size, and whose neighbours across its smooth
/// edges (no crease) have its normal to this much, is flat to round-off: its own corner facet in a
/// plane region.
constexpr double kFlatRoundOff = 1e-12;

/// The exterior faces of a model, each with the shape it stands for (its own, or for a face read
/// linear the smooth surface through its corners, as FitCurvedBoundary describes), built and
/// classified in one pass: flat to round-off (kFlatRoundOff) or curved. The fit and the
/// rounded-area allowances both read this one build; a face flat to round-off gets no allowance.
/// The fit still puts a new node on a flat face: that snaps what the remesh's arithmetic left off
/// the plane (1e-15 at a plane through the origin) onto it, and the written deck keeps it. Keeps
/// a reference to `model`, which must outlive it and stay unchanged.
class SurfaceShapes {
public:
    explicit SurfaceShapes(const KTools::FemModel& model, double creaseDegrees = kCreaseDegrees);
    ~SurfaceShapes();
    SurfaceShapes(const SurfaceShapes&) = delete;
    SurfaceShapes& operator=(const SurfaceShapes&) = delete;

    /// Whether the exterior face of `faceKey` (FemModel::FaceKey) is curved; false for a flat one
    /// and for a key of no exterior face.
    bool FaceCurved(int faceKey) const;

    /// The faces and their shapes, for the fit and the allowances (defined beside them).
    struct Data;
    const Data& Held() const { return *data_; }

private:
    std::unique_ptr<Data> data_;
};

/// Moves every new boundary node of `cracked` onto the exterior faces of `uncracked`, and every
/// new mid-side node inside the body along with its end nodes (by the same share of each end's
/// move as its place along the edge), so that a straight inner edge stays straight and a quarter
/// point stays one. A node is new unless `uncracked` has a node of its id at the very same place.
/// Crack and void faces (the nodes of the cracked model's crack and void node sets) are no part
/// of the old surface and are left alone. An element the moves fold takes its new inner corners
/// (off every exterior face, no crack, front or template node) along with its largest move, ring
/// by ring up to four deep, counted in `movedAlong`. A node whose move folds or inverts an
/// element even so is left where the remesh put it, with its element's other moved nodes, and
/// counted in `kept`. Old faces meet at a crease where their normals differ by more than the
/// crease angle: a face of its own mid-side nodes by its shape's normal at the edge's middle, so
/// that coarse quadratic faces of one smooth surface are no creases; a new node goes onto an old
/// crease only when its own faces turn to every side of it.
/// An old face with corners only stands for the smooth surface its corners and their normals
/// give (flat regions stay flat, creases stay creases); so does a face whose mid-side nodes the
/// open's completion to quadratic elements made (KTools::CompletedMidsides: the deck gave the
/// element linear), while a face of the user's own mid-side nodes keeps its shape, straight or
/// not.
CurvedBoundaryFit FitCurvedBoundary(const KTools::FemModel& uncracked, KTools::FemModel& cracked,
                                    double creaseDegrees = kCreaseDegrees);
/// FitCurvedBoundary on the classified surface of the uncracked model (and its crease angle).
CurvedBoundaryFit FitCurvedBoundary(const SurfaceShapes& uncracked, KTools::FemModel& cracked);

/// The area each exterior face of `model` whose mid-side nodes the completion made (as in
/// FitCurvedBoundary) gains on the smooth surface against its flat facet, by face key: what a
/// load or support on such faces may change by when a remesh puts their new nodes on that
/// surface. Faces that keep their shape are not listed, and a model without the completion's
/// mark lists none. volume (when not null): what rounding every such face changes the volume by
/// at most (CurvedBoundaryFit's gain and loss added).
/// Faces flat to round-off are not listed (their change is round-off) and add nothing to `volume`.
KTools::Dict<int, double> RoundedFaceAreas(const KTools::FemModel& model, double creaseDegrees = kCreaseDegrees,
                                           double* volume = nullptr);
/// RoundedFaceAreas of the classified surface's model, read off the same classification.
KTools::Dict<int, double> RoundedFaceAreas(const SurfaceShapes& shapes, double* volume = nullptr);

/// The volume of the solid elements, 1/3 of the closed integral of (x - c).n dA over the faces
/// of CollectElemFaces (crack faces and section interfaces come in opposite pairs and cancel),
/// by a rule exact for quadratic faces.
double SolidVolume(const KTools::FemModel& model);

/// A cracked model's volume may differ from the uncracked one's by this part of it: what a new
/// division of the same curved surface gives.
constexpr double kVolumeTolerance = 1e-4;

/// FitCurvedBoundary with the crease angle the insertion's own edge extraction uses (180
/// degrees less its kink angle: a crease it keeps is one the fit keeps), then one line in the log
/// with its counts and, for a crack (not a notch or void, whose volume the flaw changes), the
/// volumes of both models: "volume ... -> ..."; a warning where the volume changed by more than
/// kVolumeTolerance or nodes were kept or off the surface. For a model read with linear faces the
/// line also says what rounding them gives (-roundingLoss..+roundingGain), and the volume may lie
/// anywhere in that span widened by kVolumeTolerance; a line names the doubtfulCreases, if any.
/// The volume line within its bound goes to `status` too (KELCoreStatusHandler::Note: the
/// batch run's log), as the load balance's lines do; beyond it, it is a warning.
CurvedBoundaryFit FitAndLogCurvedBoundary(const KTools::FemModel& uncracked, KTools::FemModel& cracked, bool crack,
                                          double creaseDegrees = kCreaseDegrees,
                                          KELCoreStatusHandler* status = nullptr);
/// FitAndLogCurvedBoundary on the classified surface of the uncracked model (and its crease angle).
CurvedBoundaryFit FitAndLogCurvedBoundary(const SurfaceShapes& uncracked, KTools::FemModel& cracked, bool crack,
                                          KELCoreStatusHandler* status = nullptr);

/// Sets every coordinate of a node of `model` that is subnormal (nonzero and below the smallest
/// normal double, as the placement arithmetic leaves on a plane through the origin) to zero:
/// every deck writer writes such a number 0 (DeckNumbers::WrittenValue), so the model keeps
/// the coordinate its deck gives, and it is zero to any model size. Returns how many
/// coordinates it set.
int ZeroSubnormalCoordinates(KTools::FemModel& model);

}  // namespace KCore

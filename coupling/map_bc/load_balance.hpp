#pragma once
// KTools::LoadBalance: what the loads and supports of an FE model add up to, per load step, and
// the comparison of two models of the same part (an uncracked one and its cracked remesh). A
// remesh must carry every load whole: the resultant force and moment of each load on each set
// or surface, and each support on the same kind of geometric entity (a point stays a point).
// Reads the models only (their derived face and node tables may be built); owns nothing. Model
// units; moments about a point the caller gives (the same point for both models).
#include <cstdint>

#include "coupling/map_bc/model_tools.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

class LoadBalance {
public:
    /// The kinds of load a resultant is kept for.
    enum LoadKind : int {
        kConcentrated = 0,   ///< nodal forces and moments
        kSurface = 1,        ///< pressures and tractions over element faces
        kBody = 2,           ///< accelerations (gravity) over element volumes
        kTemperature = 3,    ///< nodal and element temperatures (CompareTemperatures only)
    };
    /// "concentrated", "surface", "body", "temperature".
    static const char* KindName(int kind);

    /// A place a load acts at: a node (its id) or an element face (its face key), with its
    /// position (the face's centroid) and its reach (0 for a node; for a face the distance from
    /// its centroid to its farthest corner).
    struct LoadPoint {
        int id = 0;
        Vec3D position;
        double radius = 0.0;
    };

    /// One loaded face of a surface load: its points (no normals) and the load's value at each
    /// node, a mid-side node the load does not value holding the mean of its corners.
    struct LoadedFace {
        FemModelTools::FaceInfo face;
        double values[8] = {};
        double area = 0.0;
    };

    /// The resultant of every load of one kind on one target (a node set, surface set, surface,
    /// element set or single node, by name) in one load step, with the step's scales applied.
    struct Resultant {
        int step = 0;   ///< load step number, from 1
        int kind = kConcentrated;
        String target;
        Vec3D force;
        Vec3D moment;                ///< about the point the resultants were taken about
        /// The sum of the lengths of the forces it is made of: the load's size where its parts
        /// balance (a pressure all round a closed surface, whose resultant is rounding).
        double gross = 0.0;
        List<LoadPoint> points;      ///< the loaded nodes (concentrated) or faces (surface, body: none)
        /// Concentrated loads: the nodes a nonzero value names that the model defines neither as
        /// a node nor as a reference node (their load counts nowhere); rotational body loads: the
        /// grid of the axis, when the model lacks it.
        List<int> undefined;
        /// Surface loads: every loaded face with the load's value at each of its nodes (the
        /// step's scale applied), for telling a re-faceted face from a lost load.
        List<LoadedFace> faces;
        /// Surface loads: pressures and tractions mixed, or tractions of more than one
        /// direction: the faces' values alone do not tell the load.
        bool mixed = false;
        bool traction = false;
        Vec3D direction;             ///< the traction's unit direction
        double area = 0.0;           ///< surface loads: the loaded faces' area
        double lever = 0.0;          ///< the farthest loaded point from the moments' point
        /// Body loads: the volume of the elements it weighs (summed over its cards).
        double volume = 0.0;
        /// Body loads: how many body load cards of the step act on the target.
        int cards = 0;
        /// Rotational body loads: the load's moment about its own axis, the integral of its force
        /// times the lever about the axis (w^2 times the mass's moment of inertia about the axis
        /// for a centrifugal load, whose resultant vanishes when it spins about its own axis;
        /// alpha times it for a rotary acceleration).
        double axisMoment = 0.0;
    };

    /// The geometric entity a displacement condition holds, split by what its nodes cover: the
    /// element faces all of whose nodes are held (their area), the element edges all of whose
    /// nodes are held and that lie on no such face (their length), and the held nodes on
    /// neither (their count).
    struct Support {
        int step = 0;
        String target;
        std::uint32_t components = 0;   ///< BoundCond::BcComponent bits held
        int points = 0;
        double length = 0.0;
        double area = 0.0;
        /// The held faces (their values 0), for telling a re-faceted face from a lost support.
        List<LoadedFace> faces;
    };

    /// Everything one model carries.
    struct Balance {
        List<Resultant> loads;
        List<Support> supports;
        int stepCount = 0;
        /// The volume of every solid element of the model, where a load step holds a body load
        /// (0 otherwise): tells a body load on the whole body from one on a part.
        double solidVolume = 0.0;
        /// The nodes of the model's crack faces: a crack's mouth across loaded or held faces is
        /// a slit of two sides at one place, no edge of them (it takes no area).
        Set<int> crackNodes;
    };

    /// One difference between two balances. For a support, kind is -1 and the two support
    /// records are set; for a load, the two resultants (zero where one model lacks the load).
    /// lostId: an old node id (concentrated) or face key (surface) whose place no load of the new
    /// model lies within reach of; -1 when every old place has one.
    struct Finding {
        int step = 0;
        int kind = kConcentrated;
        String target;
        Vec3D forceBefore, forceAfter, momentBefore, momentAfter;
        Support supportBefore, supportAfter;
        int lostId = -1;
        double forceScale = 0.0;    ///< the load's own scales the comparison took (Compare)
        double momentScale = 0.0;
        /// Why the load is not carried whole, in words ("the pressure at node 12 ..."); empty
        /// where Describe's lost place says it.
        String cause;
        /// The old load's places (its nodes or faces; the new load's where the old model has
        /// none): 1 for a load on a single node or element face.
        int places = 0;
        /// Body loads: the volume of the elements the load weighs in either model.
        double volumeBefore = 0.0, volumeAfter = 0.0;
        /// Rotational body loads: their moments about their own axes in either model.
        double axisMomentBefore = 0.0, axisMomentAfter = 0.0;
        /// The box of the old load's places (its nodes and loaded faces; the new load's where
        /// the old model has none), for telling whether a flaw's box reaches it; empty (lo above
        /// hi) where none is known.
        Vec3D placesLo = Vec3D(1e300, 1e300, 1e300), placesHi = Vec3D(-1e300, -1e300, -1e300);
        /// Temperatures: the old node (lostId) or element (elemId) and the two values there.
        int elemId = -1;
        Vec3D position;
        double valueBefore = 0.0, valueAfter = 0.0;
        /// One line naming the load step, the load kind, the target and both values.
        String Describe() const;
        /// Describe, the cause and the ways on, in one line: what an error of the check says.
        String Message() const;
    };

    /// A load agrees when its resultant force and moment (and a rotation's moment about its own
    /// axis) differ by no more than this part of its own size: the larger of its resultant and its gross force in either model (its moment
    /// scale that times the model size, or its largest moment if larger). A small load beside
    /// a large one is held to its own size, not to the other's.
    static constexpr double kRelativeTolerance = 1e-6;
    /// Re-faceting: a new face node lies on the old faces, and a new rim node on the old rim
    /// (and the other way round), when within this part of the faces' reach (the rim's edge
    /// lengths): the sag of a chord of a circle divided into four or more is below it.
    static constexpr double kRefacetBand = 0.25;
    /// Temperatures agree within this part of the step's largest temperature (at least 1).
    static constexpr double kTemperatureTolerance = 1e-6;
    /// Supports agree when their point counts are equal and their lengths and areas lie within
    /// this part of each other, or their held faces are the old ones faceted anew (as a surface
    /// load's, its area change within what the rims' offset explains).
    static constexpr double kSupportTolerance = 1e-3;
    /// An old load place is out of reach when no new place lies within this part of the model
    /// size beyond the two places' radii.
    static constexpr double kReachTolerance = 1e-3;
    /// A new division of a curved surface: a body load on the whole body of both models whose
    /// volume changed by no more than this part of it, its resultant force and moment within
    /// this part of its own size, weighs the same body divided anew (the new boundary nodes lie
    /// on the old curved faces; the new faces' shape between them differs from the old).
    static constexpr double kDivisionTolerance = 1e-4;
    /// Printed components within this part of the step's scale are rounding and print as 0.
    static constexpr double kRounding = 1e-12;

    /// How a deck's loads go on from one load step to the next.
    enum Standing : int {
        /// Each load step has its own loads and supports alone (a NASTRAN subcase selects its own).
        kLoadsOfTheStepAlone = 0,
        /// ABAQUS: the loads and supports of earlier steps, the model data's supports among them,
        /// stand in a later step until a keyword of their kind comes with OP=NEW; a load given
        /// again at its place (a concentrated load at a node for its component, a distributed
        /// load on its target with its type) is the later one there. A perturbation step's own
        /// loads act in it alone. The steps the system makes renew what the ABAQUS writer
        /// renews: a crack-face traction step its distributed loads, a step made from a NASTRAN
        /// subcase every load.
        kLoadsStandAbaqus = 1,
        /// ANSYS: the loads and supports of earlier load steps stay until a deletion takes
        /// them off (DDELE, FDELE, SFEDELE, BFDELE, LSCLEAR; a crack-face traction step the
        /// system made deletes the forces, surface loads and inertia loads); a load given again
        /// at its place is the later one there, a new acceleration or rotation the only one.
        kLoadsStandAnsys = 2,
    };

    /// The resultants and supports of every load step of model, moments about `about`: of the
    /// loads in force in the step as `standing` has them.
    /// leftOut (when not null): nodes whose concentrated loads are not counted.
    static Balance Compute(FemModel& model, const Vec3D& about, const Set<int>* leftOut = nullptr,
                           int standing = kLoadsOfTheStepAlone);
    /// The nodes of `nodes` that a support on them all holds as points, ascending: those on no
    /// element face and no element edge all of whose nodes are among them (as Support counts).
    static List<int> PointNodes(FemModel& model, const List<int>& nodes);
    /// Whether a load step of model holds a load that Compute takes a moment of (a concentrated,
    /// surface or body load; supports have none): without one, the point the moments are taken
    /// about changes nothing.
    static bool TakesMoments(const FemModel& model);
    /// The volume centroid of the model's solid elements; the node average when they have no
    /// volume.
    static Vec3D Centroid(FemModel& model);
    /// The diagonal of the box of the model's nodes.
    static double ModelSize(const FemModel& model);
    /// Every difference of after from before. A step's force scale is the largest resultant
    /// force or gross force of the step in either balance (or its largest moment over
    /// modelSize, if larger), its moment scale that force scale times modelSize (or the largest
    /// moment, if larger).
    /// releasedArea: the face area a support may lose on purpose (the crack faces of a crack on a
    /// symmetry plane, whose support is taken off them); 0 for none.
    /// A surface load whose resultant differs, or a support whose held area differs, is accepted
    /// as re-faceted (see Refaceted in the source), and one line for each such load or support,
    /// with its area change, goes to notes (when not null). So is a body load on the whole body
    /// of both models whose volume and resultant differ within kDivisionTolerance (a new
    /// division of curved faces), with its volume change.
    /// rounding (when not null): by face key of before's model, the area an old face gains on
    /// the smooth surface a remesh puts the new nodes of faces read linear on; a load's or
    /// support's area may change by the sum over its old faces beyond re-faceting, and its note
    /// says so. roundingVolume: the most that rounding those faces may change the body's volume
    /// by; an acceleration whose force changed only as the volume it weighs did, by no more than
    /// that, is carried, and its note says so.
    static List<Finding> Compare(const Balance& before, const Balance& after, double modelSize,
                                 double releasedArea = 0.0, List<String>* notes = nullptr,
                                 const Dict<int, double>* rounding = nullptr, double roundingVolume = 0.0);
    /// Every load step and load kind whose loads summed over all their targets differ between
    /// a model (before) and the deck written from it, read back (after), whose writer may name
    /// the targets anew: the sums' force, moment and gross force, each within kRelativeTolerance
    /// of the kind's own size in the step (as Compare takes a load's), and no load on a node its
    /// model does not define. The findings' target is "all targets".
    static List<Finding> CompareSums(const Balance& before, const Balance& after, double modelSize);
    /// The temperatures of every load step of after against before's. Nodal temperatures: every
    /// node of after, its value in the step (TemperatureField::StepValues: the deck's defaults
    /// included) against before's field at its place (before's node there, else before's element
    /// holding the place, its nodes' values interpolated); a place where before gives none, or
    /// that no element of before holds, is not compared. Element temperatures (a temperature
    /// condition on an element set or element, one value or a value table of the set keyed by
    /// element id): at the centroid of each element before gives one, after's element
    /// temperature there, else its nodal temperatures interpolated. One finding per step and
    /// target of the first place that differs (kind kTemperature).
    static List<Finding> CompareTemperatures(FemModel& before, FemModel& after);
    /// Whether a load step of model gives a temperature CompareTemperatures compares (a nodal
    /// field, the deck's defaults included, or an element temperature): without one, before is
    /// not read by it and every comparison with model as before finds nothing.
    static bool GivesTemperatures(FemModel& model);
    /// One line per load step: "load step 1: force (0, 0, -9) -> (0, 0, -9), moment (...) ->
    /// (...)", the sums of every load kind, numbers in the "C" locale with six significant digits
    /// (rounding below kRounding of the step's scales, as Compare takes them, printed as 0).
    static List<String> StepLines(const Balance& before, const Balance& after, double modelSize);
    /// A step of the balance as the results name it: its first step (the model's base state,
    /// the loads and supports before the first analysis step) is "model data", step n + 1 is
    /// "load step n".
    static String StepLabel(int step);
    /// "(x, y, z)" in the same number form; components not above zeroBelow (or a billionth of
    /// the largest component) print as 0.
    static String VectorText(const Vec3D& v, double zeroBelow = 0.0);
};

}  // namespace KTools

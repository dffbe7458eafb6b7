#pragma once
// KTools::LoadBalance: what the loads and supports of an FE model add up to, per load step, and
// the comparison of two models of the same part (an uncracked one and its cracked remesh). A
// remesh must carry every load whole: the resultant force and moment of each load on each set
// or surface, and each support on the same kind of geometric entity (a point stays a point).
// Reads the models only (their derived face and node tables may be built); owns nothing. Model
// units; moments about a point the caller gives (the same point for both models).
#include <cstdint>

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
    };
    /// "concentrated", "surface", "body".
    static const char* KindName(int kind);

    /// A place a load acts at: a node (its id) or an element face (its face key), with its
    /// position (the face's centroid) and its reach (0 for a node; for a face the distance from
    /// its centroid to its farthest corner).
    struct LoadPoint {
        int id = 0;
        Vec3D position;
        double radius = 0.0;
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
    };

    /// Everything one model carries.
    struct Balance {
        List<Resultant> loads;
        List<Support> supports;
        int stepCount = 0;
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
        double forceScale = 0.0;    ///< the step's scales the comparison took (Compare)
        double momentScale = 0.0;
        /// One line naming the load step, the load kind, the target and both values.
        String Describe() const;
    };

    /// Loads whose difference stays within this part of the load step's largest resultant agree.
    static constexpr double kRelativeTolerance = 1e-6;
    /// Supports agree when their point counts are equal and their lengths and areas lie within
    /// this part of each other: a remeshed curved face has another discrete area.
    static constexpr double kSupportTolerance = 1e-3;
    /// An old load place is out of reach when no new place lies within this part of the model
    /// size beyond the two places' radii.
    static constexpr double kReachTolerance = 1e-3;
    /// Printed components within this part of the step's scale are rounding and print as 0.
    static constexpr double kRounding = 1e-12;

    /// The resultants and supports of every load step of model, moments about `about`.
    static Balance Compute(FemModel& model, const Vec3D& about);
    /// The nodes of `nodes` that a support on them all holds as points, ascending: those on no
    /// element face and no element edge all of whose nodes are among them (as Support counts).
    static List<int> PointNodes(FemModel& model, const List<int>& nodes);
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
    static List<Finding> Compare(const Balance& before, const Balance& after, double modelSize,
                                 double releasedArea = 0.0);
    /// One line per load step: "load step 1: force (0, 0, -9) -> (0, 0, -9), moment (...) ->
    /// (...)", the sums of every load kind, numbers in the "C" locale with six significant digits
    /// (rounding below kRounding of the step's scales, as Compare takes them, printed as 0).
    static List<String> StepLines(const Balance& before, const Balance& after, double modelSize);
    /// "(x, y, z)" in the same number form; components not above zeroBelow (or a billionth of
    /// the largest component) print as 0.
    static String VectorText(const Vec3D& v, double zeroBelow = 0.0);
};

}  // namespace KTools

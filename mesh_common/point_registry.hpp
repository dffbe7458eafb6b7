#pragma once
// Msh3D::PointRegistry: one integer id for every vertex that model intersection, template
// insertion and surface intersection create, and the rule that decides when two points stand at
// one place. A registered point captures every position within its own tolerance (closed: a
// distance equal to the tolerance captures); among capturing points the nearest wins, the larger
// id on a tie. Points that must stay one vertex are merged into groups, which share one search
// box. Owns its tables and its box tree; lives for one insertion run. Model units.
#include <cstdint>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/spatial/range_search_tree.hpp"
#include "ktools/base/vec.hpp"

namespace Msh3D {

class PointRegistry {
public:
    /// One registered point as lookups hand it out (by value). Id -1 with every other field
    /// zero is the empty point.
    struct Point {
        std::int32_t id = -1;
        KTools::Vec3D position;
        double tolerance = 0.0;     ///< capture radius
        std::int16_t kind = 0;      ///< caller's kind code; kind 1 may stay put in a group move
        std::int16_t flags = 0;     ///< caller's bit mask
    };

    /// Points merged into one vertex. Its id is the largest member id when it was made.
    struct Group {
        KTools::Vec3D centre;
        double radius = 0.0;
        KTools::List<int> members;
    };

    /// Id of the next point created without an id (owners read it and raise it directly).
    std::int32_t nextId = 1;
    /// Capture radius used when a caller gives none; negative captures nothing.
    double defaultTolerance = -1.0;

    PointRegistry() = default;
    PointRegistry(const PointRegistry&) = delete;
    PointRegistry& operator=(const PointRegistry&) = delete;

    /// Registers a point under a caller's id. A position captured by a point of another kind
    /// joins that point's group; one captured by a point of the same kind stays separate and
    /// both boxes shrink to 0.49 of their distance. Re-adding a registered id only fills in a
    /// zero kind and zero flags.
    void AddPoint(int id, const KTools::Vec3D& position, std::int16_t kind, std::int16_t flags);
    /// The capturing point, unchanged; else a new point with this tolerance (the default one when
    /// it is not positive).
    Point FindOrAdd(const KTools::Vec3D& position, double tolerance);
    /// The capturing point moved to the position (with requireCloser, only when it lies strictly
    /// closer than the tolerance); else a new point with the tolerance as given.
    Point FindMoveOrAdd(const KTools::Vec3D& position, double tolerance, bool requireCloser);
    /// Always a new point; a capturing point (or its group) first gets the given tolerance as its
    /// box half-width.
    Point AddDistinct(const KTools::Vec3D& position, double tolerance);

    /// A copy of the capturing point, or the empty point.
    Point Find(const KTools::Vec3D& position) const;
    /// Id of the capturing point, or -1.
    int FindNearestId(const KTools::Vec3D& position) const;
    /// Every point whose box holds the position and which captures it, with whole groups.
    KTools::List<int> FindAll(const KTools::Vec3D& position) const;
    /// A captured point (or group member) whose flags share a bit with the mask, or -1.
    int FindWithFlags(const KTools::Vec3D& position, int mask) const;

    /// The stored point, or the empty point.
    Point GetPoint(int id) const;
    /// Members of the point's group; the id alone for an ungrouped or unknown point.
    KTools::List<int> GroupMembers(int id) const;
    /// First of GroupMembers whose flags share a bit with the mask, or -1.
    int GroupMemberWithFlags(int id, int mask) const;
    /// First member of the point's group other than itself, or -1.
    int OtherGroupMember(int id) const;

    /// ORs the mask into the point's flags; the stored point after the change, or null when the
    /// id is not registered.
    const Point* AddFlags(int id, std::int16_t mask);
    /// Moves the point, or its whole group (members of kind 1 stay with keepKindOne).
    void MovePoint(int id, const KTools::Vec3D& position, bool keepKindOne);
    /// New capture radius of a point (of every member with allMembers). Growing it merges every
    /// point strictly closer than the new radius, with the whole group of each, into one group.
    void SetTolerance(int id, double tolerance, bool allMembers);
    /// Dissolves the group of ids[0]: every member gets this tolerance and a box of its own.
    void Ungroup(const KTools::List<int>& ids, double tolerance);
    /// Merges the listed points into one group under the largest id (whole lists only: members
    /// of other groups leave those groups, which are erased). An empty list does nothing.
    void MakeGroup(const KTools::List<int>& ids);
    /// Adds the point's cube (position +- tolerance) to the box tree under its id.
    void InsertBox(const Point& point);

    /// Number of registered points.
    int PointCount() const { return points_.Count(); }
    /// The stored group under a group id, or null.
    const Group* GetGroup(int groupId) const { return groups_.Lookup(groupId); }
    /// Group id of a point: -1 when ungrouped or unknown.
    int GroupOf(int id) const;
    /// Every registered point id, in table order.
    KTools::List<int> PointIds() const;

private:
    struct Entry {
        Point point;
        std::int32_t group = -1;
    };

    /// Stores a new point under its id and raises nextId past it.
    Entry& Store(int id, const KTools::Vec3D& position, double tolerance, std::int16_t kind,
                 std::int16_t flags);
    /// A new point under nextId (incremented), kind and flags 0, boxed.
    Point CreatePoint(const KTools::Vec3D& position, double tolerance);
    /// Capturing point id and its distance (the nearest by the registry's rule), or -1.
    int Capture(const KTools::Vec3D& position, double* distance) const;
    void InsertCube(int id, const KTools::Vec3D& centre, double halfWidth);
    void RemoveBox(int id);
    /// Re-inserts the group box under its id.
    void InsertGroupBox(int groupId, const Group& group);

    KTools::Dict<int, Entry> points_;
    KTools::Dict<int, Group> groups_;
    std::unique_ptr<KTools::RangeSearchTree> tree_;
};

}  // namespace Msh3D

/*
 * Keeps two tables, points and groups, in step with one box tree that serves as the spatial index.
 * A lookup asks the tree for boxes around a position, reads each box id back as a point id, and
 * lets the exact distance decide. That works for group boxes because a group is stored and boxed
 * under the id of its largest member. Changes to a position, tolerance or membership therefore
 * take the old box out and put a new one in. Methods that add points run the capture test first,
 * then store, box or group the result.
 */
#include "mesh_common/point_registry.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ktools/base/except.hpp"

namespace Msh3D {

namespace {

double Distance(const KTools::Vec3D& a, const KTools::Vec3D& b) { return (a - b).Length(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Boxes

void PointRegistry::InsertCube(int id, const KTools::Vec3D& centre, double halfWidth)
{
    // The box only preselects candidates; capture itself is decided by the exact distance. A
    // negative half-width (a point that captures nothing) still gets the box of its position, so
    // that searches around it see it, and the box is widened by a few rounding units so that a
    // position at exactly the capture distance is never lost to the rounding of min/max.
    const double h = std::max(halfWidth, 0.0);
    // Rounding in centre +- w grows with the size of the coordinates, so the margin scales with
    // the largest one. At coordinate 100 and half-width 0 it is about 1.8e-13.
    const double scale = std::max({std::fabs(centre.x), std::fabs(centre.y), std::fabs(centre.z)});
    const double w = h + 8.0 * DBL_EPSILON * (h + scale);
    const KTools::RangeSearchTree::AABB box{centre.x - w, centre.y - w, centre.z - w,
                                            centre.x + w, centre.y + w, centre.z + w, id};
    if (tree_) {
        tree_->Insert(box);
    } else {
        // The tree is made together with its first box, so a null tree_ in the lookups means that
        // no box was ever inserted.
        tree_ = std::make_unique<KTools::RangeSearchTree>();
        // Points are added one by one all through meshing: rebuilds in proportion to the size
        // keep registering n points near n log n instead of n^2 / 2000.
        tree_->SetRebuildGrowsWithSize(true);
        tree_->Build(1, &box);
    }
}

// The id may be that of a point or of a group, as both share one key space in the tree. It may
// also have no box yet: MakeGroup calls this for a point that AddPoint has stored but not boxed.
void PointRegistry::RemoveBox(int id)
{
    if (tree_) tree_->Remove(id);
}

void PointRegistry::InsertBox(const Point& point)
{
    InsertCube(point.id, point.position, point.tolerance);
}

void PointRegistry::InsertGroupBox(int groupId, const Group& group)
{
    InsertCube(groupId, group.centre, group.radius);
}

// ---------------------------------------------------------------------------------------------
// Lookups

int PointRegistry::Capture(const KTools::Vec3D& position, double* distance) const
{
    // This exit leaves *distance untouched, and a search that captures nothing sets it to 0. The
    // distance means something only when the returned id is not -1.
    if (!tree_) return -1;
    int best = -1;
    double bestD = 0.0;
    for (const int id : tree_->FindContaining(position)) {
        // A group box yields the group id, so the entry read here is the member with the largest
        // id. The other members of a group are not tested in this loop.
        const Entry* e = points_.Lookup(id);
        if (e == nullptr) continue;
        const double d = Distance(e->point.position, position);
        // Written as a negated <= so that a NaN distance is rejected too. A tolerance of -1 fails
        // even at distance 0.
        if (!(d <= e->point.tolerance)) continue;
        // The tie rule makes the answer independent of the order in which the tree reports its
        // boxes.
        if (best == -1 || d < bestD || (d == bestD && id > best)) {
            best = id;
            bestD = d;
        }
    }
    if (distance != nullptr) *distance = bestD;
    return best;
}

int PointRegistry::FindNearestId(const KTools::Vec3D& position) const
{
    return Capture(position, nullptr);
}

PointRegistry::Point PointRegistry::Find(const KTools::Vec3D& position) const
{
    const int id = Capture(position, nullptr);
    if (id == -1) return Point{};
    return points_.Lookup(id)->point;
}

KTools::List<int> PointRegistry::FindAll(const KTools::Vec3D& position) const
{
    KTools::List<int> result;
    if (!tree_) return result;
    for (const int id : tree_->FindContaining(position)) {
        const Entry* e = points_.Lookup(id);
        if (e == nullptr) continue;
        if (!(Distance(e->point.position, position) <= e->point.tolerance)) continue;
        // A group id without a stored group is treated like no group at all, and the point is
        // listed alone.
        const Group* g = e->group >= 0 ? groups_.Lookup(e->group) : nullptr;
        if (g == nullptr) {
            result.AppendUnique(e->point.id);
        } else {
            for (const int m : g->members) result.AppendUnique(m);
        }
    }
    return result;
}

// Starts from FindAll, so a group takes part only if its largest-id member captures the position.
// Its other members then qualify by flags alone, whatever their own tolerance.
int PointRegistry::FindWithFlags(const KTools::Vec3D& position, int mask) const
{
    const KTools::List<int> found = FindAll(position);
    int best = -1;
    double bestD = 0.0;
    for (const int id : found) {
        const Entry* e = points_.Lookup(id);
        if (e == nullptr) continue;
        const Group* g = e->group >= 0 ? groups_.Lookup(e->group) : nullptr;
        if (g == nullptr) {
            // An ungrouped match returns at once, in FindAll order, without comparing distances.
            // The nearest-member comparison applies only among grouped points.
            if ((e->point.flags & mask) != 0) return id;
            continue;
        }
        for (const int m : g->members) {
            const Entry* me = points_.Lookup(m);
            if (me == nullptr || (me->point.flags & mask) == 0) continue;
            const double d = Distance(me->point.position, position);
            // Points at x = 0 and 0.3 that both carry the flag, asked from 0.29, lie 0.29 and 0.01
            // away, so the second wins.
            if (best == -1 || d < bestD) {
                best = m;
                bestD = d;
            }
        }
    }
    return best;
}

PointRegistry::Point PointRegistry::GetPoint(int id) const
{
    const Entry* e = points_.Lookup(id);
    return e != nullptr ? e->point : Point{};
}

int PointRegistry::GroupOf(int id) const
{
    const Entry* e = points_.Lookup(id);
    return e != nullptr ? e->group : -1;
}

KTools::List<int> PointRegistry::GroupMembers(int id) const
{
    const Entry* e = points_.Lookup(id);
    const Group* g = (e != nullptr && e->group >= 0) ? groups_.Lookup(e->group) : nullptr;
    if (g == nullptr) return KTools::List<int>{id};
    return g->members;
}

int PointRegistry::GroupMemberWithFlags(int id, int mask) const
{
    // An unknown id comes back as a list of itself; its lookup is null, so the result is -1.
    for (const int m : GroupMembers(id)) {
        const Entry* e = points_.Lookup(m);
        if (e != nullptr && (e->point.flags & mask) != 0) return m;
    }
    return -1;
}

int PointRegistry::OtherGroupMember(int id) const
{
    const Entry* e = points_.Lookup(id);
    const Group* g = (e != nullptr && e->group >= 0) ? groups_.Lookup(e->group) : nullptr;
    if (g == nullptr) return -1;
    for (const int m : g->members)
        if (m != id) return m;
    return -1;
}

KTools::List<int> PointRegistry::PointIds() const
{
    KTools::List<int> ids;
    for (auto it = points_.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Creating points

PointRegistry::Entry& PointRegistry::Store(int id, const KTools::Vec3D& position,
                                           double tolerance, std::int16_t kind,
                                           std::int16_t flags)
{
    // The entry starts ungrouped and without a box. The caller must follow with InsertBox or
    // MakeGroup, or searches cannot find the point.
    Entry entry;
    entry.point.id = id;
    entry.point.position = position;
    entry.point.tolerance = tolerance;
    entry.point.kind = kind;
    entry.point.flags = flags;
    points_.Insert(id, entry);
    // Ids below the counter leave it alone: after id 50 it stands at 51, and adding id 20 keeps it
    // there.
    if (id >= nextId) nextId = id + 1;
    return *points_.Lookup(id);
}

PointRegistry::Point PointRegistry::CreatePoint(const KTools::Vec3D& position, double tolerance)
{
    const Entry& e = Store(nextId, position, tolerance, 0, 0);
    const Point p = e.point;
    InsertBox(p);
    return p;
}

void PointRegistry::AddPoint(int id, const KTools::Vec3D& position, std::int16_t kind,
                             std::int16_t flags)
{
    const double t = defaultTolerance;
    double d = 0.0;
    // Searched before anything is stored, so the new point cannot be found as its own captor.
    const int c = Capture(position, &d);

    // A registered id is never stored twice (that would leave its old box and group behind):
    // whether it is captured here or not, only a missing kind or missing flags are filled in.
    if (Entry* self = points_.Lookup(id)) {
        if (self->point.kind == 0) self->point.kind = kind;
        if (self->point.flags == 0) self->point.flags = flags;
        return;
    }

    if (c == -1) {
        const Point p = Store(id, position, t, kind, flags).point;
        InsertBox(p);
        return;
    }

    Entry& ce = *points_.Lookup(c);
    if (ce.point.kind != kind) {
        KTools::List<int> members;
        const Group* g = ce.group >= 0 ? groups_.Lookup(ce.group) : nullptr;
        if (g != nullptr) {
            // The newcomer goes to the end of an existing group but to the front of a new pair.
            // The order matters to GroupMemberWithFlags and OtherGroupMember, which return the
            // first match.
            members = g->members;
            members.Append(id);
        } else {
            members = KTools::List<int>{id, c};
        }
        // Stored without a box of its own: MakeGroup needs the entry to exist, and the group box
        // then serves it.
        Store(id, position, t, kind, flags);
        MakeGroup(members);
        return;
    }

    // Same kind: two distinct vertices that happen to be close. Both keep boxes that stop short
    // of the midpoint so that neither captures the other's position.
    const double half = 0.49 * d;
    // With d = 0.1 both half-widths become 0.049, which leaves the midpoint at 0.05 outside both
    // boxes.
    RemoveBox(c);
    InsertCube(c, ce.point.position, half);
    // The stored tolerance of c is the full t while its box is only half wide, so along the axes
    // the box is what limits its reach. The new point gets half for both.
    ce.point.tolerance = t;
    const Point p = Store(id, position, half, kind, flags).point;
    InsertBox(p);
}

PointRegistry::Point PointRegistry::FindOrAdd(const KTools::Vec3D& position, double tolerance)
{
    const int c = Capture(position, nullptr);
    if (c != -1) return points_.Lookup(c)->point;
    // The default may itself be negative. Such a point captures nothing, so a second call at the
    // same position creates another point.
    return CreatePoint(position, tolerance > 0.0 ? tolerance : defaultTolerance);
}

PointRegistry::Point PointRegistry::FindMoveOrAdd(const KTools::Vec3D& position, double tolerance,
                                                  bool requireCloser)
{
    double d = 0.0;
    const int c = Capture(position, &d);
    // The distance is compared with the caller's tolerance, not the stored one. Captured at 0.25
    // with tolerance 0.25 is not closer, so a new point is made.
    if (c != -1 && (!requireCloser || d < tolerance)) {
        // A captured group moves as a whole, members of kind 1 included.
        MovePoint(c, position, false);
        return points_.Lookup(c)->point;
    }
    return CreatePoint(position, tolerance);
}

// Only the one point that Capture picks is changed; others that also capture the position keep
// their tolerance. With a at 0 reaching 1.0, adding at x = 0.5 with 0.2 cuts a to 0.2, and x =
// 0.25 then belongs to neither.
PointRegistry::Point PointRegistry::AddDistinct(const KTools::Vec3D& position, double tolerance)
{
    const int c = Capture(position, nullptr);
    if (c != -1) {
        Entry& ce = *points_.Lookup(c);
        Group* g = ce.group >= 0 ? groups_.Lookup(ce.group) : nullptr;
        if (g == nullptr) {
            RemoveBox(c);
            ce.point.tolerance = tolerance;
            InsertBox(ce.point);
        } else {
            RemoveBox(ce.group);
            // Only the radius of the box changes here; the tolerances of the members stay as they
            // are.
            g->radius = tolerance;
            InsertGroupBox(ce.group, *g);
        }
    }
    return CreatePoint(position, tolerance);
}

// ---------------------------------------------------------------------------------------------
// Groups, moves and tolerances

void PointRegistry::MakeGroup(const KTools::List<int>& ids)
{
    // Unknown ids are dropped, and duplicates too, so that no point weighs twice in the centre.
    KTools::List<int> members;
    for (const int id : ids)
        if (points_.Contains(id)) members.AppendUnique(id);
    if (members.Count() == 0) return;

    Group group;
    int groupId = members[0];
    for (const int m : members) {
        groupId = std::max(groupId, m);
        group.centre += points_.Lookup(m)->point.position;
    }
    group.centre *= 1.0 / members.Count();
    for (const int m : members) {
        const Point& p = points_.Lookup(m)->point;
        // The radius reaches the far side of every member's capture sphere. Points at 0 and 0.1
        // with tolerance 1 give centre 0.05 and radius 1.05.
        group.radius = std::max(group.radius, Distance(group.centre, p.position) + p.tolerance);
    }
    // Old boxes and groups must go before the new group is inserted, because the new group may
    // reuse an old group id and would otherwise be erased by this loop. When several members share
    // an old group, the first erases it and the Contains test skips it for the rest.
    for (const int m : members) {
        Entry& e = *points_.Lookup(m);
        if (e.group < 0) {
            RemoveBox(m);
        } else if (groups_.Contains(e.group)) {
            RemoveBox(e.group);
            groups_.Remove(e.group);
        }
        e.group = groupId;
    }
    group.members = members;
    groups_.Insert(groupId, group);
    InsertGroupBox(groupId, group);
}

void PointRegistry::Ungroup(const KTools::List<int>& ids, double tolerance)
{
    if (ids.Count() == 0) return;
    // Only the first id is looked at; it stands for its whole group.
    Entry* e = points_.Lookup(ids[0]);
    if (e == nullptr || e->group < 0) return;
    const int groupId = e->group;
    const Group* g = groups_.Lookup(groupId);
    if (g == nullptr) {  // a dangling group id: the point simply becomes ungrouped
        e->group = -1;
        e->point.tolerance = tolerance;
        RemoveBox(ids[0]);
        InsertBox(e->point);
        return;
    }
    // Held as a list of its own because the group is erased before the loop runs.
    const KTools::List<int> members = g->members;
    RemoveBox(groupId);
    groups_.Remove(groupId);
    for (const int m : members) {
        Entry* me = points_.Lookup(m);
        if (me == nullptr) continue;
        me->point.tolerance = tolerance;
        me->group = -1;
        InsertBox(me->point);
    }
}

void PointRegistry::MovePoint(int id, const KTools::Vec3D& position, bool keepKindOne)
{
    Entry* e = points_.Lookup(id);
    if (e == nullptr) return;
    Group* g = e->group >= 0 ? groups_.Lookup(e->group) : nullptr;
    if (g == nullptr) {
        if (e->point.position == position) return;
        RemoveBox(id);
        e->point.position = position;
        InsertBox(e->point);
        return;
    }
    // Members all land on the same position; their offsets from each other are not kept.
    for (const int m : g->members) {
        Entry* me = points_.Lookup(m);
        if (me == nullptr || (keepKindOne && me->point.kind == 1)) continue;
        me->point.position = position;
    }
    if (g->centre == position) return;
    RemoveBox(e->group);
    // The radius stays as it was, so the group box keeps its size and only its centre moves.
    g->centre = position;
    InsertGroupBox(e->group, *g);
}

void PointRegistry::SetTolerance(int id, double tolerance, bool allMembers)
{
    Entry* e = points_.Lookup(id);
    if (e == nullptr || e->point.tolerance == tolerance) return;
    const double t = tolerance;
    // Decided before the stored tolerance is overwritten on the next line.
    const bool growing = t > e->point.tolerance;
    e->point.tolerance = t;
    const KTools::Vec3D pos = e->point.position;
    const Group* g = e->group >= 0 ? groups_.Lookup(e->group) : nullptr;

    if (!growing) {
        if (g == nullptr) {
            RemoveBox(id);
            InsertBox(e->point);
            return;
        }
        const int groupId = e->group;
        const KTools::List<int> members = g->members;
        if (allMembers)
            for (const int m : members)
                if (Entry* me = points_.Lookup(m)) me->point.tolerance = t;
        // The loop also visits the point itself at distance 0, so a t above 0 keeps the group.
        // With t = 0 another member must still reach the point: tolerance 0.3 at distance 0.2
        // keeps it, tolerance 0 does not.
        bool keep = false;
        for (const int m : members) {
            const Entry* me = points_.Lookup(m);
            if (me == nullptr) continue;
            const double d = Distance(me->point.position, pos);
            if (t > d || me->point.tolerance > d) keep = true;
        }
        if (keep) {
            // Grouping the same members again recomputes centre and radius from the new
            // tolerances.
            MakeGroup(members);
            return;
        }
        // The point leaves its group and is boxed no more; the rest are grouped again.
        KTools::List<int> rest;
        for (const int m : members)
            if (m != id) rest.Append(m);
        e->group = -1;
        // MakeGroup erases the old group through the members it is given. With none left nothing
        // would do so, hence the explicit removal.
        if (rest.Count() == 0) {
            RemoveBox(groupId);
            groups_.Remove(groupId);
        } else {
            MakeGroup(rest);
        }
        return;
    }

    // Growing: every point strictly closer than t joins p, each with its whole group (a group
    // is never split, so no member is left with the id of an erased group). Every point's
    // position lies in its own box or its group's box, so the boxes overlapping the cube
    // [p - t, p + t] hold every candidate; the exact distance decides.
    KTools::List<int> found;
    if (tree_) {
        const KTools::RangeSearchTree::AABB cube{pos.x - t, pos.y - t, pos.z - t,
                                                 pos.x + t, pos.y + t, pos.z + t, 0};
        // Box ids are gathered first; the tables are changed only by MakeGroup at the end, after
        // the search is over.
        KTools::Set<int> boxIds;
        for (const int b : tree_->FindOverlapping(cube)) boxIds.Insert(b);
        for (auto it = boxIds.Begin(); it.Valid(); it.Next()) {
            const Entry* be = points_.Lookup(it.Key());
            if (be == nullptr) continue;
            const Group* bg = be->group >= 0 ? groups_.Lookup(be->group) : nullptr;
            const KTools::List<int> candidates =
                bg != nullptr ? bg->members : KTools::List<int>{it.Key()};
            bool captured = false;
            // One member within reach brings in all. Growing a point at x = 1.0 to 0.95 reaches a
            // member at 0.1 (distance 0.9) but not its partner at 0 (distance 1.0), and both join.
            for (const int m : candidates) {
                const Entry* me = points_.Lookup(m);
                if (m != id && me != nullptr && Distance(me->point.position, pos) < t) captured = true;
            }
            if (!captured) continue;
            for (const int m : candidates)
                if (m != id) found.AppendUnique(m);
        }
    }
    // The point's present group comes along even where its members lie beyond t.
    if (g != nullptr) {
        for (const int m : g->members)
            if (m != id) found.AppendUnique(m);
    }
    if (found.Count() == 0) {
        // A group of one has the id of its point, so this call also finds the box of such a group.
        RemoveBox(id);
        InsertBox(e->point);
        return;
    }
    found.Append(id);
    MakeGroup(found);
}

// Flags play no part in boxes or groups, so neither is touched. The pointer refers to the stored
// entry itself, not to a copy.
const PointRegistry::Point* PointRegistry::AddFlags(int id, std::int16_t mask)
{
    Entry* e = points_.Lookup(id);
    if (e == nullptr) return nullptr;
    e->point.flags = static_cast<std::int16_t>(e->point.flags | mask);
    return &e->point;
}

}  // namespace Msh3D

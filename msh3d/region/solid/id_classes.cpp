/*
 * Groups integer ids into disjoint classes with two tables that have to agree: classOf gives an
 * id's class and members gives a class's ids. Each branch of Join that changes one table changes
 * the other.
 */
#include "msh3d/region/solid/id_classes.hpp"

#include <utility>

namespace Msh3D {

void IdClasses::Join(int a, int b)
{
    const int* pa = classOf.Lookup(a);
    const int* pb = classOf.Lookup(b);
    if (pa == nullptr && pb == nullptr) {
        const int c = nextClass++;
        classOf.Insert(a, c);
        classOf.Insert(b, c);
        KTools::Set<int> set;
        set.Insert(a);
        set.Insert(b);
        members.Insert(c, std::move(set));
        return;
    }
    if (pb == nullptr) {
        const int c = *pa;
        classOf.Insert(b, c);
        members.Lookup(c)->Insert(b);
        return;
    }
    if (pa == nullptr) {
        const int c = *pb;
        classOf.Insert(a, c);
        members.Lookup(c)->Insert(a);
        return;
    }
    // Both ids have classes, so b's class is emptied into a's. With {1, 2} as class 0 and {3, 4}
    // as class 1, Join(2, 3) moves 3 and 4 to class 0 and drops entry 1.
    const int ca = *pa;
    const int cb = *pb;
    if (ca == cb) return;
    // Copied first: the absorbed class's set goes with its entry.
    KTools::List<int> moved;
    for (auto it = members.Lookup(cb)->Begin(); it.Valid(); it.Next()) moved.Append(it.Key());
    KTools::Set<int>& target = *members.Lookup(ca);
    for (const int u : moved) {
        classOf.Insert(u, ca);
        target.Insert(u);
    }
    members.Remove(cb);
}

KTools::List<int> IdClasses::ClassIds() const
{
    KTools::List<int> ids;
    for (auto it = members.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    return ids;
}

}  // namespace Msh3D

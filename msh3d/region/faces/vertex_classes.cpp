/*
 * Stores classes in a list and maps each vertex id to the index of the class it entered last.
 */
#include "msh3d/region/faces/vertex_classes.hpp"

namespace Msh3D {

void VertexClasses::AddClass(int id, const KTools::List<int>& copies)
{
    const int index = classes.Count();
    classes.AppendDefault();
    // This reference stays valid because nothing is appended to classes while enter runs.
    KTools::SmallSet<int, 2>& members = classes[index];
    const auto enter = [&](int v) {
        members.Append(v);
        if (int* known = classOf.Lookup(v)) *known = index;
        else classOf.Insert(v, index);
    };
    enter(id);
    for (const int v : copies) enter(v);
}

KTools::SmallSet<int, 2> VertexClasses::GetClass(int id) const
{
    const int* index = classOf.Lookup(id);
    if (index == nullptr) return {};
    return classes[*index];
}

}  // namespace Msh3D

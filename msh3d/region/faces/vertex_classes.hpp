#pragma once
// Msh3D::VertexClasses: which vertex ids stand for one geometric point. Template insertion enters
// a vertex it duplicated together with its copies as one class; the topology reconstruction
// reads the classes to carry edge ends over to twin vertices.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/smallset.hpp"

namespace Msh3D {

class VertexClasses {
public:
    /// Appends a new class holding id and then every copy, in order, and maps each of them to
    /// it. A vertex that already had a class is re-mapped; its old class still lists it.
    void AddClass(int id, const KTools::List<int>& copies);
    /// The members of id's class in their order (id included); empty when id has no class.
    KTools::SmallSet<int, 2> GetClass(int id) const;
    int ClassCount() const { return classes.Count(); }

    KTools::Dict<int, int> classOf;                  ///< vertex id -> index into classes
    KTools::List<KTools::SmallSet<int, 2>> classes;  ///< in order of creation
};

}  // namespace Msh3D

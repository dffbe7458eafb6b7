#pragma once
// Msh3D::IdClasses: integer ids gathered into disjoint classes as pairs are declared to belong
// together (the fans of faces round a vertex, for one). Class numbers are never reused: a class
// absorbed by a join leaves a gap.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"

namespace Msh3D {

struct IdClasses {
    int nextClass = 0;                                  ///< number of the next new class
    KTools::Dict<int, int> classOf;                     ///< id -> class number
    KTools::Dict<int, KTools::Set<int>> members;        ///< class number -> its ids (never empty)

    /// Puts a and b into one class; when both have classes, the first argument's survives.
    void Join(int a, int b);
    /// The class numbers present, in the iteration order of `members`.
    KTools::List<int> ClassIds() const;
};

}  // namespace Msh3D

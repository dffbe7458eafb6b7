#pragma once
// What the *NSET and *ELSET handlers share: GENERATE lines checked before they are expanded,
// and the form changes of a set that is filled by several blocks.
#include <string_view>

#include "ktools/fem/fem_model.hpp"
#include "ktools/base/list.hpp"
#include "translators/abaqus/reader/abaqus_file_stack.hpp"
#include "translators/common/closed_front_mark.hpp"

namespace AbaqusSets {

/// The comment line the writer puts right before the node set of a closed crack front, followed
/// by the set's name in lower case: a deck has no other place for the flag, and a front read
/// back open loses its closing segment.
constexpr const char* kClosedFrontCommentPrefix = "** ";
constexpr const char* kClosedFrontMarker = "** closed crack front: ";
static_assert(std::string_view(kClosedFrontMarker).substr(3) == ClosedFrontMark::kText);

/// Whether `comment` is the closed-front marker of the set `lowerName` (blanks at its end aside).
bool IsClosedFrontMarker(const KTools::String& comment, const KTools::String& lowerName);

/// One GENERATE line: first, last, step.
struct Triple {
    int first;
    int last;
    int step;
    long long Count() const { return (static_cast<long long>(last) - first) / step + 1; }
};

/// Reads the triple of the current GENERATE line (step 1 unless the line has exactly three
/// fields). A line with fewer than two fields throws KTools::FileIterator::NumValuesExc. A
/// step below 1, a first id beyond the last or more ids than any model holds: warning naming
/// `keyword` and the line, and false.
bool ReadTriple(AbaqusFileStack& files, const char* keyword, Triple& triple);

/// Adds the members of the current data line of a set: a field that starts with a digit is an
/// id, read whole ("15abc" throws DeckNumbers::NotAnIntegerField), and goes to `ids` when it is
/// 1 or more; every other field but an empty one goes to `members`, named as its set was ("Set
/// 1" is Set_1). The fields are read where they lie in the line: the sets of a big model hold
/// millions of ids.
void ReadMembers(AbaqusFileStack& files, KTools::List<int>& ids, KTools::List<KTools::String>& members);

/// The id a node or element placed at assembly level takes: one above the model's highest.
/// Throws KTools::ExceptBase when no id is left.
int NextId(int highest, const char* what);

/// Appends the ids of the triples, in order.
void Expand(const KTools::List<Triple>& triples, KTools::List<int>& ids);

/// Empties a set's ids and form flags; what kind of set it is stays.
void ResetIds(KTools::FemModel::IdSet& set);

/// Whether the set stores (first, last, step) triples.
bool IsRanges(const KTools::FemModel::IdSet& set);

}  // namespace AbaqusSets

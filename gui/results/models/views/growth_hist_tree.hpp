#pragma once
// What the growth history tree shows at each of its levels, free of any toolkit: for an item of
// the tree (the top item, the steps list, a step, a front, a front's fit data, its point list, a
// point, a point's axes, a list of values) the children the history calls for now, in order,
// each with its kind, its label and what it shows. The tree creates children only when their
// parent is expanded and reuses a child that still matches, so that expanded levels stay open
// across edits.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class CrackGrowth;

namespace GrowthTree {

enum Kind : int {
    kText = 0,  ///< a line of text, no children
    kTop = 1,
    kSteps = 2,
    kStep = 3,
    kFront = 4,
    kPointList = 5,
    kPoint = 6,
    kAxes = 7,
    kVecList = 8,
    kDblList = 9,
    kLoadFactors = 10,
    kFitParams = 11,
};

/// The values a list item shows.
enum class Values { kNone, kKs, kJs, kTs, kFitFront, kFitOldFront, kFitExtensions };

/// Where in the history an item's data lies (indices from 0; -1 where not used).
struct Place {
    int step = -1;
    int front = -1;
    int point = -1;
    Values values = Values::kNone;
};

struct Node {
    Kind kind = kText;
    KTools::String label;
    Place place;
};

/// The children of the item of `kind` at `place`, as `history` calls for them now.
KTools::List<Node> Children(const CrackGrowth& history, Kind kind, const Place& place);

/// The key by which a text line or a list item is matched: a text line's text up to and
/// including its first colon ("Kink Angle" for the kink angle line), a list item's label.
KTools::String KeyOf(const KTools::String& label);

/// Whether an existing child of `kind` labelled `label` can show `wanted`: text lines and list
/// items when their label holds the wanted one's key, every other kind by kind alone (steps,
/// fronts and points by position).
bool Matches(Kind kind, const KTools::String& label, const Node& wanted);

}  // namespace GrowthTree

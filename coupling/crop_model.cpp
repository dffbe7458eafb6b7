/*
 * Narrows a finite element model to a kept subset by flipping one flag per element; the model's
 * own elements stay as they are. Reset rebuilds the node points, the tolerance and the flags from
 * the model, and the selecting methods then work on those flags. A geometric crop classes the node
 * points once, then counts outside corners element by element. Crop records the ids it switched
 * off as a step, which Undo and Redo move between two stacks. Crops and group selections end by
 * dropping elements that hang free, while a list read from a stream is taken as it stands.
 */
#include "coupling/crop_model.hpp"

#include <algorithm>
#include <climits>
#include <istream>
#include <ostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// ----- RangeCropper -----

RangeCropper::RangeCropper()
{
    keepInside = true;
    removeIfAnyNodeOutside = true;
}

int RangeCropper::Classify(const Vec3D& point, double tolerance) const
{
    const bool used[3] = {useX, useY, useZ};
    const double* ranges[3] = {xRange, yRange, zRange};
    const double p[3] = {point.x, point.y, point.z};
    int result = kInside;
    for (int axis = 0; axis < 3; ++axis) {
        if (!used[axis]) continue;
        const double lo = ranges[axis][0], hi = ranges[axis][1];
        if (p[axis] < lo - tolerance || p[axis] > hi + tolerance) return kOutside;
        // Only noted, not returned: a later axis may still put the point outside, and outside wins
        // over near.
        if (p[axis] > hi - tolerance || p[axis] < lo + tolerance) result = kNearBoundary;
    }
    return result;
}

// ----- CropModel -----

namespace {

// Corner count of an element for the geometric crop step; 0: never removed by geometry.
int CropCornerCount(int type)
{
    switch (type) {
    case FemModel::kTet4:
    case FemModel::kTet10: return 4;
    case FemModel::kPyramid5:
    case FemModel::kPyramid13: return 5;
    case FemModel::kWedge6:
    case FemModel::kWedge15: return 6;
    case FemModel::kBrick8:
    case FemModel::kBrick20: return 8;
    default: return type >= FemModel::kSurfTriangle3 ? 4 : 0;
    }
}

// The decimal number spelt by text[pos, end): false unless it is one or more digits only.
// Values beyond the largest int saturate there, with `big` set.
bool ParseId(const std::string& text, size_t pos, size_t end, long long& value, bool& big)
{
    // Digits are still checked after saturation, so a long number with a letter at its end is
    // refused rather than cut to the largest int. Since value is capped at INT_MAX before the next
    // digit, the multiplication by ten cannot overflow a long long.
    value = 0;
    big = false;
    if (pos >= end) return false;
    for (size_t i = pos; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        if (!big) value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) {
            big = true;
            value = INT_MAX;
        }
    }
    return true;
}

// The nodes whose points a cropper classes outside. Each point is classed once, in one walk of
// the points in the order they lie in memory: asked corner by corner, the points of a big model
// would be hashed for every element that shares them. Ids that fill their range well are
// answered by an array over the range, others by a table.
class OutsidePoints {
public:
    OutsidePoints(const Dict<int, Vec3D>& points, const Cropper& cropper, double tolerance)
    {
        // high below low marks that no point has been seen yet; if that still holds after the walk
        // there are no points, and both stores stay empty.
        long long low = 0, high = -1;
        points.VisitInStorageOrder([&](int id, const Vec3D&) {
            if (high < low) low = high = id;
            low = std::min<long long>(low, id);
            high = std::max<long long>(high, id);
        });
        if (high < low) return;
        low_ = low;
        // The array may have up to four slots per point plus 1024. With 1000 points the limit is
        // 5024: ids 1 to 5000 use the array, ids 1 to 6000 the table.
        const bool dense = high - low + 1 <= 4 * static_cast<long long>(points.Count()) + 1024;
        if (dense) outside_.assign(static_cast<std::size_t>(high - low + 1), false);
        points.VisitInStorageOrder([&](int id, const Vec3D& point) {
            // Points near the boundary are not stored, so they count as inside when corners are
            // judged.
            if (cropper.Classify(point, tolerance) != Cropper::kOutside) return;
            if (dense) outside_[static_cast<std::size_t>(id - low_)] = true;
            else sparse_.Insert(id, 0);
        });
    }

    // False for an id without a point: such a corner is classed nowhere.
    bool Holds(int id) const
    {
        // An empty array means the table is in use or there were no points; a dense range has at
        // least one slot. The table then answers, and when it is empty the answer is false.
        if (outside_.empty()) return sparse_.Contains(id);
        const long long slot = id - low_;
        return slot >= 0 && slot < static_cast<long long>(outside_.size()) && outside_[static_cast<std::size_t>(slot)];
    }

private:
    long long low_ = 0;
    std::vector<bool> outside_;
    Dict<int, int> sparse_;
};

}  // namespace

CropModel::CropModel(const FemModel* source)
{
    if (source) SetModel(source);
}

CropModel::CropModel(std::unique_ptr<FemModel> source) : model(std::move(source))
{
    Reset();
}

CropModel::~CropModel() = default;

void CropModel::SetModel(const FemModel* source)
{
    if (!source) return;
    // The copy is complete before the old model is released, so passing the model already held
    // here works too.
    model = std::make_unique<FemModel>(*source);
    Reset();
}

void CropModel::Reset()
{
    // Cleared ahead of the null check, so that without a model the tables are empty and the box
    // and tolerance are zero.
    nodePoints.Clear();
    keepFlags.Clear();
    previewClasses.Clear();
    undoSteps.Clear();
    redoSteps.Clear();
    previewCount = 0;
    for (int k = 0; k < 3; ++k) lowerCorner[k] = upperCorner[k] = centre[k] = 0.0;
    halfExtent = tolerance = 0.0;
    if (!model) return;
    // The tables are filled in bulk, as inserting the entries one by one in the model's order
    // would leave them: a big model's millions of inserts would each walk a chain.
    std::vector<int> ids;
    std::vector<Vec3D> points;
    ids.reserve(static_cast<std::size_t>(model->nodes.Count()));
    points.reserve(static_cast<std::size_t>(model->nodes.Count()));
    // The first node sets both corners outright. Starting from the zeros above would stretch the
    // box to the origin for a model that lies away from it.
    bool first = true;
    for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        ids.push_back(it.Key());
        points.push_back(p);
        const double c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            if (first || c[k] < lowerCorner[k]) lowerCorner[k] = c[k];
            if (first || c[k] > upperCorner[k]) upperCorner[k] = c[k];
        }
        first = false;
    }
    nodePoints.InsertAllNew(ids.data(), points.data(), static_cast<int>(ids.size()));
    double side[3];
    for (int k = 0; k < 3; ++k) {
        centre[k] = 0.5 * (lowerCorner[k] + upperCorner[k]);
        side[k] = upperCorner[k] - lowerCorner[k];
    }
    const double largest = (side[0] >= side[1] && side[0] >= side[2]) ? side[0]
                           : (side[1] >= side[0] && side[1] >= side[2]) ? side[1]
                                                                        : side[2];
    halfExtent = 0.5 * largest;
    // The tolerance scales with the model: a longest side of 200 gives a half extent of 100 and a
    // tolerance of 0.001.
    tolerance = halfExtent * 1e-5;
    ids.clear();
    for (auto it = model->elems.Begin(); it.Valid(); it.Next()) ids.push_back(it.Key());
    // A plain bool array, because std::vector<bool> packs its bits and has no bool pointer to hand
    // to the bulk insert.
    const std::unique_ptr<bool[]> kept = std::make_unique<bool[]>(ids.size());
    std::fill(kept.get(), kept.get() + ids.size(), true);
    keepFlags.InsertAllNew(ids.data(), kept.get(), static_cast<int>(ids.size()));
}

// A step is pushed even when nothing gets removed, so each call matches one Undo.
void CropModel::Crop(const Cropper& cropper)
{
    // The undone steps were worked out on a selection that this crop is about to change, so they
    // can no longer be replayed.
    redoSteps.Clear();
    undoSteps.Append(List<int>());
    List<int>& step = undoSteps[undoSteps.Count() - 1];
    if (cropper.SelectsByIds()) {
        const Dict<int, int>* ids = cropper.GetIdSet();
        const bool keepListed = cropper.KeepsListedIds();
        for (auto it = keepFlags.Begin(); it.Valid(); it.Next()) {
            // Elements already dropped are passed over, so the step lists only what this crop
            // removes and Undo does not revive earlier removals.
            if (!it.Value()) continue;
            const bool listed = ids && ids->Contains(it.Key());
            // Removes unlisted elements when the listed ones are to stay, and listed ones
            // otherwise. A null id set lists nothing: the first mode then removes all kept
            // elements, the second none.
            if (keepListed != listed) {
                it.Value() = false;
                step.Append(it.Key());
            }
        }
    } else if (model) {
        const bool any = cropper.RemoveIfAnyNodeOutside();
        const OutsidePoints outsidePoints(nodePoints, cropper, tolerance);
        for (auto it = keepFlags.Begin(); it.Valid(); it.Next()) {
            if (!it.Value()) continue;
            const FemModel::Elem* elem = model->FindElem(it.Key());
            if (!elem) continue;
            // a surface element of fewer than four nodes is read over what it has
            const int corners = std::min(CropCornerCount(elem->type), elem->nodes.Count());
            // Without this skip, zero outside corners would equal zero corners below, and the
            // element would go whenever all corners are required to be outside.
            if (corners == 0) continue;
            int outside = 0;
            for (int k = 0; k < corners; ++k)
                if (outsidePoints.Holds(elem->nodes[k])) ++outside;
            // A brick with 3 of its 8 corners outside goes in the any-corner mode and stays in the
            // other.
            if (any ? outside > 0 : outside == corners) {
                it.Value() = false;
                step.Append(it.Key());
            }
        }
    }
    // Comes after the step is filled and adds nothing to it, so the step holds the cropper's own
    // removals alone.
    RemoveDanglingElements();
}

// Finds the faces that no second element matches, counts them per element and drops elements whose
// faces are all unmatched. One pass is enough: a dropped element shared no face, so its going
// frees none on a neighbour.
void CropModel::RemoveDanglingElements()
{
    if (!model) return;
    Dict<FemModel::Face, int> faces;
    for (auto it = keepFlags.Begin(); it.Valid(); it.Next()) {
        if (!it.Value()) continue;
        const FemModel::Elem* elem = model->FindElem(it.Key());
        if (!elem) continue;
        const KTools::ElemClass* elemClass = nullptr;
        const KTools::SurfElemClass* surfClass = nullptr;
        // elements without a class with faces (surface, beam, shell and other elements) take
        // no part in the face count
        FemModel::GetElemClass(elem->type, elemClass, surfClass);
        if (!elemClass) continue;
        for (int j = 0; j < elemClass->NumFaces(); ++j) {
            const int count = elemClass->NumFaceNodes(j);
            const int* row = elemClass->FaceNodes(j);
            int ids[FemModel::Face::kMaxNodes];
            bool complete = count <= FemModel::Face::kMaxNodes;
            for (int i = 0; complete && i < count; ++i) {
                // A negative entry counts from the end of the element's node list: with 8 nodes,
                // -1 means index 7.
                const int index = row[i] < 0 ? row[i] + elem->nodes.Count() : row[i];
                if (index < 0 || index >= elem->nodes.Count()) complete = false;
                else ids[i] = elem->nodes[index];
            }
            // A skipped face is never counted as free, so its element cannot reach its full face
            // count and stays kept.
            if (!complete) continue;
            const FemModel::Face face(count, ids, elem->section);
            // Faces cancel in pairs: the first element inserts the face, the second takes it out
            // again. What remains belongs to one element only. The section is part of the key, so
            // touching elements of different sections do not cancel.
            if (!faces.Remove(face)) faces.Insert(face, elem->id);
        }
    }
    Dict<int, int> freeFaces;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        int* n = freeFaces.Lookup(it.Value());
        if (n) ++*n;
        else freeFaces.Insert(it.Value(), 1);
    }
    List<int> dangling;
    for (auto it = freeFaces.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem* elem = model->FindElem(it.Key());
        if (!elem || elem->type < FemModel::kPyramid5 || elem->type > FemModel::kBrick20) continue;
        const KTools::ElemClass* elemClass = nullptr;
        const KTools::SurfElemClass* surfClass = nullptr;
        FemModel::GetElemClass(elem->type, elemClass, surfClass);
        // A lone brick has 6 free faces out of 6 and goes; two bricks joined by one face have 5
        // each and both stay.
        if (elemClass && it.Value() >= 3 && it.Value() == elemClass->NumFaces()) dangling.Append(it.Key());
    }
    if (dangling.Count() == 0) return;
    KTools::Logger::Instance().Warning("%s", KTools::Translate("Removing dangling element(s) from local submodel:"));
    for (int i = 0; i < dangling.Count(); ++i) {
        KTools::Logger::Instance().Warning("%d ", dangling[i]);
        *keepFlags.Lookup(dangling[i]) = false;
    }
}

// Starts from nothing kept, so names that match no set leave an empty selection. Sets whose names
// differ only in case are all taken, and set members without a flag are ignored.
void CropModel::SelectByElemGroups(const List<String>& names)
{
    for (auto it = keepFlags.Begin(); it.Valid(); it.Next()) it.Value() = false;
    if (model) {
        for (auto it = model->elemSets.Begin(); it.Valid(); it.Next()) {
            const String lower = it.Value().name.ToLower();
            bool named = false;
            for (int k = 0; k < names.Count() && !named; ++k) named = names[k].ToLower() == lower;
            if (!named) continue;
            List<int> ids;
            it.Value().GetElemIds(ids, true);
            for (int k = 0; k < ids.Count(); ++k)
                if (bool* flag = keepFlags.Lookup(ids[k])) *flag = true;
        }
    }
    RemoveDanglingElements();
}

// The line text is passed as an argument, not as part of the format, so percent signs in it are
// harmless.
CropModel::ElemListError::ElemListError(int lineNumber, const String& lineText)
    : KTools::ExceptBase(140, String::Format("element list line %d: \"%s\"", lineNumber, lineText.CStr())),
      lineNumber_(lineNumber), lineText_(lineText)
{
}

// Lines are counted before their content is looked at, which keeps the number in an error right
// after blank lines. Since only the first token counts, "3 - 7" with blanks gives element 3 alone,
// while "3-7" gives the range.
List<CropModel::IdRange> CropModel::ReadElemRanges(std::istream& in)
{
    List<IdRange> ranges;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        ++lineNumber;
        size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        // first token of the line; the rest of the line is not read
        size_t start = pos;
        while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
        size_t stop = start;
        while (stop < end && text[stop] != ' ' && text[stop] != '\t') ++stop;
        if (start < stop) {
            // The search may run on into later lines, so a dash counts only if it lies before the
            // end of this token. "-5", "5-" and "3-7-9" all fail, as one side is empty or holds a
            // dash.
            const size_t dash = text.find('-', start);
            long long first = 0, last = 0;
            bool firstBig = false, lastBig = false;
            bool good;
            if (dash != std::string::npos && dash < stop) {
                // a range a-b: 1 <= a <= b; an end past the largest int still bounds every id
                good = ParseId(text, start, dash, first, firstBig) && ParseId(text, dash + 1, stop, last, lastBig) &&
                       !firstBig && first >= 1 && (lastBig || last >= first);
            } else {
                // an id beyond the largest int can name no element
                good = ParseId(text, start, stop, first, firstBig) && !firstBig && first >= 1;
                last = first;
            }
            if (!good) throw ElemListError(lineNumber, String(text.data() + pos, end - pos));
            ranges.Append(IdRange{static_cast<int>(first), static_cast<int>(last)});
        }
        // CRLF is one line end
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        // Steps over the line end, or past the end of the text when the last line has none, which
        // ends the loop.
        pos = end + 1;
    }
    return ranges;
}

void CropModel::ReadElemList(std::istream& in)
{
    // The whole file is checked before any flag changes: a bad line leaves the selection whole.
    const List<IdRange> ranges = ReadElemRanges(in);
    for (auto it = keepFlags.Begin(); it.Valid(); it.Next()) it.Value() = false;
    for (const IdRange& range : ranges) {
        const long long span = static_cast<long long>(range.last) - range.first + 1;
        // Takes the shorter way: with 100 flags, range 1-50 costs 50 lookups, while 1-2147483647
        // walks the 100 flags once.
        if (span <= keepFlags.Count()) {
            // The counter is a long long so that it can step past a range ending at the largest
            // int and stop.
            for (long long id = range.first; id <= range.last; ++id)
                if (bool* flag = keepFlags.Lookup(static_cast<int>(id))) *flag = true;
        } else {
            // the kept ids inside the range, not every id of it: a range may span the whole int
            for (auto it = keepFlags.Begin(); it.Valid(); it.Next())
                if (it.Key() >= range.first && it.Key() <= range.last) it.Value() = true;
        }
    }
}

void CropModel::WriteElemList(std::ostream& out) const
{
    List<int> ids;
    GetKeptElems(ids);
    // Runs are found by comparing neighbours, so the ids must be ascending, which table order does
    // not promise. Ids 7, 2, 1, 3 come out as "1-3" and "7".
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < ids.Count();) {
        int j = i;
        while (j + 1 < ids.Count() && ids[j + 1] == ids[j] + 1) ++j;
        if (j > i) out << ids[i] << '-' << ids[j] << '\n';
        else out << ids[i] << '\n';
        i = j + 1;
    }
}

void CropModel::GetKeptElems(List<int>& ids) const
{
    ids.Clear();
    for (auto it = keepFlags.Begin(); it.Valid(); it.Next())
        if (it.Value()) ids.Append(it.Key());
}

// The ids in a step were all kept just before it, so setting them to true brings back what the
// crop itself removed. The step then moves to the redo stack, newest last.
void CropModel::Undo()
{
    if (undoSteps.Count() == 0) return;
    const List<int> step = undoSteps[undoSteps.Count() - 1];
    for (int i = 0; i < step.Count(); ++i)
        if (bool* flag = keepFlags.Lookup(step[i])) *flag = true;
    redoSteps.Append(step);
    undoSteps.Remove(undoSteps.Count() - 1);
}

// Replays the recorded ids without asking the cropper again, so the cropper need not exist any
// more. The step returns to the undo stack, and the clean-up is not run.
void CropModel::Redo()
{
    if (redoSteps.Count() == 0) return;
    const List<int> step = redoSteps[redoSteps.Count() - 1];
    for (int i = 0; i < step.Count(); ++i)
        if (bool* flag = keepFlags.Lookup(step[i])) *flag = false;
    undoSteps.Append(step);
    redoSteps.Remove(redoSteps.Count() - 1);
}

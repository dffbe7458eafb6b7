/*
 * Builds the rows under one item of the crack growth tree straight from the history record, one
 * level per call. Children first asks Inside whether the place still exists, then hands over to
 * the function for that kind, which appends finished rows in display order. Each row that can open
 * carries a Place, and passing its kind and Place back to Children gives the next level. Nothing
 * is kept between calls, so the rows always reflect the record as it is now. KeyOf and Matches
 * then let a caller pair new rows with items it already has.
 */
#include "gui/results/models/views/growth_hist_tree.hpp"

#include <cstring>
#include <string>

#include "gui/results/models/views/growth_hist_model.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

namespace GrowthTree {

namespace {

using KTools::String;
using KTools::Vec3D;

// A step's "Load Factors" item: a bit the step record has no name for.
constexpr int kLoadFactorsBit = 0x4;

String VecText(const char* name, const Vec3D& v)
{
    return String::Format("%s: < %g, %g, %g >", name, v.x, v.y, v.z);
}

// Codes without a case here show as "?", so a record holding an unlisted type still gets its line;
// the value 3, for example, gives "?".
const char* ExtensionTypeName(int type)
{
    switch (type) {
    case CrackStep::kExtDist: return "DIST";
    case CrackStep::kExtCycles: return "CYCLES";
    case CrackStep::kExtTime: return "TIME";
    case CrackStep::kExtUser: return "USER";
    case CrackStep::kExtQuasiStatic: return "QUASI_STATIC";
    default: return "?";
    }
}

const char* StopReasonName(int reason)
{
    // The position in this table is the stored code, so the order must not change and a new name
    // goes at the end, with the bound 8 below raised to match. Code 7 gives HCF_THRESH, while 8
    // and negative codes give "?".
    static const char* const kNames[] = {"STEP_LENGTH", "FULL_SCHED", "MAX_CYCLES", "MAX_TIME",
                                         "K_CRIT",      "THRESHOLD",  "MAX_DEPTH",  "HCF_THRESH"};
    return reason >= 0 && reason < 8 ? kNames[reason] : "?";
}

const char* SifMethodName(int flags)
{
    // Only the low four bits choose the method, so flags above them do not disturb the name. Two
    // method bits set together equal none of the cases and give "?".
    switch (flags & 0xF) {
    case CrackStep::kSifMIntegral: return "M_INTEGRAL";
    case CrackStep::kSifDispCorr: return "DISP_CORR";
    case CrackStep::kSifVcct: return "VCCT";
    default: return "?";
    }
}

const char* SmoothingName(int fitType)
{
    const char* word = FitFrontParams::SmoothingCodeName(fitType);
    // The lookup can return null for a code it has no name for, and null must not reach the %s of
    // the caller's format, so the line then shows an empty name.
    return word != nullptr ? word : "";
}

Node Text(String label) { return Node{kText, std::move(label), Place{}}; }

Node Item(Kind kind, String label, Place place) { return Node{kind, std::move(label), place}; }

// Takes the place by value, so the caller's own place stays as it was and can serve for several
// lists of the same front or point.
Place ListPlace(Place place, Values values)
{
    place.values = values;
    return place;
}

// The two text lines depend on mask bits, but the "Steps" item depends on the list itself, so a
// history without steps gets no empty branch.
void TopChildren(const CrackGrowth& h, KTools::List<Node>& out)
{
    if (h.mask & CrackGrowth::kStartPoint) out.Append(Text(VecText("StartPoint", h.StartPoint)));
    if (h.mask & CrackGrowth::kStartLen) out.Append(Text(String::Format("StartLength: < %g >", h.StartLen)));
    if (h.steps.Count() > 0) out.Append(Item(kSteps, "Steps", Place{}));
}

// Fields appear only when their mask bit is set; a value stored without its bit stays hidden.
// Fronts are the exception: each one in the list gets an item, whatever the mask says. The order
// of the tests is the order of the rows.
void StepChildren(const CrackGrowth& h, int s, KTools::List<Node>& out)
{
    const CrackStep& step = h.steps[s];
    const int m = step.mask;
    if (m & CrackStep::kName) out.Append(Text(String::Format("Step Name: < %s >", step.Name.CStr())));
    if (m & CrackStep::kUserIndex) out.Append(Text(String::Format("User Step Index: < %d >", h.GetUserIndex(s))));
    // Children returns no rows for this kind, so this function supplies only the item itself and
    // the place of its step.
    if (m & kLoadFactorsBit) out.Append(Item(kLoadFactors, "Load Factors", Place{s}));
    if (m & CrackStep::kExtType)
        out.Append(Text(String::Format("Extension Type: < %s >", ExtensionTypeName(step.ExtType))));
    if (m & CrackStep::kLength) out.Append(Text(String::Format("Extension Length: < %g >", step.Length)));
    if (m & CrackStep::kCycles) out.Append(Text(GrowthTreeText::CyclesLine(step.Cycles)));
    if (m & CrackStep::kTime) out.Append(Text(String::Format("Extension Time: < %g >", step.Time)));
    if (m & CrackStep::kFraction) out.Append(Text(String::Format("Extension Fraction: < %g >", step.Fraction)));
    if (m & CrackStep::kStopReason)
        out.Append(Text(String::Format("Integration Stop Reason: < %s >", StopReasonName(step.StopReason))));
    if (m & CrackStep::kSifCompFlags)
        out.Append(Text(String::Format("Sif Comp Method: < %s >", SifMethodName(step.SifCompFlags))));
    // Labels count from 1 but the place keeps the index from 0: CrackFront_1 carries front 0.
    for (int f = 0; f < step.fronts.Count(); ++f)
        out.Append(Item(kFront, String::Format("CrackFront_%d", f + 1), Place{s, f}));
}

void FrontChildren(const CrackGrowth& h, const Place& at, KTools::List<Node>& out)
{
    const CrackFront& front = h.steps[at.step].fronts[at.front];
    const int m = front.mask;
    if (m & CrackFront::kID) out.Append(Text(String::Format("Id: < %d >", front.ID)));
    if (m & CrackFront::kStart) out.Append(Text(VecText("StartPoint", front.Start)));
    if (m & CrackFront::kStop) out.Append(Text(VecText("StopPoint", front.Stop)));
    // A list item holds no values itself. It carries the front's place plus a tag naming the list,
    // which ListChildren reads when the item is opened. The point index stays -1, as these lists
    // belong to the front.
    if (m & CrackFront::kFitFrt) out.Append(Item(kVecList, "FitFront Points:", ListPlace(at, Values::kFitFront)));
    if (m & CrackFront::kFitOld)
        out.Append(Item(kVecList, "FitOldFront Points:", ListPlace(at, Values::kFitOldFront)));
    if (m & CrackFront::kFitExt)
        out.Append(Item(kDblList, "FitFront Extensions:", ListPlace(at, Values::kFitExtensions)));
    if (m & CrackFront::kFitParams) out.Append(Item(kFitParams, "FitParameters", at));
    if (m & CrackFront::kSrcFile) out.Append(Text(String::Format("SourceFile: < %s >", front.SrcFile.CStr())));
    if (front.points.Count() > 0) out.Append(Item(kPointList, "FrontPointData", at));
}

void FitParamChildren(const CrackGrowth& h, const Place& at, KTools::List<Node>& out)
{
    const auto& fit = h.steps[at.step].fronts[at.front].FitParams;
    out.Append(Text(String::Format("Smoothing Type: < %s >", SmoothingName(fit.fitType))));
    out.Append(Text(String::Format("Poly Order: < %d >", fit.polyOrder)));
    out.Append(Text(String::Format("Num Discard: < %d %d >", fit.discardStart, fit.discardEnd)));
    out.Append(Text(String::Format("Extrapolation: < %g %g >", fit.extrapolateStart, fit.extrapolateEnd)));
}

void PointChildren(const CrackGrowth& h, const Place& at, KTools::List<Node>& out)
{
    const FrontPoint& p = h.steps[at.step].fronts[at.front].points[at.point];
    // Presence is asked of the history with all three indices rather than read from the point's
    // own mask, and the coordinate below likewise comes through the history. The other values are
    // read from the point directly.
    const auto has = [&](int flag) { return h.PointHasFlag(at.step, at.front, at.point, flag); };
    if (has(FrontPoint::kNPos)) out.Append(Text(String::Format("Normalized Coord: < %g >", p.NPos)));
    if (has(FrontPoint::kKs)) out.Append(Item(kVecList, "Ks", ListPlace(at, Values::kKs)));
    if (has(FrontPoint::kJs)) out.Append(Item(kDblList, "Js", ListPlace(at, Values::kJs)));
    if (has(FrontPoint::kTs)) out.Append(Item(kDblList, "Ts", ListPlace(at, Values::kTs)));
    if (has(FrontPoint::kCoord)) out.Append(Text(VecText("Coordinate", h.GetPointCoord(at.step, at.front, at.point))));
    if (has(FrontPoint::kAxes)) out.Append(Item(kAxes, "Local Axes", at));
    if (has(FrontPoint::kKAng)) out.Append(Text(GrowthTreeText::KinkAngleLine(p.KAng)));
    if (has(FrontPoint::kExt)) out.Append(Text(String::Format("Extension: < %g >", p.Ext)));
    if (has(FrontPoint::kNodeId)) out.Append(Text(String::Format("Node ID: < %d >", p.NodeId)));
}

// A value of the point's per-results-step list at the value index of load step n.
double ValueAt(const KTools::List<double>& values, int index)
{
    // Returns 0.0 instead of failing when the list has no such entry, so a load step still gets a
    // line. With three values, index -1 becomes 2 and gives the last one, while -4 becomes -1 and
    // gives 0.0.
    if (values.Count() == 0) return 0.0;
    if (index < 0) index += values.Count();  // counted from the end
    return index >= 0 && index < values.Count() ? values[index] : 0.0;
}

void ListChildren(const CrackGrowth& h, const Place& at, KTools::List<Node>& out)
{
    const CrackFront& front = h.steps[at.step].fronts[at.front];
    const auto vecLines = [&](const char* prefix, const KTools::List<Vec3D>& values) {
        for (int i = 0; i < values.Count(); ++i)
            out.Append(Text(String::Format("%s%d: < %g, %g, %g >", prefix, i, values[i].x, values[i].y, values[i].z)));
    };
    const auto dblLines = [&](const char* prefix, const KTools::List<double>& values) {
        for (int i = 0; i < values.Count(); ++i) out.Append(Text(String::Format("%s%d: < %g >", prefix, i, values[i])));
    };
    // The front's lists must return here, before a point is looked up below: their place has point
    // -1, which would be no valid index into front.points.
    switch (at.values) {
    case Values::kFitFront: vecLines("", front.FitFrt); return;
    case Values::kFitOldFront: vecLines("", front.FitOld); return;
    case Values::kFitExtensions: dblLines("", front.FitExt); return;
    default: break;
    }
    // The fracture results: one value per load step of the step's map.
    const FrontPoint& p = front.points[at.point];
    // The map translates a load step number, counted from 1, into an index into the point's value
    // lists. A load step with several substeps therefore yields one line, not one per stored
    // value.
    const LoadStepMap map = h.FindLoadStepMap(at.step);
    if (at.values == Values::kKs) {
        KTools::List<Vec3D> values;
        for (int n = 1; n <= map.NumLoadSteps(); ++n) {
            const int index = map.GetStepIndex(n);
            // An index outside the list gives a zero vector, which keeps the number of lines equal
            // to the number of load steps.
            const bool there = p.Ks.Count() > 0 && index >= 0 && index < p.Ks.Count();
            values.Append(there ? p.Ks[index] : Vec3D(0.0, 0.0, 0.0));
        }
        // Lines are numbered from 0 by position in the collected list, so load step 1 appears as
        // LoadCase_0.
        vecLines("LoadCase_", values);
        return;
    }
    const KTools::List<double>& source = at.values == Values::kJs ? p.Js : p.Ts;
    KTools::List<double> values;
    for (int n = 1; n <= map.NumLoadSteps(); ++n) values.Append(ValueAt(source, map.GetStepIndex(n)));
    dblLines("LoadCase_", values);
}

// Whether the place still lies inside the history (after an edit it may not).
bool Inside(const CrackGrowth& h, Kind kind, const Place& at)
{
    if (kind == kTop || kind == kSteps) return true;
    if (at.step < 0 || at.step >= h.steps.Count()) return false;
    if (kind == kStep || kind == kLoadFactors) return true;
    const auto& fronts = h.steps[at.step].fronts;
    if (at.front < 0 || at.front >= fronts.Count()) return false;
    if (kind == kFront || kind == kFitParams || kind == kPointList) return true;
    // Lists that belong to a front are accepted without a point. For other kinds and lists the
    // point index must be valid too.
    if (at.values == Values::kFitFront || at.values == Values::kFitOldFront || at.values == Values::kFitExtensions)
        return true;
    return at.point >= 0 && at.point < fronts[at.front].points.Count();
}

}  // namespace

KTools::List<Node> Children(const CrackGrowth& history, Kind kind, const Place& place)
{
    KTools::List<Node> out;
    // A place that no longer exists gives an empty list, not an error, so an item left over from
    // before an edit simply has no rows.
    if (!Inside(history, kind, place)) return out;
    switch (kind) {
    case kTop: TopChildren(history, out); break;
    case kSteps:
        for (int s = 0; s < history.steps.Count(); ++s)
            out.Append(Item(kStep, GrowthTreeText::StepLabel(s, history.steps[s]), Place{s}));
        break;
    case kStep: StepChildren(history, place.step, out); break;
    case kFront: FrontChildren(history, place, out); break;
    case kFitParams: FitParamChildren(history, place, out); break;
    case kPointList:
        for (int p = 0; p < history.steps[place.step].fronts[place.front].points.Count(); ++p)
            out.Append(Item(kPoint, String::Format("FrontPoint_%d", p + 1), Place{place.step, place.front, p}));
        break;
    case kPoint: PointChildren(history, place, out); break;
    case kAxes: {
        const FrontPoint& p = history.steps[place.step].fronts[place.front].points[place.point];
        out.Append(Text(VecText("X Axes", p.Axes[0])));
        out.Append(Text(VecText("Y Axes", p.Axes[1])));
        out.Append(Text(VecText("Z Axes", p.Axes[2])));
        break;
    }
    case kVecList:
    case kDblList: ListChildren(history, place, out); break;
    case kText:
    case kLoadFactors: break;
    }
    return out;
}

KTools::String KeyOf(const KTools::String& label)
{
    const std::string text = label.CStr();
    // The kink angle label has its unit before the colon, as in "Kink Angle (deg):". Cutting at
    // the colon would make the unit part of the key, so this test must come before the general
    // rule.
    if (text.rfind("Kink Angle", 0) == 0) return "Kink Angle";
    const auto colon = text.find(':');
    // The colon is kept in the key: "Extension Type: < DIST >" gives "Extension Type:". A label
    // without a colon is its own key.
    return colon == std::string::npos ? label : KTools::String(text.substr(0, colon + 1).c_str());
}

bool Matches(Kind kind, const KTools::String& label, const Node& wanted)
{
    if (kind != wanted.kind) return false;
    // Structural items are told apart by position, so a renamed step still matches its old item.
    // Text and list items of one kind differ only by label and need the comparison below.
    if (kind != kText && kind != kVecList && kind != kDblList) return true;
    // A text line's label contains its value, which must be cut off or a changed value would
    // prevent the match. List labels hold no value and are compared whole.
    const KTools::String key = wanted.kind == kText ? KeyOf(wanted.label) : wanted.label;
    return std::strstr(label.CStr(), key.CStr()) != nullptr;
}

}  // namespace GrowthTree

/*
 * Holds an editable growth history with its optional parameters, moves both to and from files, and
 * turns the history into tree texts and plot segments. Reading and appending share one parser that
 * fills objects local to the call; the members are touched only after it returns, and failures
 * become notices. Saving and appending first run their check, so a refusal comes before the file
 * is opened. Edit operations test their indices and then change the held history directly.
 */
#include "gui/results/models/views/growth_hist_model.hpp"

#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>

#include "ktools/io/file_iterator.hpp"

namespace {

GrowthHistNotice FormatError(const KTools::String& path)
{
    return {"File read Error", KTools::String::Format("Format error while reading file (%s)", path.CStr())};
}

// Exchanges two elements by value and returns false when either index is outside the list, which
// lets callers pass `index + delta` unchecked.
template <typename T>
bool Swap(KTools::List<T>& list, int a, int b)
{
    if (a < 0 || b < 0 || a >= list.Count() || b >= list.Count()) return false;
    T copy = list[a];
    list[a] = list[b];
    list[b] = copy;
    return true;
}

}  // namespace

// Null `params` leaves `params_` null, and Write then leaves out the parameter block.
GrowthHistModel::GrowthHistModel(const CrackGrowth& history, const GrowthParams* params)
    : history_(history.Clone()), params_(params ? std::make_unique<GrowthParams>(*params) : nullptr)
{
}

void GrowthHistModel::ReadFile(std::istream& in, CrackGrowth& history, std::unique_ptr<GrowthParams>& params)
{
    KTools::FileIterator it(in, 0);
    history.Read(it);
    // The history reader has to leave the iterator on the closing line. The count is tested first
    // because a line without values has no `it[0]`.
    if (it.NumValues() == 0 || !(it[0] == "ENDFCGD")) throw CrackGrowth::FormatException(it.Line());
    // The caller's old parameters go here, so a file that ends after the body returns null.
    params.reset();
    it.NextLine();
    // The iterator can be at the end of input while its last line still holds text, so both are
    // tested. Other text after the body is ignored.
    if ((!it.AtEndOfInput() || it.Line().Length() > 0) && it.NumValues() > 0 && it[0] == "GROWTH_PARAMS") {
        // The parameter reader expects to meet the GROWTH_PARAMS line itself, so the line just
        // examined is given back.
        it.PushBackLine();
        auto read = std::make_unique<GrowthParams>();
        read->Read(it);
        params = std::move(read);
    }
}

GrowthHistNotice GrowthHistModel::ReadHistory(const KTools::String& path)
{
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in) return FormatError(path);
    auto history = std::make_unique<CrackGrowth>();
    std::unique_ptr<GrowthParams> params;
    try {
        ReadFile(in, *history, params);
    } catch (const std::exception&) {
        return FormatError(path);
    }
    // Both members change together and only after the whole read, so a history is never paired
    // with another file's parameters.
    history_ = std::move(history);
    params_ = std::move(params);
    return {};
}

GrowthHistNotice GrowthHistModel::CheckAppend() const
{
    // The order matters: the SIF test asks about a last step, so an empty history is refused
    // before it.
    if (!history_ || history_->steps.Count() == 0)
        return {"History append error", "No current history to append to!"};
    if (!history_->LastStepHasSifs())
        return {"History append error", "No SIF's for the last step in the current history!"};
    return {};
}

GrowthHistNotice GrowthHistModel::AppendHistory(const KTools::String& path)
{
    GrowthHistNotice refusal = CheckAppend();
    if (refusal.Shown()) return refusal;
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in) return FormatError(path);
    CrackGrowth appended;
    std::unique_ptr<GrowthParams> params;
    try {
        ReadFile(in, appended, params);
    } catch (const std::exception&) {
        return FormatError(path);
    }
    // Only the steps are taken; the start values and flags of the appended file are dropped. The
    // new steps follow the current last one in file order.
    for (int i = 0; i < appended.steps.Count(); ++i) history_->steps.Append(appended.steps[i]);
    if (params) params_ = std::move(params);
    return {};
}

GrowthHistNotice GrowthHistModel::CheckSave() const
{
    if (!history_ || history_->steps.Count() == 0) return {"History Save error", "No current history to save!"};
    return {};
}

void GrowthHistModel::Write(std::ostream& out) const
{
    // The history is dereferenced without a test; SaveHistory runs CheckSave first.
    history_->WriteBody(out);
    if (params_) params_->Write(out, "");
}

GrowthHistNotice GrowthHistModel::SaveHistory(const KTools::String& path) const
{
    GrowthHistNotice refusal = CheckSave();
    if (refusal.Shown()) return refusal;
    bool written = false;
    {
        std::ofstream out(path.CStr(), std::ios::binary | std::ios::trunc);
        if (out) {
            Write(out);
            // Flushing before the state is read makes a failure to write buffered bytes, such as
            // on a full disk, count as a failed save.
            out.flush();
            written = static_cast<bool>(out);
        }
    }
    if (written) return {};
    // The stream was closed at the end of the block above, since some platforms refuse to remove
    // an open file. The error code form does not throw, so the notice is returned whatever the
    // removal does.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path.CStr()), ignored);
    return {"History Save error", KTools::String::Format("Cannot write file (%s)", path.CStr())};
}

bool GrowthHistModel::DeleteStep(int step)
{
    if (step < 0 || step >= history_->steps.Count()) return false;
    // Later steps move down by one, so indices held by a caller go stale.
    history_->steps.Remove(step);
    return true;
}

// With three steps, moving step 2 by +1 asks for index 3 and returns false.
bool GrowthHistModel::MoveStep(int step, int delta) { return Swap(history_->steps, step, step + delta); }

bool GrowthHistModel::DeleteFront(int step, int front)
{
    if (step < 0 || step >= history_->steps.Count()) return false;
    auto& fronts = history_->steps[step].fronts;
    if (front < 0 || front >= fronts.Count()) return false;
    fronts.Remove(front);
    return true;
}

bool GrowthHistModel::MoveFront(int step, int front, int delta)
{
    if (step < 0 || step >= history_->steps.Count()) return false;
    return Swap(history_->steps[step].fronts, front, front + delta);
}

bool GrowthHistModel::AddFront(int step, const CrackFront& front)
{
    if (step < 0 || step >= history_->steps.Count()) return false;
    history_->steps[step].fronts.Append(front);
    return true;
}

void GrowthHistModel::SetStartCondition(bool isStartPoint, const KTools::Vec3D& point, double length)
{
    if (isStartPoint) {
        history_->StartPoint = point;
        history_->mask |= CrackGrowth::kStartPoint;
    } else {
        history_->StartLen = length;
        history_->mask |= CrackGrowth::kStartLen;
    }
}

namespace GrowthTreeText {

KTools::String KinkAngleLine(double radians)
{
    return KTools::String::Format("Kink Angle (deg): < %g >", radians * 180.0 / 3.141592653589793);
}

KTools::String CyclesLine(std::int64_t cycles)
{
    // %g keeps six significant digits, so 1234567 cycles print as 1.23457e+06.
    return KTools::String::Format("Extension Cycles: < %g >", static_cast<double>(cycles));
}

KTools::String StepLabel(int index, const CrackStep& step)
{
    if (step.mask & CrackStep::kName) return KTools::String::Format("CrackStep_%d: < %s >", index + 1, step.Name.CStr());
    return KTools::String::Format("CrackStep_%d", index + 1);
}

}  // namespace GrowthTreeText

// A front with three points and both end flags gives four segments: start to first, two between
// points, last to stop.
KTools::List<FrontSegment> FrontPlotSegments(const CrackGrowth& history)
{
    KTools::List<FrontSegment> segments;
    const KTools::Vec3D origin;
    for (int s = 0; s < history.steps.Count(); ++s) {
        const auto& fronts = history.steps[s].fronts;
        for (int f = 0; f < fronts.Count(); ++f) {
            const CrackFront& front = fronts[f];
            const auto& points = front.points;
            const int n = points.Count();
            if (front.mask & CrackFront::kStart) segments.Append({front.Start, n > 0 ? points[0].Coord : origin});
            // Starting at 1 means that fronts with no point or one point add nothing here.
            for (int i = 1; i < n; ++i) segments.Append({points[i - 1].Coord, points[i].Coord});
            if (front.mask & CrackFront::kStop) segments.Append({n > 0 ? points[n - 1].Coord : origin, front.Stop});
        }
    }
    return segments;
}

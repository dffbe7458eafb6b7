#pragma once
// The edited data of the growth history dialog, free of any toolkit: a crack growth history and
// the growth parameters that go with it, the growth history file (.fcg: the history body, then
// the GROWTH_PARAMS block when there are parameters) and the edit operations. A file is read
// into temporary objects and taken only when the whole of it reads, so a malformed or cut-short
// file changes nothing.
#include <iosfwd>
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

/// What an operation asks the dialog to show; an empty caption means nothing to show.
struct GrowthHistNotice {
    KTools::String caption;
    KTools::String text;
    bool Shown() const { return caption.Length() > 0; }
};

class GrowthHistModel {
public:
    /// Copies `history` and, when given, `params`; the caller keeps both.
    GrowthHistModel(const CrackGrowth& history, const GrowthParams* params);

    const CrackGrowth& History() const { return *history_; }
    /// The history for the caller to change in place.
    CrackGrowth& EditHistory() { return *history_; }
    /// The growth parameters, or none.
    const GrowthParams* Params() const { return params_.get(); }

    /// Reads a whole growth history file. Throws (the readers' exceptions, or
    /// CrackGrowth::FormatException for a body that does not end with "ENDFCGD").
    static void ReadFile(std::istream& in, CrackGrowth& history, std::unique_ptr<GrowthParams>& params);

    /// Replaces the history and the parameters by the file's (none when it has no block).
    /// An unreadable file leaves everything as it was and returns the "File read Error" notice.
    GrowthHistNotice ReadHistory(const KTools::String& path);

    /// The refusal of an append before any file is asked for, or an empty notice.
    GrowthHistNotice CheckAppend() const;
    /// Appends the file's crack steps; its parameters, when present, replace the current ones.
    /// Refused as CheckAppend says; an unreadable file changes nothing.
    GrowthHistNotice AppendHistory(const KTools::String& path);

    /// The refusal of a save ("No current history to save!"), or an empty notice.
    GrowthHistNotice CheckSave() const;
    /// Writes the body, then the GROWTH_PARAMS block when there are parameters.
    void Write(std::ostream& out) const;
    /// Writes the file at `path`; refused as CheckSave says, or a "History Save error" notice
    /// when the file cannot be written (nothing is left behind then).
    GrowthHistNotice SaveHistory(const KTools::String& path) const;

    /// Edit operations on existing steps and fronts; out-of-range indices change nothing and
    /// answer false.
    bool DeleteStep(int step);
    bool MoveStep(int step, int delta);
    bool DeleteFront(int step, int front);
    bool MoveFront(int step, int front, int delta);
    /// Appends `front` to crack step `step`.
    bool AddFront(int step, const CrackFront& front);

    /// Stores the point (flag 1) or the length (flag 2); the other value and flag stay.
    void SetStartCondition(bool isStartPoint, const KTools::Vec3D& point, double length);

private:
    std::unique_ptr<CrackGrowth> history_;
    std::unique_ptr<GrowthParams> params_;
};

/// Texts of the history tree's lines that need a format of their own.
namespace GrowthTreeText {
/// "Kink Angle (deg): < %g >" of an angle in radians.
KTools::String KinkAngleLine(double radians);
/// "Extension Cycles: < %g >": the cycle count printed as a real number.
KTools::String CyclesLine(std::int64_t cycles);
/// "CrackStep_%d: < %s >" with the name when its flag is set, else "CrackStep_%d" (from 1).
KTools::String StepLabel(int index, const CrackStep& step);
}  // namespace GrowthTreeText

/// One segment of the crack-front plot.
struct FrontSegment {
    KTools::Vec3D from;
    KTools::Vec3D to;
};

/// The segments of the crack-front plot: per front of every step, start point to first point,
/// consecutive points, last point to stop point ((0, 0, 0) stands in for a missing point).
KTools::List<FrontSegment> FrontPlotSegments(const CrackGrowth& history);

#pragma once
// Test helpers of the crack-growth record tests: a generated history that uses every field and
// value kind, section text in and out, and a capture of logged warnings.
#include <memory>
#include <sstream>
#include <string>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace CrackGrowthTesting {

/// A value with at most eight significant digits that is exact in binary (k/64), so that the
/// section's 8-digit text reads back to the same double.
inline double Val(int k) { return static_cast<double>((k * 37) % 2001 - 1000) / 64.0; }

inline KTools::Vec3D Vec(int k) { return KTools::Vec3D(Val(k), Val(k + 1), Val(k + 2)); }

/// Every field of a point set, the result lists with `results` entries each; some entries are
/// kNoValue (whole vectors and single components).
inline FrontPoint FullPoint(int k, int results)
{
    FrontPoint p;
    p.mask = 0x3FFFFF;
    p.NPos = (k % 101) / 100.0;
    for (int r = 0; r < results; ++r) {
        KTools::Vec3D ks = Vec(k + 10 * r);
        if ((k + r) % 5 == 0) ks.z = kNoValue;
        p.Ks.Append(ks);
        p.Gs.Append(Vec(k + 3 * r + 1));
        p.Js.Append((k + r) % 7 == 0 ? kNoValue : Val(k * r + 5));
        p.Ts.Append(Val(k + r + 11));
        p.Temp.Append(20.0 + r);
        p.CODs.Append(Vec(k - r));
    }
    p.Coord = Vec(k + 100);
    p.Axes[0] = KTools::Vec3D(1.0, 0.0, 0.0);
    p.Axes[1] = KTools::Vec3D(0.0, 0.6, 0.8);
    p.Axes[2] = KTools::Vec3D(0.0, -0.8, 0.6);
    p.KAng = Val(k + 7) / 100.0;
    p.Ext = 0.015625 * (k % 4 + 1);
    p.NodeId = 1000 + k;
    p.SectId[0] = static_cast<std::int16_t>(k % 3 + 1);
    p.SectId[1] = static_cast<std::int16_t>(k % 2 == 0 ? -1 : 7);
    p.DcPoint = Vec(k + 200);
    p.Moduli[0] = 210000.0;
    p.YS = 355.5;
    p.DEPTH = Val(k + 300);
    if (k % 3 != 0) {  // also tables with no rows
        KTools::List<double> row1;
        row1.Append(Val(k));
        row1.Append(kNoValue);
        KTools::List<double> row2;
        for (int i = 0; i < 8; ++i) row2.Append(Val(k + i));
        p.EPJs.Append(row1);
        p.EPJs.Append(row2);
    }
    p.FExt.Append(FractionalPart{"cycle", 0.5});
    p.FExt.Append(FractionalPart{"time", 0.125});
    p.FAng.Append(FractionalPart{"mode", -0.25});
    p.CGM = "Paris";
    p.TGM = "Creep";
    return p;
}

/// Three steps of two fronts of `points` points each, every field kind of the four tables,
/// and two load-step maps.
inline std::unique_ptr<CrackGrowth> GeneratedHistory(int points = 40, int results = 4)
{
    auto history = std::make_unique<CrackGrowth>();
    CrackGrowth& g = *history;
    g.mask = CrackGrowth::kStartPoint | CrackGrowth::kStartLen;
    g.StartPoint = KTools::Vec3D(0.5, -0.25, 1.125);
    g.StartLen = 0.05;
    for (int s = 0; s < 3; ++s) {
        for (int f = 0; f < 2; ++f) {
            g.EnsureFront(s, f);
            CrackFront& front = g.steps[s].fronts[f];
            front.mask = 0x3FF;
            front.ID = f + 1;
            front.Start = Vec(s * 10 + f);
            front.Stop = Vec(s * 10 + f + 5);
            front.Symmetry = f == 1;
            front.SrcFile = f == 0 ? "front.frt" : "my fronts/front 2.frt";
            front.ExtMult = 1.25;
            for (int i = 0; i < 3; ++i) {
                front.FitFrt.Append(Vec(i + 40));
                front.FitOld.Append(Vec(i + 50));
                front.FitExt.Append(Val(i + 60));
            }
            front.FitParams.fitType = f == 0 ? FitFrontParams::FIXED_ORDER_POLY : FitFrontParams::MOVING_POLY;
            front.FitParams.polyOrder = 2 + f;
            front.FitParams.discardStart = 1;
            front.FitParams.discardEnd = 2;
            front.FitParams.extrapolateStart = 2.5;
            front.FitParams.extrapolateEnd = 3.75;
            front.FitParams.mvPolyRange = 7;
            for (int p = 0; p < points; ++p) front.points.Append(FullPoint(s * 1000 + f * 100 + p, results));
        }
        CrackStep& step = g.steps[s];
        step.mask = 0xFFB;  // every bit but the unused 0x4
        step.Name = KTools::String::Format("step %d", s + 1);
        step.UserIndex = s + 10;
        step.ExtType = s;  // DIST, CYCLES, TIME
        step.Cycles = 123456789012LL * (s + 1);
        step.Time = 1.5 * s;
        step.Fraction = 0.25;
        step.StopReason = 2 * s;
        step.Length = 0.05 + 0.015625 * s;
        step.TotalPasses = 17 + s;
        step.SifCompFlags = s == 0 ? 0x7F7 : (s == 1 ? 0x15 : 0);
        step.CrackArea = 0.0078125 * (s + 1);
    }
    LoadStepMap first;
    first.AddSubStep(1, 1);
    first.AddSubStep(1, 3);
    first.EnsureLoadSteps(2);
    LoadStepMap second;
    second.AddSubStep(1, 1);
    second.SetLabel(1, "Load Step 1");
    g.SetLoadStepMap(0, first);
    g.SetLoadStepMap(2, second);
    return history;
}

inline std::string WriteSection(const CrackGrowth& history)
{
    std::ostringstream out;
    history.Write(out);
    return out.str();
}

inline std::string WriteBody(const CrackGrowth& history)
{
    std::ostringstream out;
    history.WriteBody(out);
    return out.str();
}

/// Reads a section text (keyword line included) with the iterator form.
inline std::unique_ptr<CrackGrowth> ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    auto history = std::make_unique<CrackGrowth>();
    history->Read(it);
    return history;
}

/// Warnings logged while it lives.
using WarningCapture = KelTest::LogCapture;

}  // namespace CrackGrowthTesting

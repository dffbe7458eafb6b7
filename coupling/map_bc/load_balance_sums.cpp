// The load check's sums of two models' loads step by step, and the words its messages give
// vectors, steps and the lines of each step's sums in.
#include "coupling/map_bc/load_balance.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "coupling/map_bc/load_balance_detail.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "coupling/map_bc/model_bodies.hpp"
#include "coupling/map_bc/model_tools.hpp"
#include "coupling/map_bc/temperature_field.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/spatial/kd_tree.hpp"

namespace KTools {

using namespace LoadBalanceDetail;

// Each step and each of the three load kinds is reduced to one Sum per model, and a pair that
// disagrees gives one Finding for "all targets". An empty list means the sums agree. Kinds are
// kept apart, so a loss in one cannot be hidden by a gain in another; temperatures and supports
// are not compared here.
List<LoadBalance::Finding> LoadBalance::CompareSums(const Balance& before, const Balance& after, double modelSize)
{
    List<Finding> findings;
    // The size is the lever that turns moments into forces and back. It is divided by below, so a
    // size that is zero or negative becomes 1.
    const double size = modelSize > 0.0 ? modelSize : 1.0;
    // The larger count is used so that a step only one model has is still compared, against a sum
    // of zero.
    const int steps = std::max(before.stepCount, after.stepCount);
    struct Sum {
        Vec3D force, moment;
        double gross = 0.0;
        double axisMoment = 0.0;
        int loads = 0;
        int places = 0;
        int undefined = -1;   // the first node a load names that the model does not define
    };
    // Opposite loads cancel in force and moment but add up in gross, which is why gross is carried
    // beside them.
    auto sum = [](const List<Resultant>& loads, int step, int kind) {
        Sum s;
        for (const Resultant& r : loads) {
            if (r.step != step || r.kind != kind) continue;
            s.force += r.force;
            s.moment += r.moment;
            s.gross += r.gross;
            s.axisMoment += r.axisMoment;
            s.places += r.points.Count();
            ++s.loads;
            // Only the first undefined node is kept. As -1 stands for none, node 0 would still
            // count as one.
            if (s.undefined < 0 && r.undefined.Count() > 0) s.undefined = r.undefined[0];
        }
        return s;
    };
    for (int step = 1; step <= steps; ++step) {
        for (const int kind : {kConcentrated, kSurface, kBody}) {
            const Sum b = sum(before.loads, step, kind);
            const Sum a = sum(after.loads, step, kind);
            if (b.loads == 0 && a.loads == 0) continue;
            // Gross belongs in the scale: loads that balance each other have a net force near
            // zero, and a tolerance taken from that alone would report mere rounding.
            const double ownForce = std::max({b.force.Length(), a.force.Length(), b.gross, a.gross});
            const double ownMoment =
                std::max({b.moment.Length(), a.moment.Length(), std::abs(b.axisMoment), std::abs(a.axisMoment)});
            // Each scale also takes the other measure, converted by the size. With size 100, force
            // 50 and moment 20000, the force scale is max(50, 200) = 200 and the moment scale
            // max(20000, 5000) = 20000.
            const double forceScale = std::max(ownForce, ownMoment / size);
            const double momentScale = std::max(ownMoment, ownForce * size);
            const double forceTolerance = kRelativeTolerance * forceScale;
            const double momentTolerance = kRelativeTolerance * momentScale;
            const bool forceAgrees = Near(b.force, a.force, forceTolerance);
            // The axis moment is a separate scalar, not a part of the moment vector, so it needs
            // its own test against the same tolerance.
            const bool momentAgrees =
                Near(b.moment, a.moment, momentTolerance) && std::abs(b.axisMoment - a.axisMoment) <= momentTolerance;
            // This catches changes that cancel in the vectors: +10 and -10 on one node becoming +5
            // and -5 keeps a zero force, while gross falls from 20 to 10.
            const bool grossAgrees = std::abs(b.gross - a.gross) <= forceTolerance;
            // A load naming an undefined node is reported even where the sums agree.
            if (forceAgrees && momentAgrees && grossAgrees && b.undefined < 0 && a.undefined < 0) continue;
            Finding f;
            f.step = step;
            f.kind = kind;
            f.target = "all targets";
            f.forceBefore = b.force;
            f.forceAfter = a.force;
            f.momentBefore = b.moment;
            f.momentAfter = a.moment;
            f.axisMomentBefore = b.axisMoment;
            f.axisMomentAfter = a.axisMoment;
            f.forceScale = forceScale;
            f.momentScale = momentScale;
            f.places = std::max(b.places, a.places);
            // The first cause that fits is the one given. An undefined node comes first since it
            // can itself explain differing sums, and the model's node is named before the deck's.
            if (b.undefined >= 0 || a.undefined >= 0) {
                f.cause = String::Format("the %s defines no node %d that a load names",
                                         b.undefined >= 0 ? "model" : "deck read back",
                                         b.undefined >= 0 ? b.undefined : a.undefined);
            } else if (a.loads == 0 || (a.force.Length() == 0.0 && a.moment.Length() == 0.0 && a.gross == 0.0)) {
                // Loads that are present but have zero force, moment and gross are worded the same
                // way as absent ones.
                f.cause = "the deck read back carries none of them";
            } else if (b.loads == 0) {
                f.cause = "the model has no such loads";
            } else if (!forceAgrees || !momentAgrees) {
                // The worst of the three relative differences is reported: a force off by 3 at
                // scale 200 gives 0.015, printed as 1.5 %. The tiny floor keeps a zero scale from
                // being divided by.
                const double off = std::max({(a.force - b.force).Length() / std::max(forceScale, 1e-300),
                                             (a.moment - b.moment).Length() / std::max(momentScale, 1e-300),
                                             std::abs(a.axisMoment - b.axisMoment) / std::max(momentScale, 1e-300)});
                f.cause = String("the deck read back differs by ") + Number(100.0 * off) + " % of their size";
            } else {
                // Reached only when force and moment agree, so gross alone differs.
                f.cause = String("the sum of their parts' sizes changed from ") + Number(b.gross) + " to " +
                          Number(a.gross);
            }
            findings.Append(f);
        }
    }
    return findings;
}

String LoadBalance::VectorText(const Vec3D& v, double zeroBelow)
{
    // Components within rounding of a sum that should be zero print as 0: below a billionth of
    // the largest component, or below the caller's bound.
    const double largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    // For (1000, 1e-7, 5) the relative bound is 1e-6, so the second component prints as 0. A
    // larger zeroBelow takes over.
    const double bound = std::max(1e-9 * largest, zeroBelow);
    // The comparison includes equality, so in a zero vector, whose bound may be 0, a negative zero
    // also prints as plain 0.
    auto clean = [bound](double c) { return std::abs(c) <= bound ? 0.0 : c; };
    return String("(") + Number(clean(v.x)) + ", " + Number(clean(v.y)) + ", " + Number(clean(v.z)) + ")";
}

// The kind picks the wording and which fields are read: negative for a support, kTemperature for a
// temperature, anything else for a load. The cause's text is left to Message.
String LoadBalance::Finding::Describe() const
{
    if (kind < 0) {
        auto entity = [](const Support& s) {
            return String::Format("components %u on %d points, edges of length ", s.components, s.points) +
                   Number(s.length) + ", faces of area " + Number(s.area);
        };
        return StepLabel(step) + String::Format(": support on %s holds ", target.CStr()) + entity(supportBefore) +
               " -> " + entity(supportAfter);
    }
    if (kind == kTemperature) {
        String text = StepLabel(step) + String::Format(": temperature on %s: ", target.CStr());
        // Without an element id, lostId is read as a node number.
        text += elemId >= 0 ? String::Format("element %d, centroid ", elemId) : String::Format("node %d at ", lostId);
        text += VectorText(position) + ", " + Number(valueBefore) + " -> ";
        // A cause means there is no new value, so valueAfter is not printed.
        return text + (cause.IsEmpty() ? Number(valueAfter) : String("none"));
    }
    // The bounds follow the load's own scales, so the residue of cancelled sums prints as 0
    // instead of as noise.
    const double fz = kRounding * forceScale;
    const double mz = kRounding * momentScale;
    String text = StepLabel(step) + String::Format(": %s load on %s: force ", KindName(kind), target.CStr()) +
                  VectorText(forceBefore, fz) + " -> " + VectorText(forceAfter, fz) + ", moment " +
                  VectorText(momentBefore, mz) + " -> " + VectorText(momentAfter, mz);
    // The kind decides what lostId numbers: a node for concentrated loads, a face otherwise.
    if (lostId >= 0)
        text += kind == kConcentrated ? String::Format("; node %d has no new node within reach", lostId)
                                      : String::Format("; face %d has no new face within reach", lostId);
    return text;
}

String LoadBalance::Finding::Message() const
{
    String text = Describe();
    if (!cause.IsEmpty()) text += String("; ") + cause;
    return text;
}

// Step 1 gives "model data" and step 3 gives "load step 2".
String LoadBalance::StepLabel(int step)
{
    // The balance counts the model's load steps from 1 with its base state first; the results
    // and every table count the analysis steps from 1 after it.
    return step <= 1 ? String("model data") : String::Format("load step %d", step - 1);
}

// Unlike CompareSums, this adds all kinds together and gives a line for every step, whether or not
// the models agree.
List<String> LoadBalance::StepLines(const Balance& before, const Balance& after, double modelSize)
{
    List<String> lines;
    const double size = modelSize > 0.0 ? modelSize : 1.0;
    const int steps = std::max(before.stepCount, after.stepCount);
    for (int step = 1; step <= steps; ++step) {
        // The bounds come from the largest loads of the step in either model, not from the sums,
        // which may cancel to almost nothing. Both columns share them, so a residue is zeroed
        // alike before and after.
        const double largestForce = std::max(Largest(before.loads, step, false), Largest(after.loads, step, false));
        const double largestMoment = std::max(Largest(before.loads, step, true), Largest(after.loads, step, true));
        const double fz = kRounding * std::max(largestForce, largestMoment / size);
        const double mz = kRounding * std::max(largestMoment, largestForce * size);
        Vec3D fb, fa, mb, ma;
        for (const Resultant& r : before.loads)
            if (r.step == step) {
                fb += r.force;
                mb += r.moment;
            }
        for (const Resultant& r : after.loads)
            if (r.step == step) {
                fa += r.force;
                ma += r.moment;
            }
        lines.Append(StepLabel(step) + ": force " + VectorText(fb, fz) + " -> " + VectorText(fa, fz) +
                     ", moment " + VectorText(mb, mz) + " -> " + VectorText(ma, mz));
    }
    return lines;
}

}  // namespace KTools

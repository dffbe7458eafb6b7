#pragma once
// GrowthPlan: how many growth steps to take, how large each is and which stopping checks
// apply. The growth commands fill it from their script parameters; the command recorder writes
// only the values that differ from the defaults set by SetDefaults.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/section_text.hpp"

class GrowthPlan {
public:
    /// A step type name that is not one of "SCONST", "LINEAR", "SUSER", "COMPUTED": a read
    /// error of the text, so that it has one std::exception and one KTools::ExceptBase, and a
    /// handler of either catches whatever is made from it. what() is "Unknown exception" unless
    /// a maker gives a reason.
    class FormatException : public SectionText::SectionReadError {
    public:
        explicit FormatException(const KTools::String& name) : FormatException(name, "Unknown exception") {}
        FormatException(const KTools::String& name, const char* reason) : SectionReadError(reason), name_(name) {}
        const KTools::String& Name() const { return name_; }

    private:
        KTools::String name_;
    };

    enum StepType : int { SCONST = 0, LINEAR = 1, SUSER = 2, COMPUTED = 3 };

    /// Check flag bits.
    enum CheckBits : int {
        kCheckKc = 0x4,            ///< check_Kc
        kCheckDKth = 0x10,         ///< check_DKth
        kCheckGrowthFail = 0x1020, ///< check_growth_fail (two bits together)
        kMaxSteps = 0x40,          ///< maximum steps in force
        kMaxCycles = 0x80,
        kMaxTime = 0x100,
        kMaxDepth = 0x200,
        kHcfThreshold = 0x400,
    };
    static constexpr int kDefaultChecks = 0x1035;

    GrowthPlan() { SetDefaults(); }

    /// Every default: one step of type COMPUTED, the growth failure, critical K and threshold
    /// checks on (with bit 0x1), no maxima, both lists empty.
    void SetDefaults();

    /// The code of a step type name; throws FormatException for any other name.
    static int StepTypeFromName(const KTools::String& name);

    int numSteps = 1;
    int stepType = COMPUTED;
    double constStepSize = 0.01;
    double linStepStart = 1.0;
    double linStepInc = 1.0;
    KTools::List<double> userSteps;
    int checkFlags = kDefaultChecks;
    int maximumSteps = 0;
    double maximumCycles = 0.0;
    double maximumTime = 0.0;
    double maximumDepth = 0.0;
    KTools::List<int> hcfThresholds;
    double lastValue = 5.0;  ///< kept and copied with the plan; read by the core's growth commands
};

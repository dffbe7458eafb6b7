/*
 * Turns the choices of the growth result dialogs into bit flags and short lists. An event is first
 * reduced to an Availability, which then decides both which checks are enabled and which extra
 * bits the table selector gets, so the two agree. Nothing here changes after the list of content
 * checks is first built.
 */
#include "gui/results/models/views/growth_result_rules.hpp"

#include <string>

const KTools::List<GrowthResultRules::Check>& GrowthResultRules::ContentChecks()
{
    static const KTools::List<Check> checks{
        {"Kmax", kKmax, true},       {"Kmin", kKmin, true},
        {"DK", kDk, true},           {"Keq", kKeq, false},
        {"Kstatic", kKstat, false},  {"Khold", kKhold, false},
        {"Kth", kKth, false},        {"R", kR, false},
        {"Temperature", kTemp, false}, {"front coordinates", kCrd, false},
        {"front coordinate axes", kAxes, false},
    };
    return checks;
}

KTools::List<GrowthResultRules::Check> GrowthResultRules::OptionChecks(bool alongPath)
{
    if (alongPath) return KTools::List<Check>{{"Units", kUnits, false}};
    return KTools::List<Check>{{"Reverse order", kReverse, false}, {"Units", kUnits, false}};
}

unsigned GrowthResultRules::DefaultExportFlags()
{
    // With the current table this gives 0x1 | 0x8 | 0x10 | 0x20 = 0x39.
    unsigned flags = kSpace;
    const KTools::List<Check>& checks = ContentChecks();
    for (int i = 0; i < checks.Count(); ++i)
        if (checks[i].onAtStart) flags |= checks[i].flag;
    return flags;
}

KTools::List<KTools::String> GrowthResultRules::CrackStepLabels(int steps)
{
    KTools::List<KTools::String> labels;
    // Three steps give "2", "1", "0"; zero or fewer give an empty list.
    for (int i = steps - 1; i >= 0; --i) labels.Append(KTools::String(std::to_string(i).c_str()));
    return labels;
}

GrowthResultRules::Availability GrowthResultRules::AvailabilityOf(const LoadEvent::PointLoading& event)
{
    Availability a;
    a.staticPage = event.hasStatic;
    a.holdPage = event.hasHold;
    a.tempPage = event.hasTemperature;
    return a;
}

bool GrowthResultRules::CheckEnabled(unsigned flag, const Availability& availability)
{
    // Only these three depend on the event; any other flag counts as enabled.
    switch (flag) {
    case kKstat: return availability.staticPage;
    case kKhold: return availability.holdPage;
    case kTemp: return availability.tempPage;
    default: return true;
    }
}

unsigned GrowthResultRules::TableSelector(const Availability& availability)
{
    // The fixed part is 0x1678. The coordinate axes bit is not in it, though the export page
    // offers that check.
    unsigned selector = kKmax | kKmin | kDk | kKeq | kKth | kR | kCrd;
    if (availability.staticPage) selector |= kKstat;
    if (availability.holdPage) selector |= kKhold;
    if (availability.tempPage) selector |= kTemp;
    return selector;
}

std::string GrowthResultRules::RefuseEvents(int leafEvents)
{
    // An empty string means the dialogs may open, so callers test for emptiness.
    if (leafEvents > 0) return std::string();
    return "The load schedule holds no load event: growth values need at least one event.";
}

#pragma once
// What PyKEL's result classes and their members are, in one place: the module's doc strings, the
// type stub's and the reference page's entry read them here. Static data, no Python.
#include <iterator>
#include <string_view>

namespace KELMod {

/// One member of a result class (an attribute or a method) and what it gives.
struct ResultMemberDoc {
    const char* name;
    const char* doc;
};

/// One result class: its name, what it holds and its members in the order the module lists them.
struct ResultClassDoc {
    const char* name;
    const char* doc;
    const ResultMemberDoc* members;
    int memberCount;
};

namespace ResultDocs {
inline constexpr ResultMemberDoc kQuillon[] = {
    {"Step", "List of crack steps"},
    {"StartPoint", "Crack start point"},
    {"StartLength", "Initial crack length"},
    {"NumLoadSteps", "number of loads steps"},
    {"NumSubSteps", "number of sub-steps in a load step"},
};
inline constexpr ResultMemberDoc kCrackStep[] = {
    {"Front", "Front data list"},
    {"Name", "Crack step name"},
    {"UserIndx", "User crack step index"},
    {"ExtensionType", "Crack step extension type"},
    {"ExtensionCycles", "Crack step extension cycles"},
    {"ExtensionTime", "Crack step extension time"},
    {"ExtensionFraction", "Crack step extension fraction"},
};
inline constexpr ResultMemberDoc kCrackFront[] = {
    {"Point", "Front point list"},
    {"Id", "Crack front Id"},
    {"StartPoint", "Front start point coordinate"},
    {"StopPoint", "Front end point coordinate"},
    {"FitFront", "Crack front fitting points"},
    {"FitOldFront", "Old crack front fitting points"},
    {"FitExtensions", "Crack front fitting extensions"},
    {"ExtensionMult", "Fitting extension multiplier"},
};
inline constexpr ResultMemberDoc kFrontPoint[] = {
    {"NPos", "Normalized Crack Front Coordinate"},
    {"Coord", "Cartesian coordinate"},
    {"Axes", "Crack Front Coordinate Axes"},
    {"KinkAngle", "Kink Angle"},
    {"Extension", "Crack Extension"},
    {"NodeId", "FE Node Id"},
    {"SectId", "FE Section Id"},
    {"K", "stress intensity factors"},
    {"J", "J-Integral"},
    {"T", "T-stress"},
    {"G", "energy release rate"},
    {"COD", "crack opening displacement"},
    {"Temp", "crack front temperature"},
};
inline constexpr ResultMemberDoc kIntResults[] = {
    {"reason", "Integration stop reason"},
    {"step_cycles", "Growth step integrated cycles"},
    {"total_cycles", "Total integrated cycles"},
    {"step_time", "Growth step integrated time"},
    {"total_time", "Total integrated time"},
    {"step_fraction", "Growth step extension fraction"},
    {"step_passes", "Growth step load schedule passes"},
    {"total_passes", "Total load schedule passes"},
};
}  // namespace ResultDocs

/// The result classes, in the order the module adds them.
inline constexpr ResultClassDoc kResultClasses[] = {
    {"Quillon", "The crack growth history of a core (GetQuillon): its crack steps, a copy taken at the call.",
     ResultDocs::kQuillon, static_cast<int>(std::size(ResultDocs::kQuillon))},
    {"CrackStep", "One crack step of a growth history: its fronts and how far the step grew.", ResultDocs::kCrackStep,
     static_cast<int>(std::size(ResultDocs::kCrackStep))},
    {"CrackFront", "One crack front of a crack step: its points and its fit.", ResultDocs::kCrackFront,
     static_cast<int>(std::size(ResultDocs::kCrackFront))},
    {"FrontPoint",
     "One point of a crack front: its place and axes, and its results by load step and sub-step "
     "(load step 1 and the last sub-step when not given).",
     ResultDocs::kFrontPoint, static_cast<int>(std::size(ResultDocs::kFrontPoint))},
    {"IntResults", "The results of the last IntegrateStep (GetIntegrationResults): why it stopped, cycles, time.",
     ResultDocs::kIntResults, static_cast<int>(std::size(ResultDocs::kIntResults))},
};

/// The class of `name`; null for none.
constexpr const ResultClassDoc* ResultClass(std::string_view name)
{
    for (const ResultClassDoc& c : kResultClasses)
        if (name == c.name) return &c;
    return nullptr;
}

/// What member `member` of class `className` gives; null for none.
constexpr const char* ResultMember(std::string_view className, std::string_view member)
{
    const ResultClassDoc* c = ResultClass(className);
    if (c == nullptr) return nullptr;
    for (int i = 0; i < c->memberCount; ++i)
        if (member == c->members[i].name) return c->members[i].doc;
    return nullptr;
}

}  // namespace KELMod

/*
 * Constant tables indexed by the model code supply the names, page order and parameter defaults,
 * and most functions here are look-ups in them. NucleationRoute walks the page table step by step
 * through NextNucleationPage, and the parameter functions read their keys through ModelKeys. The
 * load-step search first bounds the list with LoadStepSearchRange, then tries the pairs inside it
 * through a callback. No state changes between calls, so results depend on the arguments alone,
 * apart from the callbacks and the file that WriteResidualSurfaceIds writes.
 */
#include "gui/fretting/models/fret_nucleation.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace FretGui {

namespace {

struct ModelRow {
    const char* label;
    const char* page;
    const char* title;
};

// The row position is the model code, so this order must match the switch in ModelKeys, the
// indexes in ChooseNucleationModels and the successors of "NucleationPanel".
const ModelRow kModels[kNucleationModelCount] = {
    {"Equivalent Stress", "EquivStress", "Seq"},
    {"Critical Shear Stress", "CritShearStress", "Gcrit"},
    {"Critical Smith-Watson-Topper", "SmithWatsonTopper", "SWT"},
    {"Ruiz-Chen", "Ruiz-Chen", "Ruiz-Chen"},
    {"Modified SWT", "ModifiedSWT", "modified SWT"},
};

bool ValidModel(int model) { return model >= 0 && model < kNucleationModelCount; }

// The four model pages that offer residual stress: the residual pages first, else the
// averaging page for "averaged at node", else the results.
int ModelPageRule(int averaging, bool addResidual)
{
    // The result is an index into the page's successors: 0 "Contour", 1 "SelectResidual", 2
    // "NucleationScale". Residual stress with averaging 2 gives 1 here; the averaging page then
    // follows "SelectResidualSurface".
    if (addResidual) return 1;
    return averaging == 2 ? 2 : 0;
}

struct KeyDefault {
    const char* key;
    double value;
};

// The lists are static, so the returned reference stays valid. An unknown code gets the empty
// list, and the callers' loops then do nothing.
const std::vector<KeyDefault>& ModelKeys(int model)
{
    static const std::vector<KeyDefault> seq = {{"a", 52476}, {"b", -0.6471}, {"c", 450.85}, {"d", -0.03582},
                                                {"w", 0.43},  {"alpha", 35},  {"fs1", -0.161}};
    static const std::vector<KeyDefault> gcrit = {{"a", 6.46}, {"b", -0.686}, {"c", 0.00465}, {"d", 0.0122},
                                                  {"G", 46982}, {"m", 0.45}};
    // Keys are case-sensitive: "c" and "C" are two separate parameters.
    static const std::vector<KeyDefault> swt = {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}, {"E", 126100},
                                                {"sf", 376.6}, {"ef", 32.4}, {"B", 0.000178}, {"C", -0.767}};
    static const std::vector<KeyDefault> ruiz = {{"a", 10}, {"b", -0.1}, {"c", 0.1}, {"d", -0.01}};
    static const std::vector<KeyDefault> mswt = {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}, {"E", 126100},
                                                 {"sf", 376.6}, {"ef", 32.4}, {"B", 0.000178}, {"C", -0.767},
                                                 {"td_th", 1.36}, {"td_C", 1.0}, {"td_m", 3.7}, {"td_n", 0.25}};
    static const std::vector<KeyDefault> none;
    switch (model) {
    case 0: return seq;
    case 1: return gcrit;
    case 2: return swt;
    case 3: return ruiz;
    case 4: return mswt;
    default: return none;
    }
}

}  // namespace

const char* NucleationModelLabel(int model) { return ValidModel(model) ? kModels[model].label : ""; }
const char* NucleationModelPage(int model) { return ValidModel(model) ? kModels[model].page : ""; }
const char* NucleationModelTitle(int model) { return ValidModel(model) ? kModels[model].title : "unknown"; }

NucleationModelChoice ChooseNucleationModels(bool hasStress, bool hasStrain)
{
    NucleationModelChoice choice;
    // Model 0 stays enabled without strains, so the default selection holds. Without stresses it
    // is switched off and the selection must move to 3, the one model neither test disables.
    if (!hasStrain) choice.enabled[2] = choice.enabled[4] = false;
    if (!hasStress) {
        choice.enabled[0] = choice.enabled[1] = choice.enabled[2] = choice.enabled[4] = false;
        choice.selected = 3;
    }
    return choice;
}

const std::vector<NucleationPage>& NucleationPages()
{
    // Successor order carries meaning: NextNucleationPage picks by index, so reordering a list
    // changes the road without any compile error.
    static const std::vector<NucleationPage> pages = {
        {"NucleationPanel", {"EquivStress", "CritShearStress", "SmithWatsonTopper", "Ruiz-Chen", "ModifiedSWT"}},
        {"EquivStress", {"Contour", "SelectResidual", "NucleationScale"}},
        {"CritShearStress", {"Contour", "SelectResidual", "NucleationScale"}},
        {"SmithWatsonTopper", {"Contour", "SelectResidual", "NucleationScale"}},
        {"Ruiz-Chen", {"NucleationScale"}},
        {"ModifiedSWT", {"Contour", "SelectResidual", "NucleationScale"}},
        {"SelectResidual", {"SelectResidualSurface"}},
        {"SelectResidualSurface", {"Contour", "NucleationScale"}},
        {"NucleationScale", {"Contour"}},
        {"Contour", {""}},
    };
    return pages;
}

std::string NextNucleationPage(const std::string& page, int model, int averaging, bool addResidual)
{
    // Index 0 serves the pages with one successor, among them "Ruiz-Chen", which therefore ignores
    // averaging and the residual flag.
    int index = 0;
    if (page == "NucleationPanel") {
        index = model;
    } else if (page == "EquivStress" || page == "CritShearStress" || page == "SmithWatsonTopper" ||
               page == "ModifiedSWT") {
        index = ModelPageRule(averaging, addResidual);
    } else if (page == "SelectResidualSurface") {
        index = averaging == 2 ? 1 : 0;
    }
    for (const NucleationPage& p : NucleationPages()) {
        if (page != p.name) continue;
        // This also catches a model code out of range, which arrives as an unchecked index; the
        // sign is tested before the cast to an unsigned type.
        if (index < 0 || index >= static_cast<int>(p.successors.size())) return "";
        return p.successors[static_cast<std::size_t>(index)];
    }
    return "";
}

std::vector<std::string> NucleationRoute(int model, int averaging, bool addResidual)
{
    // Model 0 with averaging 2 and residual stress gives NucleationPanel, EquivStress,
    // SelectResidual, SelectResidualSurface, NucleationScale, Contour. An invalid model leaves the
    // start page alone.
    std::vector<std::string> route = {"NucleationPanel"};
    // The graph has no cycle; the bound only guards against a broken table.
    while (route.size() < NucleationPages().size()) {
        const std::string next = NextNucleationPage(route.back(), model, averaging, addResidual);
        if (next.empty()) break;
        route.push_back(next);
    }
    return route;
}

std::vector<std::string> NucleationParameterKeys(int model)
{
    std::vector<std::string> keys;
    for (const KeyDefault& k : ModelKeys(model)) keys.emplace_back(k.key);
    return keys;
}

double NucleationParameterDefault(int model, const std::string& key)
{
    for (const KeyDefault& k : ModelKeys(model))
        if (key == k.key) return k.value;
    // An unknown key or model looks the same as a default of 0.
    return 0.0;
}

ParameterList NucleationParameterList(int model, const std::function<double(const std::string&)>& value,
                                      double scale, double rotate)
{
    ParameterList list;
    // `value` is called once per key, in table order, and must hold a callable. An unknown model
    // still yields the two entries below.
    for (const KeyDefault& k : ModelKeys(model)) list.emplace_back(k.key, value(k.key));
    list.emplace_back("scale", scale);
    list.emplace_back("rotate", rotate);
    return list;
}

void SetNucleationParameters(const ParameterList& list, KTools::Dict<KTools::String, double>& dict)
{
    for (const auto& [key, value] : list) dict.FindOrInsert(KTools::String(key.c_str())) = value;
}

bool SameNucleationInputs(const NucleationInputs& last, const NucleationInputs& next)
{
    // `saveFile` is not compared, so a change of that name alone does not call for a new preview.
    if (last.model != next.model || last.averaging != next.averaging || last.addResidual != next.addResidual)
        return false;
    if (last.parameters.size() != next.parameters.size()) return false;
    // Order does not matter. With unique keys, equal sizes and this one-way look-up are enough to
    // prove both lists equal. Values are compared exactly, so the smallest change counts, and a
    // NaN never matches.
    for (const auto& [key, value] : next.parameters) {
        bool found = false;
        for (const auto& [lastKey, lastValue] : last.parameters)
            if (lastKey == key && lastValue == value) found = true;
        if (!found) return false;
    }
    return true;
}

std::pair<int, int> LoadStepSearchRange(const KTools::List<KTools::ResultsId>& steps,
                                        const KTools::ResultsId& maxCase, const KTools::ResultsId& minCase)
{
    int first = -1;
    int last = -1;
    // There is no early exit, so the last match wins when a case is listed twice.
    for (int i = 0; i < steps.Count(); ++i) {
        if (steps[i] == maxCase) first = i;
        if (steps[i] == minCase) last = i;
    }
    // For an empty list this gives {0, -1}, which SearchLoadStepPair treats as nothing to do.
    if (first < 0 || last < 0) return {0, steps.Count() - 1};
    return {first, last};
}

LoadStepPairResult SearchLoadStepPair(const KTools::List<KTools::ResultsId>& steps, const KTools::ResultsId& maxCase,
                                      const KTools::ResultsId& minCase, const PairCompute& compute,
                                      const PairProgress& progress)
{
    LoadStepPairResult result;
    const auto [n0, n1] = LoadStepSearchRange(steps, maxCase, minCase);
    if (n0 > n1) return result;
    // Indexes 0 to 3 give the pairs 0-1, 0-2, 0-3, 1-2, 1-3, 2-3, six in all, and progress 0, 33,
    // 66, then 100. With n0 equal to n1 the body never runs, so the division by n1 - n0 cannot
    // meet zero.
    for (int n = n0; n < n1; ++n) {
        for (int i = n + 1; i <= n1; ++i) {
            double critical = 0.0;
            // Counted before the call, so failed computations are included.
            ++result.computed;
            // `critical` is read only after a successful call; since the best starts at 0, zero
            // and negative values never win.
            if (compute(steps[n], steps[i], critical) && critical > result.critical) {
                result.critical = critical;
                result.maxCase = steps[n];
                result.minCase = steps[i];
                result.found = true;
            }
        }
        progress((n - n0) * 100 / (n1 - n0));
    }
    progress(100);
    return result;
}

std::string LoadStepPairText(const KTools::ResultsId& maxCase, const KTools::ResultsId& minCase)
{
    // Four 32-bit numbers of at most 11 characters and 30 fixed ones need 75 bytes with the
    // terminator, so nothing is cut.
    char text[160];
    std::snprintf(text, sizeof text, "step_%d_substep_%d; step_%d_substep_%d", maxCase.first, maxCase.second,
                  minCase.first, minCase.second);
    return text;
}

KTools::String ResidualSurfaceFile(const KTools::String& directory, const KTools::String& modelFile)
{
    const std::filesystem::path model(modelFile.CStr());
    // Only the last extension goes: "dir/a.b.txt" becomes "a.b_FRET_RS_SURF.txt".
    const std::string name = model.stem().string() + "_FRET_RS_SURF.txt";
    if (directory.Length() == 0) return KTools::String(name.c_str());
    return KTools::String((std::filesystem::path(directory.CStr()) / name).string().c_str());
}

bool WriteResidualSurfaceIds(const KTools::String& path, const KTools::List<int>& ids, KTools::String& written)
{
    // Cleared first, so a failure cannot leave an earlier name for the core to read.
    written = KTools::String();
    if (ids.Count() == 0) return true;
    // Binary mode keeps each '\n' a single LF on Windows too.
    std::ofstream out(path.CStr(), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (int id : ids) out << id << '\n';
    // Flushing before the check brings out write errors that would otherwise stay hidden in the
    // buffer.
    out.flush();
    if (!out) return false;
    written = path;
    return true;
}

}  // namespace FretGui

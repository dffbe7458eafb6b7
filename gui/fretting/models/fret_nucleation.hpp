#pragma once
// The nucleation wizard's rules, free of any toolkit: which models the results allow, the road
// through the pages, the parameters each model hands the core (in their order), when a new
// preview is due, the search for the most damaging load-step pair and the residual-surface file.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace FretGui {

/// Model codes: 0 equivalent stress, 1 critical shear stress, 2 Smith-Watson-Topper,
/// 3 Ruiz-Chen, 4 modified SWT.
constexpr int kNucleationModelCount = 5;

/// The radio label of a model code ("" for another code).
const char* NucleationModelLabel(int model);
/// The page name of a model code ("" for another code).
const char* NucleationModelPage(int model);
/// The short name in the legend title: "Seq", "Gcrit", "SWT", "Ruiz-Chen", "modified SWT",
/// "unknown" for another code.
const char* NucleationModelTitle(int model);

/// Which model choices the results allow and which one starts selected.
struct NucleationModelChoice {
    bool enabled[kNucleationModelCount] = {true, true, true, true, true};
    int selected = 0;
};
/// Without strains the two SWT models are off; without stresses only Ruiz-Chen remains and is
/// selected.
NucleationModelChoice ChooseNucleationModels(bool hasStress, bool hasStrain);

/// One page of the wizard: its name and its successors in order ("" alone: the last page).
struct NucleationPage {
    const char* name;
    std::vector<const char*> successors;
};
/// The pages in the order they are added; the first is the start page.
const std::vector<NucleationPage>& NucleationPages();

/// The next page's name from `page` with the wizard's current choices ("" after the last page).
std::string NextNucleationPage(const std::string& page, int model, int averaging, bool addResidual);
/// The pages from the start page to "Contour", both included.
std::vector<std::string> NucleationRoute(int model, int averaging, bool addResidual);

/// The parameter keys a model hands the core, in their order, before "scale" and "rotate".
std::vector<std::string> NucleationParameterKeys(int model);
/// The default of a model's key (a, b, c, d of the two SWT models come from their constants;
/// they are not given here and 0 is returned).
double NucleationParameterDefault(int model, const std::string& key);

using ParameterList = std::vector<std::pair<std::string, double>>;

/// Everything a preview computation or the core run takes from the wizard but the residual data.
struct NucleationInputs {
    int model = 0;
    int averaging = 0;
    ParameterList parameters;  ///< in the order they were set
    KTools::String saveFile;
    bool addResidual = false;
};

/// The model's parameters in order: its keys read through `value`, then "scale" and "rotate".
ParameterList NucleationParameterList(int model, const std::function<double(const std::string&)>& value,
                                      double scale, double rotate);
/// Sets every entry of `list` in `dict` in order; a key already held is replaced.
void SetNucleationParameters(const ParameterList& list, KTools::Dict<KTools::String, double>& dict);

/// True when a preview computed from `last` still stands for `next`: same model, averaging and
/// residual flag, as many parameters, each of `next` found in `last` with an equal value.
bool SameNucleationInputs(const NucleationInputs& last, const NucleationInputs& next);

/// The search range over the load steps: the last entry equal to the maximum-load case and the
/// last equal to the minimum-load case; when either is missing, 0 and the last index.
std::pair<int, int> LoadStepSearchRange(const KTools::List<KTools::ResultsId>& steps,
                                        const KTools::ResultsId& maxCase, const KTools::ResultsId& minCase);

/// What the load-step pair search found.
struct LoadStepPairResult {
    bool found = false;  ///< a pair gave a critical parameter above 0
    KTools::ResultsId maxCase{0, -1};
    KTools::ResultsId minCase{0, -1};
    double critical = 0.0;
    int computed = 0;  ///< pairs computed
};

/// Computes one pair (maximum-load, minimum-load); true with its critical parameter on success.
using PairCompute = std::function<bool(const KTools::ResultsId&, const KTools::ResultsId&, double&)>;
/// Told the progress in whole percent.
using PairProgress = std::function<void(int)>;

/// Every pair (list[N], list[i]) with N0 <= N < i <= N1 in that order; the largest critical
/// parameter above 0 wins (a later equal one does not). Progress after each first index is
/// (N - N0) x 100 / (N1 - N0), then 100. A range with N0 > N1 computes nothing and reports no
/// progress; a single step computes nothing and reports 100.
LoadStepPairResult SearchLoadStepPair(const KTools::List<KTools::ResultsId>& steps, const KTools::ResultsId& maxCase,
                                      const KTools::ResultsId& minCase, const PairCompute& compute,
                                      const PairProgress& progress);

/// "step_A_substep_B; step_C_substep_D" of a pair.
std::string LoadStepPairText(const KTools::ResultsId& maxCase, const KTools::ResultsId& minCase);

/// The residual-surface id file of a model: "<model file name without extension>_FRET_RS_SURF.txt"
/// in `directory`, the core's working directory (the process's current one when it is empty),
/// never beside the model file.
KTools::String ResidualSurfaceFile(const KTools::String& directory, const KTools::String& modelFile);
/// Writes the ids one a line (LF). An empty list writes nothing and gives an empty name; a file
/// that cannot be written gives false. `written` is the file name handed to the core.
bool WriteResidualSurfaceIds(const KTools::String& path, const KTools::List<int>& ids, KTools::String& written);

}  // namespace FretGui

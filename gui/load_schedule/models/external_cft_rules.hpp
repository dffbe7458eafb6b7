#pragma once
// The rules of the external crack-face traction page that need no toolkit: the analysis codes it
// offers with their radio labels and file types, the load-step and sub-step lists it shows for a
// result, and when a failed read is to be reported instead of shown only as "--".
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/results/fem_results.hpp"

namespace KelLoad {

/// One file type of a chooser: the pattern name (not translated) and the extension.
struct CftFileType {
    KTools::String name;
    KTools::String extension;
};

/// The analysis codes of the page in their order: 2, 4, 8, 16, 32.
const KTools::List<int>& CftCodes();
/// The codes of `mask` in that order.
KTools::List<int> CftOfferedCodes(int mask);
/// "ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OxBOLT"; empty for any other code (no button).
KTools::String CftRadioLabel(int code);
/// The mesh file types of a code; none for a code without a button.
KTools::List<CftFileType> CftMeshTypes(int code);
/// The result file types of a code; ("neutral", "dtp") for any other code.
KTools::List<CftFileType> CftResultTypes(int code);
/// The extensions and the pattern names of `types`, in order, as the file chooser takes them.
KTools::List<KTools::String> CftExtensions(const KTools::List<CftFileType>& types);
KTools::List<KTools::String> CftPatternNames(const KTools::List<CftFileType>& types);

/// What a drop-down list shows: its entries, whether it is enabled, its visible rows.
struct CftListView {
    KTools::List<KTools::String> entries;
    bool enabled = false;
    int visibleRows = 1;
};

/// The empty choice: the single entry "--", disabled.
CftListView CftEmptyList();
/// The load-step list for results whose highest load step is `maxLoadStep`: "1" to "N" (every
/// number, also those the results lack), at most 15 rows shown; the empty choice for N <= 0.
CftListView CftLoadStepList(int maxLoadStep);

/// The sub-step list of one load step and the position it chooses.
struct CftSubStepChoice {
    CftListView list;
    bool hasSubSteps = false;
    /// The sub-step position to set (the last entry when there are several; last - first, so 0
    /// for one sub-step).
    int index = 0;
};
/// The sub-step list of load step `loadStep` (from 1) of `results` (may be null: none held);
/// the empty choice with position 0 for a load step of 0 or less.
CftSubStepChoice CftSubSteps(const KTools::FemResults* results, int loadStep);
/// The first and the last sub-step `results` hold for `loadStep`; -1 where they hold none.
int CftFirstSubStep(const KTools::FemResults* results, int loadStep);
int CftLastSubStep(const KTools::FemResults* results, int loadStep);

/// The message a failed read of `resultName` with `code` is reported with, or empty when the
/// failure is shown by the lists alone: an ABAQUS output database ("odb", as the wrapper reads
/// it: lower case, or no extension at all) is turned into stresses by the analysis code's own
/// Python, so a failed read of one gives "requires ABAQUS (odb results)".
KTools::String CftReadFailureMessage(int code, const KTools::String& resultName);

}  // namespace KelLoad

#pragma once
// The rules of the save-as wizard and of the small file and step pages, free of any toolkit: the
// companion file extensions of each analysis code when a database is saved, the rows of the crack
// step page and the file type that allows an extra crack front file.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace SaveAsRules {

/// The OxBOLT model files written beside a saved database: the model deck and the results.
inline constexpr const char* kOxboltModelExtension = ".h5";
inline constexpr const char* kOxboltResultsExtension = ".h5m";

/// The code a saved database is written under and the extensions (with the dot) of its model and
/// results files: ANSYS (2) ".cdb" ".dtp", ABAQUS (4) ".inp" ".dtp", NASTRAN (8) ".bdf" ".pch",
/// SIERRA (16) ".i" ".dtp", OXBOLT (32) ".h5" ".h5m". Any other code counts as ANSYS and adds no
/// extension.
struct Companions {
    int code = 2;
    KTools::String modelExtension;
    KTools::String resultsExtension;
};
Companions CompanionsOf(int code);

/// The rows of the crack step page for `steps` crack growth steps: the step number of each row,
/// newest first (row 0 is step steps-1); a single step 0 and no row when `steps` is 0 or less.
struct StepRows {
    KTools::List<int> stepList;  ///< the step of each row
    int rowCount = 0;            ///< rows in the list box
    int visibleRows = 0;         ///< rows shown at a time, min(steps, 15)
    bool enabled = true;         ///< false with exactly one step: nothing to choose
};
StepRows CrackStepRows(int steps);

/// The step of `row` in a step list made by CrackStepRows; the first (newest) step for a row
/// outside the list.
int StepOfRow(const KTools::List<int>& stepList, int row);

/// The chooser pattern of surface meshes, the one file type that may come with an extra crack
/// front file.
inline constexpr const char* kStlPattern = "*.stl,*.STL";
bool AllowsExtraFrontFile(const KTools::String& pattern);

}  // namespace SaveAsRules

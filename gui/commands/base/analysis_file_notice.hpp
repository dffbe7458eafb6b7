#pragma once
// The boxes of the analysis file check shown to the user: translated, through the widget kit's
// prompter, with their OK button. The analysis commands hand this notice to
// KelLogic::CheckAnalysisFiles.
#include "gui/command_logic/analysis_files.hpp"

namespace FX {
class FXWindow;
}

namespace KelCmd {

/// One box over `owner` (null: no owner): an error for "Analysis File Error", a warning for
/// "Analysis Warning"; title and format translated, the file name put in as it is.
void ShowAnalysisFileBox(FX::FXWindow* owner, const KelLogic::AnalysisFileBox& box);

/// ShowAnalysisFileBox over `owner`, as the check's notice.
KelLogic::AnalysisFileNotice AnalysisFilePrompterNotice(FX::FXWindow* owner);

}  // namespace KelCmd

#pragma once
// The layout pieces and file questions the analysis codes' set-up pages share: the titled group
// box and the padded row they stack, the readable-file test of a global model, the chooser of a
// file to read (keeping the model folder when a program is located), the boxes of a global model
// that cannot be read, and the connection pages' list of extra connections and command dialog.
// GUI thread only.
#include <functional>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "ktools/base/string.hpp"

class KELCheckButtonObs;
class KELIntListObs;
class KELWizard;

namespace SetupPage {

/// A group box titled on the left in a groove, filling the width.
inline constexpr FX::FXuint kGroupOpts = FX::FXuint(FX::GROUPBOX_TITLE_LEFT) | FX::FRAME_GROOVE | FX::LAYOUT_FILL_X;
/// The same, filling the height too (the pages' lists).
inline constexpr FX::FXuint kListGroupOpts = FX::FXuint(FX::GROUPBOX_TITLE_LEFT) | FX::FRAME_GROOVE | FX::LAYOUT_FILL;
/// A row across its parent.
inline constexpr FX::FXuint kRowOpts = FX::FXuint(FX::LAYOUT_FILL_X) | FX::PACK_NORMAL;

/// The translation of `text`.
FX::FXString Tr(const char* text);

/// A group box of kGroupOpts titled `title` as given (translate it first where the page does).
FX::FXGroupBox* Group(FX::FXComposite* parent, const FX::FXString& title);
/// A horizontal frame of `opts` with no border and 2 pixels of padding on every side.
FX::FXHorizontalFrame* Row(FX::FXComposite* parent, FX::FXuint opts = kRowOpts);

/// True for a file that can be opened for reading; false for an empty path and for a directory,
/// which opens as a stream on this system but gives no bytes.
bool Readable(const KTools::String& path);

/// BuildFilePatterns of `extensions` with each description translated.
KTools::String TranslatedPatterns(const KelStrings& extensions, const KelStrings& descriptions);

/// AskOpenFile over `owner` for `patterns` titled `title` (as given); the file it opened is closed
/// again at once. With `keepDirectory` the settings' "directory" is put back afterwards (locating
/// a program is no reason to move the folder the model files are looked for in), and saved when a
/// file was chosen, since the chooser saved the settings with its own. True with `path` set when a
/// file was chosen.
bool AskFile(FX::FXWindow* owner, const KTools::String& patterns, const KTools::String& title, bool keepDirectory,
             KTools::String& path);

/// The error box "Global file missing or not found!" (with the hint of the full path in the
/// preferences or a copy in the working directory) titled "File Error" over `owner`.
void ShowGlobalFileMissing(FX::FXWindow* owner);

/// The error box of a connection page's global model titled "File Error" over `owner`: "Global
/// file missing or not found." when `missing`, else "Global file could not be read." over
/// `readError`.
void ShowConnectGlobalError(FX::FXWindow* owner, bool missing, const KTools::String& readError = KTools::String());

/// What the box of a connection page's extra connections holds.
struct ExtraConnectionsBox {
    KELIntListObs* list = nullptr;  ///< three rows, bound to the selected connection
    FX::FXButton* add = nullptr;
    FX::FXButton* remove = nullptr;
};
/// The group "Additional local/global connections:" with the list of extra connections bound
/// to `selected` and the buttons "Add Connection" and "Delete Connection" sending `addId` and
/// `deleteId` to `target`.
ExtraConnectionsBox AddExtraConnectionsBox(FX::FXComposite* boxes, ObsInt& selected, FX::FXObject* target,
                                           FX::FXSelector addId, FX::FXSelector deleteId);

/// Empties `list` and fills it with `labels`, or with the one translated row "<none defined>"
/// when there are none.
void FillConnectionList(FX::FXList* list, const KelStrings& labels);

/// A command line built for a job's base name and step.
using CommandBuilder = std::function<KTools::String(const KTools::String& baseName, int step)>;

/// A connection page's command dialog titled `caption` over `owner`, on `command`, or on the
/// command `build` makes for the wizard's "base_name" and "current_step" when `command` is empty.
/// An accepted text is kept even when unchanged: from then on it is shown instead of a built one.
/// Cancel changes nothing.
void EditConnectCommand(FX::FXWindow* owner, const FX::FXString& caption, const KELWizard* wizard,
                        KTools::String& command, const CommandBuilder& build);

}  // namespace SetupPage

#pragma once
// The steps the interactive growth commands (grow, grow-and-merge, read growth) have in common:
// making sure SIFs and growth parameters exist, the front-fitting context their wizards work
// with, the flaw file question, and the growth step itself under its progress window with the
// model, flaw (and results) of before the step to go back to when it fails.
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <fx.h>

#include "core/app/growth/front_fit_context.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "mesh_common/mesh_params.hpp"
#include "records/history/fit_front_params.hpp"
#include "records/views/view_camera_set.hpp"

class CrackGrowth;
class FlawGeometry;
class GrowthParams;
class GrowthVariables;
class KELMainWindow;
class KelvaneObject;
class SifCompParams;
class TemplateParams;
namespace KCore {
class KELCore;
class KELCoreStatusHandler;
}
namespace KTools {
class ExceptBase;
class SearchTreeSpline;
}

namespace KelCmd {

/// A message box on `owner` through the prompter, title and text translated.
FX::FXuint GrowthBox(MessageKind kind, FX::FXWindow* owner, const char* title, const char* text, FX::FXuint buttons);


/// The newest crack step has a front, that front a point, and the point SIF values.
bool NewestStepHasSifs(const CrackGrowth* growth);

/// The SIF options a growth command starts from: the core's when they were set (state bit
/// 0x400), else the application's defaults.
void ChooseSifOptions(KelvaneObject& app, SifCompParams& sif);

/// The options SIFs are computed with: the core's when they were set (state bit 0x400), else
/// the application's defaults as the user adjusts them in "Compute SIFs". False on Cancel.
bool AskSifOptions(KelvaneObject& app, SifCompParams& sif);

/// SIFs of the newest crack step computed by the core with `sif`, elastic-plastic J switched
/// off (in `sif` too), raising the core's errors: they are thrown on to the caller.
void ComputeNewestSifs(KelvaneObject& app, SifCompParams& sif);

/// SIFs of the newest crack step: AskSifOptions, then ComputeNewestSifs, without the grow crack
/// command's blunt-element refusal. False on Cancel or after a core error shown in the error box.
bool ComputeMissingSifs(KelvaneObject& app);

/// The history fetched and the load-step map rebuilt, then SIFs made sure of for the newest
/// crack step: computed (after the "Compute SIFs" dialog when no options are set) when it has
/// none, refused with blunt brick templates, and checked afterwards. False when the command
/// ends (every box already shown); `growth` is the history to go on with.
bool MakeSureOfSifs(KelvaneObject& app, CrackGrowth*& growth, SifCompParams& sif);

/// Asks "Save growth parameters to a file?" (Yes and No, titled "Save Parameters") and on Yes
/// writes `params` as a GROWTH_PARAMS block to the ".txt" file the user picks; a file that
/// cannot be written whole is reported.
void OfferToSaveGrowthParams(KelvaneObject& app, const GrowthParams& params);

/// Writes `text` whole to `out`, a file just opened on `path`, and closes it; false, after the
/// write error box, when not every byte reached the file. The records' writers switch the
/// stream's locale, which on a file stream whose buffer cannot be flushed (a full disk) leaves
/// it throwing on the next line: they write into memory first, the file takes the finished text.
bool WriteWholeFile(KelvaneObject& app, std::ofstream& out, const KTools::String& path, const std::string& text);

/// The number of load steps, the same in every crack step or accepted by the user after the
/// "Inconsistent loads" warning (then made positive). False when the user declines.
bool CheckLoadSteps(KelvaneObject& app, const CrackGrowth& growth, int& loadSteps);

/// The FE units a growth-parameter or grow wizard's units give: unknown units (0) become the
/// core's FE units, with a logged warning; the bits of the mask 0xF00000 come from the core's
/// FE units; when the result differs from them the core's FE units are set to it. Answers the
/// units in force.
int StoreGrowthModelUnits(KCore::KELCore& core, int units);

/// The stored growth parameters and variables when complete, else the parameters from their
/// wizard (upper unit field the core's, offered to be saved when from no file). False when the
/// wizard is cancelled. Nothing is stored in the core.
bool MakeSureOfGrowthParams(KelvaneObject& app, const CrackGrowth* growth, GrowthParams& params,
                            GrowthVariables& variables);

/// The fitting context a growth wizard works with: a search tree over the model surface (kept
/// here and freed with it), a length tolerance of a hundredth of the flaw's patch size and, with
/// ABSOLUTE template radii, the first radius.
class GrowthFitting {
public:
    GrowthFitting(KCore::KELCore& core, const FlawGeometry& flaw, const TemplateParams& templates);
    ~GrowthFitting();
    GrowthFitting(const GrowthFitting&) = delete;
    GrowthFitting& operator=(const GrowthFitting&) = delete;

    FrontFitContext context;

private:
    std::unique_ptr<KTools::SearchTreeSpline> surfaceTree_;
};

/// The core's fitting and meshing records a growth wizard starts from, with the fronts' closed
/// flags; the core is made to hold fitting parameters and a fit-data list.
struct GrowthWizardInputs {
    KTools::List<FitFrontParams::FitData> fits;
    Msh3D::MeshParams mesh;
    int units = 0;
    KTools::List<bool> closed;
};
GrowthWizardInputs LoadGrowthWizardInputs(KCore::KELCore& core);

/// The 3-D canvas's current view record (an empty one without a canvas or view).
ViewCameraSet CurrentViewRecord(KELMainWindow* window);

/// The named crack views made again over the crack as it now is (every front it grew through),
/// in the projection the main view shows: after every growth step, so that "(crack)" frames the
/// grown crack, not the inserted one. A main view that showed one of the crack views shows that
/// view as made again.
void RemakeCrackViews(KelvaneObject& app);

/// When `wanted`, asks for a flaw file (".crk"); a chosen file is made at once and its name
/// answered. Empty without a choice.
KTools::String AskFlawFile(FX::FXWindow* owner, bool wanted);

/// How a growth step differs between the commands.
struct GrowthStepRoad {
    const char* statusText;  ///< pushed onto the status line while the core works
    bool withResults;        ///< the FE results are backed up and restored with their bits
};

/// The growth step: the progress window, the status line, the backups, the core's step
/// (`grow`, handed the progress window). A step counts as made when the core reports the new
/// flaw mesh: the display is rebuilt, `afterRebuild` runs, the results are discarded, the
/// title updated. Otherwise (a core error shown, a cancel, no new mesh) the backups go back to
/// the core, the newest step's fracture results are cleared, the model counts as unchanged and
/// "Crack growth failed!" is shown. The status line is popped either way. True when made.
bool RunGrowthStep(KelvaneObject& app, const GrowthStepRoad& road,
                   const std::function<void(KCore::KELCoreStatusHandler*)>& grow,
                   const std::function<void()>& afterRebuild = {});

}  // namespace KelCmd

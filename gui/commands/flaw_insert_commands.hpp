#pragma once
// What the three flaw insertion commands share besides their Execute bodies: the refusal of a
// flaw that cannot join the model's present one, the check that a front reaches into the
// model, the temporary flaw file of a merge, the search of the plane a symmetric file flaw
// lies on, and the progress window of an insertion.
#include <memory>

#include <fx.h>

#include "core/app/insert/insertion_status.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/commands/flaw_insert_dialogs.hpp"
#include "ktools/base/string.hpp"

class KelvaneObject;
class KELMainWindow;
namespace KTools {
class FemModel;
}

/// The name of the file a merge hands the placed flaw to the core through (relative: it lands
/// in the working directory).
inline constexpr const char* kTempFlawFile = "_added_.crk";

/// Whether `added` may join `current` in one model: the same kind, both or neither a symmetry
/// crack, both or neither bi-material. A refusal shows its warning box over `owner` and
/// answers false.
bool CheckFlawCompatibility(const FlawGeometry& current, const FlawGeometry& added, FX::FXWindow* owner);

/// Whether some front point of `flaw` (the start of each front's first segment and the end of
/// every segment) lies inside the model's closed outer surface. A symmetry crack, a flaw
/// without fronts and a program without a surface search tree pass.
bool FrontInsideModel(const FlawGeometry& flaw, KelvaneObject* app);

/// Writes `flaw` as one FLAWSURF block into `fileName` (replacing it). True only when every
/// byte reached the file; otherwise the warning box "Unable to save temporary .crk file." and
/// false.
bool SaveTempFlawFile(const FlawGeometry& flaw, const KTools::String& fileName, KelvaneObject* app);

/// The symmetry plane of `model` that a symmetric flaw lies on: the candidate planes whose
/// normal is parallel to the flaw's (|dot| >= 0.9975), the one nearest the flaw's sample point,
/// accepted within 1/100 of the flaw's first local extent. A refusal shows its error box over
/// `owner` and answers false.
bool FindSymmetryPlane(const FlawGeometry& flaw, const KTools::FemModel& model, SymmetryPlaneChoice& plane,
                       FX::FXWindow* owner);

/// A new InsertStatus over `owner`, owned by the caller.
std::unique_ptr<KCore::KELCoreStatusHandler> MakeInsertStatus(KELMainWindow* owner);

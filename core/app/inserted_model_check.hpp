#pragma once
// The last check of a flaw insertion, on the cracked model before the core takes it: the mesher
// can report success over a model it has corrupted (a node numbered twice, an element folded
// over), and such a model must not pass for a sound one. The check is cheap and only flags what
// no sound insertion makes: solid elements whose Jacobian at their natural centre is not
// positive, and crack front nodes farther from every front of the flaw than its largest
// template radius.
#include "flaws/flaw_geometry.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KCore {

/// What the check found; empty lists for a sound model.
struct InsertedModelFindings {
    KTools::List<int> foldedElems;      ///< solid elements of non-positive centre Jacobian
    KTools::List<int> strayFrontNodes;  ///< front nodes off the flaw's fronts
    bool Sound() const { return foldedElems.Count() == 0 && strayFrontNodes.Count() == 0; }
};

/// Checks `model`, just made by inserting `flaw` (in the model's frame). The elements are
/// judged only with `judgeElements` (the built-in volume mesher's: an outside mesher's elements
/// keep the winding that program gave them); elements with a missing node (id 0 or -1) are not
/// judged. The front check needs the flaw's fronts and a positive template radius; without
/// either it finds nothing.
InsertedModelFindings CheckInsertedModel(const KTools::FemModel& model, const FlawGeometry& flaw,
                                         bool judgeElements = true);

/// Logs each finding as an error, naming the element or the node and where it lies.
void LogInsertedModelFindings(const KTools::FemModel& model, const InsertedModelFindings& findings);

}  // namespace KCore

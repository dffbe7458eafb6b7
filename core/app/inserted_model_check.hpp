#pragma once
// The checks of a cracked model before anything takes it: the mesher can report success over a
// model it has corrupted (a node numbered twice, an element folded over), and such a model must
// neither pass for a sound one nor reach the analysis code, which would stop on it with a reason
// the user never sees. Elements are judged by the sign of their Jacobian determinant at every
// node and at interior points covering the analysis codes' integration points; crack front
// nodes are checked against the flaw's fronts.
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KCore {

/// Core error code of a model refused before it is written for the analysis code because an
/// element of it is folded or inverted.
constexpr int kFoldedElement = 212;

/// One element whose Jacobian determinant is not positive where it must be.
struct FoldedElement {
    int id = 0;
    int type = 0;           ///< KTools::FemModel::ElemType
    KTools::Vec3D centroid;  ///< the mean of its corner nodes
    int node = -1;          ///< the local index of the node where it was found; -1: an interior point
    double jacobian = 0.0;  ///< the determinant found there
};

/// The solid elements of `model` that are folded or inverted. Each element's Jacobian
/// determinant must be positive at every interior sample point (the 2, 3 and 4 point Gauss
/// grids of its natural domain and the 4 point tetrahedron rule, wherever they fall inside) and
/// at every node, with one exception: a node where the element is singular by construction
/// - a crack front node (the quarter-point and collapsed crack-tip elements have a zero
/// Jacobian along the front), a node that coincides with another node of the same element
/// (a collapsed element) or the collapsed apex of a pyramid - may have a zero determinant, but
/// not a negative one, and the element must be positive just inside from it. Elements with a
/// missing node (id 0 or -1, or a node the model lacks) are not judged.
KTools::List<FoldedElement> FindFoldedElements(const KTools::FemModel& model);

/// What the insertion check found; empty lists for a sound model.
struct InsertedModelFindings {
    KTools::List<int> foldedElems;      ///< solid elements folded or inverted (FindFoldedElements)
    KTools::List<FoldedElement> folds;  ///< the same, with where each was found
    KTools::List<int> strayFrontNodes;  ///< front nodes off the flaw's fronts
    bool Sound() const { return foldedElems.Count() == 0 && strayFrontNodes.Count() == 0; }
};

/// Checks `model`, just made by inserting `flaw` (in the model's frame). The elements are
/// judged only with `judgeElements` (the built-in volume mesher's: an outside mesher's elements
/// are judged when the model is written for the analysis code). The front check needs the
/// flaw's fronts and a positive template radius; without either it finds nothing.
InsertedModelFindings CheckInsertedModel(const KTools::FemModel& model, const FlawGeometry& flaw,
                                         bool judgeElements = true);

/// Logs each finding as an error, naming the element, its kind and where it lies, or the node
/// and where it lies.
void LogInsertedModelFindings(const KTools::FemModel& model, const InsertedModelFindings& findings);

/// What a refusal of the model says of the findings: the first folded element, where it lies and
/// its determinant, else the first stray front node and where it lies; with the count of each
/// kind when there are more. Empty for a sound model.
KTools::String InsertedModelFindingsText(const KTools::FemModel& model, const InsertedModelFindings& findings);

/// The element's kind as the messages name it ("20-node brick", ...).
KTools::String ElementKindName(int type);

/// Before a cracked model (one with crack front node sets, or `cracked`) is written for the
/// analysis code: every folded or inverted element is logged as an error, and the first one
/// named in the core error kFoldedElement, which is thrown. A model without fronts that is not
/// `cracked` is the user's own and is written as it is.
void RefuseFoldedElements(const KTools::FemModel& model, bool cracked);

}  // namespace KCore

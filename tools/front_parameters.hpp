#pragma once
// The fracture parameters of a solved cracked model along its fronts: the template of each front
// is found again from the two node sets the cracked model carries ("front_nodes_<id>",
// "front_temp_nodes_<id>"), then K, J and T come from the M-integral and K from displacement
// correlation at the mid-section front node of every template layer. The model and results are
// borrowed; the material is the one of the front elements' section. Model units.
#include <stdexcept>
#include <string>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/template_params.hpp"
#include "records/fronts/template_nodes.hpp"

class CrackFrontIds;

namespace KelDemo {

/// One point of the front with its parameters.
struct FrontValue {
    KTools::Vec3D position;
    int nodeId = 0;  ///< the layer's mid-section front node
    /// The front frame the factors are in: x ahead of the crack in its plane, z the front's
    /// tangent in the template's order along the front, y = z x x (the crack plane's normal on
    /// the side of the template's second crack face).
    KTools::Vec3D axes[3];
    double kiM = 0.0, kiiM = 0.0, kiiiM = 0.0, j = 0.0, t = 0.0;  ///< by the M-integral
    double kiDc = 0.0, kiiDc = 0.0, kiiiDc = 0.0;                  ///< by displacement correlation
};

/// A front whose template sets, results or parameters cannot be used; the text names the front.
class FrontParameterError : public KTools::TextError {
public:
    FrontParameterError(int frontId, const std::string& what)
        : TextError(KTools::String(("front " + std::to_string(frontId) + ": " + what).c_str())), frontId(frontId)
    {
    }
    int frontId;
};

/// The crack template of front `frontId` as its template node set describes it (the front node
/// set, when there is one, gives `frontNodes` as it stands). FrontParameterError for a missing
/// template set or value, a notch template, fewer than two rings or three positions per ring, an
/// even number of slices, a node the model lacks, or a node list whose length does not fit the
/// slices and their strides.
TemplateNodes::FrontData TemplateFromSets(const KTools::FemModel& model, int frontId);

/// The front ids that carry a template in the model after a meshing that handed them out: every
/// id of `ids` that was neither terminated nor split, in hand-out order, whose sets exist.
std::vector<int> TemplateFrontIds(const KTools::FemModel& model, const CrackFrontIds& ids);

/// Whether the front templates are part of the model's mesh: true when the model has no element
/// outside the templates, or one of those uses a template node. A template left apart from the
/// mesh around it carries no load and its parameters would all read 0.
bool TemplatesJoined(KTools::FemModel& model);

/// K_I, K_II, K_III, J and T by the M-integral and K by displacement correlation, one value per
/// template layer in front order, from the last substep of the results' last load step; the
/// position is the layer's mid-section front node. `templateParams` gives the front element
/// kind (wedges by default). FrontParameterError when the results hold no step or no
/// displacements at a template node, when a method refuses the front (no material or no element
/// at its first ring) or gives a value that is not finite.
std::vector<FrontValue> FrontValuesOf(KTools::FemModel& model, const TemplateNodes::FrontData& front,
                                      const KTools::FemResults& results,
                                      const TemplateParams& templateParams = TemplateParams());

}  // namespace KelDemo

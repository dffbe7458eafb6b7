/*
 * Stateless functions on plain values, where packing gives each integral type its own bit and the
 * Has functions test those bits, so a packed word returns the same two choices.
 */
#include "gui/analysis_setup/models/ansys_local_output_rules.hpp"

namespace AnsysLocalOutputRules {

namespace {
constexpr int kBrickFront = 1;  // AnsysOptsData::front_elem_type: 0 wedge, 1 brick, 2 tetrahedron
}  // namespace

bool ContourOffered(int frontElemType, bool quarterPoint) { return frontElemType == kBrickFront && !quarterPoint; }

bool CanAccept(bool contourIntegral, bool jint, bool mfor)
{
    if (!contourIntegral) return true;
    // Unequal flags mean exactly one is chosen; both or neither gives false.
    return jint != mfor;
}

int PackTypes(bool jint, bool mfor) { return (jint ? kJint : 0) + (mfor ? kMfor : 0); }

bool HasJint(int types) { return (types & kJint) != 0; }

bool HasMfor(int types) { return (types & kMfor) != 0; }

}  // namespace AnsysLocalOutputRules

// The location sweeps of the four critical-location models. Least bodies until the sweeps land:
// a model that needs them says so and its Compute fails.
#include "fracture/fretting/fretting_life.hpp"

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace Fretting {

namespace {

bool NotBuilt()
{
    KTools::Logger::Instance().Warning("%s", KTools::Translate("Fretting location sweeps are not built yet"));
    return false;
}

}  // namespace

bool FrettingNucleationLife::NodeSweep(const SweepModel&) { return NotBuilt(); }

bool FrettingNucleationLife::FacetSweep(const SweepModel&) { return NotBuilt(); }

}  // namespace Fretting

#include "kcl/growth/fracture_commands.hpp"

#include <memory>
#include <utility>

#include "core/app/state/insert_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "kcl/language/command_echo.hpp"
#include "ktools/base/string.hpp"

namespace {

// The core's current flaw is a void: the computation then has no crack faces to close.
void MarkVoid(const KCore::KELCore& core, SifCompParams& params)
{
    // A record of the same command object that marked a void earlier must not carry the mark
    // to a crack inserted since.
    params.flaw_mark = KCore::InsertFrontOf(core).CurrentFlaw() != nullptr &&
                       KCore::InsertFrontOf(core).CurrentFlaw()->kind == FlawGeometry::kVoid;
}

}  // namespace

// ----- ComputeSif -----

PCmdComputeSif::PCmdComputeSif(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("ComputeSif", logStream), core(kelCore)
{
    SifCompParamsMixin::AddParams(*this);
    SifCompParamsMixin::BindParams(*this);
    IndexParameters();
}

void PCmdComputeSif::Execute()
{
    SifCompParamsMixin::Apply(*this, *core);
    MarkVoid(*core, record);
    // K that was not computed is an error of the statement: the next one would write or grow
    // from values that are not there.
    KCore::FractureFrontOf(*core).ComputeSif(record, true);
}

void PCmdComputeSif::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    SifCompParamsMixin::Echo(out);
}

// ----- ComputeJRings -----

PCmdComputeJRings::PCmdComputeJRings(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("ComputeJRings", logStream), core(kelCore)
{
    SifCompParamsMixin::AddParams(*this);
    SifCompParamsMixin::BindParams(*this);
    IndexParameters();
}

void PCmdComputeJRings::Execute()
{
    SifCompParamsMixin::Apply(*this, *core);
    MarkVoid(*core, record);
    KCore::FractureFrontOf(*core).ComputeJRings(record, true);
}

void PCmdComputeJRings::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    SifCompParamsMixin::Echo(out);
}

// ----- ComputeGrowthParams -----

PCmdComputeGrowthParams::PCmdComputeGrowthParams(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("ComputeGrowthParams", logStream), core(kelCore)
{
    // The variables start from the default record whatever the core holds.
    GrowthVariablesMixin::record = GrowthVariables();
    SifCompParamsMixin::AddParams(*this);
    GrowthParamMixin::AddParams(*this);
    GrowthVariablesMixin::AddParams(*this);
    SifCompParamsMixin::BindParams(*this);
    GrowthParamMixin::BindParams(*this);
    GrowthVariablesMixin::BindParams(*this);
    IndexParameters();
}

void PCmdComputeGrowthParams::Execute()
{
    SifCompParamsMixin::Apply(*this, *core);
    if (!GrowthParamMixin::Apply(*core, log, *this)) return;
    GrowthVariablesMixin::Apply();
    // As ComputeSif: growth that was not computed fails the statement, so that playback stops
    // before a later one writes or grows from extensions that are not there.
    KCore::FractureFrontOf(*core).ComputeGrowthParams(SifCompParamsMixin::record, GrowthParamMixin::record,
                                                    GrowthVariablesMixin::record, true);
}

void PCmdComputeGrowthParams::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    GrowthParamMixin::Echo(out);
    GrowthVariablesMixin::Echo(out);
}


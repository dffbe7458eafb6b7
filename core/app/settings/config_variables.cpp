// The core's configuration variables: named defaults of command parameters. The values are
// process-wide with their initial values; each core's table only points at them, so every core
// of the process reads the same values.
#include <stdexcept>

#include "core/app/kel_core.hpp"
#include "ktools/base/vec.hpp"

namespace KCore {

using KTools::String;

namespace {

int fitSmoothType = 1;  // FIXED_ORDER_POLY
int fitPolyOrder = 3;
int fitDiscard = 0;
double fitExtrapolate = 2.0;
int fitMultPolyRatio = 5;
int fitMvPolyRange = 5;
bool fitRetain = false;
bool fitAutoAdjust = true;
KTools::Vec3D insertTranslation{0.0, 0.0, 0.0};
int insertRefinementLevel = 1;
double insertRadius = -1.0;
double insertProgressionRatio = 1.0;
int insertNumRings = 3;
int insertNumCirc = 8;
double insertMaxAspectRatio = 2.0;
bool insertSimpleIntsOnly = false;
bool insertExtendOpenEnds = true;
bool insertTetElements = false;
int analysisElemOrder = 2;
bool analysisDataCheck = false;
bool analysisOutputMat = false;
bool analysisOutputCs = false;
bool analysisWriteTemp = false;
bool analysisCfaceContact = false;
bool analysisCfaceTract = true;
bool analysisTransferBc = true;
double edgeKinkAngle = 150.0;
bool edgeDoPlanarSeed = false;
double edgePlanarAngle = 179.0;
int edgePlanarFacets = 5;

struct Entry {
    const char* name;
    int type;
    void* value;
};

const Entry kEntries[] = {
    {"FitFrontParameters.smooth_type", KELCore::kConfigInt, &fitSmoothType},
    {"FitFrontParameters.poly_order", KELCore::kConfigInt, &fitPolyOrder},
    {"FitFrontParameters.discard", KELCore::kConfigInt, &fitDiscard},
    {"FitFrontParameters.extrapolate", KELCore::kConfigDouble, &fitExtrapolate},
    {"FitFrontParameters.mult_poly_ratio", KELCore::kConfigInt, &fitMultPolyRatio},
    {"FitFrontParameters.mv_poly_range", KELCore::kConfigInt, &fitMvPolyRange},
    {"FitFrontParameters.retain", KELCore::kConfigBool, &fitRetain},
    {"FitFrontParameters.auto_adjust", KELCore::kConfigBool, &fitAutoAdjust},
    {"InsertParamFlaw.translation", KELCore::kConfigPoint, &insertTranslation},
    {"InsertParamFlaw.refinement_level", KELCore::kConfigInt, &insertRefinementLevel},
    {"InsertParamFlaw.radius", KELCore::kConfigDouble, &insertRadius},
    {"InsertParamFlaw.progression_ratio", KELCore::kConfigDouble, &insertProgressionRatio},
    {"InsertParamFlaw.num_rings", KELCore::kConfigInt, &insertNumRings},
    {"InsertParamFlaw.num_circ", KELCore::kConfigInt, &insertNumCirc},
    {"InsertParamFlaw.max_aspect_ratio", KELCore::kConfigDouble, &insertMaxAspectRatio},
    {"InsertParamFlaw.simple_ints_only", KELCore::kConfigBool, &insertSimpleIntsOnly},
    {"InsertParamFlaw.extend_open_ends", KELCore::kConfigBool, &insertExtendOpenEnds},
    {"InsertParamFlaw.tet_elements", KELCore::kConfigBool, &insertTetElements},
    {"Analysis.elem_order", KELCore::kConfigInt, &analysisElemOrder},
    {"Analysis.data_check", KELCore::kConfigBool, &analysisDataCheck},
    {"Analysis.output_mat", KELCore::kConfigBool, &analysisOutputMat},
    {"Analysis.output_cs", KELCore::kConfigBool, &analysisOutputCs},
    {"Analysis.write_temp", KELCore::kConfigBool, &analysisWriteTemp},
    {"Analysis.cface_contact", KELCore::kConfigBool, &analysisCfaceContact},
    {"Analysis.cface_tract", KELCore::kConfigBool, &analysisCfaceTract},
    {"Analysis.transfer_bc", KELCore::kConfigBool, &analysisTransferBc},
    {"SetEdgeParameters.kink_angle", KELCore::kConfigDouble, &edgeKinkAngle},
    {"SetEdgeParameters.do_planar_seed", KELCore::kConfigBool, &edgeDoPlanarSeed},
    {"SetEdgeParameters.planar_angle", KELCore::kConfigDouble, &edgePlanarAngle},
    {"SetEdgeParameters.planar_facets", KELCore::kConfigInt, &edgePlanarFacets},
};

const void* Address(const KTools::Dict<String, KELCore::ConfigVariable>& table, const String& name, int type)
{
    const KELCore::ConfigVariable* entry = table.Lookup(name);
    if (entry == nullptr) throw std::logic_error("configuration variable not registered: " + std::string(name.CStr()));
    if (entry->type != type)
        throw std::logic_error("configuration variable read with another type: " + std::string(name.CStr()));
    return entry->value;
}

}  // namespace

void KELCore::RegisterConfigVariables()
{
    for (const Entry& e : kEntries) configVariables.Insert(String(e.name), ConfigVariable{e.type, e.value});
}

int KELCore::ConfigInt(const String& name) const
{
    return *static_cast<const int*>(Address(configVariables, name, kConfigInt));
}

double KELCore::ConfigDouble(const String& name) const
{
    return *static_cast<const double*>(Address(configVariables, name, kConfigDouble));
}

bool KELCore::ConfigBool(const String& name) const
{
    return *static_cast<const bool*>(Address(configVariables, name, kConfigBool));
}

}  // namespace KCore

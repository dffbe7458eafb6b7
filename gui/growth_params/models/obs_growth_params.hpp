#pragma once
// The observed values the growth-parameter wizard's pages edit: the growth type, the kink-angle
// model, the anisotropic toughness and the quasi-static growth parameters. The subcritical page
// keeps a bundle of its own; the equivalent-K, sign and gamma values here are the quasi-static
// page's copies. Every member starts false, 0, 0.0 or empty.
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"

struct ObsGrowthParams {
    ObsBool userGrowthAvailable;  ///< a user extension file defines `on_new_point`
    ObsInt growthType;            ///< 0 subcritical, 1 quasi-static, 2 user defined
    ObsInt kinkCriterion;         ///< 1 MTS, 2 MSS, 3 GEN, 4 SERR, 5 PLANAR, 6 USER; 0 unset
    ObsInt kinkParameter;         ///< 0 none, 1 KMAX
    ObsBool userKinkAvailable;    ///< a user extension file defines `on_kink_angle`
    ObsDouble etaII;
    ObsDouble etaIII;
    ObsBool anisoToughOn;
    KTools::List<double> anisoTough;
    ObsDouble quasiStaticN;
    ObsInt qsEquivType;
    ObsInt qsEquivSign;
    ObsDouble qsGammaII;
    ObsDouble qsGammaIII;
    LoadStepList qsLoads;
    bool readFromFile = false;  ///< a complete growth-parameters file was read on the type page
    GrowthParams fileParams;    ///< what the type page's "Browse" read
    LoadStepMap qsLoadStepMap;
    ObsBool maxKinkOn;
    ObsDouble maxKinkAngle;  ///< degrees; the record holds radians
};

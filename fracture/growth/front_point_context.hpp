#pragma once
// The front-point evaluation context: everything the load events read when they are evaluated at
// one crack-front point of one crack step: the point's view of its SIFs per results step, the
// temperature of every leaf event, and the cycle events that dynamic pairing makes at this point
// for every dynamic-pair group. A preparation replaces the view, the temperatures and the paired
// events of every group; the system prepares and evaluates one point at a time.
#include "fracture/fatigue/rainflow.hpp"
#include "records/growth/fatigue_load_schedule.hpp"

class CrackGrowth;
struct FrontPoint;
namespace KTools {
class MaterialTable;
}

/// With CRYSTALLOGRAPHIC_KS set in the growth parameters: appends to the view, for every results
/// step of the point, its K vector resolved on the crystal of the point's FE section material at
/// the step's temperature (largest-shear Krss of the four {111} planes, then their normal Krns;
/// zeros where the step has no K), and makes the first step's largest-shear Krss, Krns, in-plane
/// angle and plane tilt the view's four extra values. Nothing otherwise. Throws
/// std::invalid_argument without a material table or without the point's FE section.
void ResolvePointOnCrystal(FrontPointView& view, const FrontPoint& p, GrowthParams& gp,
                           KTools::MaterialTable* materials);

/// The temperature of each leaf at a point of the history: its TemperatureAt with the point's
/// position, K vectors and temperatures per results step, through its step's load-step map.
KTools::List<double> LeafTemperatures(const KTools::List<const LoadEvent*>& leaves, CrackGrowth& history, int step,
                                      int front, int point, const GrowthParams& gp);
/// The same at a given position with a given view and point temperatures.
KTools::List<double> LeafTemperaturesAt(const KTools::List<const LoadEvent*>& leaves, const KTools::Vec3D& position,
                                        const FrontPointView& view, const KTools::List<double>& pointTemperatures,
                                        const GrowthParams& gp);

/// Pairs one dynamic-pair group at one point: a spectrum or multi-spectra first child is
/// rainflow-counted into one spectrum event, any other children are paired dynamically. The
/// events become the group's pairedEvents. With the group's temperature set, every paired event
/// gets the next leafIndex and a temperature appended to tempsA (and to tempsB when it was not
/// empty): by the group's source, or the no-temperature mark -1000 for a source that gives none.
void BuildPairs(DynamicPairEvent& group, int point, double t, const FrontPointViewPair& view,
                const EventTemperatures& temps, const GrowthParams& gp, KTools::List<double>& tempsA,
                KTools::List<double>& tempsB, int pairOption, PairRows& pairTableA, PairRows& pairTableB, int pairFlag);

/// BuildPairs for every dynamic-pair group of the schedule, in walk order.
void PrepareDynamicPairs(FatigueLoadSchedule& schedule, int point, double t, const FrontPointViewPair& view,
                         const EventTemperatures& temps, const GrowthParams& gp, KTools::List<double>& tempsA,
                         KTools::List<double>& tempsB, int pairOption, PairRows& pairTableA, PairRows& pairTableB,
                         int pairFlag);

/// The context of one point of one crack step: the view's first state, the leaf temperatures
/// (state A) and the paired events. With CRYSTALLOGRAPHIC_KS the view's resolved tables get one
/// row per results step and its scalars those of the first; with EQUIV_KRSS `gp` gets the point's
/// compliance. Either needs `materials` and the point's FE section (std::invalid_argument).
void PrepareFrontPointEvaluation(FatigueLoadSchedule& schedule, int step, int front, int point, CrackGrowth& history,
                                 GrowthParams& gp, KTools::MaterialTable* materials, FrontPointViewPair& view,
                                 EventTemperatures& temps, int pairOption, PairRows& pairTableA, PairRows& pairTableB,
                                 int pairFlag);

/// The context of a blend at fraction t between the point of the history (state A) and a
/// second state given by its view, position and point temperatures (state B).
void PrepareFrontPointBlend(FatigueLoadSchedule& schedule, int step, int front, int point, double t,
                            const KTools::Vec3D& positionB, const FrontPointView& viewB,
                            const KTools::List<double>& pointTemperaturesB, CrackGrowth& history, GrowthParams& gp,
                            KTools::MaterialTable* materials, FrontPointViewPair& view, EventTemperatures& temps);

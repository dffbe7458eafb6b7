#pragma once
// What the boundary-condition mapping after a flaw insertion takes from the cracked model.
#include "core/app/insert/flaw_insertion.hpp"
#include "coupling/map_bc/load_balance.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"

class FlawGeometry;

namespace KCore {

/// What the load check on a deck as written takes from the model the deck was written from,
/// taken before the deck is read back, so that a model as big as the deck need not be held
/// beside it: its crack-face and crack-front nodes (by the set names the readers know them by),
/// its balance (moments about its centroid when it takes any), its size, and whether it gives
/// temperatures, which are compared place by place on the model itself (then it must be kept).
struct WrittenLoads {
    KTools::Set<int> crackNodes;
    bool takesMoments = false;
    KTools::Vec3D centre;
    KTools::LoadBalance::Balance balance;
    double size = 0.0;
    bool temperatures = false;
    int standing = KTools::LoadBalance::kLoadsOfTheStepAlone;  ///< how the loads go on from step to step
};
/// The WrittenLoads of `written`, whose code carries loads from step to step as `standing` says
/// (LoadsStanding); the deck read back is taken the same way.
WrittenLoads LoadsAsWritten(KTools::FemModel& written, int standing = KTools::LoadBalance::kLoadsOfTheStepAlone);

/// The load check on a deck as it is written for the analysis: `written` what LoadsAsWritten
/// took from the model the deck was written from, `writtenModel` that model (null when it was let
/// go; it must be given when written.temperatures), `deck` the deck read back by the code's own
/// reader, `file` its name. Writes one balance line per load step to the log ("<file> as
/// written: load step 1: force ..."), then each load step and load kind whose loads the deck
/// does not carry as the model does (LoadBalance::CompareSums), and each temperature target
/// whose node temperatures the deck does not give as the model does
/// (LoadBalance::CompareTemperatures), one line each: as errors, the first raising ExceptionBase
/// kLoadBalance with its line; as warnings, with nothing raised, when LoadBalanceWarnOnly.
/// Concentrated loads on the crack-face and crack-front node sets are left out: the readers take
/// those as the system's own and do not read them back. The model's loads are taken without
/// those of its own sets, the deck's without those of either's; a deck that names as crack-face
/// nodes loaded nodes the model does not has lost those loads as read back, which the sums find. The
/// moments are taken about the model's centroid, or the deck's when only the deck takes any.
void CheckDeckAsWritten(const WrittenLoads& written, KTools::FemModel* writtenModel, KTools::FemModel& deck,
                        const KTools::String& file);

/// The unit normal of the first face of the model's crack-face table whose first three nodes
/// span a triangle (n = (P3 - P2) x (P1 - P2)); (0, 0, 0) when none does. A face counts as
/// degenerate by its shape alone (|n| against its two edge lengths), wherever it lies.
KTools::Vec3D CrackPlaneNormal(const KTools::FemModel& model);

/// The box a flaw may cut: its vertices' box grown on every side by a tenth of its diagonal
/// (the patches bulge past their corners); everything when the flaw has no vertices. The remesh
/// keeps no load outline nor point condition inside it, and a point load or support there must
/// find a node of the cracked model at its place.
void FlawClearBox(const FlawGeometry& flaw, KTools::Vec3D& lo, KTools::Vec3D& hi);
/// The box beyond which the remesh keeps the node of every point load and point support (with
/// the exterior faces round it): FlawClearBox grown on every side by its own diagonal, the room
/// the volume mesh needs to grade from the templates; everything when the flaw has no vertices.
void PointKeptBox(const FlawGeometry& flaw, KTools::Vec3D& lo, KTools::Vec3D& hi);

/// The setting that turns a broken load balance from an error into a warning ("1" or "0";
/// default "0": the insertion stops).
inline constexpr const char* kLoadBalanceSection = "kel_meshing";
inline constexpr const char* kLoadBalanceWarnOnlyKey = "load_balance_warn_only";
/// Whether the settings ask for a warning only.
bool LoadBalanceWarnOnly();

/// A flaw's box (FlawClearBox): the ways on of a refusal offer moving it only to a load or
/// support it reaches.
struct FlawBox {
    KTools::Vec3D lo, hi;
};

/// One line of a broken load balance: the finding's load step, kind, target, values and cause,
/// and the ways on (a retained-nodes file, moving the flaw box, the warn-only setting by its
/// section and key; for a body load, which acts on every element of its set, the setting alone).
/// With flawBox, moving the flaw box is offered only where the finding's places meet it.
KTools::String LoadBalanceErrorLine(const KTools::LoadBalance::Finding& finding, const FlawBox* flawBox = nullptr);
/// The lines of all findings: one LoadBalanceErrorLine per finding, but the loads of one step
/// and kind that each act on a single node or element face (a deck's load lines read one by
/// one) in one line: their count, the first three targets, the sums of their values, and the
/// first one's cause.
KTools::List<KTools::String> LoadBalanceErrorLines(const KTools::List<KTools::LoadBalance::Finding>& findings,
                                                   const FlawBox* flawBox = nullptr);
/// The point loads and supports the mapping could not carry at their place, one line each: as
/// errors, the first raising ExceptionBase kLoadBalance with its text; as warnings, with nothing
/// raised, when LoadBalanceWarnOnly.
void ReportPointRefusals(const KTools::List<KTools::MapBc::PointRefusal>& refusals);

/// One line for each element surface that a tie, a contact pair or a coupling of the uncracked
/// model names and whose faces in the cracked model cover another area than its faces in the
/// uncracked one, by more than 1e-4 of it: what names it, the surface, both areas and the
/// change, and the ways on. A tie whose surface shrank leaves nodes of its other side untied; one
/// that grew ties nodes the engineer left free. Surfaces without faces of solid elements are
/// left out (nothing to measure). rounding (when not null): what each face of the uncracked
/// model read linear gains on the surface the insertion rounds it to (RoundedFaceAreas), by face
/// key; a surface's area may change by their sum over its faces besides.
KTools::List<KTools::String> ConstraintSurfaceAreaChanges(KTools::FemModel& uncracked, KTools::FemModel& cracked,
                                                          const KTools::Dict<int, double>* rounding = nullptr);
/// Each line of ConstraintSurfaceAreaChanges to the log: as errors, the first raising
/// ExceptionBase kLoadBalance with its line (and the count of the others); as warnings, with
/// nothing raised, when LoadBalanceWarnOnly.
void CheckConstraintSurfaceAreas(KTools::FemModel& uncracked, KTools::FemModel& cracked,
                                 const KTools::Dict<int, double>* rounding = nullptr);

/// One line for each temperature input of the uncracked model that the model keeps only as text
/// and the cracked model cannot carry: a field read from a results file by node number
/// (*TEMPERATURE, FILE= and its initial-condition form), and a block kept as written whose nodes
/// (by number, or the members of a set it names) do not all stay with their ids at their places;
/// a NASTRAN bulk-data temperature card kept as text (TEMPP1, TEMPP3, TEMPRB, TEMPB3) whose
/// elements do not all stay with their nodes at their places, and any other such card (TEMPAX
/// ...), whose ids this check does not read. Each names the load step, the input and the ways on.
KTools::List<KTools::String> TextTemperatureLosses(const KTools::FemModel& uncracked, const KTools::FemModel& cracked);

/// Writes one balance line per load step of the two models to the log and to status (when not
/// null), one line per surface load taken as re-faceted (its area change), then every load,
/// support and temperature field the cracked model does not carry as the uncracked one does,
/// the LoadBalanceErrorLines: as errors, and the first of them raises ExceptionBase
/// kLoadBalance with its line (and the count of the others); as warnings (also to status),
/// with nothing raised, when LoadBalanceWarnOnly.
/// releasedArea: the crack-face area a support on the symmetry plane of a symmetric crack gives up.
/// rounding (when not null): the area each face of the uncracked model read linear gains on the
/// surface the insertion rounds it to (RoundedFaceAreas), by face key, and roundingVolume the
/// most that rounding changes the volume by; see LoadBalance::Compare.
/// standing: how the models' loads go on from one load step to the next (LoadBalance::Standing,
/// LoadsStanding of their code): each step's balance counts the loads in force in it.
/// flawBox (when not null): the flaw's box, for the ways on (LoadBalanceErrorLine).
void CheckLoadBalance(KTools::FemModel& uncracked, KTools::FemModel& cracked, KELCoreStatusHandler* status,
                      double releasedArea, const KTools::Dict<int, double>* rounding = nullptr,
                      double roundingVolume = 0.0, int standing = KTools::LoadBalance::kLoadsOfTheStepAlone,
                      const FlawBox* flawBox = nullptr);

/// How the decks of an analysis code (a model type) carry loads from one load step to the
/// next, as LoadBalance::Compute takes it: ABAQUS steps and ANSYS load steps keep their earlier
/// steps' loads (until OP=NEW, or a deletion, takes them off); a NASTRAN subcase, and any other
/// code's step, has its own.
int LoadsStanding(int modelType);

}  // namespace KCore

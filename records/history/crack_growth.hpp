#pragma once
// The crack-growth history of an analysis: crack steps (one per analysed crack configuration),
// each with its crack fronts, each front with its points, and per point its geometry and its
// fracture results as lists with one value per results step of a LoadStepMap. The record keeps
// the (first crack step, map) pairs that say which map indexes the result lists of each step.
//
// Every record type begins with a presence mask: one bit per stored field, and a field holds a
// meaningful value only while its bit is set. All four are value types that own what they hold.
// In per-results-step lists the largest finite double (kNoValue) means "no value for this step".
//
// The crack-data script module reads a live CrackGrowth in place. The field order and widths of
// FractionalPart, FrontPoint, CrackFront, CrackStep and CrackGrowth (and of FitFrontParams::FitData
// and LoadStepMap inside them) are therefore an interface between deliverables: they are
// published in records/crack_growth_layout.h and pinned by the static_asserts at the end of this
// header. Never reorder, resize or insert a data member.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <limits>
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/word_table.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/history/crack_growth_layout.h"
#include "records/history/fit_front_params.hpp"
#include "records/base/front_point_view.hpp"
#include "records/base/load_step_map.hpp"

/// (first crack step, map) of CrackGrowth.
using LoadStepMapPair = KTools::Pair<int, LoadStepMap>;

/// A per-results-step value that is not there.
inline constexpr double kNoValue = std::numeric_limits<double>::max();

/// A named fraction of a point's extension or kink angle.
struct FractionalPart {
    KTools::String name;
    double fraction = 0.0;

    bool operator==(const FractionalPart&) const = default;
};

/// One point of a crack front. Lists marked "per results step" are indexed by the consecutive
/// results index of the map of the point's crack step.
struct FrontPoint {
    /// Presence bits.
    enum Bit : int {
        kNPos = 0x1,
        kKs = 0x2,
        kJs = 0x4,
        kTs = 0x8,
        kTemp = 0x10,
        kCoord = 0x20,
        kAxes = 0x40,
        kKAng = 0x80,
        kExt = 0x100,
        kNodeId = 0x200,
        kSectId = 0x400,
        kGs = 0x800,
        kCODs = 0x1000,
        kDcPoint = 0x2000,
        kModuli = 0x4000,
        kYS = 0x8000,
        kDepth = 0x10000,
        kEPJs = 0x20000,
        kFExt = 0x40000,
        kFAng = 0x80000,
        kCGM = 0x100000,
        kTGM = 0x200000,
    };
    /// The bits of the fracture results, which new analysis results replace.
    static constexpr int kResultBits = kKs | kJs | kTs | kTemp | kKAng | kExt | kGs | kCODs | kEPJs |
                                       kFExt | kFAng;

    std::int32_t mask = 0;
    double NPos = 0.0;                                ///< normalized position along the front
    KTools::List<KTools::Vec3D> Ks;                   ///< KI, KII, KIII per results step
    KTools::List<KTools::Vec3D> Gs;                   ///< energy release rates per results step
    KTools::List<double> Js;                          ///< J-integral per results step
    KTools::List<double> Ts;                          ///< T-stress per results step
    KTools::List<double> Temp;                        ///< front temperature per results step
    KTools::Vec3D Coord;                              ///< Cartesian coordinate
    KTools::Vec3D Axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};  ///< local X, Y, Z
    double KAng = 0.0;                                ///< kink angle, radians
    double Ext = 0.0;                                 ///< crack extension
    std::int32_t NodeId = 0;                          ///< FE node id
    std::int16_t SectId[2] = {-1, -1};                ///< FE section id and a second one
    KTools::List<KTools::Vec3D> CODs;                 ///< crack opening displacements per results step
    KTools::Vec3D DcPoint;                            ///< displacement correlation point
    double Moduli[2] = {0.0, 0.0};                    ///< two moduli at the point
    double YS = 0.0;                                  ///< yield stress
    double DEPTH = 0.0;                               ///< depth
    KTools::List<KTools::List<double>> EPJs;          ///< elastic plastic J: a table of value lists
    KTools::List<FractionalPart> FExt;                ///< named fractional extensions
    KTools::List<FractionalPart> FAng;                ///< named fractional kink angles
    KTools::String CGM;                               ///< label of the cycle growth model used
    KTools::String TGM;                               ///< label of the time growth model used

    /// Drops the fracture results (kResultBits and their lists); geometry, ids, material values
    /// and the growth-model labels stay.
    void ClearResults();
};

/// One crack front of a crack step.
struct CrackFront {
    enum Bit : int {
        kID = 0x1,
        kStart = 0x2,
        kStop = 0x4,
        kSymmetry = 0x8,
        kSrcFile = 0x10,
        kExtMult = 0x20,
        kFitFrt = 0x40,
        kFitOld = 0x80,
        kFitExt = 0x100,
        kFitParams = 0x200,
    };

    std::int32_t mask = 0;
    std::int32_t ID = 0;                      ///< crack front id
    KTools::Vec3D Start;                      ///< front start point
    KTools::Vec3D Stop;                       ///< front end point
    bool Symmetry = false;                    ///< the front lies on a symmetry plane
    KTools::String SrcFile;                   ///< source file name
    double ExtMult = 1.0;                     ///< fitting extension multiplier
    KTools::List<KTools::Vec3D> FitFrt;       ///< crack front fitting points
    KTools::List<KTools::Vec3D> FitOld;       ///< old crack front fitting points
    KTools::List<double> FitExt;              ///< crack front fitting extensions
    FitFrontParams::FitData FitParams;        ///< fitting data of the front
    KTools::List<FrontPoint> points;          ///< in order along the front
};

/// One crack step: one analysed crack configuration.
struct CrackStep {
    enum Bit : int {
        kName = 0x1,
        kUserIndex = 0x2,
        kExtType = 0x8,
        kCycles = 0x10,
        kTime = 0x20,
        kFraction = 0x40,
        kStopReason = 0x80,
        kLength = 0x100,
        kTotalPasses = 0x200,
        kSifCompFlags = 0x400,
        kCrackArea = 0x800,
    };
    /// How the step's extension was set.
    enum ExtensionType : int {
        kExtDist = 0,
        kExtCycles = 1,
        kExtTime = 2,
        kExtPass = 3,
        kExtUser = 4,
        kExtQuasiStatic = 5,
        kExtMedian = 6,
    };
    /// Why growth stopped.
    enum StopReasonCode : int {
        kStopStepLength = 0,
        kStopFullSched = 1,
        kStopMaxCycles = 2,
        kStopMaxTime = 3,
        kStopKCrit = 4,
        kStopThreshold = 5,
        kStopMaxDepth = 6,
        kStopHcfThresh = 7,
        kStopMaxSteps = 8,
    };
    /// How the SIFs were computed (bit set).
    enum SifCompBit : int {
        kSifMIntegral = 0x1,
        kSifDispCorr = 0x2,
        kSifVcct = 0x4,
        kSifTherm = 0x10,
        kSifCft = 0x20,
        kSifCfc = 0x40,
        kSifLrot = 0x80,
        kSifEpj = 0x100,
        kSifSig0 = 0x200,
        kSifEps0 = 0x400,
    };

    std::int32_t mask = 0;
    KTools::String Name;                  ///< crack step name
    std::int32_t UserIndex = 0;           ///< user crack step index
    std::int32_t ExtType = 0;             ///< an ExtensionType
    /// The words a crack step's extension type is shown by: DIST 0, CYCLES 1, TIME 2, PASS 3,
    /// USER 4, QUASI_STATIC 5.
    static const KTools::WordTable kExtTypeWords;
    std::int64_t Cycles = 0;              ///< cycles of the step
    double Time = 0.0;                    ///< time of the step
    double Fraction = 0.0;                ///< extension fraction of the step
    std::int32_t StopReason = 0;          ///< a StopReasonCode
    double Length = 0.0;                  ///< crack length
    std::int64_t TotalPasses = 0;         ///< total load-schedule passes
    std::int32_t SifCompFlags = 0;        ///< SifCompBit set
    double CrackArea = 0.0;               ///< crack area
    KTools::List<CrackFront> fronts;
};

/// The crack-growth history. Crack steps, fronts and points are addressed by 0-based indices; a
/// negative index counts from the end (-1 is the last). Single-threaded: even GetLoadStepMap may
/// change the record.
class CrackGrowth {
public:
    enum Bit : int {
        kStartPoint = 0x1,
        kStartLen = 0x2,
    };

    /// The text of the section "CRACK_GROWTH_DATA" is malformed where the format leaves no
    /// doubt: a table row that is not a line of numbers. Carries the offending line's text.
    class FormatException : public KTools::TextError {
    public:
        explicit FormatException(const KTools::String& lineText) : TextError(KTools::String("Unknown exception")), line(lineText) {}
        const KTools::String& Line() const { return line; }

        KTools::String line;
    };

    /// A new record: no fields, no steps, no maps.
    CrackGrowth() = default;
    /// A deep copy on the heap, owned by the caller.
    std::unique_ptr<CrackGrowth> Clone() const { return std::make_unique<CrackGrowth>(*this); }

    // --- The section "CRACK_GROWTH_DATA" (records/crack_growth_section.cpp) ----------------

    /// Reads the body (from before or on the keyword or bracket line) into this history: the
    /// mask and steps are replaced, load-step maps are added to those present. Returns with
    /// "ENDFCGD" current, or at the end of the input. Throws KTools::FileIterator::NumValuesExc,
    /// FormatException and the LoadStepMap errors; the record then holds what was read.
    void Read(KTools::FileIterator& it);
    /// The database form: the keyword line has been consumed; reads up to and including the
    /// closing ")" line, and leaves the stream after it.
    void Read(std::istream& in);
    /// The whole section: keyword, "(", body, ")". The stream's format state is restored.
    void Write(std::ostream& out) const;
    /// The body alone, as a growth-history file holds it. The stream's state is restored.
    void WriteBody(std::ostream& out) const;
    /// The SIF count of the first point of the first front of the first step, compared over the
    /// following steps: that count, or minus the smallest count when the steps disagree; 0 with
    /// no step or no front.
    int LoadStepCountCheck() const;

    // --- Load-step maps ---------------------------------------------------------------------

    /// The map that indexes the result lists of crack step `step`: the map of the last pair whose
    /// first step is at most `step` (the first pair's when none is; -1 gives the last pair's).
    /// A record without maps first gets the pair (0, map of load steps 1 .. k, one results step
    /// each), k being the SIF count of the first point of the first step that has one; so even
    /// this call may change the record.
    LoadStepMap& GetLoadStepMap(int step);
    /// The same map without changing the record: for a record without maps, the map
    /// GetLoadStepMap would first give it.
    LoadStepMap FindLoadStepMap(int step) const;
    /// Replaces the map of the pair that starts at `step` (-1: the last crack step), or appends
    /// the pair (step, copy of map).
    void SetLoadStepMap(int step, const LoadStepMap& map);

    // --- Whole-record queries ---------------------------------------------------------------

    /// Sum of the cycles of the steps that have them.
    double TotalCycles() const;
    /// The step's user index when its mask is not 0, else 0 (also for a step beyond the record).
    int GetUserIndex(int step) const;
    bool LastStepHasSifs() const { return LastStepFirstPointHas(FrontPoint::kKs); }
    bool LastStepHasJ() const { return LastStepFirstPointHas(FrontPoint::kJs); }
    bool LastStepHasTemps() const { return LastStepFirstPointHas(FrontPoint::kTemp); }
    bool LastStepHasCoords() const { return LastStepFirstPointHas(FrontPoint::kCoord); }
    bool LastStepHasAxes() const { return LastStepFirstPointHas(FrontPoint::kAxes); }
    bool LastStepHasExtensions() const { return LastStepFirstPointHas(FrontPoint::kExt); }
    /// Lists in `steps` every step (the last left out with skipLast) that has a point holding
    /// none of the bits of `mask`; true when some examined step has no such point.
    bool FindStepsMissingFlags(int mask, KTools::List<int>& steps, bool skipLast) const;
    /// Lists every step that has a point with at most n SIF entries; true when some examined
    /// step has no such point.
    bool FindStepsWithFewSifs(int n, KTools::List<int>& steps, bool skipLast) const;

    // --- Fronts (each setter first makes the step and front exist) --------------------------

    /// Appends crack steps until `step` exists, then fronts to it until `front` exists.
    void EnsureFront(int step, int front);
    /// EnsureFront; an existing front loses its points (its own fields stay).
    void ResetFront(int step, int front);
    void SetFrontStart(int step, int front, const KTools::Vec3D& point);
    void SetFrontStop(int step, int front, const KTools::Vec3D& point);
    void SetSymmetry(int step, int front, bool symmetric);
    void SetExtMult(int step, int front, double multiplier);
    /// The step's stop reason (a CrackStep::StopReasonCode, or 9 for a failed growth step) with
    /// its presence bit; a step the record does not hold is left alone.
    void SetStopReason(int step, int reason);
    void SetFitFront(int step, int front, const KTools::List<KTools::Vec3D>& points);
    void SetFitOldFront(int step, int front, const KTools::List<KTools::Vec3D>& points);
    void SetFitExtensions(int step, int front, const KTools::List<double>& extensions);
    void SetFitData(int step, int front, const FitFrontParams::FitData& data);
    /// Merges points[i] into point i of the front (FrontPointWrapper::MergePoint). The front
    /// must have at least as many points.
    void MergePoints(int step, int front, const KTools::List<FrontPoint>& points);

    // --- Points -----------------------------------------------------------------------------

    /// The number of points of the front; 0 when the step or the front does not exist.
    int FrontPointCount(int step, int front) const;
    /// Whether the point has any bit of `mask`; false for an index outside the record.
    bool PointHasFlag(int step, int front, int point, int mask) const;
    /// The point's coordinate; (0, 0, 0) for an index outside the record.
    KTools::Vec3D GetPointCoord(int step, int front, int point) const;
    /// The point's position; the indices must exist.
    double GetPointNPos(int step, int front, int point) const;
    /// The point's three local axes; the indices must exist.
    const KTools::Vec3D (&GetPointAxes(int step, int front, int point) const)[3];
    /// The point's result lists with the map of its step. The view points into this record.
    FrontPointView GetPointView(int step, int front, int point);
    /// Sets the point's named fractional extension (replacing an entry of that name) and its
    /// presence bit.
    void SetFractionalValue(int step, int front, int point, const KTools::String& name, double value);
    /// The point's FE section (material) id, -1 when the point carries none.
    int GetPointMaterialId(int step, int front, int point) const;
    /// Coordinate + extension (cos(kink) X + sin(kink) Y); the indices must exist.
    KTools::Vec3D GetExtendedPoint(int step, int front, int point) const;
    /// The growth point of a point: its coordinate moved by its extension in the direction of its
    /// kink angle in its local frame (cosine along local X, sine along local Y). Negative indices
    /// count from the end; the indices must exist.
    KTools::Vec3D GrowthPoint(int step, int front, int point) const;

    /// The point itself; the indices must exist.
    const FrontPoint& Point(int step, int front, int point) const;
    FrontPoint& Point(int step, int front, int point);

    // --- Data: frozen layout, read in place by the crack-data module ------------------------

    std::int32_t mask = 0;
    KTools::Vec3D StartPoint;                                   ///< crack start point
    double StartLen = 0.0;                                      ///< initial crack length
    KTools::List<CrackStep> steps;                              ///< crack steps in order
    /// (first crack step, map): the map indexes the result lists of the steps from that one up
    /// to the next pair's first step.
    KTools::List<LoadStepMapPair> loadStepMaps;

private:
    bool LastStepFirstPointHas(int bit) const;
};

/// Rewrites the load steps of 72 substeps (a modal sweep) into two substeps, amplitude and its
/// negation, and the SIFs of the points of each map's first crack step with them.
void ConvertModalSteps(CrackGrowth& history);

// --- The frozen layout ------------------------------------------------------------------------

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert(sizeof(void*) == 8 && sizeof(int) == 4 && sizeof(double) == 8, "layout assumes LP64");
static_assert(sizeof(bool) == 1);

static_assert(sizeof(KTools::String) == KEL_STRING_SIZE);
static_assert(sizeof(KTools::Vec3D) == KEL_VEC3D_SIZE);
static_assert(KTools::ListLayout<KTools::Vec3D>::kDataOffset == KEL_LIST_DATA_OFFSET);
static_assert(KTools::ListLayout<KTools::Vec3D>::kInlineOffset == KEL_LIST_INLINE_OFFSET);
static_assert(KTools::ListLayout<KTools::Vec3D>::kCountOffset == KEL_LIST_VEC3D_COUNT_OFFSET);
static_assert(sizeof(KTools::List<KTools::Vec3D>) == KEL_LIST_VEC3D_SIZE);
static_assert(KTools::ListLayout<double>::kCountOffset == KEL_LIST_DOUBLE_COUNT_OFFSET);
static_assert(sizeof(KTools::List<double>) == KEL_LIST_DOUBLE_SIZE);
static_assert(KTools::ListLayout<FractionalPart>::kCountOffset == KEL_LIST_COUNT_OFFSET(KEL_FRACTIONAL_PART_SIZE));
static_assert(KTools::ListLayout<KTools::List<double>>::kCountOffset == KEL_LIST_COUNT_OFFSET(KEL_LIST_DOUBLE_SIZE));
static_assert(KEL_LIST_VEC3D_COUNT_OFFSET == KEL_LIST_COUNT_OFFSET(KEL_VEC3D_SIZE));
static_assert(KEL_LIST_FRONT_POINT_COUNT_OFFSET == KEL_LIST_COUNT_OFFSET(KEL_FRONT_POINT_SIZE));
static_assert(KEL_LIST_CRACK_FRONT_COUNT_OFFSET == KEL_LIST_COUNT_OFFSET(KEL_CRACK_FRONT_SIZE));
static_assert(KEL_LIST_CRACK_STEP_COUNT_OFFSET == KEL_LIST_COUNT_OFFSET(KEL_CRACK_STEP_SIZE));
static_assert(KEL_LIST_MAP_PAIR_COUNT_OFFSET == KEL_LIST_COUNT_OFFSET(KEL_MAP_PAIR_SIZE));
static_assert(KTools::ListLayout<FrontPoint>::kDataOffset == KEL_LIST_DATA_OFFSET);
static_assert(KTools::ListLayout<CrackFront>::kDataOffset == KEL_LIST_DATA_OFFSET);
static_assert(KTools::ListLayout<CrackStep>::kDataOffset == KEL_LIST_DATA_OFFSET);
static_assert(kNoValue == KEL_NO_VALUE);

static_assert(offsetof(FitFrontParams::FitData, fitType) == KEL_FIT_DATA_FIT_TYPE_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, polyOrder) == KEL_FIT_DATA_POLY_ORDER_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, discardStart) == KEL_FIT_DATA_DISCARD_START_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, discardEnd) == KEL_FIT_DATA_DISCARD_END_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, extrapolateStart) == KEL_FIT_DATA_EXTRAPOLATE_START_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, extrapolateEnd) == KEL_FIT_DATA_EXTRAPOLATE_END_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, multPolyRatio) == KEL_FIT_DATA_MULT_POLY_RATIO_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, mvPolyRange) == KEL_FIT_DATA_MV_POLY_RANGE_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, retainAllNodes) == KEL_FIT_DATA_RETAIN_ALL_NODES_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, autoAdjustFit) == KEL_FIT_DATA_AUTO_ADJUST_FIT_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, isPartialFit) == KEL_FIT_DATA_IS_PARTIAL_FIT_OFFSET);
static_assert(offsetof(FitFrontParams::FitData, partialExtensionTol) == KEL_FIT_DATA_PARTIAL_EXTENSION_TOL_OFFSET);
static_assert(sizeof(FitFrontParams::FitData) == KEL_FIT_DATA_SIZE);

static_assert(offsetof(FractionalPart, name) == KEL_FRACTIONAL_PART_NAME_OFFSET);
static_assert(offsetof(FractionalPart, fraction) == KEL_FRACTIONAL_PART_FRACTION_OFFSET);
static_assert(sizeof(FractionalPart) == KEL_FRACTIONAL_PART_SIZE);

static_assert(offsetof(FrontPoint, mask) == KEL_FRONT_POINT_MASK_OFFSET);
static_assert(offsetof(FrontPoint, NPos) == KEL_FRONT_POINT_NPOS_OFFSET);
static_assert(offsetof(FrontPoint, Ks) == KEL_FRONT_POINT_KS_OFFSET);
static_assert(offsetof(FrontPoint, Gs) == KEL_FRONT_POINT_GS_OFFSET);
static_assert(offsetof(FrontPoint, Js) == KEL_FRONT_POINT_JS_OFFSET);
static_assert(offsetof(FrontPoint, Ts) == KEL_FRONT_POINT_TS_OFFSET);
static_assert(offsetof(FrontPoint, Temp) == KEL_FRONT_POINT_TEMP_OFFSET);
static_assert(offsetof(FrontPoint, Coord) == KEL_FRONT_POINT_COORD_OFFSET);
static_assert(offsetof(FrontPoint, Axes) == KEL_FRONT_POINT_AXES_OFFSET);
static_assert(offsetof(FrontPoint, KAng) == KEL_FRONT_POINT_KANG_OFFSET);
static_assert(offsetof(FrontPoint, Ext) == KEL_FRONT_POINT_EXT_OFFSET);
static_assert(offsetof(FrontPoint, NodeId) == KEL_FRONT_POINT_NODE_ID_OFFSET);
static_assert(offsetof(FrontPoint, SectId) == KEL_FRONT_POINT_SECT_ID_OFFSET);
static_assert(offsetof(FrontPoint, CODs) == KEL_FRONT_POINT_CODS_OFFSET);
static_assert(offsetof(FrontPoint, DcPoint) == KEL_FRONT_POINT_DC_POINT_OFFSET);
static_assert(offsetof(FrontPoint, Moduli) == KEL_FRONT_POINT_MODULI_OFFSET);
static_assert(offsetof(FrontPoint, YS) == KEL_FRONT_POINT_YS_OFFSET);
static_assert(offsetof(FrontPoint, DEPTH) == KEL_FRONT_POINT_DEPTH_OFFSET);
static_assert(offsetof(FrontPoint, EPJs) == KEL_FRONT_POINT_EPJS_OFFSET);
static_assert(offsetof(FrontPoint, FExt) == KEL_FRONT_POINT_FEXT_OFFSET);
static_assert(offsetof(FrontPoint, FAng) == KEL_FRONT_POINT_FANG_OFFSET);
static_assert(offsetof(FrontPoint, CGM) == KEL_FRONT_POINT_CGM_OFFSET);
static_assert(offsetof(FrontPoint, TGM) == KEL_FRONT_POINT_TGM_OFFSET);
static_assert(sizeof(FrontPoint) == KEL_FRONT_POINT_SIZE);

static_assert(offsetof(CrackFront, mask) == KEL_CRACK_FRONT_MASK_OFFSET);
static_assert(offsetof(CrackFront, ID) == KEL_CRACK_FRONT_ID_OFFSET);
static_assert(offsetof(CrackFront, Start) == KEL_CRACK_FRONT_START_OFFSET);
static_assert(offsetof(CrackFront, Stop) == KEL_CRACK_FRONT_STOP_OFFSET);
static_assert(offsetof(CrackFront, Symmetry) == KEL_CRACK_FRONT_SYMMETRY_OFFSET);
static_assert(offsetof(CrackFront, SrcFile) == KEL_CRACK_FRONT_SRC_FILE_OFFSET);
static_assert(offsetof(CrackFront, ExtMult) == KEL_CRACK_FRONT_EXT_MULT_OFFSET);
static_assert(offsetof(CrackFront, FitFrt) == KEL_CRACK_FRONT_FIT_FRT_OFFSET);
static_assert(offsetof(CrackFront, FitOld) == KEL_CRACK_FRONT_FIT_OLD_OFFSET);
static_assert(offsetof(CrackFront, FitExt) == KEL_CRACK_FRONT_FIT_EXT_OFFSET);
static_assert(offsetof(CrackFront, FitParams) == KEL_CRACK_FRONT_FIT_PARAMS_OFFSET);
static_assert(offsetof(CrackFront, points) == KEL_CRACK_FRONT_POINTS_OFFSET);
static_assert(KTools::ListLayout<FrontPoint>::kCountOffset == KEL_LIST_FRONT_POINT_COUNT_OFFSET);
static_assert(sizeof(CrackFront) == KEL_CRACK_FRONT_SIZE);

static_assert(offsetof(CrackStep, mask) == KEL_CRACK_STEP_MASK_OFFSET);
static_assert(offsetof(CrackStep, Name) == KEL_CRACK_STEP_NAME_OFFSET);
static_assert(offsetof(CrackStep, UserIndex) == KEL_CRACK_STEP_USER_INDEX_OFFSET);
static_assert(offsetof(CrackStep, ExtType) == KEL_CRACK_STEP_EXT_TYPE_OFFSET);
static_assert(offsetof(CrackStep, Cycles) == KEL_CRACK_STEP_CYCLES_OFFSET);
static_assert(offsetof(CrackStep, Time) == KEL_CRACK_STEP_TIME_OFFSET);
static_assert(offsetof(CrackStep, Fraction) == KEL_CRACK_STEP_FRACTION_OFFSET);
static_assert(offsetof(CrackStep, StopReason) == KEL_CRACK_STEP_STOP_REASON_OFFSET);
static_assert(offsetof(CrackStep, Length) == KEL_CRACK_STEP_LENGTH_OFFSET);
static_assert(offsetof(CrackStep, TotalPasses) == KEL_CRACK_STEP_TOTAL_PASSES_OFFSET);
static_assert(offsetof(CrackStep, SifCompFlags) == KEL_CRACK_STEP_SIF_COMP_FLAGS_OFFSET);
static_assert(offsetof(CrackStep, CrackArea) == KEL_CRACK_STEP_CRACK_AREA_OFFSET);
static_assert(offsetof(CrackStep, fronts) == KEL_CRACK_STEP_FRONTS_OFFSET);
static_assert(KTools::ListLayout<CrackFront>::kCountOffset == KEL_LIST_CRACK_FRONT_COUNT_OFFSET);
static_assert(sizeof(CrackStep) == KEL_CRACK_STEP_SIZE);

static_assert(sizeof(LoadStepMap) == KEL_LOAD_STEP_MAP_SIZE);
static_assert(offsetof(LoadStepMapPair, first) == KEL_MAP_PAIR_FIRST_OFFSET);
static_assert(offsetof(LoadStepMapPair, second) == KEL_MAP_PAIR_MAP_OFFSET);
static_assert(sizeof(LoadStepMapPair) == KEL_MAP_PAIR_SIZE);

static_assert(offsetof(CrackGrowth, mask) == KEL_CRACK_GROWTH_MASK_OFFSET);
static_assert(offsetof(CrackGrowth, StartPoint) == KEL_CRACK_GROWTH_START_POINT_OFFSET);
static_assert(offsetof(CrackGrowth, StartLen) == KEL_CRACK_GROWTH_START_LEN_OFFSET);
static_assert(offsetof(CrackGrowth, steps) == KEL_CRACK_GROWTH_STEPS_OFFSET);
static_assert(offsetof(CrackGrowth, loadStepMaps) == KEL_CRACK_GROWTH_LOAD_STEP_MAPS_OFFSET);
static_assert(KTools::ListLayout<CrackStep>::kCountOffset == KEL_LIST_CRACK_STEP_COUNT_OFFSET);
static_assert(KTools::ListLayout<LoadStepMapPair>::kCountOffset == KEL_LIST_MAP_PAIR_COUNT_OFFSET);
static_assert(sizeof(CrackGrowth) == KEL_CRACK_GROWTH_SIZE);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

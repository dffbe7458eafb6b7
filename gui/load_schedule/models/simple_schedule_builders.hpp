#pragma once
// The simple load schedule wizard's shared record and the rules its pages follow, free of any
// toolkit: the record that every page edits (SimpleScheduleData), the type page's choices, the
// table of held loads read from a text file and the events built from it, and the blocks of
// constant-amplitude cycles. The builders make events of the fatigue load schedule records and
// append them to a schedule the caller owns; nothing here reads or writes a file.
#include <memory>

#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"

namespace KelLoad {

/// What every page of the simple wizard shares. Owns the schedule built by the last page.
class SimpleScheduleData {
public:
    /// The values after construction; `currentCode` is the analysis code given to the wizard.
    explicit SimpleScheduleData(int currentCode);
    SimpleScheduleData(const SimpleScheduleData&) = delete;
    SimpleScheduleData& operator=(const SimpleScheduleData&) = delete;
    ~SimpleScheduleData();

    /// Deletes the schedule held and puts a new, empty one in its place; answers it.
    FatigueLoadSchedule& NewSchedule();

    LoadStepList primarySteps;
    LoadStepList minSteps;
    LoadSpectrum spectrum;
    ObsInt blockChoice{0};    ///< 0 a single load block, 1 several
    ObsDouble stressRatio{0.0};
    ObsInt repeatMode{0};     ///< 0 a finite count (or hold time), 1 FOREVER
    ObsInt repeatCount{1};
    ObsDouble holdTime{0.0};
    ObsBool tempDependent{false};
    ObsInt tempSource{0};
    ObsDouble constTemp{0.0};
    ObsDouble interpFactor{0.0};
    KTools::String tempMeshFile;
    KTools::String tempFile;
    int tempStep = -1;
    int tempSubstep = -1;
    int analysisCode = 0;  ///< 2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16 SIERRA, 32 OxBOLT
    std::unique_ptr<FatigueLoadSchedule> schedule;  ///< null until a page built one
};

// --- The type page ------------------------------------------------------------------------------

/// The schedule types of the type page, in the order of its buttons; each is also the index of
/// the page that follows it.
enum ScheduleType : int {
    kConstAmplitude = 0,
    kNonProportional = 1,
    kCyclicTransient = 2,
    kSpectrum = 3,
    kHoldTime = 4,
    kHoldTable = 5,
};

/// One analysis-code button of the type page: its code and its (untranslated) label.
struct CodeChoice {
    int code = 0;
    KTools::String label;
};

/// The codes of `codeMask` among 2, 4, 8, 16 and 32, in that order, with their labels.
KTools::List<CodeChoice> OfferedCodes(int codeMask);
/// Whether the type is offered for the map: non-proportional loading needs two load steps, a
/// cyclic transient two results steps in all; the others are always offered.
bool TypeOffered(int type, const LoadStepMap& map);

// --- The table of held loads ----------------------------------------------------------------------

/// The cells of one row of the held-load table, in the order of its quantities.
enum HoldColumn : int {
    kTitle = 0,
    kTime,
    kModFile,
    kDispFile,
    kStep,
    kIncrement,
    kScale,
    kTempModFile,
    kTempFile,
    kTempStep,
    kTempIncrement,
    kUniformTemp,
    kHoldColumns,  ///< cells per row
};

using CellRows = KTools::List<KTools::List<KTools::String>>;
using QuantityList = KTools::List<KTools::Pair<KTools::String, bool>>;

/// The quantities of the held-load import: "ignore" (not required), then the twelve cell names,
/// each required. The names are file column names and are not translated.
QuantityList HoldTableQuantities();

/// What a cell of a column must hold when it is not empty.
enum class CellKind { kText, kInteger, kReal };
CellKind HoldColumnKind(int column);

/// Whether the whole of `text`, blanks and tabs around it aside, is a number of the kind: an
/// optional sign and decimal digits for an integer; for a real number also a decimal point and
/// an exponent with digits. Text always passes.
bool CellHoldsKind(const KTools::String& text, CellKind kind);

/// A cell whose text is not the number its column needs. Row and column count from 0.
struct CellFault {
    int row = 0;
    int column = 0;
    KTools::String text;
};

/// The cells of `rows` that are not empty and are not the number their column needs, row by
/// row, left to right. A row shorter than kHoldColumns has empty cells at its end.
KTools::List<CellFault> HoldTableFaults(const CellRows& rows);
/// The translated message of one fault, naming its row (from 1), its column and its text.
KTools::String FaultMessage(const CellFault& fault);

/// Whether every cell of the row but its title is empty: a row that holds no value.
bool HoldRowIsBlank(const KTools::List<KTools::String>& row);

/// Appends to `schedule` one hold event per row that is not blank (HoldRowIsBlank), in row
/// order, each on a new external load step appended to `map` (or the map's reserved last one)
/// with the analysis code `code`. Empty cells take their defaults (increment -2, scale 1, hold
/// time 0, uniform temperature 0). Answers false and changes neither the map nor the schedule
/// when any cell is at fault (HoldTableFaults).
bool BuildHoldSchedule(const CellRows& rows, int code, LoadStepMap& map, FatigueLoadSchedule& schedule);

// --- Blocks of constant-amplitude cycles ---------------------------------------------------------

/// Cycles of a table cell as a repeat count: truncated toward zero, NaN as 0, beyond the int
/// range the nearest int.
int CyclesToRepeatCount(double cycles);

/// Appends one simple cyclic event per block to `schedule`, in block order: K-maximum cases
/// `kmax`, R from `ratios` and the repeat count from `cycles` (CyclesToRepeatCount). The two
/// lists have one value per block; the shorter one sets the number of blocks.
void BuildConstAmpBlocks(const LoadStepList& kmax, const KTools::List<double>& ratios,
                         const KTools::List<double>& cycles, FatigueLoadSchedule& schedule);

}  // namespace KelLoad

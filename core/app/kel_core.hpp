#pragma once
// The application core as far as the analysis-code wrappers use it so far: the two id maps of the
// last global-local join (local-model id -> full-model id, absent until the first join, replaced
// whole by each join), the working directory and the two temperature mappings onto crack-face
// load steps. The core's own work completes it (the mappings run the boundary-condition mapper).
#include <memory>

#include "core/app/file_output_table.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/units.hpp"
#include "records/history/crack_growth.hpp"

class LoadSchedule;

namespace KTools {
class FemModel;
}

namespace KCore {

class KELCore {
public:
    KELCore();
    KELCore(const KELCore&) = delete;
    KELCore& operator=(const KELCore&) = delete;
    virtual ~KELCore();

    /// The user's cancel, thrown by the progress handler; it passes through the mesher unchanged.
    class CancelException {};

    /// Model-mapping flags of MapState.
    enum MapFlags : int {
        kMapNone = 0,
        kMapState = 1,
    };
    /// Would carry the core's state onto a changed model; it does no mapping and only logs
    /// "Map State not functional".
    void MapState(const KTools::List<MapFlags>& flags, KTools::FemModel* model);

    /// Maps the temperatures of one result set (DTP load step, substep) of a DTP results file,
    /// read with its mesh file, onto load step `target` of the model. Until the core's mapping is
    /// built this logs that the mapping is not available and changes nothing.
    virtual void MapDtpTemperatures(const KTools::String& mesh_file, const KTools::String& results_file,
                                    int dtp_load_step, int dtp_substep, int target, KTools::FemModel* model);
    /// Maps the temperature conditions of load step `source_step` (below 1 read as 1) of a model
    /// file onto load step `target` of the model. As above until the core's mapping is built.
    virtual void MapMeshFileTemperatures(int target, KTools::FemModel* model, int source_step,
                                         const KTools::String& file);

    /// Option bits of the result-file commands (their keywords in command files after each).
    enum WriteSifFlags : int {
        kSifSpace = 0x1,            ///< "SPACE": fixed-width columns
        kSifTab = 0x2,              ///< "TAB"
        kSifComma = 0x4,            ///< "COMMA"
        kSifNcrd = 0x8,             ///< "NCRD"
        kSifKI = 0x10,              ///< "KI"
        kSifKII = 0x20,             ///< "KII"
        kSifKIII = 0x40,            ///< "KIII"
        kSifJ = 0x80,               ///< "J"
        kSifT = 0x100,              ///< "T"
        kSifTemp = 0x200,           ///< "TEMP"
        kSifCrd = 0x400,            ///< "CRD": coordinates X, Y, Z
        kSifAxes = 0x800,           ///< "AXES": the local axes e1, e2, e3
        kSifReverse = 0x1000,       ///< "REVERSE": rows from the other end of the front
        kSifAllSteps = 0x2000,      ///< "ALL_STEPS": one table per crack step
        kSifGI = 0x4000,            ///< "GI"
        kSifGII = 0x8000,           ///< "GII"
        kSifGIII = 0x10000,         ///< "GIII"
        kSifCod = 0x20000,          ///< "COD": opening displacement
        kSifCsd = 0x40000,          ///< "CSD": sliding displacement
        kSifCtd = 0x80000,          ///< "CTD": tearing displacement
        kSifCodCrd = 0x100000,      ///< "CODCRD"
        kSifAllSubs = 0x200000,     ///< "ALL_SUBS": every substep of the load step
        kSifSumSteps = 0x400000,    ///< "SUM_STEPS": the sum over all load steps
        kSifNoLabels = 0x800000,    ///< "NO_LABELS": no column names
        kSifUnits = 0x1000000,      ///< "UNITS": a line of unit labels
        kSifAllRings = 0x2000000,   ///< "ALL_RINGS": J of every integration ring
        kSifZidodi = 0x4000000,     ///< "ZIDODI"
        kSifA = 0x8000000,          ///< "A"
    };

    // Result tables along one crack front, one row per front point (negative crack step and
    // front indices count from the end). Load steps count from 1, a load step above the map's
    // sums over all of them, and substep -2 is the load step's last. Values are converted from
    // femUnits to displayUnits. A crack step whose map has no load steps gives an empty table,
    // an index outside the history a table without rows, absent results 0. The caller owns the
    // table; nothing is thrown but for memory.

    /// Column 0 "NCoord", then KI, KII, KIII, T, J and TEMP as flagged and present, then CRD
    /// and AXES.
    virtual std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep,
                                                         int flags, Units femUnits, Units displayUnits);
    /// Column 0, then COD, CSD and CTD as flagged, then CRD and AXES.
    virtual std::unique_ptr<FileOutputTable> GetCODTable(int crackStep, int front, int loadStep, int substep,
                                                         int flags, Units femUnits, Units displayUnits);
    /// Column 0, then ERR (the points' J values, not converted), then CRD and AXES.
    virtual std::unique_ptr<FileOutputTable> GetElectrostaticERRTable(int crackStep, int front, int loadStep,
                                                                      int substep, int flags, Units femUnits,
                                                                      Units displayUnits);
    /// J by integration ring (ring k + 2 from entry k): along the front, one column per ring (or
    /// the one given), or with byRing (and without ALL_RINGS) one row per ring of the point
    /// given.
    virtual std::unique_ptr<FileOutputTable> GetJIntTable(int crackStep, int front, int loadStep, int substep,
                                                          bool byRing, int ring, int point, int flags,
                                                          Units femUnits, Units displayUnits);

    /// Reads the named mission load file (load pairs, residual and HCF steps) into a new load
    /// schedule that takes the place of the previous one. A file that cannot be opened raises
    /// BadFilename, a badly formed one FileReadError with the file name; either way the previous
    /// schedule stays.
    void SetLoadSchedule(const KTools::String& file);

    /// The mission load schedule of the last SetLoadSchedule, or null before the first.
    std::unique_ptr<LoadSchedule> loadSchedule;

    /// Node map of the last join, or null before the first.
    std::unique_ptr<KTools::Dict<int, int>> nodeMap;
    /// Element map of the last join, or null before the first.
    std::unique_ptr<KTools::Dict<int, int>> elementMap;
    /// The static description of the current analysis (section STATICMETA of the .fdb), or null
    /// before the first analysis; replaced whole.
    std::unique_ptr<AnalysisMeta> analysisMeta;
    /// The crack-growth history (crack steps, fronts, front points), or null before the first.
    std::unique_ptr<CrackGrowth> crackGrowth;
    /// A flaw geometry is held, and it is a symmetry crack (the wrappers' least view of the
    /// core's flaw until the flaw insertion lands here).
    bool hasFlawGeometry = false;
    bool flawIsSymmetry = false;
    /// Crack-front template parameters are held (a flaw has been inserted).
    bool hasFrontTemplate = false;
    /// The core's working directory.
    KTools::String workingDirectory;
};

}  // namespace KCore

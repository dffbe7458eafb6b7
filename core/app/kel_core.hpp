#pragma once
// The application core as far as the analysis-code wrappers use it so far: the two id maps of the
// last global-local join (local-model id -> full-model id, absent until the first join, replaced
// whole by each join), the working directory and the two temperature mappings onto crack-face
// load steps. The core's own work completes it (the mappings run the boundary-condition mapper).
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/analysis_meta.hpp"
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

// The end of every growth step, whatever built the new fronts: the grown flaw from the old one,
// its flaw file, and the cracked model rebuilt by inserting the grown flaw into a fresh copy of
// the uncracked model. Nothing of the previous cracked mesh survives a successful step. Until
// the insertion has succeeded the core keeps the last completed model, its crack-front ids, the
// flaw and the results, so that a failed step never leaves an uncracked model standing under
// the new fronts.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/state_access.hpp"
#include "core/app/wrapper_support.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/fronts/crack_front_ids.hpp"

namespace KCore {

using KTools::String;

namespace {

constexpr int kComputedPropagationError = 178;  // "Error computing the crack propagation data"
constexpr int kReadPropagationError = 179;      // "Error reading the crack propagation data"

// The translated text with the first "%s" replaced by `name`; the text never reaches printf as
// a format.
void Warn(const char* text, const String& name = String())
{
    std::string message = KTools::Translate(text);
    const std::size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, name.CStr());
    KTools::Logger::Instance().Warning("%s", message.c_str());
}

// The flaw file of a step: the command's file name with ".crk" in place of its extension,
// written whole or not at all.
void WriteFlawFile(const KELCore& core, const FlawGeometry& flaw, const String& fileName)
{
    if (fileName.IsEmpty()) return;
    const String name = fileName.StripExtension() + ".crk";
    core.RefuseWritingOverTheModel(name);
    core.RefuseWritingOverTheCase(name);
    KTools::AtomicFile file(name.CStr());
    if (file.Good()) flaw.Write(file.Stream());
    if (!file.Good() || !file.Commit()) Warn("Cannot write the flaw file %s", name);
}

// What a growth step replaces, put back unless the step completes.
struct KeptState {
    KELCore& core;
    std::unique_ptr<KTools::FemModel> model;
    std::unique_ptr<CrackFrontIds> ids;
    bool done = false;

    explicit KeptState(KELCore& c) : core(c), ids(std::move(FlawsOf(c).crackFrontIds)) {}
    ~KeptState()
    {
        if (done) return;
        if (model) ModelsOf(core).model = std::move(model);
        FlawsOf(core).crackFrontIds = std::move(ids);
    }
};

// Steps 4 to 7 of a growth step, the grown flaw built. True when the grown flaw was meshed.
bool RemeshGrownFlaw(KELCore& core, KeptState& kept, const FlawGeometry& grown, KELCoreStatusHandler* status,
                     const String& fileName, bool undoScaling)
{
    WriteFlawFile(core, grown, fileName);
    if (!core.OrigModel()) throw ExceptionBase(kInsertFailed, String());

    kept.model = std::move(ModelsOf(core).model);
    ModelsOf(core).model = std::make_unique<KTools::FemModel>(*ModelsOf(core).origModel);
    bool inserted = false;
    try {
        WrapperSupport::TimerScope timer("Insert and mesh", 3);
        inserted = core.InsertAndMeshFlaw(grown, status);
    } catch (const KTools::TextError&) {
        throw ExceptionBase(kInsertFailed, String());  // no code of its own: as any other failure
    } catch (const KTools::ExceptBase& e) {
        ExceptionBase error(e.code, e.message);
        error.reason = e.reason;  // where the mesher stopped and the ways on, for the step's message
        throw error;
    } catch (...) {  // foreign code's exception: as any other failed insertion
        throw ExceptionBase(kInsertFailed, String());
    }
    if (!inserted) {
        Warn("Error inserting and meshing; maybe reduce template radius");
        return false;
    }
    kept.done = true;
    if (undoScaling && core.StoredTemplates() && core.StoredTemplates()->RadiiScaled())
        FlawsOf(core).templateParams->ResetRadii();
    return true;
}

}  // namespace

void KELCore::GrowAndRemesh(bool fromFile, KELCoreStatusHandler* status, const String& fileName)
{
    KeptState kept(*this);
    modelState &= ~kGrowthStepMeshed;
    if (!flawGeometry) throw ExceptionBase(fromFile ? kReadPropagationError : kComputedPropagationError, String());

    WrapperSupport::TimerScope timer("Propagate the fronts", 3);
    const std::unique_ptr<KTools::SearchTreeSpline> tree = MakeBoundarySearchTree();
    PropagationResult grown =
        fromFile ? PropagateFrontsFromFile(*flawGeometry, *tree) : PropagateFronts(*flawGeometry, *tree);
    timer.Stop();
    if (!grown.success || !grown.flaw)
        throw ExceptionBase(fromFile ? kReadPropagationError : kComputedPropagationError, String());
    if (RemeshGrownFlaw(*this, kept, *grown.flaw, status, fileName, true)) modelState |= kGrowthStepMeshed;
}

void KELCore::GrowMergeAndRemesh(const GrowMergeData& plan, KELCoreStatusHandler* status,
                                 const KTools::List<double>& radii, const String& fileName)
{
    KeptState kept(*this);
    modelState &= ~kGrowthStepMeshed;
    if (!flawGeometry) throw ExceptionBase(kComputedPropagationError, String());

    WrapperSupport::TimerScope timer("Propagate the fronts", 3);
    const std::unique_ptr<KTools::SearchTreeSpline> tree = MakeBoundarySearchTree();
    PropagationResult grown = PropagateMergedFronts(plan, *flawGeometry, radii, *tree);
    timer.Stop();
    if (!grown.success || !grown.flaw) throw ExceptionBase(kComputedPropagationError, String());
    if (RemeshGrownFlaw(*this, kept, *grown.flaw, status, fileName, false)) modelState |= kGrowthStepMeshed;
}

}  // namespace KCore

// The stages of the penny-crack job. Each stage catches what its libraries throw and leaves by
// StageError with the stage's name, so that the demo can say where the chain stopped.
#include "tools/penny_chain.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/app/exception_messages.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/abaqus_wrapper.hpp"
#include "coupling/cracked_model.hpp"
#include "coupling/crop_model.hpp"
#include "coupling/fem_model_adapters.hpp"
#include "coupling/map_bc.hpp"
#include "coupling/model_merger.hpp"
#include "flaws/flaw_geometry.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/settings.hpp"
#include "msh3d/region/fill_mesh_flaw.hpp"
#include "msh3d/region/solid_model.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "translators/abaqus/abaqus_model_reader.hpp"
#include "translators/abaqus/abaqus_model_writer.hpp"
#include "translators/abaqus/abaqus_out_options.hpp"

namespace KelDemo {

namespace fs = std::filesystem;

namespace {

// Runs `body`, turning whatever it throws into a StageError of `stage`.
template <class Body>
void Stage(const char* stage, PennyRun& run, Body body)
{
    if (run.progress) run.progress(std::string("stage: ") + stage);
    const auto start = std::chrono::steady_clock::now();
    // Recorded however the stage ends, so that a failed run still shows where its time went.
    struct Clock {
        PennyRun& run;
        const char* stage;
        std::chrono::steady_clock::time_point start;
        ~Clock()
        {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.timings.push_back(StageTime{stage, s});
        }
    } clock{run, stage, start};
    try {
        body();
    } catch (const StageError&) {
        throw;
    } catch (const std::exception&) {
        // Our own errors carry their text in code and message, not in what().
        throw StageError(stage, KTools::CaughtText().CStr());
    } catch (...) {
        throw StageError(stage, "failed with an error of the meshing library");
    }
}

// While it lives, says "<text>, <n> s" through progress every kInterval seconds (nothing
// without a progress callback). The callback is called from the heartbeat's own thread.
class Heartbeat {
public:
    static constexpr int kInterval = 15;
    Heartbeat(const std::function<void(const std::string&)>& progress, std::string text)
    {
        if (!progress) return;
        thread_ = std::thread([this, progress, text = std::move(text)] {
            std::unique_lock<std::mutex> lock(mutex_);
            for (int seconds = kInterval;; seconds += kInterval) {
                if (wake_.wait_for(lock, std::chrono::seconds(kInterval), [this] { return done_; })) return;
                progress(text + ", " + std::to_string(seconds) + " s");
            }
        });
    }
    ~Heartbeat()
    {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace

std::string MesherErrorText(std::exception_ptr error)
{
    // The mesher's own text names the cause (and a face where it has one); the core's code and
    // message for the same failure are what the other drivers report.
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (const Msh3D::SolidModel::TopoOrientError&) {
        text = "the faces round an edge of the cut model have no radial order";
    } catch (...) {
        text = KTools::CaughtText().CStr();
    }
    int code = KCore::kInsertFailed;
    std::string message;
    // The chain holds no core while it inserts: the table is filled as a core's construction
    // fills it.
    FillCoreExceptionMessages();
    try {
        KCore::GuardBuiltInInsertion([&] { std::rethrow_exception(error); });
    } catch (const KCore::ExceptionBase& e) {
        code = e.code;
        message = KCore::ExceptionMessage(e).CStr();
    } catch (...) {
    }
    if (text.empty()) text = message;
    return text + " (mesher error " + std::to_string(code) + (message.empty() || message == text ? "" : ": " + message) +
           ")";
}

namespace {

// The model the crack goes into: the crop's local model or the whole uncracked model.
KTools::FemModel& Source(PennyRun& run) { return run.job.cropInsertMerge ? run.local : run.uncracked; }
// Where the insertion leaves the cracked model: the cracked local model waits for the merge.
KTools::FemModel& Target(PennyRun& run) { return run.job.cropInsertMerge ? run.crackedLocal : run.cracked; }

// Fills a fresh region from the model the crack goes into and inserts the crack with or
// without templates.
void Insert(PennyRun& run, bool templates)
{
    run.region = std::make_unique<Msh3D::CrackRegion3D>();
    CrackRegionFromFemModel(Source(run), false, *run.region);
    TemplateParams params = run.job.templateShape;
    params.radii = {run.job.templateRadius};
    // The region builds its templates from its own parameters, not the flaw's.
    run.region->SetTemplateParams(params);
    run.templateParams = params;
    KTools::List<double> dimensions;
    if (run.job.dimensions.empty()) dimensions = {run.job.radius, run.job.radius};
    for (const double d : run.job.dimensions) dimensions.Append(d);
    std::unique_ptr<ParametricFlaw> built;
    if (!run.job.flaw) built = ParametricFlaw::CreateCrack(run.job.crackType, dimensions, params);
    const FlawGeometry* crack = run.job.flaw ? run.job.flaw.get() : built.get();
    if (crack == nullptr || crack->patches.Count() == 0)
        throw StageError("insert and remesh",
                         run.job.flaw ? std::string("the given crack has no surface patches")
                                      : "the flaw catalogue builds no crack of type " +
                                            std::to_string(run.job.crackType) + " with these dimensions");
    const std::unique_ptr<FlawGeometry> placed(crack->Transformed(run.job.rotation, run.job.centre));
    Msh3D::Flaw flaw;
    // The front ids the template sets of the cracked model are named by.
    run.frontIds = CrackFrontIds();
    Msh3D::FillMesherFlaw(*placed, flaw, run.frontIds);
    flaw.useTemplates = templates;
    if (run.progress) run.progress(templates ? "insert and remesh: meshing with templates" : "insert and remesh: meshing without templates");
    try {
        run.region->InsertCrack(flaw);
    } catch (const Msh3D::SolidModel::TopoOrientError&) {
        if (templates) throw;  // the caller tries again without templates
        throw StageError("insert and remesh", MesherErrorText(std::current_exception()));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        throw StageError("insert and remesh", MesherErrorText(std::current_exception()));
    }
    if (run.progress)
        run.progress("insert and remesh: " + std::to_string(run.region->output.elems.Count()) + " elements meshed");
    // The insertion has completed the elements already; a second completion would put a new
    // mid-side node between every front node and its mid-side node.
    run.templatesUsed = templates;
}

}  // namespace

PennyRun::PennyRun() = default;
PennyRun::~PennyRun() = default;

double PennyClosedForm(double stress, double radius)
{
    return 2.0 * stress * std::sqrt(radius / std::acos(-1.0));
}

double ReferenceKI(const PennyCase& job, const KTools::Vec3D& point)
{
    return job.reference ? job.reference(point) : PennyClosedForm(job.stress, job.radius);
}

void ReadBlock(PennyRun& run)
{
    Stage("read", run, [&] {
        if (!fs::is_regular_file(run.job.deck)) throw StageError("read", "no deck at " + run.job.deck);
        if (!ReadAbaqusModel(run.uncracked, run.job.deck.c_str(), 0, 0, false))
            throw StageError("read", "the ABAQUS reader refused " + run.job.deck);
        if (run.uncracked.elems.Count() == 0) throw StageError("read", run.job.deck + " holds no elements");
    });
}

void CarryLoads(PennyRun& run)
{
    if (run.progress) run.progress("insert and remesh: carrying the loads and supports over");
    KTools::MapBc map(&Source(run), &Target(run));
    if (!map.TransferDefinitions()) throw StageError("insert and remesh", "the loads did not carry over");
    KTools::Dict<int, int> crackFaceNodes;
    if (run.region) {
        for (auto it = run.region->output.upperFaceNodes.Begin(); it.Valid(); it.Next()) crackFaceNodes.Insert(it.Key(), 1);
        for (auto it = run.region->output.lowerFaceNodes.Begin(); it.Valid(); it.Next()) crackFaceNodes.Insert(it.Key(), 1);
    }
    map.MapBoundarySets(crackFaceNodes, KTools::Vec3D(0.0, 0.0, 1.0));
    map.MapNodalTables();
}

void InsertPenny(PennyRun& run)
{
    Stage("insert and remesh", run, [&] {
        bool done = false;
        if (run.job.templates) {
            try {
                Insert(run, true);
                done = true;
            } catch (const Msh3D::SolidModel::TopoOrientError&) {
                // The template insertion's region rebuild still stops here; the crack goes in
                // without templates and the front methods say so.
                if (run.progress) run.progress("insert and remesh: templates failed, inserting without them");
            }
        }
        if (!done) Insert(run, false);
        if (run.progress) run.progress("insert and remesh: building the cracked model");
        KTools::FemModel& source = Source(run);
        KTools::FemModel& cracked = Target(run);
        FemModelFromCrackRegion(*run.region, run.templatesUsed, cracked, run.frontIds, source, false, 0, false);
        // What the mesh does not define (materials, sections, surfaces) comes from the uncracked
        // model, as the core's flaw insertion does it.
        source.TransferModelData(cracked);
        cracked.BuildCrackFaceTable();
        // The engineer's loads and supports carried from the uncracked block onto the new mesh.
        CarryLoads(run);
        if (run.progress)
            run.progress("insert and remesh: " + std::to_string(cracked.nodes.Count()) + " nodes, " +
                         std::to_string(cracked.elems.Count()) + " elements");
    });
}

void CropLocal(PennyRun& run)
{
    Stage("crop", run, [&] {
        if (!run.job.cropInsertMerge) throw StageError("crop", "the case asks for no crop");
        const KTools::Vec3D& lo = run.job.cropLo;
        const KTools::Vec3D& hi = run.job.cropHi;
        if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z))
            throw StageError("crop", "the crop box is empty (each low corner coordinate must lie below the high one)");
        RangeCropper box;
        box.useX = box.useY = box.useZ = true;
        box.xRange[0] = lo.x, box.xRange[1] = hi.x;
        box.yRange[0] = lo.y, box.yRange[1] = hi.y;
        box.zRange[0] = lo.z, box.zRange[1] = hi.z;
        box.keepInside = true;
        box.removeIfAnyNodeOutside = true;
        CropModel crop(&run.uncracked);
        crop.Crop(box);
        KTools::List<int> kept;
        crop.GetKeptElems(kept);
        if (kept.Count() == 0) throw StageError("crop", "no element lies wholly inside the crop box");
        if (kept.Count() == run.uncracked.elems.Count())
            throw StageError("crop", "every element lies inside the crop box: there is no rest to merge into");
        KTools::ModelMerger merger;
        merger.SplitSubmodel(run.uncracked, kept, run.local, run.global);
        // The cut surface is where the cracked local model meets the rest again: the mesher must
        // keep its nodes where they are.
        const KTools::FemModel::IdSet* cut = run.local.FindNodeSet("AUTO_CUT_SURF");
        if (!cut) throw StageError("crop", "the crop box cuts no face shared with the rest of the model");
        KTools::List<int> ids;
        cut->GetIds(ids, true);
        for (const int id : ids)
            if (KTools::FemModel::Node* node = run.local.nodes.Lookup(id))
                KTools::FemModel::SetStringValue(node->values.Ensure(), "Retain", "yes");
        if (run.progress)
            run.progress("crop: " + std::to_string(run.local.elems.Count()) + " of " +
                         std::to_string(run.uncracked.elems.Count()) + " elements in the local model, " +
                         std::to_string(ids.Count()) + " cut-surface nodes");
    });
}

void MergeLocal(PennyRun& run)
{
    Stage("merge", run, [&] {
        if (!run.job.cropInsertMerge) throw StageError("merge", "the case asks for no crop");
        // The join the analysis wrappers make of a cracked local model and its global model, in
        // the connection type MERGE: the cut surface's nodes are shared.
        KTools::ModelMerger merger;
        run.cracked = KTools::FemModel();
        merger.MergeCrackedLocal(run.crackedLocal, run.global, false, run.cracked);
        if (run.cracked.elems.Count() == 0) throw StageError("merge", "the merge gave an empty model");
        // The rest keeps its ids, so its cut-surface set names the shared nodes in the merged model.
        if (const KTools::FemModel::IdSet* cut = run.global.FindNodeSet("GLOBAL_CONNECT_SURF")) {
            const int unshared = KTools::ModelMerger::UnsharedCutFaces(run.cracked, *cut);
            if (unshared > 0)
                throw StageError("merge", std::to_string(unshared) +
                                              " faces of the cut surface are not shared by the cracked local model "
                                              "and the rest node for node: the local mesh does not keep the cut "
                                              "surface's faces, or its mid-side nodes meet a linear global mesh");
        }
        run.cracked.BuildNodeElemMap();
        run.cracked.BuildCrackFaceTable();
        if (run.progress)
            run.progress("merge: " + std::to_string(run.cracked.nodes.Count()) + " nodes, " +
                         std::to_string(run.cracked.elems.Count()) + " elements");
    });
}

int SolveThreads(const PennyCase& job)
{
    if (job.processors > 0) return job.processors;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(8u, cores));
}

void WriteCrackedDeck(PennyRun& run)
{
    Stage("write", run, [&] {
        fs::create_directories(run.job.outputDir);
        run.crackedDeck = (fs::path(run.job.outputDir) / (run.job.jobName + ".inp")).string();
        std::ofstream out(run.crackedDeck, std::ios::binary);
        if (!out) throw StageError("write", "cannot open " + run.crackedDeck);
        AbaqusOutOptions options;
        WriteAbaqusModel(out, run.cracked, options, 0);
        out.close();
        if (!out) throw StageError("write", "cannot write " + run.crackedDeck);
        run.written.push_back(run.crackedDeck);
    });
}

void SolveAndReadResults(PennyRun& run)
{
    Stage("solve", run, [&] {
        // The analysis code as the user configured it: the "executable" key of "kel_abaqus".
        AbaqusOutOptions options;
        ReadAbaqusSettings(KTools::Settings::Instance(), options);
        options.command = KTools::String();
        options.num_procs = SolveThreads(run.job);
        if (options.executable.IsEmpty())
            throw StageError("solve", "no analysis code configured (settings key \"executable\" of kel_abaqus)");
        // The analysis code runs in the deck's folder: a relative path the user configured means
        // the folder the job was started from. A bare name is left to the search path.
        const fs::path code(options.executable.CStr());
        if (code.is_relative() && code.has_parent_path())
            options.executable = KTools::String(fs::absolute(code).string().c_str());
        KCore::AbaqusWrapper wrapper;
        KCore::KELCore core;
        int flags = 0x1;
        if (run.progress) run.progress("solve: running " + std::string(options.executable.CStr()));
        {
            // The wrapper waits for the analysis code without a word; a solve of minutes says
            // it is still running.
            Heartbeat beat(run.progress, "solve: still running");
            run.results = wrapper.RunAnalysis(run.crackedDeck.c_str(), KTools::String(), &options, false, -1, "",
                                              "", &run.cracked, &flags, &core, 0);
        }
        if (!run.results) throw StageError("solve", "the analysis gave no results for " + run.crackedDeck);
        const int last = run.results->LastLoadStep();
        if (last < 1) throw StageError("solve", "the results hold no load step");
        // The analysis reports the nodes of the options' output set (the cracked local model's,
        // or the templates'), or every node when the model has no such set.
        const char* outputSet = options.output_nset == 1   ? "local_cracked_nodes"
                                : options.output_nset == 2 ? "all_template_nodes"
                                                           : nullptr;
        const KTools::FemModel::IdSet* set = outputSet ? run.cracked.FindNodeSet(outputSet) : nullptr;
        KTools::List<int> reported;
        if (set) set->GetIds(reported, true);
        else
            for (auto it = run.cracked.nodes.Begin(); it.Valid(); it.Next()) reported.Append(it.Key());
        int missing = 0;
        for (const int id : reported)
            if (!run.results->HasResult(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement,
                                        KTools::ResultsId{last, -1}))
                ++missing;
        if (missing > 0) throw StageError("solve", std::to_string(missing) + " nodes without displacements");
        if (run.progress)
            run.progress("solve: displacements read back for every node reported (" + std::to_string(reported.Count()) +
                         ")");
    });
}

void FrontParameters(PennyRun& run)
{
    Stage("fracture parameters", run, [&] {
        if (!run.templatesUsed)
            throw StageNotReady("fracture parameters",
                                "the crack went in without templates; the M-integral and displacement "
                                "correlation read the template rings along the front");
        if (!run.results) throw StageError("fracture parameters", "no results to work on");
        const std::vector<int> fronts = TemplateFrontIds(run.cracked, run.frontIds);
        if (fronts.empty()) throw StageError("fracture parameters", "the cracked model has no front template");
        if (!TemplatesJoined(run.cracked))
            throw StageError("fracture parameters",
                             "the front templates are not joined to the mesh around them (no other element uses "
                             "a template node), so they carry no load");
        run.front.clear();
        for (const int id : fronts) {
            const TemplateNodes::FrontData front = TemplateFromSets(run.cracked, id);
            const std::vector<FrontValue> values = FrontValuesOf(run.cracked, front, *run.results, run.templateParams);
            run.front.insert(run.front.end(), values.begin(), values.end());
        }
        if (run.progress)
            run.progress("fracture parameters: " + std::to_string(run.front.size()) + " front points");
    });
}

void WriteFrontCsv(PennyRun& run)
{
    Stage("report", run, [&] {
        const std::string path = (fs::path(run.job.outputDir) / (run.job.jobName + "_front.csv")).string();
        std::ofstream out(path, std::ios::binary);
        if (!out) throw StageError("report", "cannot open " + path);
        out << "x,y,z,KI_M,KII_M,KIII_M,J,T,KI_DC,KII_DC,KIII_DC,KI_closed_form\n";
        char line[512];
        for (const FrontValue& f : run.front) {
            std::snprintf(line, sizeof line, "%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g\n",
                          f.position.x, f.position.y, f.position.z, f.kiM, f.kiiM, f.kiiiM, f.j, f.t, f.kiDc,
                          f.kiiDc, f.kiiiDc, ReferenceKI(run.job, f.position));
            out << line;
        }
        out.close();
        if (!out) throw StageError("report", "cannot write " + path);
        run.written.push_back(path);
    });
}

std::vector<std::string> TimingLines(const std::vector<StageTime>& timings)
{
    double solve = 0.0, others = 0.0;
    for (const StageTime& t : timings) (t.stage == "solve" ? solve : others) += t.seconds;
    std::vector<std::string> out;
    char line[160];
    std::snprintf(line, sizeof line, "%-22s %10s %12s", "stage", "seconds", "% of solve");
    out.emplace_back(line);
    // Without a solve (the chain stopped before it) there is nothing to compare with.
    auto add = [&](const std::string& stage, double s) {
        if (solve > 0.0) std::snprintf(line, sizeof line, "%-22s %10.3f %12.1f", stage.c_str(), s, 100.0 * s / solve);
        else std::snprintf(line, sizeof line, "%-22s %10.3f %12s", stage.c_str(), s, "-");
        out.emplace_back(line);
    };
    for (const StageTime& t : timings) add(t.stage, t.seconds);
    add("all but the solve", others);
    return out;
}

void RunPennyChain(PennyRun& run)
{
    ReadBlock(run);
    if (run.job.cropInsertMerge) CropLocal(run);
    InsertPenny(run);
    if (run.job.cropInsertMerge) MergeLocal(run);
    WriteCrackedDeck(run);
    SolveAndReadResults(run);
    FrontParameters(run);
    WriteFrontCsv(run);
}

}  // namespace KelDemo

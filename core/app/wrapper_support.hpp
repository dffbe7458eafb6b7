#pragma once
// Small pieces the code wrappers share in their run operations: a stopwatch that stops on every
// path, the open test of a file, the replacement of the core's analysis record, the status bits
// of the core flags, the surfaces made from the user's connection labels, and the texts of
// recorded lists and of the user's connection pairs.
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>

#include "core/app/kel_core.hpp"
#include "core/app/state/recorder.hpp"
#include "core/app/state_access.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/timers.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/results/results_file_cut.hpp"

namespace KCore::WrapperSupport {

/// Bits of the core flags the wrappers set or clear.
constexpr int kModelNotSaved = KELCore::kStateChanged;  ///< the cracked model has not been saved
constexpr int kResultsRead = KELCore::kStateDisplacements;
constexpr int kTemperaturesPresent = KELCore::kStateTemperatures;
constexpr int kCrackFacePressures = KELCore::kStateCrackFacePressures;
constexpr int kContactPressures = KELCore::kStateContactPressures;

/// A named stopwatch of the process-wide timers, stopped when the scope ends (exceptions
/// included) or earlier by Stop().
class TimerScope {
public:
    TimerScope(const char* name, int level) : token_(KTools::Timers::Instance().Start(name, level)) {}
    ~TimerScope() { Stop(); }
    TimerScope(const TimerScope&) = delete;
    TimerScope& operator=(const TimerScope&) = delete;
    void Stop()
    {
        if (token_ < 0) return;
        KTools::Timers::Instance().Stop(token_);
        token_ = -1;
    }

private:
    int token_;
};

/// Whether the file opens for reading.
inline bool Opens(const KTools::String& name)
{
    std::ifstream in(name.CStr(), std::ios::binary);
    return in.good();
}

/// The core's analysis record, or a default one when the core holds none (or there is no core).
inline AnalysisMeta CopyMeta(const KELCore* core)
{
    return core && core->StaticMeta() ? *core->StaticMeta() : AnalysisMeta();
}

/// Makes a copy of `meta` the core's analysis record.
inline void StoreMeta(KELCore* core, const AnalysisMeta& meta)
{
    if (core) AnalysisOf(*core).analysisMeta = std::make_unique<AnalysisMeta>(meta);
}

/// Clears the "cracked model not saved" bit.
inline void ClearNotSaved(int* core_flags)
{
    if (core_flags) *core_flags &= ~kModelNotSaved;
}

/// "[a,b,c]": the recorded form of a list.
inline KTools::String ListText(const KTools::List<KTools::String>& items)
{
    KTools::String text = "[";
    for (int i = 0; i < items.Count(); ++i) {
        if (i > 0) text += ",";
        text += items[i];
    }
    return text + "]";
}

/// `items[i]`, or `fallback` for an index past the end.
template <typename T>
const T& ItemOr(const KTools::List<T>& items, int i, const T& fallback)
{
    return i < items.Count() ? items[i] : fallback;
}

/// The indices of the user's connection pairs whose kind is one of `kinds`, in pair order.
template <typename Kind>
KTools::List<int> PairsOfKind(const KTools::List<Kind>& pairKinds, std::initializer_list<Kind> kinds)
{
    KTools::List<int> pairs;
    for (int i = 0; i < pairKinds.Count(); ++i)
        for (const Kind kind : kinds)
            if (pairKinds[i] == kind) {
                pairs.Append(i);
                break;
            }
    return pairs;
}

/// The recorded surfaces of pair `i` ("[a,b]"), "[]" for a pair without a list.
inline KTools::String PairSurfaces(const KTools::List<KTools::List<KTools::String>>& surfaces, int i)
{
    return i < surfaces.Count() ? ListText(surfaces[i]) : KTools::String("[]");
}

/// Records one option of the user's connection pairs in the recorder's open command: `key` gets
/// the texts `text(i)` of the `pairs` as one recorded list of kind `type`.
class PairColumns {
public:
    explicit PairColumns(Recorder* recorder) : recorder_(recorder) {}
    void operator()(const KTools::List<int>& pairs, const char* key, Recorder::ValueType type,
                    const std::function<KTools::String(int)>& text) const
    {
        KTools::List<KTools::String> items;
        for (int k = 0; k < pairs.Count(); ++k) items.Append(text(pairs[k]));
        recorder_->AddRawArg(key, ListText(items), type);
    }

private:
    Recorder* recorder_;
};

/// Runs a results or model reader, turning its failure and its format errors into the core's
/// read error naming `file`, after logging what and where. A file cut short keeps the where in
/// the error itself: the read error's reason is the cut's message.
template <typename Read>
void ReadOrFail(const KTools::String& file, Read read)
{
    auto& log = KTools::Logger::Instance();
    try {
        if (!read()) throw FileReadError(file);
    } catch (const KTools::FileIterator::NumValuesExc& e) {
        log.Warning("%s: %s", file.CStr(), e.what());
        throw FileReadError(file);
    } catch (const KTools::FileIterator::LineTooLongExc& e) {
        log.Warning("%s", e.what());
        throw FileReadError(file);
    } catch (const FileReadError&) {
        throw;
    } catch (const ResultsFileCut& e) {
        log.Warning("%s: %s", file.CStr(), e.message.CStr());
        FileReadError error(file);
        error.reason = e.message;
        throw error;
    } catch (const KTools::TextError&) {
        throw;  // an error that carries its own text is none of the failures converted here
    } catch (const KTools::ExceptBase& e) {
        log.Warning("%s: %s", file.CStr(), e.message.CStr());
        throw FileReadError(file);
    }
}

/// Records the command line of a run in "<stem>.txt" beside the job (replaced at every run); a
/// file that cannot be written leaves no record and does not stop the run.
inline void WriteCommandRecord(const KTools::String& stem, const KTools::String& command)
{
    std::ofstream cmd((stem + ".txt").CStr(), std::ios::binary | std::ios::trunc);
    if (cmd) cmd << command.CStr() << '\n';
}

/// A model read from `meshFile` and results from `resultsFile`, each through its reader (a null
/// answer is a failed read). With `skipEmptyNames` an empty mesh name reads no model and an empty
/// results name ends the read after the model. A failed results read drops the model read before
/// it: the caller gets both or neither.
template <typename ModelPtr, typename ResultsPtr, typename ReadModel, typename ReadResults>
bool ReadModelAndResults(const KTools::String& meshFile, const KTools::String& resultsFile, ModelPtr& model,
                         ResultsPtr& results, ReadModel readModel, ReadResults readResults, bool skipEmptyNames)
{
    if (!skipEmptyNames || !meshFile.IsEmpty()) {
        model = readModel(meshFile);
        if (!model) return false;
    }
    if (skipEmptyNames && resultsFile.IsEmpty()) return true;
    results = readResults(resultsFile);
    if (!results) {
        model.reset();
        return false;
    }
    return true;
}

/// The surface labels the user selected (flag set), in list order.
inline KTools::List<KTools::String> SelectedLabels(const KTools::List<KTools::String>& labels,
                                                   const KTools::List<bool>& used)
{
    KTools::List<KTools::String> out;
    for (int i = 0; i < labels.Count() && i < used.Count(); ++i)
        if (used[i]) out.Append(labels[i]);
    return out;
}

/// Whether a node set that shares its name with an element set still becomes a surface.
enum class ElemSetNames { kTaken, kSkipped };

/// The node set named `label` becomes a surface set of the element faces it holds whole and an
/// element-based surface of the same name, for a user's connection label. Nothing is made for
/// "all_nodes" (in any letter case), for a label with no node set or whose name a surface set
/// holds already, nor, with `elemSetNames` kSkipped, for one an element set is named by; a node
/// set that holds no whole face is said in a warning.
inline void LabelToSurface(KTools::FemModel& model, const KTools::String& label, ElemSetNames elemSetNames)
{
    if (label.ToLower() == KTools::FemModel::kAllNodesSetName) return;
    const KTools::FemModel::IdSet* nodes = model.FindNodeSet(label);
    if (!nodes || model.surfSetNames.Contains(label)) return;
    if (elemSetNames == ElemSetNames::kSkipped && model.HasElemSet(label)) return;
    const KTools::Dict<int, int> faces = model.FindFacesOfNodeSet(*nodes);
    if (faces.Count() == 0) {
        KTools::Logger::Instance().Warning(KTools::Translate("Could not create surface from node set %s"),
                                           label.CStr());
        return;
    }
    KTools::FemModel::IdSet* set = model.NewSurfSet(label);
    set->AddKeys(faces);
    model.NewSurface(label, KTools::FemModel::Surface::kElementBased)->AddSetId(set->id);
}

/// Whether a contact pair or tie joins the two surfaces (first names), in either order.
template <typename Connection>
bool Joins(const Connection& c, const KTools::String& a, const KTools::String& b)
{
    if (c.mainSurfaces.Count() == 0 || c.mateSurfaces.Count() == 0) return false;
    const KTools::String& m = c.mainSurfaces[0];
    const KTools::String& s = c.mateSurfaces[0];
    return (m == a && s == b) || (m == b && s == a);
}

inline KTools::String BoolText(bool b) { return b ? "true" : "false"; }
inline KTools::String IntText(int v) { return KTools::String::Format("%d", v); }
inline KTools::String RealText(double v) { return KTools::String::Format("%.15g", v); }

}  // namespace KCore::WrapperSupport

// The run options every code shares, written into the open command of the recorder so that a
// replay of the record runs the code with the same options.
#include "core/app/state/recorder.hpp"
#include "core/app/code_wrapper.hpp"
#include "core/app/wrapper_support.hpp"
#include "core/params/analysis_options_params.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace KCore {

using KTools::List;
using KTools::String;

namespace {

String SingleQuoted(const String& text) { return "'" + text + "'"; }

}  // namespace

void CodeWrapper::RecordSharedOptions(AnalysisOptions* options, List<String>& flags, Recorder* recorder)
{
    if (!options || !recorder) return;
    const AnalysisOptions& o = *options;
    const auto key = [](KParams::AnOptRow row) { return String(KParams::AnOptKeyword(row)); };
    if (o.crack_face_tractions) flags.Append(KParams::AnOptFlagWord(KParams::kAfCfaceTract));
    if (o.crack_face_contact) flags.Append(KParams::AnOptFlagWord(KParams::kAfCfaceContact));
    if (!o.quarter_point) flags.Append(KParams::AnOptFlagWord(KParams::kAfMidSide));
    if (o.front_elem_type == 1) {
        flags.Append(KParams::AnOptFlagWord(KParams::kAfBrick));
        if (!o.constrained) flags.Append(KParams::AnOptFlagWord(KParams::kAfUnconstrained));
    } else if (o.front_elem_type == 2) {
        flags.Append(KParams::AnOptFlagWord(KParams::kAfTet));
    }
    if (o.file_only) flags.Append(KParams::AnOptFlagWord(KParams::kAfFileOnly));
    if (flags.Count() > 0) recorder->AddArg(key(KParams::kAoFlags), flags);
    if (o.has_global_model) recorder->AddArg(key(KParams::kAoMergeTol), o.merge_tol);
    if (!o.global_is_master) recorder->AddArg(key(KParams::kAoGlobalIsMaster), false);
    const String connection = KParams::kConnectionTypeWords.WordOf(o.connection_type);
    if (o.has_global_model && !connection.IsEmpty()) recorder->AddArg(key(KParams::kAoConnectionType), connection);
    if (!o.python_script.IsEmpty()) {
        if (!o.python_exe.IsEmpty()) recorder->AddArg(key(KParams::kAoPythonExe), SingleQuoted(o.python_exe));
        recorder->AddArg(key(KParams::kAoPythonScript), SingleQuoted(o.python_script));
    }
    recorder->AddArg(key(KParams::kAoCommand), SingleQuoted(o.command));
    if (o.has_global_model) {
        recorder->AddArg(key(KParams::kAoGlobalModel), SingleQuoted(o.global_model));
        const List<String> merge = WrapperSupport::SelectedLabels(o.merge_surf_labels, o.merge_surf_used);
        if (merge.Count() > 0) recorder->AddArg(key(KParams::kAoMergeSurfLabels), merge);
        const List<String> global = WrapperSupport::SelectedLabels(o.global_surf_labels, o.global_surf_used);
        if (global.Count() > 0) recorder->AddArg(key(KParams::kAoGlobalSurfLabels), global);
    }
}

}  // namespace KCore

// The run options every code shares, written into the open command of the recorder so that a
// replay of the record runs the code with the same options.
#include "core/app/state/recorder.hpp"
#include "core/app/code_wrapper.hpp"
#include "core/app/wrapper_support.hpp"
#include "core/params/analysis_options_params.hpp"
#include "ktools/base/except.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace KCore {

using KTools::List;
using KTools::String;

namespace {

String SingleQuoted(const String& text) { return "'" + text + "'"; }

// Writes the argument of one recorded row when the options call for it; `flags` holds the
// code's own flag words and gains the shared ones.
void RecordRow(KParams::AnOptRow row, const AnalysisOptions& o, List<String>& flags, Recorder& r)
{
    namespace P = KParams;
    const String key = P::AnOptKeyword(row);
    switch (row) {
    case P::kAoFlags:
        if (o.crack_face_tractions) flags.Append(P::AnOptFlagWord(P::kAfCfaceTract));
        if (o.crack_face_contact) flags.Append(P::AnOptFlagWord(P::kAfCfaceContact));
        if (!o.quarter_point) flags.Append(P::AnOptFlagWord(P::kAfMidSide));
        if (o.front_elem_type == 1) {
            flags.Append(P::AnOptFlagWord(P::kAfBrick));
            if (!o.constrained) flags.Append(P::AnOptFlagWord(P::kAfUnconstrained));
        } else if (o.front_elem_type == 2) {
            flags.Append(P::AnOptFlagWord(P::kAfTet));
        }
        if (o.file_only) flags.Append(P::AnOptFlagWord(P::kAfFileOnly));
        if (flags.Count() > 0) r.AddArg(key, flags);
        break;
    case P::kAoMergeTol:
        if (o.has_global_model) r.AddArg(key, o.merge_tol);
        break;
    case P::kAoGlobalIsMaster:
        if (!o.global_is_master) r.AddArg(key, false);
        break;
    case P::kAoConnectionType: {
        const String connection = P::kConnectionTypeWords.WordOf(o.connection_type);
        if (o.has_global_model && !connection.IsEmpty()) r.AddArg(key, connection);
        break;
    }
    // The program is written only with a script it runs.
    case P::kAoPythonExe:
        if (!o.python_script.IsEmpty() && !o.python_exe.IsEmpty()) r.AddArg(key, SingleQuoted(o.python_exe));
        break;
    case P::kAoPythonScript:
        if (!o.python_script.IsEmpty()) r.AddArg(key, SingleQuoted(o.python_script));
        break;
    case P::kAoCommand: r.AddArg(key, SingleQuoted(o.command)); break;
    case P::kAoGlobalModel:
        if (o.has_global_model) r.AddArg(key, SingleQuoted(o.global_model));
        break;
    case P::kAoMergeSurfLabels:
    case P::kAoGlobalSurfLabels: {
        if (!o.has_global_model) break;
        const bool merge = row == P::kAoMergeSurfLabels;
        const List<String> labels = merge ? WrapperSupport::SelectedLabels(o.merge_surf_labels, o.merge_surf_used)
                                          : WrapperSupport::SelectedLabels(o.global_surf_labels, o.global_surf_used);
        if (labels.Count() > 0) r.AddArg(key, labels);
        break;
    }
    default: KEL_ASSERT(false && "a recorded row without its writer"); break;
    }
}

}  // namespace

void CodeWrapper::RecordSharedOptions(AnalysisOptions* options, List<String>& flags, Recorder* recorder)
{
    if (!options || !recorder) return;
    for (const KParams::AnOptRow row : KParams::AnOptRecordedRows()) RecordRow(row, *options, flags, *recorder);
}

}  // namespace KCore

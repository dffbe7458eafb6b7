// The run options every code shares, written into the open command of the recorder so that a
// replay of the record runs the code with the same options.
#include "core/app/recorder.hpp"
#include "core/app/code_wrapper.hpp"
#include "core/app/wrapper_support.hpp"
#include "translators/ansys/ansys_out_options.hpp"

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
    if (o.crack_face_tractions) flags.Append("CFACE_TRACT");
    if (o.crack_face_contact) flags.Append("CFACE_CNTCT");
    if (!o.quarter_point) flags.Append("MID_SIDE");
    if (o.front_elem_type == 1) {
        flags.Append("BRICK");
        if (!o.constrained) flags.Append("UNCONSTRAINED");
    } else if (o.front_elem_type == 2) {
        flags.Append("TET");
    }
    if (o.file_only) flags.Append("FILE_ONLY");
    if (flags.Count() > 0) recorder->AddArg("flags", flags);
    if (o.has_global_model) recorder->AddArg("merge_tol", o.merge_tol);
    if (!o.global_is_master) recorder->AddArg("global_is_master", false);
    static const char* const kConnections[] = {"MERGE", "CONSTRAIN", "CONTACT", "SHELL_SOLID"};
    if (o.has_global_model && o.connection_type >= 0 && o.connection_type <= 3)
        recorder->AddArg("connection_type", kConnections[o.connection_type]);
    if (!o.python_script.IsEmpty()) {
        if (!o.python_exe.IsEmpty()) recorder->AddArg("python_exe", SingleQuoted(o.python_exe));
        recorder->AddArg("python_script", SingleQuoted(o.python_script));
    }
    recorder->AddArg("command", SingleQuoted(o.command));
    if (o.has_global_model) {
        recorder->AddArg("global_model", SingleQuoted(o.global_model));
        const List<String> merge = WrapperSupport::SelectedLabels(o.merge_surf_labels, o.merge_surf_used);
        if (merge.Count() > 0) recorder->AddArg("merge_surf_labels", merge);
        const List<String> global = WrapperSupport::SelectedLabels(o.global_surf_labels, o.global_surf_used);
        if (global.Count() > 0) recorder->AddArg("global_surf_labels", global);
    }
}

}  // namespace KCore

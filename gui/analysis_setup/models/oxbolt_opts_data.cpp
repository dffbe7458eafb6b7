/*
 * Moves the OxBOLT output options between an OxboltOutOptions record and the observed values the
 * pages bind, and builds the command line from them. Load fills the values from a record and Store
 * writes them back, with the loading flag keeping the two from overlapping. The command text
 * travels one way: Load takes it from the record, while Store leaves the record's command alone.
 */
#include "gui/analysis_setup/models/oxbolt_opts_data.hpp"

#include "gui/analysis_setup/models/code_opts_data.hpp"

// Only the path's extension is lowered, so the match ignores case as long as kGlobalModel itself
// is lower case.
bool IsOxboltGlobalModelName(const KTools::String& path)
{
    // The dot of the file's name: one in a folder's name is no extension.
    return path.Extension().ToLower() == OxboltFiles::kGlobalModel;
}

void OxboltOptsData::Load(const OxboltOutOptions& record)
{
    // Any Store that runs while the values below are being set returns at once; otherwise it would
    // write a half-loaded mixture back to a record.
    loading = true;

    front_elem_type.Set(record.front_elem_type);
    quarter_point.Set(record.quarter_point);
    constrained.Set(record.constrained);
    executable.Set(record.executable);
    connect_to_global.Set(record.has_global_model);
    global_model.Set(record.global_model);
    crack_face_tractions.Set(record.crack_face_tractions);
    crack_face_contact.Set(record.crack_face_contact);
    file_only.Set(record.file_only);
    connection_type.Set(record.connection_type);
    merge_tol.Set(record.merge_tol);
    global_is_master.Set(record.global_is_master);

    // An empty command in the record leaves the present one standing.
    if (!record.command.IsEmpty()) command = record.command;

    CodeOpts::TickStoredLabels(record.merge_surf_labels, record.merge_surf_used, local_names, local_flags);
    // The global names are only set aside here; global_names and global_flags, which Store writes,
    // stay as they were.
    loaded_global_names = record.global_surf_labels;

    loading = false;
}

void OxboltOptsData::Store(OxboltOutOptions& record) const
{
    if (loading) return;

    record.front_elem_type = front_elem_type.Get();
    record.quarter_point = quarter_point.Get();
    record.constrained = constrained.Get();
    record.executable = executable.Get();
    record.has_global_model = connect_to_global.Get();
    record.global_model = global_model.Get();
    record.crack_face_tractions = crack_face_tractions.Get();
    record.crack_face_contact = crack_face_contact.Get();
    record.file_only = file_only.Get();
    record.connection_type = connection_type.Get();
    record.merge_tol = merge_tol.Get();
    record.global_is_master = global_is_master.Get();

    // Every name travels with its flag, so the ones left unticked come back off.
    CodeOpts::StoreLabelFlags(local_names, local_flags, record.merge_surf_labels, record.merge_surf_used);
    CodeOpts::StoreLabelFlags(global_names, global_flags, record.global_surf_labels, record.global_surf_used);
}

KTools::String OxboltOptsData::BuildCommand(const KTools::String& base_name, int step) const
{
    // This overload serves callers that want just the text; the argument list is dropped.
    KTools::List<KTools::String> args;
    return BuildCommand(base_name, step, args);
}

KTools::String OxboltOptsData::BuildCommand(const KTools::String& base_name, int step,
                                            KTools::List<KTools::String>& args) const
{
    return CodeOpts::BuildJobCommand<OxboltOutOptions>(*this, base_name, step, args, BuildOxboltCommand);
}

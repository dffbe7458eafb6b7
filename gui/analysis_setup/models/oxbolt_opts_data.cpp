#include "gui/analysis_setup/models/oxbolt_opts_data.hpp"

#include "gui/analysis_setup/models/code_opts_data.hpp"

namespace {

// A flag of a label list whose flag list may be shorter than the labels: a missing flag is off.
bool FlagAt(const KTools::List<bool>& flags, int i) { return i < flags.Count() && flags[i]; }

void StoreNames(const KTools::List<KTools::String>& names, const KTools::List<bool>& flags,
                KTools::List<KTools::String>& labels, KTools::List<bool>& used)
{
    labels.Clear();
    used.Clear();
    for (int i = 0; i < names.Count(); ++i) {
        labels.Append(names[i]);
        used.Append(FlagAt(flags, i));
    }
}

}  // namespace

bool IsOxboltGlobalModelName(const KTools::String& path)
{
    // The dot of the file's name: one in a folder's name is no extension.
    return path.Extension().ToLower() == OxboltFiles::kGlobalModel;
}

void OxboltOptsData::Load(const OxboltOutOptions& record)
{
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

    if (!record.command.IsEmpty()) command = record.command;

    for (int r = 0; r < record.merge_surf_labels.Count(); ++r) {
        if (!FlagAt(record.merge_surf_used, r)) continue;
        for (int m = 0; m < local_names.Count() && m < local_flags.Count(); ++m) {
            if (local_names[m] != record.merge_surf_labels[r]) continue;
            bool on = true;
            local_flags.SetAt(m, &on);
            break;
        }
    }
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
    StoreNames(local_names, local_flags, record.merge_surf_labels, record.merge_surf_used);
    StoreNames(global_names, global_flags, record.global_surf_labels, record.global_surf_used);
}

KTools::String OxboltOptsData::BuildCommand(const KTools::String& base_name, int step) const
{
    KTools::List<KTools::String> args;
    return BuildCommand(base_name, step, args);
}

KTools::String OxboltOptsData::BuildCommand(const KTools::String& base_name, int step,
                                            KTools::List<KTools::String>& args) const
{
    args.Clear();
    // Without a base name there is no job, whatever the step (its number alone names no file).
    if (loading || base_name.IsEmpty()) return KTools::String();
    const KTools::String global = connect_to_global.Get() ? global_model.Get() : KTools::String();
    OxboltOutOptions fresh;
    Store(fresh);
    BuildOxboltCommand(global, JobFileName(base_name, step), fresh);
    args = fresh.command_args;
    return fresh.command;
}

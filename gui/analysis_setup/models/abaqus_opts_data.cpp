#include "gui/analysis_setup/models/abaqus_opts_data.hpp"

#include "gui/analysis_setup/models/code_opts_data.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"

namespace {

// The record's entry `i` of a list that should hold one entry per extra connection; a list cut
// short (a record built in code, an old session) gives the default entry instead of a read past
// its end, so every connection still has all five parts.
template <class T>
T EntryOr(const KTools::List<T>& list, int i)
{
    return i < list.Count() ? list[i] : T();
}

// A flag of a label list whose flag list may be shorter than the labels: a missing flag is off.
bool FlagAt(const KTools::List<bool>& flags, int i) { return i < flags.Count() && flags[i]; }

constexpr int kContourBits[4] = {2, 4, 8, 16};  // J, C, K, T

}  // namespace

void ContourTypesToFlags(int types, bool flags[4])
{
    for (int i = 0; i < 4; ++i) flags[i] = (types & kContourBits[i]) != 0;
}

int ContourTypesFromFlags(const bool flags[4])
{
    int types = 0;
    for (int i = 0; i < 4; ++i)
        if (flags[i]) types |= kContourBits[i];
    return types;
}

void AbaqusOptsData::Load(const AbaqusOutOptions& record)
{
    loading = true;

    output_frequency.Set(record.output_frequency);
    output_nset.Set(record.output_nset);
    front_elem_type.Set(record.front_elem_type);
    quarter_point.Set(record.quarter_point);
    constrained.Set(record.constrained);
    contour_integral.Set(record.contour_integral);
    num_contours.Set(record.num_contours);
    contour_integral_types = record.contour_integral_types;
    write_template.Set(record.template_material_flag);
    template_material.Set(record.template_material);
    executable.Set(record.executable);
    python_exe.Set(record.python_exe);
    python_script.Set(record.python_script);
    connect_to_global.Set(record.has_global_model);
    global_model.Set(record.global_model);
    crack_face_tractions.Set(record.crack_face_tractions);
    crack_face_contact.Set(record.crack_face_contact);
    file_only.Set(record.file_only);
    num_procs = record.num_procs;
    ask_delete = record.ask_delete;
    connection_type.Set(record.connection_type);
    merge_tol.Set(record.merge_tol);
    global_is_master.Set(record.global_is_master);
    include_path.Set(record.include_path);

    // An empty record command means "derive it": the model keeps the text it has.
    if (!record.command.IsEmpty()) command = record.command;

    // The local labels are the connection page's; the core's choice only ticks the ones offered,
    // each at its first occurrence.
    for (int r = 0; r < record.merge_surf_labels.Count(); ++r) {
        if (!FlagAt(record.merge_surf_used, r)) continue;
        for (int m = 0; m < merge_surf_labels.Count() && m < merge_surf_flags.Count(); ++m) {
            if (merge_surf_labels[m] != record.merge_surf_labels[r]) continue;
            bool on = true;
            merge_surf_flags.SetAt(m, &on);
            break;
        }
    }

    stored_global_labels = record.global_surf_labels;
    stored_global_flags = record.global_surf_used;

    locglob_contact.LoadFromOpts(record.global_contact);
    locglob_constraint.LoadFromOpts(record.global_constraint);
    crack_contact.LoadFromOpts(record.crack_contact);

    extra_types.Clear();
    extra_masters.Clear();
    extra_slaves.Clear();
    extra_contacts.Clear();
    extra_constraints.Clear();
    for (int i = 0; i < record.pair_kinds.Count(); ++i) {
        extra_types.Append(static_cast<int>(record.pair_kinds[i]));
        extra_masters.Append(EntryOr(record.pair_masters, i));
        extra_slaves.Append(EntryOr(record.pair_slaves, i));
        AbaqusContact contact;
        contact.LoadFromOpts(EntryOr(record.pair_contacts, i));
        extra_contacts.Append(contact);
        AbaqusConstraint constraint;
        constraint.LoadFromOpts(EntryOr(record.pair_constraints, i));
        extra_constraints.Append(constraint);
    }

    loading = false;
}

void AbaqusOptsData::Store(AbaqusOutOptions& record) const
{
    if (loading) return;

    record.output_frequency = output_frequency.Get();
    record.output_nset = output_nset.Get();
    record.front_elem_type = front_elem_type.Get();
    record.quarter_point = quarter_point.Get();
    record.constrained = constrained.Get();
    record.contour_integral = contour_integral.Get();
    record.num_contours = num_contours.Get();
    record.contour_integral_types = contour_integral_types;
    record.template_material_flag = write_template.Get();
    record.template_material = template_material.Get();
    record.executable = executable.Get();
    record.python_exe = python_exe.Get();
    record.python_script = python_script.Get();
    record.has_global_model = connect_to_global.Get();
    record.global_model = global_model.Get();
    record.crack_face_tractions = crack_face_tractions.Get();
    record.crack_face_contact = crack_face_contact.Get();
    record.file_only = file_only.Get();
    record.num_procs = num_procs;
    record.ask_delete = ask_delete;
    record.connection_type = connection_type.Get();
    record.merge_tol = merge_tol.Get();
    record.global_is_master = global_is_master.Get();

    // Every label travels with its flag, so the ones left unticked come back off.
    record.merge_surf_labels.Clear();
    record.merge_surf_used.Clear();
    for (int i = 0; i < merge_surf_labels.Count(); ++i) {
        record.merge_surf_labels.Append(merge_surf_labels[i]);
        record.merge_surf_used.Append(FlagAt(merge_surf_flags, i));
    }
    record.global_surf_labels.Clear();
    record.global_surf_used.Clear();
    for (int i = 0; i < global_surf_labels.Count(); ++i) {
        record.global_surf_labels.Append(global_surf_labels[i]);
        record.global_surf_used.Append(FlagAt(global_surf_flags, i));
    }

    locglob_contact.StoreToOpts(record.global_contact);
    locglob_constraint.StoreToOpts(record.global_constraint);
    crack_contact.StoreToOpts(record.crack_contact);

    record.pair_kinds.Clear();
    record.pair_masters.Clear();
    record.pair_slaves.Clear();
    record.pair_contacts.Clear();
    record.pair_constraints.Clear();
    for (int i = 0; i < extra_types.Count(); ++i) {
        record.pair_kinds.Append(static_cast<AnalysisOptions::ContactOptType>(extra_types[i]));
        record.pair_masters.Append(EntryOr(extra_masters, i));
        record.pair_slaves.Append(EntryOr(extra_slaves, i));
        AbaqusContactOpts contact;
        if (i < extra_contacts.Count()) extra_contacts[i].StoreToOpts(contact);
        record.pair_contacts.Append(contact);
        AbaqusConstraintOpts constraint;
        if (i < extra_constraints.Count()) extra_constraints[i].StoreToOpts(constraint);
        record.pair_constraints.Append(constraint);
    }
}

KTools::String AbaqusOptsData::BuildCommand(const KTools::String& base_name, int step) const
{
    KTools::List<KTools::String> args;
    return BuildCommand(base_name, step, args);
}

KTools::String AbaqusOptsData::BuildCommand(const KTools::String& base_name, int step,
                                            KTools::List<KTools::String>& args) const
{
    args.Clear();
    if (loading) return KTools::String();
    // The job is named by the file name alone, without its folder and extension.
    const KTools::String job = JobFileName(base_name, step).StripExtension();
    const KTools::String global = connect_to_global.Get() ? global_model.Get() : KTools::String();
    AbaqusOutOptions fresh;
    Store(fresh);
    AbaqusJobCommand(global, job, fresh);
    args = fresh.command_args;
    return fresh.command;
}

/*
 * Moves the ABAQUS output options between the core's record and the observable fields of the
 * option model, and builds the job command from them. Load fills the model from a record and Store
 * writes it back; both leave the lists of labels, flags and extra connections to the CodeOpts
 * helpers. The loading flag makes Store and BuildCommand do nothing while Load is under way, so a
 * half-filled model never reaches a record. BuildCommand goes through Store into a fresh record,
 * so the command reflects the current fields without changing the model.
 */
#include "gui/analysis_setup/models/abaqus_opts_data.hpp"

#include "gui/analysis_setup/models/code_opts_data.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"

namespace {


// The position in this table is the flag index in both functions below, so reordering it would
// change the meaning of the callers' flags.
constexpr int kContourBits[4] = {2, 4, 8, 16};  // J, C, K, T

}  // namespace

// Example: types 10 is 2 + 8, which gives {true, false, true, false}, that is J and K.
void ContourTypesToFlags(int types, bool flags[4])
{
    for (int i = 0; i < 4; ++i) flags[i] = (types & kContourBits[i]) != 0;
}

// Only the four table bits can come back. A value of 3 read into flags sets J alone and returns as
// 2, so a bit outside the table does not survive the round trip.
int ContourTypesFromFlags(const bool flags[4])
{
    int types = 0;
    for (int i = 0; i < 4; ++i)
        if (flags[i]) types |= kContourBits[i];
    return types;
}

// merge_surf_labels has to be filled before this call, because stored local labels are only ticked
// there, not added.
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
    CodeOpts::TickStoredLabels(record.merge_surf_labels, record.merge_surf_used, merge_surf_labels, merge_surf_flags);

    // Kept apart from the list on show, since what the page offers also depends on the global
    // deck. Store writes global_surf_labels, so these reach a record only after a page refill has
    // taken them into that list.
    stored_global_labels = record.global_surf_labels;
    stored_global_flags = record.global_surf_used;

    locglob_contact.LoadFromOpts(record.global_contact);
    locglob_constraint.LoadFromOpts(record.global_constraint);
    crack_contact.LoadFromOpts(record.crack_contact);

    CodeOpts::LoadExtraConnections(*this, record.pair_kinds, record.pair_masters, record.pair_slaves, record.pair_contacts,
                                   record.pair_constraints);

    loading = false;
}

// The record's command is not written here; BuildCommand produces it.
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
    CodeOpts::StoreLabelFlags(merge_surf_labels, merge_surf_flags, record.merge_surf_labels, record.merge_surf_used);
    CodeOpts::StoreLabelFlags(global_surf_labels, global_surf_flags, record.global_surf_labels, record.global_surf_used);

    locglob_contact.StoreToOpts(record.global_contact);
    locglob_constraint.StoreToOpts(record.global_constraint);
    crack_contact.StoreToOpts(record.crack_contact);

    CodeOpts::StoreExtraConnections(*this, record.pair_kinds, record.pair_masters, record.pair_slaves, record.pair_contacts,
                                    record.pair_constraints);
}

// For callers that need only the command text; the argument list is dropped.
KTools::String AbaqusOptsData::BuildCommand(const KTools::String& base_name, int step) const
{
    KTools::List<KTools::String> args;
    return BuildCommand(base_name, step, args);
}

KTools::String AbaqusOptsData::BuildCommand(const KTools::String& base_name, int step,
                                            KTools::List<KTools::String>& args) const
{
    // Cleared before the early return, so a call during loading yields an empty list together with
    // the empty command.
    args.Clear();
    if (loading) return KTools::String();
    // The job is named by the file name alone, without its folder and extension.
    const KTools::String job = JobFileName(base_name, step).StripExtension();
    // A global model name may remain in the field after the connection is switched off, so it is
    // passed on only while connected.
    const KTools::String global = connect_to_global.Get() ? global_model.Get() : KTools::String();
    AbaqusOutOptions fresh;
    // Store writes into a local record, which AbaqusJobCommand then completes with the command and
    // its arguments. The model's own command text stays as it is.
    Store(fresh);
    AbaqusJobCommand(global, job, fresh);
    args = fresh.command_args;
    return fresh.command;
}

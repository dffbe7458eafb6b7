/*
 * Carries the ABAQUS options from the core's record into the observed model and back, and derives
 * the command line from them. Load raises `loading` while its setters run; Store and BuildCommand
 * give up during that time, so an observer calling them midway gets no half-loaded state.
 * BuildCommand fills its record through Store, so the command and a stored record rest on the same
 * values.
 */
#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"

#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"

namespace {

constexpr int kContourBits[4] = {2, 4, 8, 16};  // J, C, K, T

}  // namespace

void ContourTypesToFlags(int types, bool flags[4])
{
    // Writes all four flags, false ones included. For types 10, which is 2 + 8, the result is
    // true, false, true, false.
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
    contour_integral_types = record.contour_integral_types;
    write_template.Set(record.template_material_flag);
    template_material.Set(record.template_material);
    num_procs = record.num_procs;
    ask_delete = record.ask_delete;
    CodeOpts::LoadShared(*this, record);
    include_path.Set(record.include_path);

    // An empty record command means "derive it": the model keeps the text it has.
    if (!record.command.IsEmpty()) command = record.command;

    CodeOpts::LoadLabels(*this, record);

    locglob_contact.LoadFromOpts(record.global_contact);
    locglob_constraint.LoadFromOpts(record.global_constraint);
    crack_contact.LoadFromOpts(record.crack_contact);

    CodeOpts::LoadExtraConnections(*this, record.pair_kinds, record.pair_masters, record.pair_slaves, record.pair_contacts,
                                   record.pair_constraints);

    loading = false;
}

void AbaqusOptsData::Store(AbaqusOutOptions& record) const
{
    // A record passed in while Load is running is left wholly as it was.
    if (loading) return;
    CodeOpts::StoreShared(*this, record);

    record.output_frequency = output_frequency.Get();
    record.output_nset = output_nset.Get();
    record.contour_integral_types = contour_integral_types;
    record.template_material_flag = write_template.Get();
    record.template_material = template_material.Get();
    record.num_procs = num_procs;
    record.ask_delete = ask_delete;

    locglob_contact.StoreToOpts(record.global_contact);
    locglob_constraint.StoreToOpts(record.global_constraint);
    crack_contact.StoreToOpts(record.crack_contact);

    CodeOpts::StoreExtraConnections(*this, record.pair_kinds, record.pair_masters, record.pair_slaves, record.pair_contacts,
                                    record.pair_constraints);
}

KTools::String AbaqusOptsData::BuildCommand(const KTools::String& base_name, int step) const
{
    KTools::List<KTools::String> args;
    return BuildCommand(base_name, step, args);
}

KTools::String AbaqusOptsData::BuildCommand(const KTools::String& base_name, int step,
                                            KTools::List<KTools::String>& args) const
{
    // Cleared before the `loading` test, so arguments from an earlier call do not survive beside
    // an empty text.
    args.Clear();
    if (loading) return KTools::String();
    // The job is named by the file name alone, without its folder and extension.
    const KTools::String job = JobFileName(base_name, step).StripExtension();
    // A global model that is named but not connected counts as none, so it has no effect on the
    // job name.
    const KTools::String global = connect_to_global.Get() ? global_model.Get() : KTools::String();
    // Starts from the record's defaults. Store leaves `command` alone, so a command text kept in
    // the model does not enter the one built here.
    AbaqusOutOptions fresh;
    Store(fresh);
    AbaqusJobCommand(global, job, fresh);
    args = fresh.command_args;
    return fresh.command;
}

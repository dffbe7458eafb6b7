/*
 * Builds the command text and argument list of an ANSYS run from a fresh options record, and sets
 * the initial strain file names and formats to fixed starting values. The shorter BuildCommand
 * hands over to the longer one and drops the arguments.
 */
#include "gui/analysis_setup/models/ansys_opts_data.hpp"

#include "gui/analysis_setup/models/code_opts_data.hpp"
#include "translators/ansys/ansys_run.hpp"

void InitialStrainFiles::Reset()
{
    initial_strain_xyz.Set("");
    initial_strain_strain.Set("");
    initial_strain_xyz_format.Set("3E23.14");
    initial_strain_format.Set("6E23.14");
}

AnsysOptsData::AnsysOptsData() = default;

void AnsysOptsData::Load(const AnsysOutOptions& record)
{
    loading = true;
    (void)record;
    loading = false;
}

void AnsysOptsData::Store(AnsysOutOptions& record) const
{
    if (loading) return;
    (void)record;
}

KTools::String AnsysOptsData::BuildCommand(const KTools::String& base_name, int step) const
{
    KTools::List<KTools::String> args;
    return BuildCommand(base_name, step, args);
}

KTools::String AnsysOptsData::BuildCommand(const KTools::String& base_name, int step,
                                           KTools::List<KTools::String>& args) const
{
    // Cleared ahead of the loading check, so that an empty command comes with an empty argument
    // list.
    args.Clear();
    if (loading) return KTools::String();
    AnsysOutOptions fresh;
    Store(fresh);
    BuildAnsysCommandLine(JobFileName(base_name, step), fresh);
    args = fresh.command_args;
    return fresh.command;
}

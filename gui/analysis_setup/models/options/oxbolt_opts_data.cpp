/*
 * Carries the OxBOLT choices between the core's record and the observed model, and turns the model
 * into a command line. Values shared with other codes go through the CodeOpts helpers, leaving the
 * command text and surface labels to be handled here. The local names must be in the model before
 * Load, which only ticks them.
 */
#include "gui/analysis_setup/models/options/oxbolt_opts_data.hpp"

#include "gui/analysis_setup/models/options/code_opts_data.hpp"

bool IsOxboltGlobalModelName(const KTools::String& path)
{
    // The dot of the file's name: one in a folder's name is no extension.
    return path.Extension().ToLower() == OxboltFiles::kGlobalModel;
}

void OxboltOptsData::Load(const OxboltOutOptions& record)
{
    loading = true;
    CodeOpts::LoadShared(*this, record);

    // An empty record command leaves the model's current text standing.
    if (!record.command.IsEmpty()) command = record.command;

    CodeOpts::TickStoredLabels(record.merge_surf_labels, record.merge_surf_used, local_names, local_flags);
    // Kept apart from global_names: Store writes only global_names, so loaded labels do not reach
    // a record by themselves.
    loaded_global_names = record.global_surf_labels;

    loading = false;
}

void OxboltOptsData::Store(OxboltOutOptions& record) const
{
    if (loading) return;
    CodeOpts::StoreShared(*this, record);

    // Every name travels with its flag, so the ones left unticked come back off.
    CodeOpts::StoreLabelFlags(local_names, local_flags, record.merge_surf_labels, record.merge_surf_used);
    CodeOpts::StoreLabelFlags(global_names, global_flags, record.global_surf_labels, record.global_surf_used);
}

KTools::String OxboltOptsData::BuildCommand(const KTools::String& base_name, int step) const
{
    KTools::List<KTools::String> args;
    return BuildCommand(base_name, step, args);
}

KTools::String OxboltOptsData::BuildCommand(const KTools::String& base_name, int step,
                                            KTools::List<KTools::String>& args) const
{
    return CodeOpts::BuildJobCommand<OxboltOutOptions>(*this, base_name, step, args, BuildOxboltCommand);
}

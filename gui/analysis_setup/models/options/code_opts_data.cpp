#include "gui/analysis_setup/models/options/code_opts_data.hpp"

#include "core/app/code_wrapper.hpp"

KTools::String JobFileName(const KTools::String& base_name, int step)
{
    return step < 0 ? base_name : KCore::NumberFileName(base_name, step, "STEP");
}

namespace CodeOpts {

bool FlagAt(const KTools::List<bool>& flags, int i) { return i < flags.Count() && flags[i]; }

void TickStoredLabels(const KTools::List<KTools::String>& recordLabels, const KTools::List<bool>& recordUsed,
                      const KTools::List<KTools::String>& labels, ObsList<bool>& flags)
{
    for (int r = 0; r < recordLabels.Count(); ++r) {
        if (!FlagAt(recordUsed, r)) continue;
        for (int m = 0; m < labels.Count() && m < flags.Count(); ++m) {
            if (labels[m] != recordLabels[r]) continue;
            bool on = true;
            flags.SetAt(m, &on);
            break;
        }
    }
}

void StoreLabelFlags(const KTools::List<KTools::String>& labels, const KTools::List<bool>& flags,
                     KTools::List<KTools::String>& recordLabels, KTools::List<bool>& recordUsed)
{
    recordLabels.Clear();
    recordUsed.Clear();
    for (int i = 0; i < labels.Count(); ++i) {
        recordLabels.Append(labels[i]);
        recordUsed.Append(FlagAt(flags, i));
    }
}

void LoadLabels(DeckOpts& model, const AnalysisOptions& record)
{
    TickStoredLabels(record.merge_surf_labels, record.merge_surf_used, model.merge_surf_labels, model.merge_surf_flags);
    model.stored_global_labels = record.global_surf_labels;
    model.stored_global_flags = record.global_surf_used;
}

}  // namespace CodeOpts

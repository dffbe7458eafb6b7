#pragma once
// The OxBOLT option model of the analysis options wizard: every OxBOLT choice of a static or
// growth analysis as observed values the run page and the connection page bind their controls
// to. Loaded once from the core's OxboltOutOptions when the wizard opens (after the connection
// page filled the local names), stored into a copy of it when the wizard finished, and the
// source of the OxBOLT command line (display text and argument vector). No toolkit.
#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/results/analysis_command_lines.hpp"

/// The file kinds of OxBOLT, without the dot, in one place: what the run page's global model
/// browser offers is what the connection page accepts.
namespace OxboltFiles {
inline constexpr const char* kDeck = "h5";          ///< the deck the system writes for a run
inline constexpr const char* kModel = "h5";         ///< a model file
inline constexpr const char* kResults = "h5m";      ///< a model file holding the results
inline constexpr const char* kGlobalModel = "model";  ///< the global model of a connected run
}  // namespace OxboltFiles

/// True when the extension of `path`'s file name, in any case, is the global model's kind.
bool IsOxboltGlobalModelName(const KTools::String& path);

class OxboltOptsData : public CodeOpts::RunOpts, public CodeOpts::JoinOpts {
public:
    KTools::List<KTools::String> local_names;   ///< the local model's node sets and surfaces
    ObsList<bool> local_flags;                  ///< parallel to local_names
    KTools::List<KTools::String> global_names;
    ObsList<bool> global_flags;                 ///< parallel to global_names
    KTools::List<KTools::String> loaded_global_names;  ///< the core's global labels (load only)
    /// The OxBOLT command line as last built or accepted in a command dialog.
    KTools::String command;
    bool loading = false;             ///< set only while Load runs

    /// Copies the core's record into the model, observers told. The record's local labels only
    /// tick the local names already offered, each at its first occurrence.
    void Load(const OxboltOutOptions& record);
    /// Copies the model into `record`, every local and global name with its flag, leaving its
    /// `command`; nothing while loading.
    void Store(OxboltOutOptions& record) const;
    /// The OxBOLT command line for the job of `base_name` and `step` (below 0: no step); empty
    /// while loading or without a base name.
    KTools::String BuildCommand(const KTools::String& base_name, int step) const;
    /// The same, with the command as program and arguments in `args` (empty whenever the text is).
    KTools::String BuildCommand(const KTools::String& base_name, int step, KTools::List<KTools::String>& args) const;
};

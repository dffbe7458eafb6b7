#pragma once
// The SIERRA option model of the analysis options wizard: every SIERRA choice of a static or
// growth analysis as observed values the page binds its controls to. Loaded once from the core's
// SierraOutOptions when the wizard opens, stored into a copy of it when the wizard finished, and
// the source of the SIERRA command line (display text and argument vector). Values the page shows
// no control for carry the record's values through the wizard. No toolkit.
#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/results/analysis_command_lines.hpp"

/// The bits of SierraOutOptions::sierra_flags the model knows; any other bit is dropped on Store.
enum SierraFlagBit : int {
    kSierraCompositeTets = 1,
    kSierraStrongObj = 2,
    kSierraCubDeg3 = 4,
    kSierraVolumeAvgOff = 8,
    kSierraJacAnalytic = 16,
    kSierraInitialDefGrad = 32,
    kSierraCohesiveElems = 64,
    kSierraExtrapolateStress = 256,
};

class SierraOptsData : public CodeOpts::RunOpts {
public:
    ObsString translate_program;
    ObsString python_script;          ///< run before the solver
    ObsInt num_procs;
    ObsBool composite_tets;           ///< flag bit 1
    ObsInt objectivity;               ///< 0 sets bit 2 (strong objectivity)
    ObsInt cubature;                  ///< 1 sets bit 4 (degree-3 cubature)
    ObsBool volume_averaging;         ///< false sets bit 8
    ObsInt jacobian;                  ///< 1 sets bit 16 (analytic Jacobian)
    ObsBool initial_def_grad;         ///< flag bit 32
    ObsBool cohesive_elems;           ///< flag bit 64
    ObsBool extrapolate_stress;       ///< flag bit 256
    /// The SIERRA command line as last built or accepted in the command dialog.
    KTools::String command;
    bool loading = false;             ///< set only while Load runs

    /// Copies the core's record into the model, observers told; a non-empty record command
    /// becomes the command text, a non-empty translate program is set last.
    void Load(const SierraOutOptions& record);
    /// Copies the model into `record` (the flag word rebuilt from the model's bits alone), leaving
    /// its `command`; nothing while loading.
    void Store(SierraOutOptions& record) const;
    /// The SIERRA command line for the job of `base_name` and `step` (below 0: no step); empty
    /// while loading or without a base name.
    KTools::String BuildCommand(const KTools::String& base_name, int step) const;
    /// The same, with the command as program and arguments in `args` (empty whenever the text is).
    KTools::String BuildCommand(const KTools::String& base_name, int step, KTools::List<KTools::String>& args) const;
};

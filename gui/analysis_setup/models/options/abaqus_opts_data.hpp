#pragma once
// The ABAQUS option model of the analysis options wizard: every ABAQUS choice of a static or
// growth analysis as observed values the pages bind their controls to. Loaded once from the
// core's AbaqusOutOptions when the wizard opens, stored into a copy of it when the wizard
// finished, and the source of the ABAQUS command line (display text and argument vector). The
// record's fields the model does not hold (restart and mapped-state options, deletion of the
// analysis files) keep the core's values. No toolkit here.
#include "gui/analysis_setup/models/options/abaqus_contact.hpp"
#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

/// The contour integral types of `contour_integral_types`, in the order J, C, K, T (bits 2, 4,
/// 8, 16), to flags and back; other bits are dropped.
void ContourTypesToFlags(int types, bool flags[4]);
int ContourTypesFromFlags(const bool flags[4]);

/// Kinds of an extra ABAQUS connection (the record's list of connection kinds).
enum AbaqusExtraKind : int {
    kAbaqusSelfContact = 1,  ///< "SINGLE"
    kAbaqusContactPair = 2,  ///< "PAIRED"
    kAbaqusTie = 3,
};

class AbaqusOptsData : public CodeOpts::RunOpts, public CodeOpts::JoinOpts, public CodeOpts::DeckOpts {
public:
    ObsInt output_frequency;          ///< 0 last frame, 1 every frame (the record also knows 2)
    ObsInt output_nset;               ///< 0 full model, 1 cracked model, 2 template nodes
    int contour_integral_types = 0;   ///< bits: 2 J, 4 C, 8 K, 16 T
    ObsBool write_template;           ///< "Write template section "
    ObsString template_material;
    int num_procs = 0;
    bool ask_delete = false;
    ObsBool include_path;             ///< keep the global model's folder; loaded, never stored
    /// The ABAQUS command line; empty means that it is built from the options when needed.
    KTools::String command;
    AbaqusContact locglob_contact;
    AbaqusConstraint locglob_constraint;
    AbaqusContact crack_contact;
    KTools::List<KTools::String> global_file_labels;  ///< names read from the global file
    KTools::List<int> extra_types;    ///< an AbaqusExtraKind per extra connection
    KTools::List<KTools::List<KTools::String>> extra_masters;
    KTools::List<KTools::List<KTools::String>> extra_slaves;
    KTools::List<AbaqusContact> extra_contacts;
    KTools::List<AbaqusConstraint> extra_constraints;
    bool loading = false;             ///< set only while Load runs

    /// Copies the core's record into the model, observers told.
    void Load(const AbaqusOutOptions& record);
    /// Copies the model into `record`, leaving its `command`, `include_path` and every field the
    /// model does not hold; nothing while loading.
    void Store(AbaqusOutOptions& record) const;
    /// The ABAQUS command line for the job of `base_name` and `step` (below 0: no step); empty
    /// while loading.
    KTools::String BuildCommand(const KTools::String& base_name, int step) const;
    /// The same, with the command as program and arguments (no quotes, one element each) in
    /// `args`; `args` is empty whenever the text is.
    KTools::String BuildCommand(const KTools::String& base_name, int step, KTools::List<KTools::String>& args) const;
};

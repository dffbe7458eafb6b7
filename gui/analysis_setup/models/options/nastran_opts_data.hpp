#pragma once
// The NASTRAN option model of the analysis options wizard: every NASTRAN choice of a static or
// growth analysis as observed values the pages bind their controls to. Loaded once from the
// core's NastranOutOptions when the wizard opens, stored into a copy of it when the wizard
// finished, and the source of the NASTRAN command line (display text and argument vector). The
// record's fields the model does not hold (the dialect, deletion of the analysis files, the
// surface ids of the fixed contact and constraint records) keep the core's values. No toolkit.
#include "gui/analysis_setup/models/options/nastran_contact.hpp"
#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/nastran/nastran_out_options.hpp"

class NastranOptsData : public CodeOpts::RunOpts, public CodeOpts::JoinOpts, public CodeOpts::DeckOpts {
public:
    ObsInt output_nset;               ///< 0 full model, 1 cracked model, 2 template nodes
    ObsInt global_model_check;        ///< -1 when the global model file is unusable
    ObsBool rbe3_midsides;            ///< "Apply RBE3 to midsides:"
    ObsBool geomcheck_off;            ///< "Turn off GeomCheck:"
    /// The NASTRAN command line; empty means that it is built from the options when needed.
    KTools::String command;
    NastranContact locglob_contact;
    NastranConstraint locglob_constraint;
    NastranContact crack_contact;
    KTools::List<KTools::String> global_file_labels;  ///< names read from the global file
    KTools::List<int> extra_types;    ///< a NastranExtraKind per extra connection
    KTools::List<KTools::List<KTools::String>> extra_masters;
    KTools::List<KTools::List<KTools::String>> extra_slaves;
    KTools::List<NastranContact> extra_contacts;
    KTools::List<NastranConstraint> extra_constraints;
    bool loading = false;             ///< set only while Load runs

    /// Copies the core's record into the model, observers told. The main connection's contact
    /// set id is moved above the crack contact's when it is not already greater: the two sets
    /// must not share an id in the written deck.
    void Load(const NastranOutOptions& record);
    /// Copies the model into `record`, leaving its `command` and every field the model does not
    /// hold; nothing while loading.
    void Store(NastranOutOptions& record) const;
    /// The NASTRAN command line for the job of `base_name` and `step` (below 0: no step); empty
    /// while loading.
    KTools::String BuildCommand(const KTools::String& base_name, int step) const;
    /// The same, with the command as program and arguments (no quotes, one element each) in
    /// `args`; `args` is empty whenever the text is.
    KTools::String BuildCommand(const KTools::String& base_name, int step, KTools::List<KTools::String>& args) const;
};

/// -1 when `path` cannot be read or its extension (any case) is not "bdf", "nas" or "dat";
/// otherwise 1 when the file holds quadratic solid elements, else 0.
int CheckNastranGlobalModel(const KTools::String& path);

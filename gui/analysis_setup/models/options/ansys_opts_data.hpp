#pragma once
// The ANSYS option model of the analysis options wizard: every ANSYS choice of a static or growth
// analysis as observed values the pages bind their controls to. Loaded once from the core's
// AnsysOutOptions when the wizard opens, stored into a copy of it when the wizard finished, and
// the source of the ANSYS command line (display text and argument vector). No toolkit here.
#include "gui/analysis_setup/models/options/ansys_contact.hpp"
#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

/// Files and Fortran formats of an initial strain field.
class InitialStrainFiles {
public:
    InitialStrainFiles() { Reset(); }
    ObsString initial_strain_xyz;         ///< node coordinates file
    ObsString initial_strain_strain;      ///< node strain file
    ObsString initial_strain_xyz_format;  ///< Fortran format of the coordinates file
    ObsString initial_strain_format;      ///< Fortran format of the strain file

    /// "", "", "3E23.14" and "6E23.14", observers told.
    void Reset();
};

class AnsysOptsData : public CodeOpts::RunOpts, public CodeOpts::JoinOpts, public CodeOpts::DeckOpts {
public:
    AnsysOptsData();

    ObsInt output_frequency;          ///< 0 last substep, 1 every substep
    ObsInt output_nset;               ///< 0 full model, 1 cracked local model, 2 template nodes
    ObsBool drop_all_constraints;
    int contour_integral_types = 0;   ///< bits: 2 JINT, 4 MFOR
    ObsString license;
    ObsInt connection_modify;         ///< 0 none, 1 remove, 2 retain
    ObsBool initial_strain;
    int solver_type = 0;              ///< 0 DEFAULT, 1 PCG, 2 SPARSE, 3 FRONT
    int total_mem = 0;
    int db_mem = 0;
    int num_procs = 0;
    bool use_mpi = false;
    int mpi_lib = 0;                  ///< 1 pcmpi, 2 intelmpi, 3 openmpi
    int set_jobname = 0;              ///< 0 none, 1 from the input file, 2 `jobname`
    KTools::String jobname;
    bool add_usercmd = false;
    KTools::String usercmd;
    ObsBool include_path;             ///< keep the input file's directory when a command is refreshed
    /// The ANSYS command line; empty means that it is built from the options when needed.
    KTools::String command;
    AnsysContact locglob_contact;
    AnsysConstraint locglob_constraint;
    AnsysContact crack_contact;
    InitialStrainFiles initial_strain_files;
    KTools::List<KTools::String> global_file_labels;  ///< component names of the global model file
    KTools::List<int> extra_types;    ///< AnalysisOptions::ContactOptType of each extra connection
    KTools::List<KTools::List<KTools::String>> extra_masters;
    KTools::List<KTools::List<KTools::String>> extra_slaves;
    KTools::List<AnsysContact> extra_contacts;
    KTools::List<AnsysConstraint> extra_constraints;
    bool loading = false;             ///< set only while Load runs

    /// Copies the core's record into the model, observers told.
    void Load(const AnsysOutOptions& record);
    /// Copies the model into `record`, leaving its `command` and `include_path`; nothing while
    /// loading.
    void Store(AnsysOutOptions& record) const;
    /// The ANSYS command line for the job of `base_name` and `step` (below 0: no step); empty
    /// while loading.
    KTools::String BuildCommand(const KTools::String& base_name, int step) const;
    /// The same, with the command as program and arguments (no quotes, one element each) in
    /// `args`; `args` is empty whenever the text is.
    KTools::String BuildCommand(const KTools::String& base_name, int step, KTools::List<KTools::String>& args) const;
};

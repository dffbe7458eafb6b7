#pragma once
// The ANSYS run and output options as plain records: what the ANSYS writer and the run helpers
// read of the analysis options, with their defaults, and the loading of the settings section
// "kel_ansys". The GUI commands hold and edit these records; nothing here depends on the GUI.
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"

/// The run options of one analysis code: base of the per-code records.
class AnalysisOptions {
public:
    /// Kind of one user-defined connection pair: 1 or 2 contact, 3 constraint equations.
    enum ContactOptType : int {
        kContactSingle = 1,
        kContactPaired = 2,
        kConstraint = 3,
    };

    AnalysisOptions() = default;
    AnalysisOptions(const AnalysisOptions&) = default;
    AnalysisOptions& operator=(const AnalysisOptions&) = default;
    virtual ~AnalysisOptions() = default;
    /// A new copy of the whole record.
    virtual std::unique_ptr<AnalysisOptions> Clone() const { return std::make_unique<AnalysisOptions>(*this); }

    /// Mid-side handling of the written model: 1 writes linear elements (the writers first
    /// collect the mid-side node ids to drop them), 2 keeps the quadratic elements.
    int elem_order = 2;
    int front_elem_type = 0;            ///< 0 wedge, 1 brick, 2 tetrahedron
    bool quarter_point = true;          ///< "QTR_POINT"; false is "MID_SIDE"
    bool constrained = true;
    bool crack_face_tractions = false;  ///< "CFACE_TRACT"
    bool crack_face_contact = false;    ///< "CFACE_CNTCT"
    bool aux_flag = true;               ///< carried with the record for the model writers and the set-up wizard
    bool file_only = false;             ///< "FILE_ONLY"
    bool include_path = false;          ///< keep directories in derived file names
    bool del_anal_files = true;
    KTools::String del_file_list;       ///< comma-separated file extensions to delete
    KTools::String executable;
    KTools::String command;             ///< the command line that starts the code
    /// `command` as program and arguments (no quotes, one option or value each), set with it by
    /// the code's command-line builder; the wrapper starts the program from it without a shell.
    /// A hand-edited `command` is split with KTools::SplitCommandLine instead.
    KTools::List<KTools::String> command_args;
    KTools::String python_exe = "python3";  ///< Python program of the pre-processing script
    KTools::String python_script;       ///< pre-processing script run on the deck before the code
    KTools::String model_name;          ///< the job's base name, set by each run
    /// A global model is given: the fillers set it exactly when `global_model` is non-empty; a
    /// record built in code keeps the global-model options on until told otherwise.
    bool has_global_model = true;
    KTools::String global_model;
    double merge_tol = 0.0001;
    int connection_type = 0;            ///< 0 MERGE, 1 CONSTRAIN, 2 CONTACT, 3 SHELL_SOLID, 4 NONE
    bool global_is_master = true;       ///< the global side is the master side of the connection
    KTools::List<KTools::String> global_surf_labels;
    KTools::List<bool> global_surf_used;   ///< parallel to global_surf_labels
    KTools::List<KTools::String> merge_surf_labels;
    KTools::List<bool> merge_surf_used;    ///< parallel to merge_surf_labels
    bool contour_integral = false;      ///< "CONTOUR_INTEGRAL"
    bool cint_symmetry = false;
    int num_contours = 4;               ///< template ring count
    /// Set by the ANSYS wrapper during a run from a property of the current flaw.
    bool ansys_flaw_flag = false;
    bool initial_strain = false;        ///< initial strain given
    bool has_initial_stress = false;    ///< the first load step starts from an initial stress
    bool composite_tets = false;        ///< SIERRA: crack-front tetrahedra as composite tetrahedra
};

/// One contact definition of an ANSYS run.
struct AnsysContactOpts {
    bool SymmetricPair = true;
    int AsTarget = 0;
    bool AddFrontNodes = false;
    int MatId = 811;
    double Mu = 0.0;
    int RealId = 811;
    double RealMod_3 = 1.0;
    double RealMod_4 = 0.01;
    int Et170Id = 811;
    int Et174Id = 812;
    int KeyOpt_2 = 0;
    int KeyOpt_5 = 4;
    int KeyOpt_8 = 0;
    int KeyOpt_9 = 0;
    int KeyOpt_10 = 0;
    int KeyOpt_12 = 0;
    /// Substep counts of the load steps while this contact is in force (no script key; they
    /// travel with the record).
    int NumSubsteps = 4;
    int MaxSubsteps = 10;
    int MinSubsteps = 1;
};

/// One constraint-equation definition of an ANSYS run.
struct AnsysConstraintOpts {
    bool DofX = false;
    bool DofY = false;
    bool DofZ = false;
    double Tolerance = 0.25;
    double MovingTolerance = 0.0;
};

/// The ANSYS initial-strain input: two files and the formats they are read with.
struct AnsysInitialStrainFiles {
    KTools::String coordFile;
    KTools::String strainFile;
    KTools::String coordFormat = "3E23.14";
    KTools::String strainFormat = "6E23.14";
};

/// The ANSYS run and output options.
class AnsysOutOptions : public AnalysisOptions {
public:
    AnsysOutOptions() = default;
    std::unique_ptr<AnalysisOptions> Clone() const override { return std::make_unique<AnsysOutOptions>(*this); }

    // Run
    KTools::String license = "ansys";   ///< the ANSYS product code
    int solver = 0;                     ///< 0 DEFAULT, 1 PCG, 2 SPARSE, 3 FRONT
    int total_mem = 0;
    int db_mem = 0;
    int num_procs = 1;
    bool use_mpi = false;
    int mpi_lib = 0;                    ///< 1 pcmpi, 2 intelmpi, 3 openmpi
    int set_jobname = 0;
    KTools::String jobname;
    bool add_usercmd = false;
    KTools::String usercmd;
    // Output
    /// Result output frequency, settings key "output_frequency": 0 the last substep, 1 every
    /// substep ("ALL_FRAMES"). One field for the deck's output requests, the results macro and
    /// the session record, so a script flag and the settings key mean the same run.
    int all_frames = 0;
    int output_nset = 1;                ///< 0 whole model, 1 local model, 2 templates
    int output_type = 1;
    bool drop_all_constraints = false;
    // Fracture
    int contour_integral_types = 0;     ///< bits: 2 J, 4 M
    AnsysInitialStrainFiles initialStrainFiles;
    // Global model
    int connection_modify = 0;          ///< 1 remove_midside, 2 retain_midside
    bool locglob_constraint_dofx = false;   ///< global-local constraint equations in x
    bool locglob_constraint_dofy = false;
    bool locglob_constraint_dofz = false;
    double locglob_constraint_tol = 0.25;
    double locglob_constraint_mov_tol = 0.0;
    // Contact
    AnsysContactOpts crack_contact;     ///< crack-face contact
    AnsysContactOpts locglob_contact;   ///< global-local contact
    KTools::List<ContactOptType> contact_kinds;
    KTools::List<KTools::List<KTools::String>> contact_masters;
    KTools::List<KTools::List<KTools::String>> contact_slaves;
    KTools::List<AnsysContactOpts> contact_options;
    KTools::List<AnsysConstraintOpts> constraint_options;
};

/// Name of the settings section of the ANSYS options.
constexpr const char* kAnsysSettingsSection = "kel_ansys";

/// Reads the keys of "kel_ansys" into the options, each with the field's current value as its
/// default; a solver outside 0 to 3 leaves the solver unchanged.
void ReadAnsysSettings(const KTools::Settings& settings, AnsysOutOptions& options);

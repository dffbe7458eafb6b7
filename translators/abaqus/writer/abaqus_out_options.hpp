#pragma once
// The ABAQUS run and output options as a plain record: what the ABAQUS writer and wrapper read
// of the analysis options, with their defaults, and the loading of the settings section
// "kel_abaqus". The GUI commands hold and edit it; nothing here depends on the GUI.
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

/// One ABAQUS contact definition (crack faces, global-local and extra connections).
struct AbaqusContactOpts {
    int type = 1;                 ///< 0 general contact, 1 surface to surface, 2 node to surface, 3 self
    KTools::String surf_interact;
    int surf_behavior = 1;        ///< 0 penalty, 1 hard
    double friction = 0.0;
    bool small_sliding = false;
    bool tied = false;
    double adjust = 0.1;
    bool nlgeom = false;
    bool include_front = false;
    bool include_normals = false;
};

/// One ABAQUS tie definition.
struct AbaqusConstraintOpts {
    bool adjust = false;
    double pos_tol = 0.001;
};

/// The ABAQUS run and output options. The template ring count is the base's `num_contours`.
/// The executable starts empty like every code's: the launcher comes from the settings (key
/// "executable" of "kel_abaqus", seeded with "abaqus" at first start) or from a script's command.
class AbaqusOutOptions : public AnalysisOptions {
public:
    std::unique_ptr<AnalysisOptions> Clone() const override { return std::make_unique<AbaqusOutOptions>(*this); }

    int num_procs = 1;
    bool ask_delete = true;
    int output_frequency = 0;        ///< 1 all frames, 2 user frames, else the last frame
    int output_nset = 1;             ///< 0 full, 1 local, 2 template output
    bool abaqus_flag_a = false;      ///< carried with the record; set by the analysis set-up wizard
    bool abaqus_flag_b = false;      ///< as abaqus_flag_a
    bool nodal_strain = false;
    bool write_restart = false;
    bool deform_state = false;
    bool equilibrate = false;
    // The mapped deformed state (with write_restart, deform_state and equilibrate above).
    KTools::String restart_from;        ///< restart source of the mapped state
    KTools::String map_global_model;    ///< global model file of the mapped state
    KTools::String map_global_results;  ///< global results file of the mapped state
    int contour_integral_types = 0;  ///< bits: J 2, C 4, K 8, T 16
    bool template_material_flag = false;
    KTools::String template_material;
    AbaqusContactOpts global_contact;
    AbaqusConstraintOpts global_constraint;
    AbaqusContactOpts crack_contact;
    /// Extra connections: parallel lists, one entry per pair.
    KTools::List<AnalysisOptions::ContactOptType> pair_kinds;
    KTools::List<KTools::List<KTools::String>> pair_masters;
    KTools::List<KTools::List<KTools::String>> pair_slaves;
    KTools::List<AbaqusContactOpts> pair_contacts;
    KTools::List<AbaqusConstraintOpts> pair_constraints;
    /// Restart request of a growth run: when set, "old_job=junk_0" of the command becomes
    /// "old_job=junk_1" on each growth step.
    KTools::String restart_text;
};

/// Settings section of the ABAQUS options.
inline constexpr const char* kAbaqusSettingsSection = "kel_abaqus";

/// Loads the settings of section "kel_abaqus" into `options`; keys that are absent keep the
/// field as it is.
void ReadAbaqusSettings(const KTools::Settings& settings, AbaqusOutOptions& options);

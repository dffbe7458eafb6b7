#pragma once
// The NASTRAN run and output options as a plain record: what the NASTRAN writer and the command
// builders read of the analysis options, with their defaults. The GUI commands hold and edit
// it; nothing here depends on the GUI. The template ring count handed to the template search is
// AnalysisOptions::num_contours.
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

/// A contact or glue definition of a NASTRAN run.
struct NastranContactOpts {
    int contact_set_id = 1;
    int main_surf_id = 1;
    int mate_surf_id = 2;
    double friction = 0.0;
    double min_dist = 0.0;
    double max_dist = 0.01;
    double offset = 0.0;
};

/// A constraint (glue by search) definition of a NASTRAN run.
struct NastranConstraintOpts {
    int set_id = 1;
    int main_surf_id = 101;
    int mate_surf_id = 102;
    double search_dist = 1.0;
    double ext_factor = 0.01;
};

class NastranOutOptions : public AnalysisOptions {
public:
    /// Output region (`output_type`): the whole model, the local model, the templates only.
    enum OutputRegion : int { kFullModel = 0, kLocalModel = 1, kTemplateOnly = 2 };
    /// Crack-front element type 1: collapsed bricks.
    static constexpr int kCollapsedBricks = 1;

    NastranOutOptions();
    std::unique_ptr<AnalysisOptions> Clone() const override { return std::make_unique<NastranOutOptions>(*this); }

    KTools::String version = "NX";           ///< the NASTRAN dialect: "NX" or "MSC"
    bool geomcheck_off = false;              ///< "Turn off GeomCheck:"
    bool keep_midside = true;                ///< "Apply RBE3 to midsides:"
    int output_type = kFullModel;            ///< the output region
    int output_nset = 0;                     ///< the output node set option
    NastranContactOpts crack_contact;        ///< crack-face contact
    NastranContactOpts locglob_contact;      ///< global/local contact
    int locglob_constraint_bgset_id = 701;
    int locglob_constraint_main_surf_id = 101;
    int locglob_constraint_mate_surf_id = 102;
    double locglob_constraint_search_dist = 1.0;
    double locglob_constraint_ext_factor = 0.01;
    KTools::List<ContactOptType> contact_kinds;             ///< extra connections: 2 contact, 3 constraint
    KTools::List<KTools::List<KTools::String>> contact_masters;
    KTools::List<KTools::List<KTools::String>> contact_slaves;
    KTools::List<NastranContactOpts> contact_options;
    KTools::List<NastranConstraintOpts> constraint_options;
};

/// Name of the settings section of the NASTRAN options.
constexpr const char* kNastranSettingsSection = "kel_nastran";
/// What the settings give for an absent "executable" and "delete_file_list": the settings
/// table's defaults of "kel_nastran".
const char* NastranDefaultExecutable();
const char* NastranDefaultDeleteList();

/// The NASTRAN run options of the analysis commands when the core holds none yet: the record's
/// defaults, then the keys of "kel_nastran" read over them with the settings table's defaults:
/// "version", "executable", "include_path", "delete_files", "delete_file_list", "output_nset"
/// (into output_type) and "geomcheck_off".
void MakeNastranRunOptions(const KTools::Settings& settings, NastranOutOptions& options);

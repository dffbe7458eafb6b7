/*
 * Moves the NASTRAN choices from the core's record into the observed model and back, and turns the
 * model into a command line. Load keeps `loading` set while its setters run, and Store and the
 * command building give nothing during that time, so an observer cannot write out a half loaded
 * model. Shared options, labels and extra connections go through the CodeOpts helpers; the fields
 * of NASTRAN alone are copied here. The global model check stands apart and touches no model.
 */
#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace {

// The surface ids every extra connection is written with.
constexpr int kExtraContactMain = 1;
constexpr int kExtraContactMate = 2;
constexpr int kExtraConstraintMain = 101;
constexpr int kExtraConstraintMate = 102;

}  // namespace

void NastranOptsData::Load(const NastranOutOptions& record)
{
    loading = true;

    // The core keeps the output region in output_type (the settings' "output_nset" goes there).
    output_nset.Set(record.output_type);
    CodeOpts::LoadShared(*this, record);
    rbe3_midsides.Set(record.keep_midside);
    geomcheck_off.Set(record.geomcheck_off);

    // An empty record command means "derive it": the model keeps the text it has.
    if (!record.command.IsEmpty()) command = record.command;

    CodeOpts::LoadLabels(*this, record);

    crack_contact.LoadFromOpts(record.crack_contact);
    locglob_contact.LoadFromOpts(record.locglob_contact);
    // Both contacts must be loaded before this comparison. With crack id 601 a main id of 601 or
    // 600 becomes 602, while 650 stays.
    if (locglob_contact.bctset_id.Get() <= crack_contact.bctset_id.Get())
        locglob_contact.bctset_id.Set(crack_contact.bctset_id.Get() + 1);
    locglob_constraint.bgset_id.Set(record.locglob_constraint_bgset_id);
    locglob_constraint.search_dist.Set(record.locglob_constraint_search_dist);
    locglob_constraint.ext_factor.Set(record.locglob_constraint_ext_factor);

    CodeOpts::LoadExtraConnections(*this, record.contact_kinds, record.contact_masters, record.contact_slaves, record.contact_options,
                                   record.constraint_options);

    loading = false;
}

void NastranOptsData::Store(NastranOutOptions& record) const
{
    if (loading) return;
    CodeOpts::StoreShared(*this, record);

    record.output_type = output_nset.Get();
    record.keep_midside = rbe3_midsides.Get();
    record.geomcheck_off = geomcheck_off.Get();

    locglob_contact.StoreToOpts(record.locglob_contact);
    record.locglob_constraint_bgset_id = locglob_constraint.bgset_id.Get();
    record.locglob_constraint_search_dist = locglob_constraint.search_dist.Get();
    record.locglob_constraint_ext_factor = locglob_constraint.ext_factor.Get();
    crack_contact.StoreToOpts(record.crack_contact);

    CodeOpts::StoreExtraConnections(*this, record.contact_kinds, record.contact_masters, record.contact_slaves, record.contact_options,
                                    record.constraint_options,
                                    [](auto& contact, auto& constraint) {
                                        // Runs for each extra connection. The model holds no
                                        // surface ids, so whatever ids the record came with end up
                                        // as 1 and 2 for the contact, 101 and 102 for the
                                        // constraint.
                                        contact.main_surf_id = kExtraContactMain;
                                        contact.mate_surf_id = kExtraContactMate;
                                        constraint.main_surf_id = kExtraConstraintMain;
                                        constraint.mate_surf_id = kExtraConstraintMate;
                                    });
}

KTools::String NastranOptsData::BuildCommand(const KTools::String& base_name, int step) const
{
    KTools::List<KTools::String> args;
    return BuildCommand(base_name, step, args);
}

KTools::String NastranOptsData::BuildCommand(const KTools::String& base_name, int step,
                                             KTools::List<KTools::String>& args) const
{
    // The helper stores this model into a fresh record and hands that to BuildNastranCommand, so
    // `command` has no part in the result.
    return CodeOpts::BuildJobCommand<NastranOutOptions>(*this, base_name, step, args, BuildNastranCommand);
}

int CheckNastranGlobalModel(const KTools::String& path)
{
    // Takes the error of is_directory, so a missing path does not throw here but fails at the open
    // below.
    std::error_code ec;
    // A directory opens as a stream on this system but gives no bytes.
    if (path.IsEmpty() || std::filesystem::is_directory(path.CStr(), ec)) return -1;
    std::ifstream in(path.CStr());
    if (!in.is_open()) return -1;
    const KTools::String extension = path.Extension().ToLower();
    // Compared in lower case without the dot, so "quad.NAS" passes; "g.inp" is refused even though
    // it opens.
    if (extension != "bdf" && extension != "nas" && extension != "dat") return -1;
    return NastranHasQuadraticSolids(in) ? 1 : 0;
}

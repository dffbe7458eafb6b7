#include "translators/nastran/nastran_out_options.hpp"

NastranOutOptions::NastranOutOptions()
{
    crack_contact.contact_set_id = 601;
    locglob_contact.contact_set_id = 602;
}

void MakeNastranRunOptions(const KTools::Settings& settings, NastranOutOptions& options)
{
    options = NastranOutOptions();
    options.executable = kNastranDefaultExecutable;
    options.del_file_list = kNastranDefaultDeleteList;
    const KTools::String section(kNastranSettingsSection);
    options.version = settings.ReadString(section, "version", options.version);
    options.executable = settings.ReadString(section, "executable", options.executable);
    options.include_path = settings.ReadBool(section, "include_path", options.include_path);
    options.del_anal_files = settings.ReadBool(section, "delete_files", options.del_anal_files);
    options.del_file_list = settings.ReadString(section, "delete_file_list", options.del_file_list);
    options.output_type = settings.ReadInt(section, "output_nset", options.output_type);
    options.geomcheck_off = settings.ReadBool(section, "geomcheck_off", options.geomcheck_off);
}

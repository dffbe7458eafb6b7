/*
 * Fills the NASTRAN option record from fixed contact ids and from the settings section, and
 * answers default texts straight from the settings table, so they are not repeated here.
 */
#include "translators/nastran/nastran_out_options.hpp"

#include "ktools/io/settings_table.hpp"

namespace {

const char* NastranTableDefault(const char* key)
{
    const KTools::SettingKey* row = KTools::FindSettingKey(kNastranSettingsSection, key);
    // The key needs a row in the table, since the next line reads through the pointer.
    KEL_ASSERT(row != nullptr);
    return row->defaultValue;
}

}  // namespace

const char* NastranDefaultExecutable() { return NastranTableDefault("executable"); }

const char* NastranDefaultDeleteList() { return NastranTableDefault("delete_file_list"); }

NastranOutOptions::NastranOutOptions()
{
    // Both records would otherwise share the default id 1.
    crack_contact.contact_set_id = 601;
    locglob_contact.contact_set_id = 602;
}

void MakeNastranRunOptions(const KTools::Settings& settings, NastranOutOptions& options)
{
    // Drops whatever the caller had set, including fields no key below covers, such as the contact
    // lists.
    options = NastranOutOptions();
    const KTools::String section(kNastranSettingsSection);
    options.version = settings.ReadString(section, "version");
    options.executable = settings.ReadString(section, "executable");
    options.include_path = settings.ReadBool(section, "include_path");
    options.del_anal_files = settings.ReadBool(section, "delete_files");
    options.del_file_list = settings.ReadString(section, "delete_file_list");
    options.output_type = settings.ReadInt(section, "output_nset");
    options.geomcheck_off = settings.ReadBool(section, "geomcheck_off");
}

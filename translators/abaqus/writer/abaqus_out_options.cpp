/*
 * Overlays stored settings on an existing options record; only the six fields named here can
 * change.
 */
#include "translators/abaqus/writer/abaqus_out_options.hpp"

void ReadAbaqusSettings(const KTools::Settings& settings, AbaqusOutOptions& options)
{
    const KTools::String section(kAbaqusSettingsSection);
    // The field's current value goes in as the fallback, so a num_procs of 1 stays 1 when its key
    // is absent.
    auto text = [&](const char* key, KTools::String& field) { field = settings.ReadString(section, key, field); };
    auto integer = [&](const char* key, int& field) { field = settings.ReadInt(section, key, field); };
    auto flag = [&](const char* key, bool& field) { field = settings.ReadBool(section, key, field); };
    text("executable", options.executable);
    integer("num_procs", options.num_procs);
    flag("ask_delete", options.ask_delete);
    flag("include_path", options.include_path);
    integer("output_frequency", options.output_frequency);
    integer("output_nset", options.output_nset);
}

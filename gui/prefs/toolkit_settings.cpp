/*
 * The overload without arguments supplies the application-wide registries; the other walks the
 * filled slots of the section's hash table, overwriting equal keys and leaving other settings
 * alone.
 */
#include "gui/prefs/toolkit_settings.hpp"

void CopyToolkitSettings(FX::FXRegistry& registry, KTools::Settings& settings)
{
    FX::FXStringDict* section = registry.find("SETTINGS");
    if (section == nullptr) return;
    for (FX::FXint at = section->first(); at < section->size(); at = section->next(at))
        settings.WriteString("SETTINGS", section->key(at), section->data(at));
}

void CopyToolkitSettings()
{
    FX::FXApp* toolkit = FX::FXApp::instance();
    if (toolkit == nullptr) return;
    CopyToolkitSettings(toolkit->reg(), KTools::Settings::Instance());
}

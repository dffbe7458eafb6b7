#pragma once
// The table of the settings file's keys: for each key its section, its type, the default a
// reader takes when the file, the section or the key is missing, what it does and which parts of
// the system read it. A key read in more than one place reads its default here (Settings' reads
// without a default); the reference page prints the table. Static data, constant-initialized.
#include <string_view>

namespace KTools {

/// How a key's text is read.
enum class SettingType : int {
    Text = 0,
    Integer = 1,  ///< read like atoi
    Number = 2,   ///< read like atof in the "C" locale
    Flag = 3,     ///< true/yes/on/1 or false/no/off/0, in any case
};

/// One key of the settings file.
struct SettingKey {
    const char* section;
    const char* key;
    SettingType type;
    const char* defaultValue;  ///< as text: a number in the "C" locale, a flag as true or false
    const char* meaning;       ///< what it does, in a line of plain English
    const char* readers;       ///< the parts of the system that read it, comma-separated
};

/// Every key, sorted by section and key (byte order).
const SettingKey* SettingsTable();
int SettingsTableCount();

/// The row of `key` in `section`, matched exactly; null when the table lacks it.
const SettingKey* FindSettingKey(std::string_view section, std::string_view key);

/// The name of a type as the reference page writes it ("text", "integer", "number", "flag").
const char* SettingTypeName(SettingType type);

}  // namespace KTools

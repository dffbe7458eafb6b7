#pragma once
// One entry of the process-wide settings set for the length of a scope and put back as it was
// (a missing entry removed again) at its end, so that a test that switches something on leaves
// the next test the settings it found. Header-only.
#include <optional>
#include <string>

#include "ktools/io/settings.hpp"

namespace KelTest {

class SettingScope {
public:
    SettingScope(const char* section, const char* key, const char* value) : section_(section), key_(key)
    {
        KTools::Settings& settings = KTools::Settings::Instance();
        // A value no one would store tells a missing entry from an empty one.
        const KTools::String before = settings.ReadString(section, key, "\x01missing");
        if (!(before == "\x01missing")) previous_ = before.CStr();
        settings.WriteString(section, key, value);
    }
    ~SettingScope()
    {
        KTools::Settings& settings = KTools::Settings::Instance();
        if (previous_) settings.WriteString(section_.c_str(), key_.c_str(), previous_->c_str());
        else settings.RemoveEntry(section_.c_str(), key_.c_str());
    }
    SettingScope(const SettingScope&) = delete;
    SettingScope& operator=(const SettingScope&) = delete;

private:
    std::string section_;
    std::string key_;
    std::optional<std::string> previous_;
};

}  // namespace KelTest

#include "gui/base/toolkit_font.hpp"

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ktools/io/settings.hpp"

namespace {

namespace fs = std::filesystem;

// A start as both programs make it: the settings file read, the font mended before the toolkit
// sees it; answers the font text the toolkit is handed. Quit then writes the whole registry back
// (nothing changed by the user) to the same file.
std::string StartAndQuit(const fs::path& file)
{
    KTools::Settings settings;
    settings.ReadFile(file.string().c_str());  // a missing file leaves the registry empty
    KelFont::MendNormalFont(settings);
    const std::string toolkitFont = settings.ReadString("SETTINGS", "normalfont", "<none>").CStr();
    EXPECT_TRUE(settings.WriteFile(file.string().c_str()));
    return toolkitFont;
}

// The toolkit starts on the text the file keeps, so that a second start is handed what the
// first was: a missing or unusable text is mended before the first start, a usable one stays.
TEST(ToolkitFont, TheSecondStartIsHandedTheFontTheFirstWas)
{
    struct Case {
        const char* stored;  // null: no settings file at all
        const char* handed;
    };
    const Case cases[] = {
        {nullptr, "helvetica,90,normal"},
        {"", "helvetica,90,normal"},
        {"arial", "helvetica,90,normal"},          // no size field
        {"arial,0,bold", "helvetica,90,normal"},   // no usable size
        {"arial,big,bold", "helvetica,90,normal"},
        {"helvetica,90,normal", "helvetica,90,normal"},
        {"arial,120,bold", "arial,120,bold"},      // the user's choice stays as it is
        {"courier,95", "courier,95"},
    };
    const fs::path file = fs::temp_directory_path() / ("kel_toolkit_font_" + std::to_string(::getpid()) + ".ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "no file");
        fs::remove(file);
        if (c.stored != nullptr) {
            KTools::Settings user;
            user.WriteString("SETTINGS", "normalfont", c.stored);
            ASSERT_TRUE(user.WriteFile(file.string().c_str()));
        }
        const std::string first = StartAndQuit(file);
        const std::string second = StartAndQuit(file);
        EXPECT_EQ(first, c.handed);
        EXPECT_EQ(second, first);
    }
    fs::remove(file);
}

// A usable font is kept as it is, and nothing beside it is touched.
TEST(ToolkitFont, MendingTouchesNothingElse)
{
    KTools::Settings settings;
    settings.WriteString("SETTINGS", "basecolor", "#102030");
    settings.WriteString("SETTINGS", "normalfont", "arial,120,bold");
    EXPECT_STREQ(KelFont::MendNormalFont(settings).CStr(), "arial,120,bold");
    EXPECT_STREQ(settings.ReadString("SETTINGS", "basecolor", "").CStr(), "#102030");
    EXPECT_STREQ(settings.ReadString("SETTINGS", "normalfont", "").CStr(), "arial,120,bold");
}

}  // namespace

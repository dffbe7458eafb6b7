#include "gui/app/start_gui.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/app/state/insert_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "display/math/eqn_renderer.hpp"
#include "gui/app/framework/kel_language.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/framework/kel_translator.hpp"
#include "gui/app/framework/startup_settings.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/units.hpp"

namespace {

// The face used for Chinese texts, both by the toolkit and by the math-text renderer.
constexpr const char* kChineseFace = "WenQuanYi Micro Hei";

// Styles of the command line that this build does not offer: named, then ignored.
void WarnDisabledStyles(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        if (std::strncmp(argv[i], "-zidodi_style", 13) == 0) {
            KTools::Logger::Instance().Warning("-zidodi_style is currently disabled");
        } else if (std::strncmp(argv[i], "-abaqus_style", 13) == 0) {
            KTools::Logger::Instance().Warning("-abaqus_style is currently disabled");
        }
    }
}

// The toolkit reads its colours and font from its own registry when it is initialised.
void CopyToolkitSection(const KTools::Settings& settings, FX::FXRegistry& registry)
{
    const KTools::Settings::Section* section = settings.FindSection("SETTINGS");
    if (section == nullptr) return;
    for (auto it = section->Begin(); it.Valid(); it.Next()) {
        registry.writeStringEntry("SETTINGS", it.Key().CStr(), it.Value().CStr());
    }
}

KTools::String CurrentDirectory()
{
    char buffer[1025] = {};
    if (::getcwd(buffer, sizeof buffer - 1) == nullptr) return ".";
    return buffer;
}

KTools::String EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? KTools::String(value) : KTools::String();
}

// The toolkit's own dialog texts and their Chinese forms; a loaded catalogue's translation of
// one of them takes precedence.
struct ToolkitText {
    const char* text;
    const char* chinese;
};
constexpr ToolkitText kToolkitTexts[] = {
    {"&OK", "确定"},          {"&Cancel", "取消"},   {"&Yes", "是"},          {"&No", "否"},
    {"&Accept", "接受"},      {"&Family:", "字体:"}, {"&Weight:", "粗细:"},   {"&Style:", "样式:"},
    {"Si&ze:", "字号:"},      {"Character Set", "字符集:"}, {"Set Width:", "字宽:"},
    {"Pitch:", "字宽模式:"},  {"Preview:", "预览:"}, {"Scalable:", "可缩放:"},
};

void InstallChineseTranslator(FX::FXApp* app)
{
    auto* translator = new KELTranslator(app);
    for (const ToolkitText& entry : kToolkitTexts) {
        const KTools::String fromCatalogue(KTools::Translate(entry.text));
        translator->AddTranslation(entry.text, fromCatalogue == entry.text ? KTools::String(entry.chinese)
                                                                           : fromCatalogue);
    }
    InstallTranslator(app, translator);  // the toolkit application owns it from here on
}

// On the first run, when a Chinese catalogue lies beside the program, the user picks the
// language before anything else is shown. The settings file is saved at once, whatever was
// chosen. Answers the language chosen: "chinese" or empty.
KTools::String AskFirstRunLanguage(FX::FXApp* app, KTools::Settings& settings)
{
    const std::string catalogue = std::string(EnvText("KELVANE_PATH").CStr()) + "/chinese.mo";
    if (::access(catalogue.c_str(), R_OK) != 0) return "";
    KTools::List<KTools::String> names;
    names.Append("English");
    names.Append("Chinese");
    KTools::String language;
    {
        auto dialog = std::make_unique<KELLanguage>(app, names);
        app->create();
        dialog->execute(FX::PLACEMENT_SCREEN);
        if (dialog->chosen.Get() == 1) {
            language = "chinese";
            settings.WriteString("prog_defs", "language", language);
        }
    }
    settings.Save();
    return language;
}

// Loads the language's catalogue; for Chinese also makes the toolkit font, the math-text face
// and the toolkit's translator. Returns the font made (null when none was).
std::unique_ptr<FX::FXFont> InstallLanguage(FX::FXApp* app, KTools::Settings& settings,
                                            const KTools::String& language)
{
    if (language.IsEmpty() || language == "english") {
        settings.RemoveEntry("prog_defs", "plot font");
        return nullptr;
    }
    const KTools::String catalogue = EnvText("KELVANE_PATH") + "/" + language;
    if (!KTools::MessageCatalog::Instance().Load(catalogue) || !(language == "chinese")) return nullptr;
    auto font = std::make_unique<FX::FXFont>(app, kChineseFace, 10, FX::FXFont::Normal, FX::FXFont::Straight,
                                             FX::FONTENCODING_DEFAULT, FX::FXFont::NonExpanded);
    app->setNormalFont(font.get());
    settings.WriteString("prog_defs", "plot font", kChineseFace);
    EqnRenderer::Instance().engine.LoadFont(KELView::MatchFontFile(kChineseFace));
    InstallChineseTranslator(app);
    return font;
}

}  // namespace

void SeedSettingsDefaults(FX::FXApp* /*app*/)
{
    KTools::Settings& settings = KTools::Settings::Instance();
    EqnRenderer& renderer = EqnRenderer::Instance();
    renderer.PushSize(KelApp::SeedSettingsRows(settings, CurrentDirectory()));
    renderer.gammaCorrect = settings.ReadBool("SETTINGS", "eqn_gamma_correct");
}

int StartGui(int argc, char** argv, KCore::KELCore* core, FX::FXApp* app, KelvaneObject*& appObject)
{
    KTools::Settings& settings = KTools::Settings::Instance();
    WarnDisabledStyles(argc, argv);
    app->reg().setAsciiMode(true);
    // A missing or unusable font text is mended before the toolkit sees it: the toolkit then
    // starts on the font that is written back (a first start looks as every later one), and the
    // math-text size agrees with it.
    KelFont::MendNormalFont(settings);
    CopyToolkitSection(settings, app->reg());
    app->init(argc, argv, true);
    SeedSettingsDefaults(app);

    const KTools::String units = settings.ReadString("prog_defs", "default_display_units");
    if (!units.IsEmpty()) {
        Units parsed;
        parsed.FromString(units);
        KCore::SettingsFrontOf(*core).SetDisplayUnits(static_cast<int>(parsed.code));
    }
    TemplateParams templateDefaults;
    templateDefaults.SetDefaults();
    KelApp::ReadTemplateSettings(settings, templateDefaults);
    KCore::InsertFrontOf(*core).SetTemplateDefaults(templateDefaults);

    const KTools::String startDir = KelApp::ChooseStartDirectory(
        settings, KelApp::StartedFromCommandPrompt(), CurrentDirectory(), EnvText("HOME"));
    KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());  // before any display is made
    settings.WriteString("SETTINGS", "directory", startDir);
    app->reg().writeStringEntry("SETTINGS", "directory", startDir.CStr());

    KTools::String language = KelApp::ChooseLanguage(settings);
    if (language.IsEmpty() && settings.ReadBool("runtime_only", "new_registry_file", false)) {
        language = AskFirstRunLanguage(app, settings);
    }
    std::unique_ptr<FX::FXFont> languageFont = InstallLanguage(app, settings, language);
    settings.WriteString("runtime_only", "language", language);

    delete appObject;
    appObject = new KelvaneObject(core, app);
    KelvaneObject::SetLogDirectory(startDir);
    // The run's language font lives as long as the application object; one it held is released.
    if (languageFont) appObject->languageFont = std::move(languageFont);
    app->create();  // the main window shows itself, centred, when it is created
    appObject->mainWindow->show();
    return 0;
}

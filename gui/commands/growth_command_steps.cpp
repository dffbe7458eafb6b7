#include "gui/commands/growth_command_steps.hpp"

#include <fstream>

#include "core/app/kel_core.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/logic/grow_step_setup.hpp"
#include "gui/kit/ask_file.hpp"
#include "gui/kit/kel_message_box.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/growth/growth_params.hpp"

namespace KelCmd {

void OfferToSaveGrowthParams(KelvaneObject& app, const GrowthParams& params)
{
    if (UiPrompter::Current().Message(MessageKind::Question, app.mainWindow, KTools::Translate("Save Parameters"),
                                      FX::FXString(KTools::Translate("Save growth parameters to a file?")),
                                      FX::MBOX_YES_NO) != KELMessageBox::ID_CLICKED_YES)
        return;
    std::ofstream out;
    KTools::String path;
    if (!AskSaveFile(app.mainWindow, "txt", KTools::Translate("growth parameters"), out, path)) return;
    params.Write(out, "");
    out.close();
    if (!out) ShowWriteError(app.mainWindow, path);
}

int StoreGrowthModelUnits(KCore::KELCore& core, int units)
{
    const int coreUnits = static_cast<int>(core.femUnits.code);
    if (units == 0 && coreUnits != 0) {
        units = coreUnits;
        KTools::Logger::Instance().Warning(
            "%s", KTools::Translate("Unknown growth model units automatically switched to FEM units"));
    }
    units = WithCoreUpperUnits(units, coreUnits);
    if (units != coreUnits) core.SetUnits(units);
    return units;
}

}  // namespace KelCmd

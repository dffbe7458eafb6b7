/*
 * Links the model pages' buttons to the choosers, the parameter file format and the plot window.
 * Writing and reading run the same way: a chooser opens the stream and gives the path, the FretGui
 * file functions handle the block, and the path is used again for any message. The model code
 * picks the file description, the block format and the plot's texts. Nothing is kept between
 * calls.
 */
#include "gui/fretting/fretting_param_buttons.hpp"

#include <fstream>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/kit/plots/xy_plot_popups.hpp"
#include "ktools/io/message_catalog.hpp"

namespace FretGui {

using KTools::String;

String LifePlotLabel(FretParamModel model)
{
    switch (model) {
    case FretParamModel::kCriticalShear: return "$T_{\\rm crit}$";
    case FretParamModel::kEquivalentStress: return "$\\sigma_{\\rm eq}$";
    case FretParamModel::kSwt: return "$\\Gamma_{\\rm SWT}$";
    case FretParamModel::kModifiedSwt: return "$m \\Gamma_{\\rm SWT}$";
    case FretParamModel::kRuizChen: return "$\\kappa_2$";
    }
    // Reached for a value that no case names: the plot then has an empty axis label instead of
    // failing.
    return String();
}

String LifePlotTitle(FretParamModel model)
{
    switch (model) {
    case FretParamModel::kCriticalShear: return KTools::Translate("Critical Shear Stress Model");
    case FretParamModel::kEquivalentStress: return KTools::Translate("Equivalent Stress Model");
    case FretParamModel::kSwt: return KTools::Translate("Smith-Watson-Topper Model");
    case FretParamModel::kModifiedSwt: return KTools::Translate("Modified SWT Model");
    case FretParamModel::kRuizChen: return KTools::Translate("Ruiz-Chen Model");
    }
    return String();
}

bool WriteParamsAsked(FX::FXWindow* owner, FretParamModel model, const FretParamValues& values)
{
    std::ofstream out;
    String path;
    if (!OpenOutputFile(owner, "txt", ParamFormat(model).description, out, path)) return false;
    WriteParamFile(out, model, values);
    return FinishWrite(owner, out, path);
}

ParamFileRead ReadParamsAsked(FX::FXWindow* owner, FretParamModel model, const std::function<void(int, double)>& set)
{
    std::ifstream in;
    String path;
    // Cancel gives the default record, the same kIgnored a file of another model gives, so a
    // caller cannot tell the two apart by status.
    if (!AskOpenFile(owner, "txt", ".txt", in, path, KTools::Translate("Locate file"))) return ParamFileRead();
    const ParamFileRead read = ReadParamFile(in, model, set);
    // Only a format error opens a box. kIgnored passes without a word, so picking another model's
    // file leaves the page as it was.
    if (read.status == ParamFileRead::kFormatError) {
        UiPrompter::Current().Message(MessageKind::Error, owner, KTools::Translate("File read Error"),
                                      WithPath("Format error in file (%s)", path));
    }
    return read;
}

void PlotLife(FX::FXWindow* owner, FretParamModel model, double a, double b, double c, double d)
{
    KelKit::ShowXYPlot(owner->getApp(), LifePlotPoints(a, b, c, d), "$N_i$", LifePlotLabel(model),
                       LifePlotTitle(model), true, false);
}

}  // namespace FretGui

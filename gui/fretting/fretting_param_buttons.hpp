#pragma once
// What the "Write", "Read" and life-plot buttons of the fretting model pages do, for any page:
// the parameter file saved through the save chooser, read back through the open chooser (a
// format error shown, the page's values kept), and the life relation a N^b + c N^d plotted.
#include <functional>

#include <fx.h>

#include "gui/fretting/models/fret_param_files.hpp"
#include "ktools/base/string.hpp"

namespace FretGui {

/// The plot's y-axis label (math text) and title of a model.
KTools::String LifePlotLabel(FretParamModel model);
KTools::String LifePlotTitle(FretParamModel model);

/// Asks for a file ("txt", the model's description) and writes the block; false on Cancel or
/// when the file cannot be written (the chooser or the write error box has told the user).
bool WriteParamsAsked(FX::FXWindow* owner, FretParamModel model, const FretParamValues& values);

/// Asks for a file and reports its values to `set` in file order. A format error shows
/// "Format error in file (%s)" and reports nothing. Answers what the read came to (kIgnored on
/// Cancel).
ParamFileRead ReadParamsAsked(FX::FXWindow* owner, FretParamModel model, const std::function<void(int, double)>& set);

/// The life relation from N = 1 on a logarithmic N axis, in the modal "XY Plot" window.
void PlotLife(FX::FXWindow* owner, FretParamModel model, double a, double b, double c, double d);

}  // namespace FretGui

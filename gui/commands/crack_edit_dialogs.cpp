#include "gui/commands/crack_edit_dialogs.hpp"

#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(CrackTractionPanel, KELDialogPanel, nullptr, 0)

// ---- CrackTractionPanel ----

CrackTractionPanel::CrackTractionPanel(FXComposite* parent, KELDialogBox* dialog, int codes, int code,
                                       const LoadStepMap* steps, const KTools::FemModel* uncrackedModel,
                                       const KTools::FemModel* currentModel, const ViewCameraSet& viewRecord,
                                       CrackTractionCallback* tractionCallback)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL),
      availableCodes(codes),
      analysisCode(code),
      loadSteps(steps),
      uncracked(uncrackedModel),
      current(currentModel),
      view(viewRecord),
      callback(tractionCallback)
{
    new FXLabel(this, KTools::Translate("Crack-face tractions"));
}

void CrackTractionPanel::FlagForRemoval(int index, bool flag)
{
    if (index < 0) return;
    while (removeFlags.Count() <= index) removeFlags.Append(false);
    removeFlags[index] = flag;
}

KTools::List<int> CrackTractionPanel::FlaggedIndices() const
{
    KTools::List<int> indices;
    for (int i = 0; i < removeFlags.Count(); ++i)
        if (removeFlags[i]) indices.Append(i);
    return indices;
}

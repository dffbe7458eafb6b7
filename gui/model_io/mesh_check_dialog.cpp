/*
 * Edits a word of mesh check bits through check buttons. A click changes an observed flag, whose
 * observer call to Update writes that one bit into checkWord; SetWord runs the other way, from
 * word to flags. ChooseMeshChecks ties both to a modal run.
 */
#include "gui/model_io/mesh_check_dialog.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/model_io/models/input_checks.hpp"
#include "ktools/io/message_catalog.hpp"

FXIMPLEMENT(CheckMeshPanel, KELDialogPanel, nullptr, 0)

using namespace FX;
using KTools::Translate;

CheckMeshPanel::CheckMeshPanel() = default;

CheckMeshPanel::CheckMeshPanel(FXComposite* parent, KELDialogBox* dialog) : KELDialogPanel(parent, dialog)
{
    auto* box = new FXGroupBox(this, Translate("Check Mesh Options"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* rows = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    const auto& table = MeshCheckRows();
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        new KELCheckButtonObs(&checks[i], rows, Translate(table[i].label), nullptr, 0,
                              FXuint(CHECKBUTTON_NORMAL) | LAYOUT_LEFT);
        // The row index serves as tag and bit number; checks has five entries, so the table may
        // not have more rows.
        registrations_.Add(checks[i], this, i);
    }
    SetWord(0);
}

CheckMeshPanel::~CheckMeshPanel() = default;

void CheckMeshPanel::SetWord(int word)
{
    updating = true;
    // Stored whole, so bits above the five flags survive: 41 (32 + 8 + 1) checks rows 0 and 3 and
    // keeps the 32.
    checkWord = word;
    for (int i = 0; i < 5; ++i) checks[i].Set((word & (1 << i)) != 0);
    updating = false;
}

void CheckMeshPanel::Update(bool value, int tag)
{
    if (updating) return;
    checkWord = WithCheckBit(checkWord, tag, value);
}

bool ChooseMeshChecks(FXWindow* owner, int& checkWord)
{
    KELDialogBox dialog(owner, Translate("Check Mesh Options"));
    // A child window of the dialog, deleted with it, so its word must be read before this function
    // returns.
    auto* panel = new CheckMeshPanel(dialog.container, &dialog);
    panel->SetWord(checkWord);
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    checkWord = panel->checkWord;
    return true;
}

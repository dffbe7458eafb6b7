#pragma once
// Small dialog pages that commands place in a KELDialogBox, run modally and then read: the crack
// step page, on which the user picks one crack growth step (row 0 is the newest step; the rows
// come from SaveAsRules::CrackStepRows), and the crack mesh file page, on which the user picks a
// user crack mesh file and says whether an extra crack front file goes with it (only a surface
// mesh, SaveAsRules::AllowsExtraFrontFile, may have one), and the results file page, on which the
// user picks an analysis results file and says whether its results are mapped onto the model.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELCheckButtonObs;
class KELDialogBox;
class KELFilePanel;
class KELIntListBoxObs;

/// The crack step page: a label and a list box of the steps, newest first. It overrides nothing
/// of the page protocol: the list box writes the selected row directly.
class CrackStepPanel : public KELDialogPanel {
    FXDECLARE(CrackStepPanel)
protected:
    CrackStepPanel() = default;

public:
    /// `steps` the number of crack growth steps; no row when it is 0 or less.
    CrackStepPanel(FX::FXComposite* parent, KELDataMixin* dialog, int steps);

    /// The step of the selected row (the newest step for a row outside the list).
    int SelectedStep() const;

    ObsInt selected_row{0};
    KELIntListBoxObs* list_box = nullptr;
    KTools::List<int> step_list;  ///< the step number of each row
};

/// The crack mesh file page: the chooser in its open mode and the check button "Extra front
/// file", enabled only while the chosen file type is the surface mesh one. Publishes "file_name"
/// and "pattern" (plain texts) and "extra_frtfile" (observed flag).
class ReadCrackMeshPanel : public KELDialogPanel {
    FXDECLARE(ReadCrackMeshPanel)
protected:
    ReadCrackMeshPanel() = default;

public:
    enum { ID_FORWARD = 54, ID_LAST };
    static_assert(int(ID_FORWARD) >= int(KELDialogPanel::ID_LAST), "the page's message collides with its base's");

    /// `extensions` and `descriptions` give the chooser's file types, one pair each. A double
    /// click on a file presses the dialog's Accept.
    ReadCrackMeshPanel(FX::FXComposite* parent, KELDialogBox* dialog, const KTools::List<KTools::String>& extensions,
                       const KTools::List<KTools::String>& descriptions);

    /// Takes the chosen path and file type; valid while a file (not only a directory) is chosen.
    bool IsValid() override;
    void Apply() override;

    /// Command 54: sends `forward_target`, when set, command `forward_message` with data 1.
    long onCmdForward(FX::FXObject*, FX::FXSelector, void*);

    KELFilePanel* file_panel = nullptr;
    KTools::String file_name;
    KTools::String pattern;
    ObsBool extra_frtfile{false};
    KELCheckButtonObs* extra_button = nullptr;
    FX::FXObject* forward_target = nullptr;
    FX::FXSelector forward_message = 0;

private:
    void TakeChoice();
};

/// The results file page: the chooser in its open mode with the caller's file types and the
/// check button "Do map results", on from the start. Publishes "file_name" (plain text, the
/// chosen path once applied) and "do_map_results" (observed flag).
class ReadDispPanel : public KELDialogPanel {
    FXDECLARE(ReadDispPanel)
protected:
    ReadDispPanel() = default;

public:
    enum { ID_FORWARD = 54, ID_LAST };
    static_assert(int(ID_FORWARD) >= int(KELDialogPanel::ID_LAST), "the page's message collides with its base's");

    /// `patterns` the chooser's file types, one a line ("ANSYS results(*.out,*.OUT)\nAll
    /// files(*)"). A double click on a file presses the dialog's Accept.
    ReadDispPanel(FX::FXComposite* parent, KELDialogBox* dialog, const KTools::String& patterns);

    /// The chooser's own validity: a file is chosen.
    bool IsValid() override;
    /// Takes the chooser's path as the file name, then lets the chooser keep its state.
    void Apply() override;

    /// Command 54: sends `forward_target`, when set, command `forward_message` with data 1.
    long onCmdForward(FX::FXObject*, FX::FXSelector, void*);

    KELFilePanel* file_panel = nullptr;
    KTools::String file_name;
    ObsBool do_map_results{true};
    KELCheckButtonObs* map_button = nullptr;
    FX::FXObject* forward_target = nullptr;
    FX::FXSelector forward_message = 0;
};

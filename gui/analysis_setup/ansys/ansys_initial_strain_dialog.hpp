#pragma once
// The ANSYS initial strain dialog ("ANSYS Initial Strain", opened by " Define " of the ANSYS run
// options page): the node coordinates file and the node strain file of the initial strain field,
// with the Fortran formats their numbers are written in. The panel edits a group of its own;
// the opener copies the option model's four values in and back only on Accept. Neither the files
// nor the formats are checked here.
#include <fx.h>

#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"

class AnsysInStrainPanel : public KELDialogPanel {
    FXDECLARE(AnsysInStrainPanel)
protected:
    AnsysInStrainPanel() {}

public:
    enum { ID_BROWSE_COORDS = FX::FXHorizontalFrame::ID_LAST, ID_BROWSE_STRAIN, ID_LAST };

    AnsysInStrainPanel(FX::FXComposite* parent, KELDataMixin* dialogData);
    AnsysInStrainPanel(const AnsysInStrainPanel&) = delete;
    AnsysInStrainPanel& operator=(const AnsysInStrainPanel&) = delete;

    /// The four values take `source`'s (setters) and the four fields show them.
    void SetValues(const InitialStrainFiles& source);
    /// `target`'s four values take the panel's, through the setters.
    void GetValues(InitialStrainFiles& target) const;

    long onCmdBrowseCoords(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowseStrain(FX::FXObject*, FX::FXSelector, void*);

    InitialStrainFiles files;  ///< reset to "", "", "3E23.14", "6E23.14"
    FX::FXTextField* coordsField = nullptr;
    FX::FXTextField* strainField = nullptr;
    FX::FXTextField* coordsFormatField = nullptr;
    FX::FXTextField* strainFormatField = nullptr;

private:
    /// AskOpenFile with the one pattern; the file opened is closed again. True with `path` set.
    bool AskTextFile(const char* title, const char* description, KTools::String& path);
};

/// Opens "ANSYS Initial Strain" over the option model's initial strain files through the current
/// prompter; on Accept the model's four values take the dialog's, Cancel changes nothing.
/// Answers whether the dialog was accepted.
bool RunAnsysInitialStrainDialog(FX::FXWindow* owner, InitialStrainFiles& modelFiles);

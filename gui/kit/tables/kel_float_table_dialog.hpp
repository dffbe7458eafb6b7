#pragma once
// KELFloatTableDialog: a menued dialog that edits an ObsFloatTable in a growable table and reads
// and writes it as a text file (blank-separated on writing; comma- or blank-separated on
// reading). Reading a file switches editing off; toggling editing greys or whitens the table.
// Closing with changes not saved asks whether to save them first. GUI thread only; the observed
// table must outlive the dialog.
#include <fstream>
#include <memory>

#include <fx.h>

#include "gui/base/obs_float_table.hpp"
#include "gui/kit/dialogs/kel_menued.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELObsgFloatTable;

class KELFloatTableDialog : public KELMenuedDialog {
    FXDECLARE(KELFloatTableDialog)
public:
    enum {
        ID_OPEN = 64,
        ID_SAVE = 65,
        ID_SAVE_AS = 66,
        ID_TOGGLE_EDIT = 67,
    };

    /// One column per title; `editable` says whether the table takes input at the start.
    KELFloatTableDialog(FX::FXWindow* owner, ObsFloatTable* observed, const KTools::List<KTools::String>& titles,
                        const FX::FXString& title, bool editable = true);
    ~KELFloatTableDialog() override;

    long onCmdClose(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdOpen(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdSave(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdSaveAs(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdToggleEdit(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    KELObsgFloatTable* Table() const { return table; }
    bool Editable() const { return editable; }
    /// Whether the data changed since the dialog was made, a file was read or the data saved.
    bool Modified() const;

protected:
    KELFloatTableDialog();

private:
    class ModifiedMark;
    /// Writes every row into `out`; false when the file did not take all of it.
    bool WriteRows(std::ofstream& out);

    ObsFloatTable* observed = nullptr;
    bool editable = false;
    int numColumns = 0;
    KELObsgFloatTable* table = nullptr;
    std::unique_ptr<ModifiedMark> modified;
    KTools::String fileName;
};

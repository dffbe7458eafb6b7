#pragma once
// KELNamedViews: the box of saved views beside a 3-D view. It lists the views of the
// program-wide view manager (refilled on every notice of it: the box keeps no views of its own),
// saves the view's current camera under a name, reads one view from a camera file (".cam"),
// reads and writes all views as a view archive (".ava"), and has eight icon buttons for the six
// standard viewing directions and the two projections. The view is reached only through its
// controller, which is not owned and outlives the box. Questions, boxes, the naming dialogs and
// the file choosers go through the UI prompter.
//
// KELViewNamePanel: the page of the naming dialogs, a name field and, when a flag is given, the
// check button "Save view in a .cam file"; Enter in the field accepts the dialog.
#include <memory>

#include <fx.h>

#include "display/view_manager.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/string.hpp"

class KELStringFieldObs;

class KELViewNamePanel : public KELDialogPanel {
    FXDECLARE(KELViewNamePanel)

public:
    enum { ID_NAME = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    /// `saveInFile` may be null (no check button); `dialog` and `name` are not owned.
    KELViewNamePanel(FX::FXComposite* parent, KELDialogBox* dialog, ObsString* name, ObsBool* saveInFile);

    long onCmdName(FX::FXObject*, FX::FXSelector, void*);

    KELStringFieldObs* NameField() const { return field_; }
    ObsString* Name() const { return name_; }
    ObsBool* SaveInFile() const { return saveInFile_; }

protected:
    KELViewNamePanel() = default;

private:
    KELDialogBox* dialog_ = nullptr;
    ObsString* name_ = nullptr;
    ObsBool* saveInFile_ = nullptr;
    KELStringFieldObs* field_ = nullptr;
};

class KELNamedViews : public FX::FXVerticalFrame, public ViewObserver {
    FXDECLARE(KELNamedViews)

public:
    enum {
        ID_SAVE = FX::FXVerticalFrame::ID_LAST,
        ID_APPLY,
        ID_SET_DEFAULT,
        ID_RENAME,
        ID_DELETE,
        ID_SAVE_ALL,
        ID_READ_ALL,
        ID_READ,
        ID_VIEW_LEFT,  ///< then right, top, bottom, front, back: SetStandardView 0 to 5
        ID_VIEW_RIGHT,
        ID_VIEW_TOP,
        ID_VIEW_BOTTOM,
        ID_VIEW_FRONT,
        ID_VIEW_BACK,
        ID_PERSPECTIVE,
        ID_PARALLEL,
        ID_LIST,
        ID_LAST
    };

    /// `orthographic`: the view's current projection is parallel.
    KELNamedViews(FX::FXComposite* parent, KELView::ViewController* controller, bool orthographic,
                  FX::FXuint opts = FX::LAYOUT_FILL_X, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                  FX::FXint h = 0, FX::FXint pl = 0, FX::FXint pr = 0, FX::FXint pt = 0, FX::FXint pb = 0,
                  FX::FXint hs = 2, FX::FXint vs = 2);
    ~KELNamedViews() override;

    KELNamedViews(const KELNamedViews&) = delete;
    KELNamedViews& operator=(const KELNamedViews&) = delete;

    /// Switch the controller's projection and engage the matching button, raising the other.
    void SetPerspective();
    void SetParallel();
    bool ShowsPerspective() const;

    // ViewObserver: refills the list with the manager's names, in order.
    void ViewsChanged(ViewMngrBase* manager, int tag) override;

    /// The proposal for a new name ("view_" and one above the highest number in use).
    KTools::String NextViewName() const;
    /// The position of the first view named exactly `name`, or -1.
    int FindView(const KTools::String& name) const;

    long onCmdSave(FX::FXObject*, FX::FXSelector, void*);
    long onCmdApply(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSetDefault(FX::FXObject*, FX::FXSelector, void*);
    long onCmdRename(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDelete(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveAll(FX::FXObject*, FX::FXSelector, void*);
    long onCmdReadAll(FX::FXObject*, FX::FXSelector, void*);
    long onCmdRead(FX::FXObject*, FX::FXSelector, void*);
    long onCmdStandardView(FX::FXObject*, FX::FXSelector, void*);
    long onCmdProjection(FX::FXObject*, FX::FXSelector, void*);
    long onSelectView(FX::FXObject*, FX::FXSelector, void*);
    long onDeselectView(FX::FXObject*, FX::FXSelector, void*);

    FX::FXList* ViewList() const { return list_; }
    int SelectedIndex() const { return selected_; }

protected:
    KELNamedViews() = default;

private:
    /// The "Existing Name" question: the id of the button pressed.
    FX::FXuint AskOverwrite();
    /// Runs a naming dialog over `name` (and the file flag, may be null); true on Accept.
    bool RunNameDialog(const char* title, ObsString& name, ObsBool* saveInFile);

    std::unique_ptr<FX::FXIcon> icons_[8];
    FX::FXButton* saveButton_ = nullptr;
    FX::FXButton* readButton_ = nullptr;
    FX::FXButton* perspectiveButton_ = nullptr;
    FX::FXButton* parallelButton_ = nullptr;
    KELView::ViewController* controller_ = nullptr;
    FX::FXList* list_ = nullptr;
    int selected_ = -1;
    KTools::String prefix_;
    bool observing_ = false;
};

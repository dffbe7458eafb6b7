#pragma once
// Menu bars built from a menu table: the mixin builds one into any window for any target and
// keeps what it made (to enable, disable or retarget the commands, and to delete the panes);
// the menued dialog is a dialog box with such a bar, a content frame and "&Accept"/"&Cancel".
// A table is read only while the bar is built. GUI thread only.
#include <cstdint>

#include <fx.h>

#include "ktools/base/list.hpp"

class KELMenuedMixin {
public:
    /// One row of a menu: a label of "#separator" makes a separator line (its other fields are
    /// not read); a null label ends the menu. The accelerator is a key name as the toolkit reads
    /// it ("Ctl-O") or empty. The two last words are not read; tables leave them 0.
    struct MenuItem {
        const char* label = nullptr;
        const char* accelerator = nullptr;
        const char* help = nullptr;
        std::int32_t message = 0;
        std::uintptr_t data1 = 0;
        std::uintptr_t data2 = 0;
    };

    /// One menu of the bar; a null title ends the table.
    struct MenuList {
        const char* title = nullptr;
        const MenuItem* items = nullptr;
    };

    /// The label that makes a separator line.
    static constexpr const char* kSeparator = "#separator";

    KELMenuedMixin() = default;
    KELMenuedMixin(const KELMenuedMixin&) = delete;
    KELMenuedMixin& operator=(const KELMenuedMixin&) = delete;
    /// Deletes the panes it made (their commands and separators go with them). The toolkit
    /// application must still exist: it owns the panes' windows as well.
    virtual ~KELMenuedMixin();

    /// Builds a menu bar into `parent` from `table`; its panes are owned by `parent` (as the
    /// toolkit sees it) and deleted by this mixin. Every command gets `target` (may be null and
    /// set later with SetTarget) and its row's message id. Once built, the bar is created on
    /// the display with its panes when `parent` already is.
    void BuildMenuBar(FX::FXComposite* parent, FX::FXObject* target, const MenuList* table);

    void DisableAll();
    void EnableAll();
    /// Sends every command made to `target`.
    void SetTarget(FX::FXObject* target);

    FX::FXMenuBar* menuBar = nullptr;
    KTools::List<FX::FXMenuTitle*> titles;      ///< titles made (owned by the bar)
    KTools::List<FX::FXMenuPane*> panes;        ///< panes made (owned)
    KTools::List<FX::FXMenuCommand*> commands;  ///< commands made (owned through their panes)
};

/// A dialog box with a menu bar whose commands go to the dialog, a content frame for the
/// subclass's widgets (`innerFrame`, padded, inside `contentFrame`) and a row with "&Accept"
/// (the toolkit's ID_ACCEPT: the modal loop ends true) and "&Cancel" (ID_CANCEL: false).
/// No message map of its own; subclasses add theirs.
class KELMenuedDialog : public FX::FXDialogBox {
    FXDECLARE(KELMenuedDialog)

public:
    /// The dialog itself has no padding; the paddings and spacings go to the frame that holds
    /// the content and the buttons.
    KELMenuedDialog(FX::FXWindow* owner, const KELMenuedMixin::MenuList* table, const FX::FXString& title,
                    FX::FXuint opts = FX::DECOR_TITLE | FX::DECOR_BORDER, FX::FXint x = 0, FX::FXint y = 0,
                    FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 10, FX::FXint pr = 10, FX::FXint pt = 10,
                    FX::FXint pb = 10, FX::FXint hs = 4, FX::FXint vs = 4);
    /// Deletes the menu panes it made.
    ~KELMenuedDialog() override;

    /// Sends every menu command to `target` instead of the dialog.
    void SetTarget(FX::FXObject* target);
    /// The same, under the name some editors use.
    void SetMenuTarget(FX::FXObject* target) { SetTarget(target); }

    FX::FXMenuBar* menuBar = nullptr;
    KTools::List<FX::FXMenuPane*> panes;        ///< owned
    KTools::List<FX::FXMenuCommand*> commands;  ///< owned through their panes
    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* acceptButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
    FX::FXVerticalFrame* contentFrame = nullptr;
    FX::FXVerticalFrame* innerFrame = nullptr;

protected:
    KELMenuedDialog() = default;
};

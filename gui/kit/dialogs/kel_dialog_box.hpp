#pragma once
// Dialog pages and the modal dialog that hosts one page. A page (KELDialogPanel) answers five
// questions of its host: fill yourself (Activate), are your entries complete (IsValid), store
// them (Apply), may the dialog close (Verify) and may it be cancelled (ConfirmCancel). The page
// owns the enable groups it makes. KELDialogBox finds its page afresh at every message as the
// first child of its container; a dialog without a page behaves as a plain dialog box.
// The pages of one dialog share values by name through its KELDataMixin.
#include <cstdint>
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

/// A shared value of a dialog: a kind code agreed by the pages that share it, and its address
/// (owned by a page or the dialog, never by the mixin).
struct KELTypedRef {
    std::int32_t kind = 0;
    void* address = nullptr;
};

/// Named values the pages of one dialog share. The mixin neither owns nor interprets them; a
/// reader checks the kind before it casts the address. The typed getters and setters accept the
/// plain and the observed form of their type (observed ones through Set, so their observers
/// hear of it); an entry of another kind, or no entry, gives the getter's default and is left
/// alone by a setter.
class KELDataMixin {
public:
    enum Kind : std::int32_t {
        kInt = 1,             ///< int
        kDouble = 2,          ///< double
        kString = 3,          ///< KTools::String
        kFxString = 4,        ///< FX::FXString
        kDoubleList = 6,      ///< KTools::List<double>
        kBoolList = 7,        ///< KTools::List<bool>
        kStringList = 8,      ///< KTools::List<KTools::String>
        kObsFloatTable = 9,   ///< ObsFloatTable, or another object its readers agree on
        kObsInt = 10,         ///< ObsInt
        kObsDouble = 11,      ///< ObsDouble
        kObsString = 12,      ///< ObsString
        kBool = 13,           ///< bool
        kObsBool = 14,        ///< ObsBool
        kObsDoubleList = 15,  ///< ObsList<double>
        kVec3List = 16,       ///< KTools::List<KTools::Vec3D>
        kObsVec3List = 17,    ///< ObsList<KTools::Vec3D>
        kObsBoolList = 18,    ///< ObsList<bool>
        kObsDoubleCheckList = 19,  ///< ObsCheckList<double>
    };

    virtual ~KELDataMixin() = default;

    /// Enters (or replaces) the entry under `name`.
    void InsertData(const KTools::String& name, std::int32_t kind, void* address);
    /// The entry under `name`, or null.
    const KELTypedRef* LookupData(const KTools::String& name) const;
    /// The address under `name` when its kind is `kind`, else null.
    void* DataOfKind(const KTools::String& name, std::int32_t kind) const;

    /// Kinds 1 and 10; else 0.
    int GetInt(const KTools::String& name) const;
    /// Kinds 2 and 11; else 0.
    double GetDouble(const KTools::String& name) const;
    /// Kinds 3, 12 and 4, copied; else the empty text.
    KTools::String GetText(const KTools::String& name) const;
    /// Kinds 13 and 14; else `fallback` (a flag nobody entered counts as set).
    bool GetBool(const KTools::String& name, bool fallback = true) const;

    /// Kinds 1 and 10.
    void SetInt(const KTools::String& name, int value);
    /// Kinds 2 and 11.
    void SetDouble(const KTools::String& name, double value);
    /// Kinds 3, 12 and 4.
    void SetText(const KTools::String& name, const KTools::String& value);
    /// Kinds 13 and 14.
    void SetBool(const KTools::String& name, bool value);
    /// A plain list (kind 6, 7, 16) is assigned; an observed one (15, 18, 17) is cleared and the
    /// values appended one by one, its observers told of each step.
    void SetDoubles(const KTools::String& name, const KTools::List<double>& values);
    void SetBools(const KTools::String& name, const KTools::List<bool>& values);
    void SetVectors(const KTools::String& name, const KTools::List<KTools::Vec3D>& values);

    KTools::Dict<KTools::String, KELTypedRef> data;
};

/// The frame that holds a page, inside a KELDialogBox or any other window.
class KELDialogContainer : public FX::FXVerticalFrame {
    FXDECLARE(KELDialogContainer)

public:
    KELDialogContainer(FX::FXComposite* parent, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                       FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_SPACING,
                       FX::FXint pr = FX::DEFAULT_SPACING, FX::FXint pt = FX::DEFAULT_SPACING,
                       FX::FXint pb = FX::DEFAULT_SPACING, FX::FXint hs = FX::DEFAULT_SPACING,
                       FX::FXint vs = FX::DEFAULT_SPACING);

protected:
    KELDialogContainer() = default;
};

/// Base of every dialog and wizard page: a horizontal frame always filling its parent.
class KELDialogPanel : public FX::FXHorizontalFrame {
    FXDECLARE(KELDialogPanel)

public:
    /// `data` is the dialog that holds the page (may be null; not owned).
    KELDialogPanel(FX::FXComposite* parent, KELDataMixin* data, FX::FXuint opts = 0, FX::FXint x = 0,
                   FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_SPACING,
                   FX::FXint pr = FX::DEFAULT_SPACING, FX::FXint pt = FX::DEFAULT_SPACING,
                   FX::FXint pb = FX::DEFAULT_SPACING, FX::FXint hs = FX::DEFAULT_SPACING,
                   FX::FXint vs = FX::DEFAULT_SPACING);
    ~KELDialogPanel() override;

    /// Fills the widgets from the data when the page is shown.
    virtual void Activate() {}
    /// The page's entries are complete (drives Accept, Next and Finish).
    virtual bool IsValid() { return true; }
    /// Stores the widget values into the data.
    virtual void Apply() {}
    /// Last check on Accept, before Apply; false keeps the dialog open.
    virtual bool Verify() { return true; }
    /// Asked on Cancel; false keeps the dialog open.
    virtual bool ConfirmCancel() { return true; }

    /// Enable groups owned by the page, returned for the caller to add widgets to.
    KELEnableGroupObs* AddEnableGroup(ObsBool& value);
    /// Enabled while low <= value <= high; a negative high means high = low.
    KELEnableGroupObs* AddEnableGroup(ObsInt& value, int low, int high);
    KELEnableAndGroupObs* AddAndGroup();
    KELEnableOrGroupObs* AddOrGroup();

    /// Resizes the parent window to its default size (for pages whose size follows their contents).
    void FitParent();

    long onPaint(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    KELDataMixin* data = nullptr;
    KTools::List<std::unique_ptr<KELEnableGroupBase>> enableGroups;

protected:
    KELDialogPanel() = default;
};

/// The modal dialog holding one page, with "&Accept" (right) and "&Cancel" (left).
class KELDialogBox : public FX::FXDialogBox, public KELDataMixin {
    FXDECLARE(KELDialogBox)

public:
    enum {
        ID_ACCEPT_PAGE = 63,   ///< Accept: Verify, Apply, accept; its update follows IsValid
        ID_ACCEPT_NOVERIFY,    ///< 64, the button of AddAcceptButton: Apply, accept
        ID_CANCEL_PAGE,        ///< 65, Cancel: ConfirmCancel, cancel
        ID_EXTRA,              ///< 66, the extra button: note the press, then as Cancel
        ID_LAST
    };

    KELDialogBox(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint opts = FX::DECOR_TITLE | FX::DECOR_BORDER,
                 FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 10,
                 FX::FXint pr = 10, FX::FXint pt = 10, FX::FXint pb = 10, FX::FXint hs = 4, FX::FXint vs = 4);
    ~KELDialogBox() override;

    /// Clears extraAcceptPressed, then runs the dialog modally: true when accepted.
    FX::FXuint execute(FX::FXuint placement = FX::PLACEMENT_CURSOR) override;

    /// A second accepting button (id 64) takes over Accept's current text and accepts without
    /// Verify; Accept (id 63) then shows `text` and sets extraAcceptPressed when pressed.
    void AddAcceptButton(const FX::FXString& text);
    /// A button (id 66) left of the row after Cancel: sets extraButtonPressed, then cancels.
    void AddExtraButton(const FX::FXString& text);

    /// The page: the container's first child when it is a KELDialogPanel, else null.
    KELDialogPanel* Page() const;

    long onUpdAccept(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAccept(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAcceptNoVerify(FX::FXObject*, FX::FXSelector, void*);
    long onCmdCancelPage(FX::FXObject*, FX::FXSelector, void*);
    long onCmdExtra(FX::FXObject*, FX::FXSelector, void*);

    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* acceptButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
    FX::FXButton* extraAcceptButton = nullptr;
    FX::FXButton* extraButton = nullptr;
    KELDialogContainer* container = nullptr;
    bool extraAcceptPressed = false;
    bool extraButtonPressed = false;

protected:
    KELDialogBox() = default;

private:
    void AcceptNow();
    void CancelNow();
};

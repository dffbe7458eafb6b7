#pragma once
// Selection lists whose state lives in an observed value: two toggle lists over an ObsList<bool>
// (one flag per item) and a radio list over an ObsInt (the chosen index). Each item shows an on
// or off picture beside its label; the toolkit's own selection and click handling is replaced by
// a press and a release over the same item. The pictures are created by the control and deleted
// with it; they keep their size with "doublesize". A control never writes to a list or value that
// no longer exists.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// A column of labelled on/off items bound to an ObsList<bool>. In exclusive mode a click leaves
/// exactly the clicked item on, and a release elsewhere leaves all items off.
class KELToggleList : public FX::FXIconList, public ListObserver<bool> {
    FXDECLARE(KELToggleList)
protected:
    KELToggleList() = default;

public:
    /// When the list's length differs from the number of labels, it is reset to one false per
    /// label (its observers see a batch: begin, clear, one append per label, end). The target is
    /// not used.
    KELToggleList(ObsList<bool>* list, const KTools::List<KTools::String>& labels, FX::FXComposite* parent,
                  FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint opts = 0, FX::FXint x = 0,
                  FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, bool exclusive = false);
    ~KELToggleList() override;

    /// Binds `list` (which may be another list) and resets it to one false per label.
    void SetItems(ObsList<bool>* list, const KTools::List<KTools::String>& labels);
    /// Sets one element from program code: other observers see a batch and refresh from the list.
    void SetItemState(int index, bool state);

    void Update(ObsList<bool>* list, int kind, int index, bool* value) override;

    long onLeftBtnPress(FX::FXObject*, FX::FXSelector, void*);
    long onLeftBtnRelease(FX::FXObject*, FX::FXSelector, void*);

    int PressedIndex() const { return pressed_; }
    FX::FXIcon* OnIcon() const { return on_; }
    FX::FXIcon* OffIcon() const { return off_; }

private:
    void Bind(ObsList<bool>* list);
    ObsList<bool>* Bound() const;
    void Reset(const KTools::List<KTools::String>& labels);

    FX::FXIcon* on_ = nullptr;
    FX::FXIcon* off_ = nullptr;
    ObsList<bool>* list_ = nullptr;
    std::weak_ptr<const void> alive_;
    ObsRegistrations regs_;
    int pressed_ = -1;
    bool batch_ = false;
    bool guard_ = false;
    bool exclusive_ = false;
};

/// A toggle list that shows at most a given number of rows and scrolls vertically beyond them.
class KELScrollToggleList : public FX::FXList, public ListObserver<bool> {
    FXDECLARE(KELScrollToggleList)
protected:
    KELScrollToggleList() = default;

public:
    /// One item per label with the picture of its element; the list is expected to hold one
    /// element per label (items past its end show off and do not toggle). The target is not used.
    KELScrollToggleList(ObsList<bool>* list, const KTools::List<KTools::String>& labels, int visibleCount,
                        FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                        FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~KELScrollToggleList() override;

    FX::FXint getDefaultHeight() override;
    FX::FXint getContentWidth() override;
    FX::FXint getContentHeight() override;

    void Update(ObsList<bool>* list, int kind, int index, bool* value) override;

    long onLeftBtnPress(FX::FXObject*, FX::FXSelector, void*);
    long onLeftBtnRelease(FX::FXObject*, FX::FXSelector, void*);

    bool Scrolling() const { return scrolling_; }
    int VisibleCount() const { return visible_; }
    int PressedIndex() const { return pressed_; }
    FX::FXIcon* OnIcon() const { return on_; }
    FX::FXIcon* OffIcon() const { return off_; }

private:
    ObsList<bool>* Bound() const;
    void ShowElement(int index);

    FX::FXIcon* on_ = nullptr;
    FX::FXIcon* off_ = nullptr;
    ObsList<bool>* list_ = nullptr;
    std::weak_ptr<const void> alive_;
    ObsRegistrations regs_;
    bool scrolling_ = false;
    int visible_ = 0;
    int pressed_ = -1;
    bool batch_ = false;
    bool guard_ = false;
};

/// A column of labelled items of which one is chosen, its index held by an ObsInt. Building the
/// control sets the value to 0 (telling its observers); a value outside the items shows none on.
class KELRadioList : public FX::FXIconList, public IntObserver {
    FXDECLARE(KELRadioList)
protected:
    KELRadioList() = default;

public:
    KELRadioList(ObsInt* value, const KTools::List<KTools::String>& labels, FX::FXComposite* parent,
                 FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint opts = 0, FX::FXint x = 0,
                 FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~KELRadioList() override;

    /// Replaces the items by one off item per label; the current index and the value stay.
    void SetItems(const KTools::List<KTools::String>& labels);

    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;

    void Update(int value, int tag) override;

    long onLeftBtnPress(FX::FXObject*, FX::FXSelector, void*);
    long onLeftBtnRelease(FX::FXObject*, FX::FXSelector, void*);

    int CurrentIndex() const { return current_; }
    int PressedIndex() const { return pressed_; }
    FX::FXIcon* OnIcon() const { return on_; }
    FX::FXIcon* OffIcon() const { return off_; }

private:
    FX::FXIcon* off_ = nullptr;
    FX::FXIcon* on_ = nullptr;
    ObsInt* value_ = nullptr;
    std::weak_ptr<const void> alive_;
    ObsRegistrations regs_;
    int current_ = 0;
    int pressed_ = -1;
};

#pragma once
// KELChkFloatList: an ObsCheckList<double> shown as a table of titled rows, a check box in the
// first column and the entry's value in the second, with "Select all" and "Unselect all" below.
// A click on a check box flips the entry's flag in the list; an accepted value edit writes the
// number into the list. The widget does not register with the list: its caller keeps the shown
// checks and values in step through SetItemChecked and SetValue.
#include <fx.h>

#include "gui/base/observed/obs_check_list.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// A table cell that draws a 13 by 13 check box, ticked when checked, centred in the cell.
class KELCheckTableItem : public FX::FXTableItem {
    FXDECLARE(KELCheckTableItem)
public:
    explicit KELCheckTableItem(const FX::FXString& text, bool checked = false)
        : FX::FXTableItem(text), checked(checked)
    {
    }
    ~KELCheckTableItem() override;

    bool IsChecked() const { return checked; }
    void SetChecked(bool on) { checked = on; }

protected:
    KELCheckTableItem() {}
    void drawContent(const FX::FXTable* table, FX::FXDC& dc, FX::FXint x, FX::FXint y, FX::FXint w,
                     FX::FXint h) const override;

private:
    bool checked = false;
};

/// The table of a KELChkFloatList: column 0 check boxes, column 1 the values; the table's own
/// selection commands are switched off.
class KELChkFloatListCore : public KELFloatTable {
    FXDECLARE(KELChkFloatListCore)
public:
    KELChkFloatListCore(ObsCheckList<double>* list, FX::FXComposite* parent, FX::FXObject* target = nullptr,
                        FX::FXSelector sel = 0, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                        FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = DEFAULT_MARGIN,
                        FX::FXint pr = DEFAULT_MARGIN, FX::FXint pt = DEFAULT_MARGIN, FX::FXint pb = DEFAULT_MARGIN);
    ~KELChkFloatListCore() override;

    /// Row header, both columns, the vertical grid line and the vertical scroll bar (unless the
    /// table never shows one).
    FX::FXint getDefaultWidth() override;
    /// Every accepted value cell (row, 1) is told (kind 1) and stored as that entry's value.
    void acceptInput(FX::FXbool notify = FALSE) override;

    KELCheckTableItem* CheckItem(int row) const;
    /// Draws the check box of `row` at once.
    void RedrawCheck(int row);
    ObsCheckList<double>* List() const { return list; }

    long onLeftBtnPress(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onLeftBtnRelease(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onIgnored(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

protected:
    KELChkFloatListCore() {}

private:
    ObsCheckList<double>* list = nullptr;
    bool pressConsumed = false;
};

class KELChkFloatList : public FX::FXVerticalFrame {
    FXDECLARE(KELChkFloatList)
public:
    enum { ID_SELECT_ALL = 55, ID_UNSELECT_ALL = 56 };

    /// One row per label; `list` (not owned, outliving the widget) holds at least as many
    /// entries as there are labels.
    KELChkFloatList(ObsCheckList<double>* list, const KTools::List<KTools::String>& rowLabels,
                    const KTools::String& checkTitle, const KTools::String& valueTitle, FX::FXComposite* parent,
                    FX::FXObject* target = nullptr, FX::FXSelector sel = 0, FX::FXuint opts = 0, FX::FXint x = 0,
                    FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = DEFAULT_SPACING,
                    FX::FXint pr = DEFAULT_SPACING, FX::FXint pt = DEFAULT_SPACING, FX::FXint pb = DEFAULT_SPACING);
    ~KELChkFloatList() override;

    /// The row's check box only: no message, no redraw.
    void SetItemChecked(int row, bool checked);
    /// The row's value cell, as the table of numbers writes a value (no message).
    void SetValue(int row, double value);

    KELChkFloatListCore* Core() const { return core; }

    long onCmdSelectAll(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdUnselectAll(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

protected:
    KELChkFloatList() {}

private:
    KELChkFloatListCore* core = nullptr;
};

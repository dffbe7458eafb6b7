#pragma once
// A framed, read-only multi-line text area for reports the program writes into a dialog, sized in
// character cells ("W") of a fixed-pitch font: "courier" of 12 points, 24 with SETTINGS /
// doublesize; the application's normal font when the run's language is "chinese". Callers write
// into `text` and may set `columns` and `rows` right after construction.
#include <fx.h>

class KELTextBox : public FX::FXVerticalFrame {
    FXDECLARE(KELTextBox)
protected:
    KELTextBox() = default;

public:
    /// `opts` is not used: the box always fills its place, raised and thick-framed.
    KELTextBox(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0, FX::FXuint opts = 0,
               FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~KELTextBox() override;

    /// The width of "W" in the box's font times the columns.
    FX::FXint getDefaultWidth() override;
    /// The height of "W" in the box's font times the rows.
    FX::FXint getDefaultHeight() override;

    FX::FXFont* Font() const { return font_; }
    /// Whether the box made its font itself (and deletes it).
    bool OwnsFont() const { return ownFont_ != nullptr; }

    FX::FXText* text = nullptr;
    FX::FXint columns = 40;
    FX::FXint rows = 30;

private:
    /// The font, created on the display when it is not yet: sizes are asked before the first
    /// create of the box at times. False without a display.
    bool FontReady();

    FX::FXFont* font_ = nullptr;
    FX::FXFont* ownFont_ = nullptr;
};

#pragma once
// The About box: the program's version title in a large font, this build's number and date, the
// project's credits and a Close button. Modal; made and run by the About command.
#include <fx.h>

#include "ktools/base/string.hpp"

namespace KelAbout {

/// This build's number, right-aligned in six characters (the text the program gives the core).
const char* BuildNumber();
/// This build's date with a blank before it, " Thu Apr 30 09:19:15 2026" in form.
const char* BuildDate();

}  // namespace KelAbout

class KELAboutKEL : public FX::FXDialogBox {
    FXDECLARE(KELAboutKEL)

public:
    /// The dialog with the geometry, margins and spacings given, its contents built from the
    /// three texts, shown as they are.
    KELAboutKEL(FX::FXWindow* owner, const FX::FXString& title, const FX::FXString& buildLine,
                const FX::FXString& revisionLine, FX::FXuint opts = FX::DECOR_TITLE, FX::FXint x = 0,
                FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 10, FX::FXint pr = 10,
                FX::FXint pt = 10, FX::FXint pb = 10, FX::FXint hs = 4, FX::FXint vs = 4);
    ~KELAboutKEL() override;
    KELAboutKEL(const KELAboutKEL&) = delete;
    KELAboutKEL& operator=(const KELAboutKEL&) = delete;

    FX::FXFont* TitleFont() const { return titleFont_; }
    FX::FXButton* CloseButton() const { return closeButton_; }
    FX::FXVerticalFrame* Contents() const { return contents_; }

protected:
    KELAboutKEL() = default;  // for the toolkit's maker only

private:
    void BuildContents(const FX::FXString& title, const FX::FXString& buildLine, const FX::FXString& revisionLine);

    FX::FXFont* titleFont_ = nullptr;        // owned; the title's unless the language is Chinese
    FX::FXButton* closeButton_ = nullptr;    // a child window
    FX::FXVerticalFrame* contents_ = nullptr;  // a child window
};

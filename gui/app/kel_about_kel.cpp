/*
 * Lays out the About dialog as one column of centred labels, gaps and a Close button, and hands
 * out the number and date of the build stamp. The constructor passes its three texts to
 * BuildContents, which shows them unchanged, while the fixed sentences go through the message
 * catalog. The toolkit deletes the child windows with the dialog; the title font is no window, so
 * the class deletes it itself.
 */
#include "gui/app/kel_about_kel.hpp"

#include <string>

#include "gui/kit/dialogs/window_closing.hpp"
#include "kel_build_stamp.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

const char* KelAbout::BuildNumber() { return KelBuild::kBuildNumber; }
const char* KelAbout::BuildDate() { return KelBuild::kBuildDate; }

// No message map of its own: the button's message is handled by the base dialog.
FXIMPLEMENT(KELAboutKEL, FXDialogBox, nullptr, 0)

namespace {

constexpr FXint kLabelPad = 2;

FXLabel* CentredLabel(FXComposite* parent, const FXString& text)
{
    // The flags come from different toolkit enums; the casts join them as plain unsigned numbers.
    return new FXLabel(parent, text, nullptr, FXuint(LABEL_NORMAL) | FXuint(LAYOUT_CENTER_X), 0, 0, 0, 0, kLabelPad, kLabelPad,
                       kLabelPad, kLabelPad);
}

FXLabel* TranslatedLabel(FXComposite* parent, const char* text)
{
    return CentredLabel(parent, FXString(KTools::Translate(text)));
}

// An empty frame across the dialog; its height argument is a wish the layout may overrule.
void Spacer(FXComposite* parent, FXint height)
{
    new FXFrame(parent, LAYOUT_FILL_X, 0, 0, 0, height, kLabelPad, kLabelPad, kLabelPad, kLabelPad);
}

}  // namespace

KELAboutKEL::KELAboutKEL(FXWindow* owner, const FXString& title, const FXString& buildLine,
                         const FXString& revisionLine, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                         FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXDialogBox(owner, title, KelKit::WithCloseButton(opts), x, y, w, h, pl, pr, pt, pb, hs, vs)
{
    BuildContents(title, buildLine, revisionLine);
}

KELAboutKEL::~KELAboutKEL()
{
    // Still null when the title kept the normal font; deleting null does nothing.
    delete titleFont_;
    titleFont_ = nullptr;
}

void KELAboutKEL::BuildContents(const FXString& title, const FXString& buildLine, const FXString& revisionLine)
{
    contents_ = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

    FXLabel* titleLabel = CentredLabel(contents_, title);
    // The large Latin font has no Chinese glyphs: a Chinese title keeps the normal font.
    const std::string language = KTools::Settings::Instance().ReadString("runtime_only", "language").CStr();
    if (language != "chinese") {
        // Null on the first build. Should the contents be built again, the earlier font is freed
        // before its pointer is overwritten.
        delete titleFont_;
        // The size is in tenths of a point, so 160 means 16 points. The label only refers to the
        // font and does not take it over.
        titleFont_ = new FXFont(getApp(), "times,160,bold");
        titleLabel->setFont(titleFont_);
    }

    Spacer(contents_, 30);
    CentredLabel(contents_, buildLine);
    CentredLabel(contents_, revisionLine);

    Spacer(contents_, 30);
    TranslatedLabel(contents_, "Developed by the Kelvane project");
    TranslatedLabel(contents_, "(see Help, KELVANE Website)");

    Spacer(contents_, 50);
    TranslatedLabel(contents_, "Partial funding provided by:");
    TranslatedLabel(contents_, "The Kelvane user group");
    TranslatedLabel(contents_, "Contributing engineering teams");
    TranslatedLabel(contents_, "Research partners in fracture mechanics");
    TranslatedLabel(contents_, "Independent sponsors");

    Spacer(contents_, 50);
    TranslatedLabel(contents_, "This software uses the FOX Toolkit Library");
    CentredLabel(contents_, "(http://www.fox-toolkit.org)");

    Spacer(contents_, 50);
    TranslatedLabel(contents_, "Provided as is, without warranty of any kind; check every result before relying on it.");
    Spacer(contents_, 50);
    TranslatedLabel(contents_, "The Kelvane Project");

    Spacer(contents_, 50);
    // The target is the dialog itself and the message its cancel id, so pressing the button ends a
    // modal run with the result for cancel and hides the dialog, with no handler needed here.
    closeButton_ = new FXButton(contents_, FXString(KTools::Translate("Close")), nullptr, this, FXDialogBox::ID_CANCEL,
                                FXuint(BUTTON_DEFAULT) | FXuint(FRAME_RAISED) | FXuint(FRAME_THICK) | FXuint(LAYOUT_FILL_Y) | FXuint(LAYOUT_CENTER_X), 0, 0, 0,
                                0, 12, 12, 2, 2);
}

#include "gui/kit/controls/kel_report_text.hpp"

#include "ktools/io/settings.hpp"

using namespace FX;

FXIMPLEMENT(KELTextBox, FXVerticalFrame, nullptr, 0)

KELTextBox::KELTextBox(FXComposite* parent, FXObject* target, FXSelector sel, FXuint, FXint x, FXint y, FXint w,
                       FXint h)
    : FXVerticalFrame(parent, FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, w, h, 4, 4, 4, 4, 4,
                      4)
{
    auto* inner = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0,
                                      0, 0, 0, 4, 4);
    const KTools::Settings& settings = KTools::Settings::Instance();
    const bool doubleSize = settings.ReadBool("SETTINGS", "doublesize");
    const KTools::String language = settings.ReadString("runtime_only", "language");

    text = new FXText(inner, target, sel, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 3, 3, 2, 2);
    text->setEditable(FALSE);

    if (language == "chinese") {
        // A fixed-pitch Latin font has no Chinese glyphs.
        font_ = getApp()->getNormalFont();
    } else {
        ownFont_ = new FXFont(getApp(), "courier", doubleSize ? 24 : 12, FXFont::Normal, FXFont::Straight,
                              FONTENCODING_DEFAULT, FXFont::NonExpanded);
        font_ = ownFont_;
    }
    text->setFont(font_);
}

KELTextBox::~KELTextBox()
{
    delete ownFont_;
    ownFont_ = nullptr;
    font_ = nullptr;
}

bool KELTextBox::FontReady()
{
    if (font_->id() != 0) return true;
    if (getApp()->getDisplay() == nullptr) return false;
    font_->create();
    return font_->id() != 0;
}

FXint KELTextBox::getDefaultWidth() { return FontReady() ? font_->getTextWidth("W", 1) * columns : 0; }

FXint KELTextBox::getDefaultHeight() { return FontReady() ? font_->getTextHeight("W", 1) * rows : 0; }

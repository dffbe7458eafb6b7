/*
 * Builds a panel that stretches with its parent and holds a translated caption.
 */
#include "gui/commands/create_animation.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;

// With no message map of its own, the class leaves messages to FXVerticalFrame's handlers.
FXIMPLEMENT(CreateAnimation, FXVerticalFrame, nullptr, 0)

CreateAnimation::CreateAnimation(FXComposite* parent, const KTools::List<KTools::String>& extensions,
                                 const KTools::List<KTools::String>& names)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), fileExtensions(extensions), fileTypeNames(names)
{
    // The frame deletes its child windows, so the label needs no delete.
    new FXLabel(this, KTools::Translate("Create a .avi animation from model files"));
}

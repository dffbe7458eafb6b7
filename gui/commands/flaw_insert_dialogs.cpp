/*
 * Builds the frame the insertion dialogs share, a titled window with Accept and Cancel buttons,
 * and lets the multiple crack dialog take its meshing and template values through Load, separately
 * from construction.
 */
#include "gui/commands/flaw_insert_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"

FlawInsertDialogBase::FlawInsertDialogBase(const FlawDialogContext& ctx, const KTools::String& title)
    : FX::FXDialogBox(ctx.owner, title.CStr(), static_cast<FX::FXuint>(FX::DECOR_TITLE) | FX::DECOR_BORDER), context(ctx)
{
    // The parent windows own and delete these widgets, so no pointer is kept. With LAYOUT_RIGHT
    // the first button, Accept, takes the rightmost place.
    auto* buttons = new FX::FXHorizontalFrame(this, static_cast<FX::FXuint>(FX::LAYOUT_FILL_X) | FX::PACK_UNIFORM_WIDTH);
    new FX::FXButton(buttons, KTools::Translate("Accept"), nullptr, this, FX::FXDialogBox::ID_ACCEPT,
                     static_cast<FX::FXuint>(FX::BUTTON_NORMAL) | FX::LAYOUT_RIGHT);
    new FX::FXButton(buttons, KTools::Translate("Cancel"), nullptr, this, FX::FXDialogBox::ID_CANCEL,
                     static_cast<FX::FXuint>(FX::BUTTON_NORMAL) | FX::LAYOUT_RIGHT);
}

MultipleCrackDialog::MultipleCrackDialog(const FlawDialogContext& ctx, const KTools::String& title)
    : FlawInsertDialogBase(ctx, title)
{
}

void MultipleCrackDialog::Load(const Msh3D::MeshParams& meshing, const TemplateParams& templates)
{
    meshParams = meshing;
    templateParams = templates;
}

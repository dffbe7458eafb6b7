#pragma once
// The window in which the user builds an AVI animation from a list of model files. For now the
// panel keeps the model file types it is given and shows a caption; its file list, frame
// settings and the writing through the display's AVI writer come with the panel itself.
#include <fx.h>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class CreateAnimation : public FX::FXVerticalFrame {
    FXDECLARE(CreateAnimation)

public:
    /// `extensions` and `names`: the model file types, parallel lists.
    CreateAnimation(FX::FXComposite* parent, const KTools::List<KTools::String>& extensions,
                    const KTools::List<KTools::String>& names);

    /// The size the panel asks for: `defaultWidth` by `defaultHeight`.
    FX::FXint getDefaultWidth() override { return defaultWidth; }
    FX::FXint getDefaultHeight() override { return defaultHeight; }

    KTools::List<KTools::String> fileExtensions;
    KTools::List<KTools::String> fileTypeNames;
    FX::FXint defaultWidth = 780;
    FX::FXint defaultHeight = 600;

protected:
    CreateAnimation() = default;
};

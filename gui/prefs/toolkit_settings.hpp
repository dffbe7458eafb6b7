#pragma once
// The toolkit keeps what its widgets change (colours, fonts, sizes) in its own registry's
// "SETTINGS" section; the program's settings file is written from `KTools::Settings`. A
// preferences dialog or option page that saves copies the one into the other first.
#include <fx.h>

#include "ktools/io/settings.hpp"

/// Copies every entry of `registry`'s "SETTINGS" section into the section "SETTINGS" of
/// `settings`; nothing when the registry has no such section.
void CopyToolkitSettings(FX::FXRegistry& registry, KTools::Settings& settings);

/// The same from the running toolkit's registry into the settings registry; nothing when no
/// toolkit application exists.
void CopyToolkitSettings();

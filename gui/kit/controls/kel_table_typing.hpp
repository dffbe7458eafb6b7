#pragma once
// The typing pause of the tables' inline cell editors: every inserted or overwritten text
// restarts one timer of the field, and when the user has stopped typing for the pause the field
// tells its target SEL_TIMEOUT with its own selector and its current text as data. Both table
// editors (real numbers, mixed cells) are text fields that use it.
#include <fx.h>

namespace KelTableTyping {

/// Milliseconds after the last keystroke.
inline constexpr FX::FXuint kTypingPause = 800;

/// Runs `edit` (the toolkit's own handling of the keystroke) with the field's pause timer
/// `timerId` restarted around it; answers what `edit` answered.
template <class Edit>
long Typed(FX::FXTextField* field, FX::FXSelector timerId, Edit edit)
{
    field->getApp()->removeTimeout(field, timerId);
    const long handled = edit();
    field->getApp()->addTimeout(field, timerId, kTypingPause);
    return handled;
}

/// The pause has passed: the field's text to its target.
inline long ReportPause(FX::FXTextField* field)
{
    if (FX::FXObject* target = field->getTarget()) {
        const FX::FXString text = field->getText();
        target->tryHandle(field, FXSEL(FX::SEL_TIMEOUT, field->getSelector()), (void*)text.text());
    }
    return 1;
}

/// No pause report after the field is gone.
inline void StopPause(FX::FXTextField* field, FX::FXSelector timerId) { field->getApp()->removeTimeout(field, timerId); }

}  // namespace KelTableTyping

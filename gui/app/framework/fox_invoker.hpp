#pragma once
// The invoker of a command that a toolkit widget (a menu item) starts: enables or greys the
// widget. Does not own the widget; the window that made it does.
#include <fx.h>

#include "gui/app/framework/kui_command.hpp"

class FoxInvoker : public Kui::KuiInvoker {
public:
    explicit FoxInvoker(FX::FXWindow* widget) : widget_(widget) {}
    void SetEnabled(bool enabled) override
    {
        if (enabled) widget_->enable();
        else widget_->disable();
    }
    FX::FXWindow* Widget() const { return widget_; }

private:
    FX::FXWindow* widget_;
};

/*
 * Copies the hook masks of the UserAPI singleton into check boxes and back, and shows Python
 * errors in a separate read-only panel. Bits, labels, buttons and option values are parallel
 * tables joined by one index, so a new hook needs an entry at the same position in each. The
 * widgets are bound to the panel's observable values, which LoadOptions fills and StoreOptions
 * reads. The caller loads after construction and stores only once the dialog is accepted.
 */
#include "gui/growth_plan/options/user_extension_opts.hpp"

#include "fracture/rates/user_api.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

/// The user-extension flag word whose hooks are exactly `hooks`: the hook interface is set
/// through its flags, so each hook bit is mapped back through the interface's own table.
int ExtensionFlagsOf(int hooks)
{
    // Stops at bit 30, which keeps the shift clear of the sign bit of a 32-bit int.
    int flags = 0;
    for (int k = 0; k < 31; ++k) {
        const int flag = 1 << k;
        const int bits = UserAPI::HooksFromExtensionFlags(flag);
        // Flags that map to no hook are skipped, and a flag covering several hooks is taken only
        // if all of them are wanted. With hooks 0b101, a flag giving 0b001 is added, while one
        // giving 0b011 is not, since 0b010 is left over.
        if (bits != 0 && (bits & ~hooks) == 0) flags |= flag;
    }
    return flags;
}

}  // namespace

// ---- UserExtensionOpts ----

FXIMPLEMENT(UserExtensionOpts, KELDialogPanel, nullptr, 0)

const int UserExtensionOpts::kHookBits[kOptionCount] = {
    UserAPI::kOnInitialize,     UserAPI::kOnNewPoint,  UserAPI::kOnKinkAngle, UserAPI::kOnCyclesGrowthRate,
    UserAPI::kOnTimeGrowthRate, UserAPI::kOnStartStep, UserAPI::kOnEndStep,
};

// Looked up by Tr when the boxes are built, so these stay untranslated here.
const char* const UserExtensionOpts::kHookLabels[kOptionCount] = {
    "Use the initialization (on_initialize) function",
    "Use the new point (on_new_point) function",
    "Use the kink angle (on_kink_angle) function",
    "Use the cycles growth rate (on_cycles_growth_rate) function",
    "Use the time growth rate (on_time_growth_rate) function",
    "Use the start step (on_start_step) function",
    "Use the end step (on_end_step) function",
};

UserExtensionOpts::UserExtensionOpts(FXComposite* parent) : KELDialogPanel(parent, nullptr)
{
    auto* frame = new FXVerticalFrame(this, FXuint(FRAME_RAISED) | LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    new FXLabel(frame, Tr("User Python File:"));
    // The field keeps to the panel's own `fileName` by address, so the value must live as long as
    // the widget.
    fileField = new KELStringFieldObs(&fileName, frame, 20, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | LAYOUT_FILL_X);
    for (int i = 0; i < kOptionCount; ++i) hookButtons[i] = new KELCheckButtonObs(&Option(i), frame, Tr(kHookLabels[i]));
}

ObsBool& UserExtensionOpts::Option(int i)
{
    // Must follow the order of kHookBits, or a box would switch another hook. The index is not
    // checked: valid values are 0 to 6.
    ObsBool* options[kOptionCount] = {&useInitialize,       &useNewPoint,  &useKinkAngle, &useCyclesGrowthRate,
                                      &useTimeGrowthRate,   &useStartStep, &useEndStep};
    return *options[i];
}

void UserExtensionOpts::LoadOptions()
{
    const UserAPI& hooks = UserAPI::Instance();
    fileName.Set(hooks.FileName());
    for (int i = 0; i < kOptionCount; ++i) {
        // Present decides whether the box can be used, enabled decides its tick; the two masks are
        // read independently.
        if (hooks.HooksPresent() & kHookBits[i]) hookButtons[i]->enable();
        else hookButtons[i]->disable();
        Option(i).Set((hooks.HooksEnabled() & kHookBits[i]) != 0);
    }
}

void UserExtensionOpts::StoreOptions()
{
    UserAPI& hooks = UserAPI::Instance();
    // Starting from the current mask carries over bits that belong to none of the seven options.
    int enabled = hooks.HooksEnabled();
    for (int i = 0; i < kOptionCount; ++i) {
        // A hook the file does not define is never switched on, however the option was set.
        if (Option(i).Get() && (hooks.HooksPresent() & kHookBits[i])) enabled |= kHookBits[i];
        else enabled &= ~kHookBits[i];
    }
    hooks.SetExtensionFlags(ExtensionFlagsOf(enabled));
}

// ---- UserExtensionError ----

FXIMPLEMENT(UserExtensionError, KELDialogPanel, nullptr, 0)

UserExtensionError::UserExtensionError(FXComposite* parent, const KTools::String& heading,
                                       const KTools::String& message)
    : KELDialogPanel(parent, nullptr)
{
    auto* frame = new FXVerticalFrame(this, FXuint(FRAME_RAISED) | LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    label = new FXLabel(frame, heading.CStr());
    auto* sunken = new FXVerticalFrame(frame, FRAME_SUNKEN | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    // The fixed 500 by 200 size keeps the dialog the same however long the message is.
    text = new FXText(sunken, nullptr, 0, FXuint(TEXT_READONLY) | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 500, 200);
    text->setEditable(FALSE);
    text->setText(message.CStr());
}

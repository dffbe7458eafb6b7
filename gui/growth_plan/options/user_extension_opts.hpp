#pragma once
// The panels of a user Python extension file: UserExtensionOpts, where the user chooses which of
// the file's hooks are used, and UserExtensionError, which shows a Python error under a heading.
// The options panel holds no state of the extension itself: it copies the hook interface's masks
// in (LoadOptions) and back (StoreOptions).
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/string.hpp"

class KELCheckButtonObs;

class UserExtensionOpts : public KELDialogPanel {
    FXDECLARE(UserExtensionOpts)

public:
    /// The options in order, with their hook bits.
    static constexpr int kOptionCount = 7;
    static const int kHookBits[kOptionCount];
    /// The check box labels (translation keys) in the same order.
    static const char* const kHookLabels[kOptionCount];

    explicit UserExtensionOpts(FX::FXComposite* parent);

    /// From UserAPI::Instance: the file name, the usable boxes (hooks present) and the ticks
    /// (hooks enabled).
    void LoadOptions();
    /// Into UserAPI::Instance's enabled mask: each option's bit set or cleared, others kept.
    void StoreOptions();

    ObsString fileName;
    ObsBool useInitialize;
    ObsBool useNewPoint;
    ObsBool useKinkAngle;
    ObsBool useCyclesGrowthRate;
    ObsBool useTimeGrowthRate;
    ObsBool useStartStep;
    ObsBool useEndStep;

    /// Option i in the order of the table (0 on_initialize ... 6 on_end_step).
    ObsBool& Option(int i);

    class KELStringFieldObs* fileField = nullptr;
    KELCheckButtonObs* hookButtons[kOptionCount] = {};

protected:
    UserExtensionOpts() = default;
};

class UserExtensionError : public KELDialogPanel {
    FXDECLARE(UserExtensionError)

public:
    UserExtensionError(FX::FXComposite* parent, const KTools::String& heading, const KTools::String& message);

    FX::FXLabel* label = nullptr;
    FX::FXText* text = nullptr;

protected:
    UserExtensionError() = default;
};

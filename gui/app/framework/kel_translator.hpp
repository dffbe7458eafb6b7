#pragma once
// KELTranslator: the program's translator for the toolkit's own texts. The toolkit's built-in
// dialogs (message boxes, file and font dialogs) carry English button and field texts that the
// program's translation catalogue never sees; the toolkit asks its installed translator for
// them. This one answers from a table of toolkit texts and their translations, filled by the
// start-up once a catalogue other than English has been loaded.
//
// The texts handed back stay valid as long as the translator lives, also when a later
// AddTranslation replaces one: the toolkit may keep the pointer it was given.
#include <memory>
#include <vector>

#include <fx.h>
#include <FXTranslator.h>  // not part of fx.h

#include "ktools/base/dict.hpp"
#include "ktools/base/string.hpp"

class KELTranslator : public FX::FXTranslator {
    FXDECLARE(KELTranslator)
protected:
    KELTranslator() = default;

public:
    /// A translator for `app` that translates nothing yet.
    explicit KELTranslator(FX::FXApp* app);
    KELTranslator(const KELTranslator&) = delete;
    KELTranslator& operator=(const KELTranslator&) = delete;
    ~KELTranslator() override;

    /// Makes `translation` the answer for `text`; a later pair for the same text replaces it.
    void AddTranslation(const KTools::String& text, const KTools::String& translation);

    /// The translation of `message` when one was added, else `message` itself (the same
    /// pointer). The context and the hint are not used.
    const FX::FXchar* tr(const FX::FXchar* context, const FX::FXchar* message,
                         const FX::FXchar* hint = nullptr) const override;

private:
    using Table = KTools::Dict<KTools::String, KTools::String>;
    std::unique_ptr<Table> translations_;  ///< null until the first translation is added
    /// Translations replaced by a later AddTranslation, kept for the pointers handed out.
    std::vector<std::unique_ptr<KTools::String>> replaced_;
};

/// Installs `translator` in `app`, which owns it from then on and deletes it when it ends. The
/// toolkit's own setTranslator drops the translator installed before without deleting it; this
/// deletes it (the application's default one, or an earlier installed one).
void InstallTranslator(FX::FXApp* app, FX::FXTranslator* translator);

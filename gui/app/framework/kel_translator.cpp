#include "gui/app/framework/kel_translator.hpp"

using namespace FX;

FXIMPLEMENT(KELTranslator, FXTranslator, nullptr, 0)

KELTranslator::KELTranslator(FXApp* app) : FXTranslator(app) {}

KELTranslator::~KELTranslator() = default;

void KELTranslator::AddTranslation(const KTools::String& text, const KTools::String& translation)
{
    if (!translations_) translations_ = std::make_unique<Table>();
    if (KTools::String* known = translations_->Lookup(text)) {
        // A pointer handed out earlier never dangles: a long text's buffer moves out whole and
        // is kept, a short one lives inside the entry and is overwritten in place.
        replaced_.push_back(std::make_unique<KTools::String>(std::move(*known)));
        *known = translation;
        return;
    }
    translations_->Insert(text, translation);
}

const FXchar* KELTranslator::tr(const FXchar* /*context*/, const FXchar* message, const FXchar* /*hint*/) const
{
    if (translations_ && message != nullptr) {
        if (const KTools::String* found = translations_->Lookup(message)) return found->CStr();
    }
    return message;
}

void InstallTranslator(FXApp* app, FXTranslator* translator)
{
    FXTranslator* previous = app->getTranslator();
    if (previous == translator) return;
    app->setTranslator(translator);
    delete previous;
}

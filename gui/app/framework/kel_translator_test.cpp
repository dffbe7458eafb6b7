#include "gui/app/framework/kel_translator.hpp"

#include <cstring>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "ktools/io/message_catalog.hpp"

namespace {

class TranslatorTest : public ::testing::Test {
protected:
    FX::FXApp app{"kel_translator_test", "test"};
};

TEST_F(TranslatorTest, UnknownTextIsAnsweredWithTheSamePointer)
{
    KELTranslator translator(&app);
    const char* ok = "&OK";
    EXPECT_EQ(translator.tr("FXMessageBox", ok), ok) << "before any translation was added";
    translator.AddTranslation("&Yes", "\xE6\x98\xAF");
    EXPECT_EQ(translator.tr("FXMessageBox", ok), ok) << "with a table that lacks the text";
    const char* empty = "";
    EXPECT_EQ(translator.tr(nullptr, empty), empty);
    EXPECT_EQ(translator.tr(nullptr, nullptr), nullptr);
}

TEST_F(TranslatorTest, LastTranslationOfATextWinsAndEarlierAnswersStayReadable)
{
    struct Case {
        const char* first;
        const char* second;
    };
    // A short and a long translation: the two ways a text is stored.
    const Case cases[] = {{"one", "two"},
                          {"a first translation longer than any inline text",
                           "a second translation also longer than any inline text"}};
    for (const Case& c : cases) {
        KELTranslator translator(&app);
        translator.AddTranslation("&OK", c.first);
        const char* before = translator.tr(nullptr, "&OK");
        EXPECT_STREQ(before, c.first);
        translator.AddTranslation("&OK", c.second);
        EXPECT_STREQ(translator.tr(nullptr, "&OK"), c.second);
        // The earlier answer may still be held by a toolkit widget: it must not dangle (the
        // sanitizer build reads it).
        EXPECT_GT(std::strlen(before), 0u);
    }
}

// The start-up fills the translator from the loaded catalogue; with a two-entry Chinese
// catalogue the toolkit's texts come back as the catalogue holds them, the same characters for
// every lookup, and the context (the asking widget's class) plays no part.
TEST_F(TranslatorTest, AnswersTheCatalogueTranslationsOfTheToolkitTexts)
{
    KTools::MessageCatalog catalogue;
    ASSERT_TRUE(catalogue.Load(KEL_TEST_CATALOGUE)) << KEL_TEST_CATALOGUE;
    ASSERT_EQ(catalogue.Count(), 2);

    auto* translator = new KELTranslator(&app);
    InstallTranslator(&app, translator);  // owned by the application from here on
    for (const char* text : {"&OK", "&Cancel"}) translator->AddTranslation(text, catalogue.Translate(text));

    struct Case {
        const char* text;
        const char* expected;  // the .po fixture's msgstr, UTF-8
    };
    const Case cases[] = {{"&OK", "\xE7\xA1\xAE\xE5\xAE\x9A"}, {"&Cancel", "\xE5\x8F\x96\xE6\xB6\x88"}};
    FX::FXTranslator* installed = app.getTranslator();
    ASSERT_EQ(installed, translator);
    for (const Case& c : cases) {
        const char* first = installed->tr("FXMessageBox", c.text);
        EXPECT_STREQ(first, c.expected) << c.text;
        EXPECT_EQ(installed->tr("FXMessageBox", std::string(c.text).c_str()), first) << c.text;
        EXPECT_EQ(installed->tr("FXFileSelector", c.text), first) << c.text;
    }
    // Installing it again keeps it (the leak check of the sanitizer build sees the rest).
    InstallTranslator(&app, translator);
    ASSERT_EQ(app.getTranslator(), translator);
    const char* yes = "&Yes";
    EXPECT_EQ(installed->tr("FXMessageBox", yes), yes) << "a toolkit text the catalogue lacks stays English";
}

}  // namespace

// The Alt letters of menu bar titles: first free letter, translators' letters kept and taken
// first, titles without a free letter left as they are.
#include "gui/base/menu_mnemonics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Titles = std::vector<std::string>;

// The whole output bar is compared, since the letter one title gets depends on the other titles in
// it.
TEST(MenuMnemonics, TableOfTitleBars)
{
    struct Case {
        const char* what;
        Titles titles;
        Titles marked;
    };
    // In the first bar Fatigue finds f held by File and a by Analysis, so t is marked; Advanced
    // finds a and d held and marks v. In the third bar v and s are taken before any title is
    // marked, so View, though it stands first, falls to i.
    const std::vector<Case> cases = {
        {"the main window's bar: a title whose first letter is taken gets its next free one",
         {"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue", "Display", "Advanced", "Help"},
         {"&File", "&Edit", "&Cracks", "&Loads", "&Analysis", "Fa&tigue", "&Display", "Ad&vanced", "&Help"}},
        {"letters are taken without regard to case",
         {"Fretting", "fatigue", "FEA"},
         {"&Fretting", "f&atigue", "F&EA"}},
        {"a translator's letter is kept and taken before the titles ahead of it",
         {"View", "&Vector", "Visible(&S)"},
         {"V&iew", "&Vector", "Visible(&S)"}},
        {"a literal ampersand is kept as written and takes no letter",
         {"Load && Save", "Loads"},
         {"Load && Save", "&Loads"}},
        {"no ASCII letter, or none left: no mnemonic",
         {"\xe6\x96\x87\xe4\xbb\xb6", "Ab", "ab", "ba", "1 2"},
         {"\xe6\x96\x87\xe4\xbb\xb6", "&Ab", "a&b", "ba", "1 2"}},
        {"letters after digits and spaces", {"3D View", "2D"}, {"3&D View", "2D"}},
        {"an empty bar", {}, {}},
    };
    // EXPECT_EQ lets the remaining bars run after a mismatch, and the text in what tells which bar
    // failed.
    for (const Case& c : cases) EXPECT_EQ(KelMenu::WithMnemonics(c.titles), c.marked) << c.what;
}

}  // namespace

#include "gui/base/menu_mnemonics.hpp"

#include <set>

namespace KelMenu {

namespace {

// Letters in the "C" sense only: a byte of a multi-byte character is never a mnemonic.
bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The letter after the title's own "&" (an "&&" is a literal "&"), or 0 when it has none.
char OwnMnemonic(const std::string& title)
{
    for (std::size_t i = 0; i + 1 < title.size(); ++i) {
        if (title[i] != '&') continue;
        if (title[i + 1] == '&') {
            ++i;
            continue;
        }
        return AsciiLetter(title[i + 1]) ? Lower(title[i + 1]) : 0;
    }
    return 0;
}

bool HasAmpersand(const std::string& title) { return title.find('&') != std::string::npos; }

}  // namespace

std::vector<std::string> WithMnemonics(const std::vector<std::string>& titles)
{
    // The translators' letters are taken first, wherever their titles stand.
    std::set<char> taken;
    for (const std::string& title : titles)
        if (const char own = OwnMnemonic(title)) taken.insert(own);
    std::vector<std::string> out;
    out.reserve(titles.size());
    for (const std::string& title : titles) {
        if (HasAmpersand(title)) {
            out.push_back(title);
            continue;
        }
        std::string marked = title;
        for (std::size_t i = 0; i < title.size(); ++i) {
            if (!AsciiLetter(title[i]) || taken.count(Lower(title[i])) != 0) continue;
            taken.insert(Lower(title[i]));
            marked.insert(i, 1, '&');
            break;
        }
        out.push_back(marked);
    }
    return out;
}

}  // namespace KelMenu

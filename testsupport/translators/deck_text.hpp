#pragma once
// The plain reading of deck text that tests use to read a written deck back without the
// translators they test: trimmed comma fields, upper case, numbers as the three formats write
// them and NASTRAN bulk data cards in their three field forms.
#include <algorithm>
#include <cctype>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace KelTest::DeckText {

inline std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

inline std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline std::vector<std::string> SplitCommas(const std::string& line)
{
    std::vector<std::string> out;
    std::string field;
    std::stringstream in(line);
    while (std::getline(in, field, ',')) out.push_back(Trim(field));
    return out;
}

// A number as the three formats write it, NASTRAN's exponent without E included ("1.5-3").
inline double Number(std::string text)
{
    text = Trim(text);
    if (text.empty()) return 0.0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        const char before = text[i - 1];
        if ((c == '+' || c == '-') && before != 'E' && before != 'e' && before != 'D' && before != 'd') {
            text.insert(i, "E");
            break;
        }
    }
    for (char& c : text)
        if (c == 'D' || c == 'd') c = 'E';
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0.0;
    in >> v;
    return v;
}

// Bulk data cards as field lists: free field (commas), small field (8) and large field (16,
// a "*" name and a "*" continuation) cards, continuations joined; the card name upper case
// without its "*".
inline std::vector<std::vector<std::string>> NastranCards(const std::string& text)
{
    std::vector<std::vector<std::string>> cards;
    std::istringstream in(text);
    std::string line;
    bool large = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '$') continue;
        std::vector<std::string> fields;
        const bool continuation = line[0] == ' ' || line[0] == '+' || line[0] == '*';
        if (line.find(',') != std::string::npos) {
            fields = SplitCommas(line);
            if (continuation) fields.erase(fields.begin());
        } else {
            const bool thisLarge = continuation ? large : line.find('*') != std::string::npos && line.find('*') < 8;
            const size_t width = thisLarge ? 16 : 8;
            if (!continuation) fields.push_back(Trim(line.substr(0, std::min<size_t>(8, line.size()))));
            for (size_t at = 8; at < line.size() && at < 8 + (thisLarge ? 4 : 8) * width; at += width)
                fields.push_back(Trim(line.substr(at, width)));
            if (!continuation) large = thisLarge;
        }
        if (continuation && !cards.empty()) {
            cards.back().insert(cards.back().end(), fields.begin(), fields.end());
        } else if (!continuation) {
            std::string& name = fields[0];
            name = Upper(name);
            if (!name.empty() && name.back() == '*') name.pop_back();
            cards.push_back(fields);
        }
    }
    return cards;
}

}  // namespace KelTest::DeckText

#include "ktools/base/word_table.hpp"

namespace KTools {

String WordTable::WordOf(int code) const
{
    for (int i = 0; i < count_; ++i)
        if (entries_[i].code == code) return String(entries_[i].word);
    return String();
}

const WordCode* WordTable::Find(const String& word) const
{
    for (int i = 0; i < count_; ++i)
        if (word == entries_[i].word) return &entries_[i];
    return nullptr;
}

int WordTable::CodeOr(const String& word, int outside) const
{
    const WordCode* entry = Find(word);
    return entry != nullptr ? entry->code : outside;
}

String WordTable::WordOrFallback(int code) const
{
    const String word = WordOf(code);
    return word.IsEmpty() ? WordOf(fallback_) : word;
}

bool WordTable::Accepts(const String& word) const
{
    if (Find(word) != nullptr) return true;
    for (const WordTable* const* also = also_; also != nullptr && *also != nullptr; ++also)
        if ((*also)->Accepts(word)) return true;
    return false;
}

void WordTable::Collect(List<String>& words) const
{
    for (int i = 0; i < count_; ++i) {
        const String word(entries_[i].word);
        bool seen = false;
        for (const String& w : words) seen = seen || w == word;
        if (!seen) words.Append(word);
    }
    for (const WordTable* const* also = also_; also != nullptr && *also != nullptr; ++also) (*also)->Collect(words);
}

List<String> WordTable::AcceptedWords() const
{
    List<String> words;
    Collect(words);
    return words;
}

}  // namespace KTools

#pragma once
// A word table: the words a keyword (of the command language or of a file section) takes, each
// with the code it stands for. Static data: a table points at string literals and at entry
// arrays and further tables that live for the whole run, and is constant-initialized, so tables
// made of other tables are complete before any code reads them.
#include <cstddef>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {

/// One word of a word table and the code it stands for.
struct WordCode {
    int code;
    const char* word;
};

/// The code a word outside a table stands for, given once where the table is made.
struct Fallback {
    int code;
};

/// The words a keyword accepts, each with its code. A code may have more than one word (the
/// first one is the one written); a word has one code. A table may take the words of further
/// tables too (legacy spellings, a word another rule reads before the codes), which it accepts
/// and lists after its own but does not code. A word outside them all is refused where it is
/// given, unless the table names what such a word takes instead: then the statement runs with
/// that and a warning naming the word.
class WordTable {
public:
    template <std::size_t N>
    constexpr WordTable(const WordCode (&entries)[N], const char* unknownTakes = nullptr,
                        const WordTable* const* alsoAccepted = nullptr)
        : entries_(entries), count_(static_cast<int>(N)), unknownTakes_(unknownTakes), also_(alsoAccepted)
    {
    }

    /// A table whose words outside it stand for `fallback`'s code: such a word is taken as the
    /// first word of that code (and warned of), and CodeOf gives that code for it.
    template <std::size_t N>
    constexpr WordTable(const WordCode (&entries)[N], Fallback fallback)
        : entries_(entries),
          count_(static_cast<int>(N)),
          unknownTakes_(FirstWord(entries, static_cast<int>(N), fallback.code)),
          also_(nullptr),
          fallback_(fallback.code)
    {
    }

    /// The first word of `code`; empty when the table has none.
    KTools::String WordOf(int code) const;
    /// The entry of `word`, matched exactly; null when the table lacks it.
    const WordCode* Find(const KTools::String& word) const;
    /// The code of `word`, or `outside` when the table lacks it.
    int CodeOr(const KTools::String& word, int outside) const;
    /// The code of `word`, or the table's fallback code when the table lacks it (0 for a table
    /// made without one).
    int CodeOf(const KTools::String& word) const { return CodeOr(word, fallback_); }
    /// The first word of `code`, or of the fallback code when the table has no word for `code`.
    KTools::String WordOrFallback(int code) const;
    int Count() const { return count_; }
    const WordCode& operator[](int i) const { return entries_[i]; }
    /// True when `word` is one of this table's words or of the tables it also accepts.
    bool Accepts(const KTools::String& word) const;
    /// Every word accepted, each once: this table's in its order, then those it also accepts.
    KTools::List<KTools::String> AcceptedWords() const;
    /// What a word outside the table is taken as (a word or a short phrase); null: it is refused.
    const char* UnknownTakes() const { return unknownTakes_; }

private:
    static constexpr const char* FirstWord(const WordCode* entries, int count, int code)
    {
        for (int i = 0; i < count; ++i)
            if (entries[i].code == code) return entries[i].word;
        return nullptr;
    }
    void Collect(KTools::List<KTools::String>& words) const;

    const WordCode* entries_;
    int count_;
    const char* unknownTakes_;
    const WordTable* const* also_;  ///< null-ended; null: none
    int fallback_ = 0;
};

}  // namespace KTools

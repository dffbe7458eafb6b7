#pragma once
// ReservedMap: the reserved words of the ABAQUS input reader (keywords with their '*', and the
// parameter names and values it knows) and the completion of abbreviations to them. ABAQUS
// lets a keyword or parameter be shortened to any prefix that names one word; blanks inside a
// word do not count ("*SOLID  SEC" is "*SOLID SECTION"). A prefix tree over 'A'-'Z', '*' and
// '-' answers each lookup in one walk: a word sits in the slot reached by its shortest prefix
// that no other word shares, or in the end slot of the node after its last character when it
// is a prefix of longer words.
#include <array>
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/string.hpp"

class ReservedMap {
public:
    /// An abbreviation that names more than one reserved word, or an empty text. Carries the
    /// text that was looked up.
    class Ambiguous : public KTools::TextError {
    public:
        explicit Ambiguous(const KTools::String& abbreviation) : text(abbreviation) {}
        KTools::String text;
    };

    /// What an abbreviation names.
    enum class Match { kNone, kWord, kAmbiguous };

    /// Number of reserved words the reader knows.
    static constexpr int kWordCount = 187;
    /// The reserved words, in the order they are added.
    static const char* const kWords[kWordCount];

    /// An empty map.
    ReservedMap();
    ReservedMap(const ReservedMap&) = delete;
    ReservedMap& operator=(const ReservedMap&) = delete;
    ~ReservedMap();

    /// The map of the reader: every reserved word in the exact words and the tree.
    static std::unique_ptr<ReservedMap> MakeReaderMap();

    /// Adds `word` to the exact words and to the tree. A word equal to one already held but
    /// for its blanks ("*ENDSTEP" after "*END STEP") is found in the tree as the earlier one.
    void Add(const KTools::String& word);
    /// The same as Add.
    void Insert(const KTools::String& word) { Add(word); }

    /// Whether `text` is a reserved word exactly as written.
    bool IsWord(const KTools::String& text) const { return exact_.Contains(text); }

    /// The reserved word that upper-case `text` abbreviates (blanks ignored): kWord with
    /// `word` set when exactly one word begins with it; kAmbiguous when several do or the text
    /// has no character but blanks; kNone when none does (any character other than 'A'-'Z',
    /// '*', '-' and blank gives kNone). Does not look at the exact words.
    Match Find(const KTools::String& text, KTools::String& word) const;

    /// The reserved word that upper-case `text` names or abbreviates: the text itself when it
    /// is a reserved word or abbreviates none. Throws Ambiguous when it abbreviates several,
    /// and for the empty text.
    KTools::String Resolve(const KTools::String& text) const;

    /// The reserved word that upper-case `text` names, blanks aside: kWord with `word` set when
    /// the text is a word as written, equals one but for its blanks ("*ELE MENT" is *ELEMENT,
    /// though *ELEMENT OUTPUT begins with it too) or abbreviates exactly one; otherwise as Find.
    Match Name(const KTools::String& text, KTools::String& word) const;

private:
    struct Node;
    /// Slot index of a character: 0-25 letters, 26 '*', 27 '-', 28 end of word; -1 others.
    static int SlotOf(char c);
    /// `text` without its blanks.
    static std::string Compact(const KTools::String& text);

    KTools::Dict<KTools::String, int> exact_;
    /// Each word without its blanks -> the first word added of that form.
    KTools::Dict<KTools::String, KTools::String> compactWords_;
    std::unique_ptr<Node> root_;
};

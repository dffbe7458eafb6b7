#pragma once
// MathParser reads one TeX-like label text and builds its item tree (math_tree.hpp). It never
// fails: each problem writes a line to standard error and parsing goes on, so that the engine
// always gets a tree. It never reads outside its text (a position outside reads as the end),
// bounds the nesting of groups and the expansion of macros, and is reused for every text of its
// engine.
#include <memory>

#include "display/math/math_tree.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/string.hpp"

class MathTextEngine;

/// Macro name (with its backslash) to expansion text.
using MathMacroTable = KTools::Dict<KTools::String, KTools::String>;

/// The unit the parser consumes.
struct MathToken {
    /// Token kinds; the command table's kind column uses the same numbers.
    enum Kind : int {
        kSymbol = 0, kFontFamily = 1, kBoundary = 2, kRadical = 3, kOverline = 4, kUnderline = 5,
        kAccent = 6, kOpenGroup = 7, kCloseGroup = 8, kSubscript = 9, kSuperscript = 10, kSpace = 11,
        kFraction = 12, kStyle = 13, kSizedLeft = 14, kSizedRight = 15, kSizedMiddle = 16, kMatrix = 17,
        kChoice = 18, kCellEnd = 19, kRowEnd = 20, kFontShape = 21, kEnd = 22, kError = 23,
    };
    /// What a symbol becomes (the symbol table's type): 1 OrdItem, 2 BinItem, 3 RelItem, 4 OpItem,
    /// 5 OpenItem, 6 CloseItem, 7 MidItem, 8 PunctItem.
    enum SymbolClass : int { kOrdClass = 1, kBinClass, kRelClass, kOpClass, kOpenClass, kCloseClass, kMidClass,
                             kPunctClass };

    int kind = kError;
    KTools::String text;
    int symbolClass = 0;
    /// The font word of a symbol, the argument of a font command, 6 otherwise.
    int font = 6;
    /// The symbol code of a symbol, the code point of an accent, 0 otherwise.
    int code = 0;
    /// The math style of a style command.
    int style = 0;
    /// A space's amount, a fraction's form (1 \over, 2 \frac), a sized delimiter's size 1 to 7,
    /// a radical's degree.
    int arg = 0;
};

class MathParser {
public:
    /// Why the last ParseList returned.
    enum EndReason : int { kNoEnd = 0, kClosedGroup = 1, kCellEnded = 2, kRowEnded = 3, kRightEdge = 4,
                           kTextEnded = 6 };

    /// Groups nested deeper than this are skipped with one message: deeper labels are not
    /// written by people, and every later pass over the tree recurses once per level.
    static constexpr int kMaxNesting = 200;
    /// Macro expansions allowed in one text (a macro that expands to itself would never end).
    static constexpr int kMaxExpansions = 10000;
    /// Longest text macro expansion may produce.
    static constexpr int kMaxExpandedLength = 1 << 20;

    /// The parser of an engine: the engine's macro table is consulted first for every escape.
    explicit MathParser(MathTextEngine& owner);
    /// A parser with the given macro table and no engine (the table must outlive the parser).
    explicit MathParser(const MathMacroTable& macroTable);

    /// The whole formula. `style` holds the caller's default on entry (the engine passes 7,
    /// display) and becomes 5 (text) for a text in single dollar signs.
    std::unique_ptr<ListField> Parse(const KTools::String& source, int& style);

    /// The parse steps, on the text being parsed (`text`).
    std::unique_ptr<MathList> ParseList(int font, std::unique_ptr<MathItem> firstItem);
    std::unique_ptr<MathField> ParseField(int font);
    MathToken NextToken(int font);
    int Lex();
    void ReadEscape();
    int DecodeUtf8(int lead);

    /// Delimiter kind of a token text (math_tree.hpp), or -1 with a message.
    int OpenDelimiter(const KTools::String& name) const;
    int MiddleDelimiter(const KTools::String& name) const;
    int CloseDelimiter(const KTools::String& name) const;

    // Lexer state.
    int pos = -1;
    bool charPushback = false;
    bool tokenPushback = false;
    int lastClass = 0;
    KTools::String lexeme;
    int codePoint = 0;
    KTools::String text;
    int endReason = kNoEnd;

    struct SymbolEntry {
        int code = 0;
        int type = 0;
    };
    struct CommandEntry {
        int kind = 0;
        int arg = 0;
    };
    KTools::Dict<KTools::String, SymbolEntry> symbols;
    MathTextEngine* engine = nullptr;
    KTools::Dict<KTools::String, CommandEntry> commands;

private:
    void BuildTables();
    int ReadChar();
    void WriteUnrecognized() const;
    /// Skips the rest of a group nested too deeply, to its closing brace or the end.
    std::unique_ptr<MathList> SkipGroup();

    const MathMacroTable* macros;
    int textLength = 0;  ///< of `text`, kept with it
    int depth = 0;
    int expansions = 0;
    bool nestingReported = false;
};

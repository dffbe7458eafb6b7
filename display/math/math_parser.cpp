// The TeX-like label language read into item trees: a lexer over the bytes of the text (UTF-8
// decoded), tokens from the symbol and command tables and the engine's macros, and a recursive
// list parser. Problems are written to standard error, one line each, and parsing goes on.
#include "display/math/math_parser.hpp"

#include <cstring>
#include <iostream>
#include <string>

#include "display/math/math_text_engine.hpp"

namespace {

// One row per name. The name is the exact lexeme Lex leaves behind, so an escape carries its
// backslash here and a plain character stands alone.
struct SymbolRow {
    const char* name;
    // The code point of the glyph for types 1 to 8 and of the combining mark for type 10. For type
    // 9 it is an amount, which NextToken passes on in arg.
    int code;
    int type;
};

// Types: 1 OrdItem, 2 BinItem, 3 RelItem, 4 OpItem, 5 OpenItem, 6 CloseItem, 7 MidItem,
// 8 PunctItem, 9 space (code = amount in 1/65536 em: 0 the font's space, 1 a negative thin
// space), 10 accent. A name given twice keeps its later row ("\equiv" is a relation).
constexpr SymbolRow kSymbolRows[] = {
    // type 1
    {"\\Alpha", 0x0391, 1}, {"\\Beta", 0x0392, 1}, {"\\Gamma", 0x0393, 1}, {"\\Delta", 0x0394, 1},
    {"\\Epsilon", 0x0395, 1}, {"\\Zeta", 0x0396, 1}, {"\\Eta", 0x0397, 1}, {"\\Theta", 0x0398, 1},
    {"\\Iota", 0x0399, 1}, {"\\Kappa", 0x039A, 1}, {"\\Lambda", 0x039B, 1}, {"\\Mu", 0x039C, 1},
    {"\\Nu", 0x039D, 1}, {"\\Xi", 0x039E, 1}, {"\\Omicron", 0x039F, 1}, {"\\Pi", 0x03A0, 1},
    {"\\Rho", 0x03A1, 1}, {"\\Sigma", 0x03A3, 1}, {"\\Tau", 0x03A4, 1}, {"\\Upsilon", 0x03A5, 1},
    {"\\Phi", 0x03A6, 1}, {"\\Chi", 0x03A7, 1}, {"\\Psi", 0x03A8, 1}, {"\\Omega", 0x03A9, 1},
    {"\\alpha", 0x03B1, 1}, {"\\beta", 0x03B2, 1}, {"\\gamma", 0x03B3, 1}, {"\\delta", 0x03B4, 1},
    {"\\varepsilon", 0x1D716, 1}, {"\\zeta", 0x03B6, 1}, {"\\eta", 0x03B7, 1}, {"\\theta", 0x03B8, 1},
    {"\\iota", 0x03B9, 1}, {"\\kappa", 0x03BA, 1}, {"\\lambda", 0x03BB, 1}, {"\\mu", 0x03BC, 1},
    {"\\nu", 0x03BD, 1}, {"\\xi", 0x03BE, 1}, {"\\omicron", 0x03BF, 1}, {"\\pi", 0x03C0, 1},
    {"\\rho", 0x03C1, 1}, {"\\varsigma", 0x03C2, 1}, {"\\sigma", 0x03C3, 1}, {"\\tau", 0x03C4, 1},
    {"\\upsilon", 0x03C5, 1}, {"\\varphi", 0x03C6, 1}, {"\\chi", 0x03C7, 1}, {"\\psi", 0x03C8, 1},
    {"\\omega", 0x03C9, 1}, {"\\vartheta", 0x03D1, 1}, {"\\phi", 0x1D719, 1}, {"\\varpi", 0x03D6, 1},
    {"\\varkappa", 0x03F0, 1}, {"\\varrho", 0x03F1, 1}, {"\\epsilon", 0x03B5, 1}, {"\\ell", 0x2113, 1},
    {"\\emptyset", 0, 1}, {"\\exists", 0x2203, 1}, {"\\forall", 0x2200, 1}, {"\\hbar", 0, 1},
    {"\\imath", 0, 1}, {"\\infty", 0x221E, 1}, {"\\jmath", 0, 1}, {"\\nabla", 0x2207, 1},
    {"\\partial", 0x1D715, 1}, {"\\prime", 0x2032, 1}, {"\\surd", 0x221A, 1}, {"\\wp", 0x2118, 1},
    {"\\Re", 0x211C, 1}, {"\\Im", 0x2111, 1}, {"\\aleph", 0x2135, 1}, {"\\backslash", 0x005C, 1},
    {"\\ellipsis", 0x2026, 1}, {"\\ldots", 0x22EF, 1}, {"\\cdots", 0x22EF, 1}, {"\\vdots", 0x22EE, 1},
    {"\\adots", 0x22F0, 1}, {"\\ddots", 0x22F1, 1}, {"\\circ", 0x2218, 1}, {"%", 0x0025, 1},
    {"\\percent", 0x0025, 1}, {"\\mathpercent", 0x0025, 1},
    // type 2
    {"+", 0x002B, 2}, {"-", 0x2212, 2}, {"*", 0x2217, 2}, {"/", 0x2044, 2}, {"\\plus", 0x002B, 2},
    {"\\minus", 0x2212, 2}, {"\\cdot", 0x00B7, 2}, {"\\times", 0x00D7, 2}, {"\\pm", 0x00B1, 2},
    {"\\mp", 0x2213, 2}, {"\\equiv", 0x2261, 2}, {"\\nequiv", 0x2262, 2},
    // type 3
    {"\\le", 0x2264, 3}, {"\\ge", 0x2265, 3}, {"<", 0x003C, 3}, {"=", 0x003D, 3}, {">", 0x003E, 3},
    {"\\Colon", 0x2237, 3}, {"\\Downarrow", 0x21D3, 3}, {"\\Leftarrow", 0x21D0, 3},
    {"\\Leftrightarrow", 0x21D4, 3}, {"\\Rightarrow", 0x21D2, 3}, {"\\Uparrow", 0x21D1, 3},
    {"\\Updownarrow", 0x21D5, 3}, {"\\approx", 0x2248, 3}, {"\\cong", 0x2245, 3}, {"\\downarrow", 0x2193, 3},
    {"\\equal", 0x003D, 3}, {"\\equiv", 0x2261, 3}, {"\\geq", 0x2265, 3}, {"\\gg", 0x226B, 3},
    {"\\greater", 0x003E, 3}, {"\\in", 0x2208, 3}, {"\\leftarrow", 0x2190, 3}, {"\\leftrightarrow", 0x2194, 3},
    {"\\leq", 0x2264, 3}, {"\\less", 0x003C, 3}, {"\\ll", 0x226A, 3}, {"\\mid", 0x2223, 3},
    {"\\ne", 0x2260, 3}, {"\\parallel", 0x2225, 3}, {"\\perp", 0x27C2, 3}, {"\\propto", 0x221D, 3},
    {"\\ratio", 0x2236, 3}, {"\\rightarrow", 0x2192, 3}, {"\\sim", 0x223C, 3}, {"\\simeq", 0x2243, 3},
    {"\\sqsubseteq", 0x228F, 3}, {"\\sqsupseteq", 0x2290, 3}, {"\\subset", 0x2282, 3},
    {"\\subseteq", 0x2286, 3}, {"\\supset", 0x2283, 3}, {"\\supseteq", 0x2287, 3}, {"\\uparrow", 0x2191, 3},
    {"\\updownarrow", 0x2195, 3},
    // type 4
    {"\\bigcap", 0x22C2, 4}, {"\\bigcup", 0x22C3, 4}, {"\\bigodot", 0x2A00, 4}, {"\\bigoplus", 0x2A01, 4},
    {"\\bigotimes", 0x2A02, 4}, {"\\bigsqcup", 0x2A06, 4}, {"\\biguplus", 0x2A04, 4}, {"\\bigvee", 0x22C1, 4},
    {"\\bigwedge", 0x22C0, 4}, {"\\coprod", 0x2210, 4}, {"\\iiint", 0x222D, 4}, {"\\iint", 0x222C, 4},
    {"\\int", 0x222B, 4}, {"\\oiiint", 0x2230, 4}, {"\\oiint", 0x222F, 4}, {"\\oint", 0x222E, 4},
    {"\\prod", 0x220F, 4}, {"\\sum", 0x2211, 4},
    // type 5
    {"\\{", 0x007B, 5}, {"(", 0x0028, 5}, {"[", 0x005B, 5}, {"\\lAngle", 0x27EA, 5}, {"\\lBrack", 0x27E6, 5},
    {"\\langle", 0x27E8, 5}, {"\\lbrace", 0x007B, 5}, {"\\lbrack", 0x005B, 5}, {"\\lceil", 0x2308, 5},
    {"\\lfloor", 0x230A, 5}, {"\\lparen", 0x0028, 5},
    // type 6
    {")", 0x0029, 6}, {"]", 0x005D, 6}, {"\\}", 0x007D, 6}, {"\\rAngle", 0x27EB, 6}, {"\\rBrack", 0x27E7, 6},
    {"\\rangle", 0x27E9, 6}, {"\\rbrace", 0x007D, 6}, {"\\rbrack", 0x005D, 6}, {"\\rceil", 0x2309, 6},
    {"\\rfloor", 0x230B, 6}, {"\\rparen", 0x0029, 6},
    // type 7
    {"|", 0x007C, 7}, {"\\Vert", 0x2016, 7}, {"\\vert", 0x007C, 7}, {"\\slash", 0x2044, 7},
    {"\\rslash", kMathGlyphCode + 2669, 7},
    // type 8
    {",", 0x002C, 8}, {".", 0x002E, 8}, {":", 0x003A, 8}, {";", 0x003B, 8}, {"\\colon", 0x003A, 8},
    {"\\comma", 0x002C, 8}, {"\\period", 0x002E, 8}, {"\\semicolon", 0x003B, 8}, {"\\hyphen", 0x002D, 8},
    // type 9
    {"\\ ", 0, 9}, {"\\quad", 65536, 9}, {"\\qquad", 131072, 9}, {"\\,", 10923, 9}, {"\\>", 14564, 9},
    {"\\;", 18204, 9}, {"\\!", 1, 9},
    // type 10
    {"\\grave", 0x0300, 10}, {"\\acute", 0x0301, 10}, {"\\hat", 0x0302, 10}, {"\\tilde", 0x0303, 10},
    {"\\bar", 0x0304, 10}, {"\\check", 0x030C, 10}, {"\\dot", 0x0307, 10}, {"\\breve", 0x0306, 10},
    {"\\vec", 0x20D7, 10},
};
// Counts rows, not distinct names: "\equiv" takes up two of them. Adding or removing a row means
// changing this number too.
static_assert(sizeof(kSymbolRows) / sizeof(kSymbolRows[0]) == 207);

// NextToken copies kind straight into MathToken::kind, so the numbers in these rows have to stay
// equal to the constants of MathToken.
struct CommandRow {
    const char* name;
    int kind;
    // Where this ends up depends on the kind: in the token's font for the two font kinds, in its
    // style for the style kind, and in its arg for the rest.
    int arg;
};

// "\left" and "\right" share a kind and are told apart later by the token's text; "\over" and
// "\frac" share one and differ by arg, 1 against 2. The values of "\bf" and "\it", 16 and 32, are
// bits to be combined with a font, while "\rm" to "\tt" give a whole new one.
constexpr CommandRow kCommandRows[] = {
    {"\\left", 2, 0}, {"\\right", 2, 0},
    {"\\sqrt", 3, 2}, {"\\cuberoot", 3, 3}, {"\\fourthroot", 3, 4},
    {"\\overline", 4, 0}, {"\\underline", 5, 0},
    {"\\over", 12, 1}, {"\\frac", 12, 2},
    {"\\bigl", 14, 1}, {"\\Bigl", 14, 2}, {"\\biggl", 14, 3}, {"\\Biggl", 14, 4},
    {"\\bigggl", 14, 5}, {"\\Bigggl", 14, 6}, {"\\biggggl", 14, 7},
    {"\\bigr", 15, 1}, {"\\Bigr", 15, 2}, {"\\biggr", 15, 3}, {"\\Biggr", 15, 4},
    {"\\bigggr", 15, 5}, {"\\Bigggr", 15, 6}, {"\\biggggr", 15, 7},
    {"\\bigm", 16, 1}, {"\\Bigm", 16, 2}, {"\\biggm", 16, 3}, {"\\Biggm", 16, 4},
    {"\\bigggm", 16, 5}, {"\\Bigggm", 16, 6}, {"\\biggggm", 16, 7},
    {"\\rm", 1, 0}, {"\\cal", 1, 1}, {"\\frak", 1, 2}, {"\\bb", 1, 3}, {"\\sans", 1, 4}, {"\\tt", 1, 5},
    {"\\bf", 21, 16}, {"\\it", 21, 32},
    {"\\displaystyle", 13, 7}, {"\\textstyle", 13, 5}, {"\\scriptstyle", 13, 3}, {"\\scriptscriptstyle", 13, 1},
    {"\\matrix", 17, 0}, {"\\choice", 18, 0}, {"\\cr", 20, 0},
};
// Must be changed together with the table, as for the symbol rows.
static_assert(sizeof(kCommandRows) / sizeof(kCommandRows[0]) == 45);

// sizeVariant of a large operator by its name.
int OperatorSizeVariant(const KTools::String& name)
{
    static const char* const kDisplaySize[] = {"\\sum", "\\prod", "\\coprod", "\\bigcap", "\\bigcup", "\\bigodot",
                                               "\\bigoplus", "\\bigotimes", "\\bigsqcup", "\\biguplus",
                                               "\\bigvee", "\\bigwedge"};
    static const char* const kIntegral[] = {"\\iiint", "\\iint", "\\int", "\\oiiint", "\\oiint", "\\oint"};
    for (const char* n : kDisplaySize)
        if (name == n) return 1;
    for (const char* n : kIntegral)
        if (name == n) return 2;
    // The two lists together hold the 18 names of type 4 in the symbol table. A new type 4 row
    // gets 0 unless its name is added to one of them as well.
    return 0;
}

// Takes the byte as an int from 0 to 255, so the bytes of a UTF-8 sequence are never letters here,
// whatever the locale.
bool IsAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The second range reaches past omega to take in variants such as "\varrho" (0x03F1).
// "\varepsilon" (0x1D716) and "\phi" (0x1D719) lie outside both ranges, so NextToken does not add
// the 32 bit to their font.
bool IsGreekLetter(int code) { return (code >= 0x0391 && code <= 0x03A9) || (code >= 0x03B1 && code <= 0x03F5); }

void Message(const std::string& line) { std::cerr << line << '\n'; }

}  // namespace

// Only the addresses of the engine and its macro table are kept, so the engine must outlive the
// parser. Macros changed between two parses are seen by the next one.
MathParser::MathParser(MathTextEngine& owner) : engine(&owner), macros(&owner.macros) { BuildTables(); }

// Keeps the address of the table, not a copy: the table must live as long as the parser.
MathParser::MathParser(const MathMacroTable& macroTable) : macros(&macroTable) { BuildTables(); }

// Called by both constructors. Parsing only looks names up in the two tables, so one parser can
// read many labels without filling them again.
void MathParser::BuildTables()
{
    for (const SymbolRow& row : kSymbolRows) symbols.Insert(row.name, SymbolEntry{row.code, row.type});
    for (const CommandRow& row : kCommandRows) commands.Insert(row.name, CommandEntry{row.kind, row.arg});
}

// ---------------------------------------------------------------------------------------------
// Lexer

int MathParser::ReadChar()
{
    // Pushing back takes just a flag: pos stays on the character last read, and the next call
    // reads that same position again. Otherwise pos moves first, which is why Parse starts it at
    // -1. The INT_MAX test keeps the step from overflowing.
    if (charPushback)
        charPushback = false;
    else if (pos < INT_MAX)
        ++pos;
    // A position outside the text reads as its end; nothing beyond the terminator is touched.
    if (pos < 0 || pos >= textLength) return 0;
    // The cast gives bytes from 0x80 up as 128 to 255. As a signed char they could be negative and
    // miss the UTF-8 test in Lex.
    return static_cast<unsigned char>(text.CStr()[pos]);
}

// Skips white space and returns the class of what follows: 1 letter, 2 other ASCII character, 3
// escape, 4 and 5 braces, 6 "_", 7 "^", 8 "&", 9 "#", 10 "$", 11 non-ASCII character, 12 end of
// text. For 1, 2, 3 and 11 the lexeme holds the characters read; for the others it is empty.
int MathParser::Lex()
{
    // Only the class has to be given back, because lexeme and codePoint still hold the values of
    // the token pushed back. There is room for one token, and nothing may be lexed in between.
    if (tokenPushback) {
        tokenPushback = false;
        return lastClass;
    }
    lexeme = "";
    int c = ReadChar();
    while (c == '\t' || c == '\n' || c == '\r' || c == ' ') c = ReadChar();
    // The class of digits, operators and punctuation, which reach the default branch and are
    // sorted out by NextToken.
    int cls = 2;
    switch (c) {
    case 0: cls = 12; break;
    case '#': cls = 9; break;
    case '$': cls = 10; break;
    case '&': cls = 8; break;
    case '\\':
        ReadEscape();
        cls = 3;
        break;
    case '^': cls = 7; break;
    case '_': cls = 6; break;
    case '{': cls = 4; break;
    case '}': cls = 5; break;
    default:
        // Set before DecodeUtf8 runs, which appends the following bytes to the lead byte stored
        // here.
        lexeme = KTools::String(static_cast<char>(c));
        if (IsAsciiLetter(c))
            cls = 1;
        else if (c >= 0x80) {
            cls = 11;
            codePoint = DecodeUtf8(c);
        }
        break;
    }
    lastClass = cls;
    return cls;
}

// Entered with the backslash already read. The result is a two-character escape such as "\,", a
// name of ASCII letters such as "\alpha", or a lone backslash when neither follows; NextToken
// finds no built-in row for that last one.
void MathParser::ReadEscape()
{
    lexeme = "\\";
    int c = ReadChar();
    // strchr also matches the terminating zero of its string, so without the first test the end of
    // the text would count as one of these characters.
    if (c != 0 && std::strchr(" !,;>{}", c) != nullptr) {
        lexeme += static_cast<char>(c);
        return;
    }
    while (IsAsciiLetter(c)) {
        lexeme += static_cast<char>(c);
        c = ReadChar();
    }
    // A name ends only at the first character that is not a letter, which has then been read
    // already: in "\alpha1" the "1" must come back as the next token. NextToken also uses this
    // flag to tell a name from a two-character escape.
    charPushback = true;
}

// The high bits of the lead byte tell how many bytes follow, and each of those adds its low six
// bits. For E2 88 91: 0xE2 & 0x0F = 2, then (2 << 6) | 0x08 = 0x88, then (0x88 << 6) | 0x11 =
// 0x2211, the code of "\sum".
int MathParser::DecodeUtf8(int lead)
{
    int following = 0;
    int value = 0;
    if ((lead & 0xE0) == 0xC0) {
        following = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        following = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        following = 3;
        value = lead & 0x07;
    } else {
        // Reached by a continuation byte standing alone or a lead of 0xF8 and up. Only this byte
        // is used up, and it still becomes a symbol token, with code 0.
        Message("unrecongnized UTF-8 string");
        return 0;
    }
    for (int i = 0; i < following; ++i) {
        // Bytes past the end read as 0, so a sequence cut by the end of the text stays inside it.
        const int c = ReadChar();
        if (c != 0) lexeme += static_cast<char>(c);
        value = (value << 6) | (c & 0x3F);
    }
    return value;
}

// Shows the text with a marker line below: pos dashes, then "^", so position 3 gives "---^". The
// text is the one being read, with the macros met so far already written into it.
void MathParser::WriteUnrecognized() const
{
    Message(std::string("unrecognized char: (") + lexeme.CStr() + ")");
    Message(text.CStr());
    // The test keeps a negative pos from turning into a huge count when converted to size_t.
    Message(std::string(pos > 0 ? static_cast<std::size_t>(pos) : 0, '-') + "^");
}

// Turns lexer classes into tokens. The font is the one in force in the calling list; it affects
// letters and escaped symbols, while digits, other plain characters and non-ASCII characters get a
// fixed one.
MathToken MathParser::NextToken(int font)
{
    // Goes round again only after a macro was expanded; every other path returns a token.
    for (;;) {
        MathToken token;
        const int cls = Lex();
        token.text = lexeme;
        switch (cls) {
        case 1:
            token.kind = MathToken::kSymbol;
            token.symbolClass = MathToken::kOrdClass;
            // 7 is the font Parse starts with, and a letter takes 32 in its place. Any other value
            // is used as it is: after "\bf" the font is 7 | 16 = 23, and so is the letter's.
            token.font = font == 7 ? 32 : font;
            token.code = static_cast<unsigned char>(lexeme.CharAt(0));
            return token;
        case 2: {
            const int c = static_cast<unsigned char>(lexeme.CharAt(0));
            token.kind = MathToken::kSymbol;
            token.symbolClass = MathToken::kOrdClass;
            // Digits have no rows in the symbol table and are answered before the lookup, with
            // font 0 even after "\bf" or "\it".
            if (c >= '0' && c <= '9') {
                token.font = 0;
                token.code = c;
                return token;
            }
            // An apostrophe gives the code of "\prime" as an ordinary symbol of its own; it is not
            // made a superscript of the item before it.
            if (c == '\'') {
                token.font = 6;
                token.code = 0x2032;
                return token;
            }
            // The code may differ from the character typed: "-" becomes 0x2212 and "*" becomes
            // 0x2217. A character without a row, such as "!", is reported with its position.
            const SymbolEntry* entry = symbols.Lookup(lexeme);
            if (entry == nullptr) {
                WriteUnrecognized();
                return MathToken{MathToken::kError, lexeme};
            }
            // Spaces and accents have only names with a backslash, so no present row gets here.
            // The test matters once a single character is given type 9 or 10.
            if (entry->type < 1 || entry->type > 8) {
                Message("unhandled char");
                return MathToken{MathToken::kError, lexeme};
            }
            token.symbolClass = entry->type;
            token.font = 6;
            token.code = entry->code;
            return token;
        }
        case 3: {
            // Macros come first, then symbols, then commands. A macro can therefore take over a
            // built-in name, and a symbol row hides a command of the same name.
            if (const KTools::String* expansion = macros != nullptr ? macros->Lookup(lexeme) : nullptr) {
                // Two limits for each parse, on the number of expansions and on the length of the
                // text. They end a macro whose expansion names itself, which would otherwise loop
                // forever. The name stays in the text, so the sum is exactly the new length; it is
                // taken as long long so that it cannot overflow an int.
                if (expansions >= kMaxExpansions ||
                    static_cast<long long>(textLength) + expansion->Length() > kMaxExpandedLength) {
                    Message(std::string("macro expansion too deep: ") + lexeme.CStr());
                    return MathToken{MathToken::kError, lexeme};
                }
                ++expansions;
                // The expansion goes where reading resumes: at the character after the name
                // (read again, the escape having pushed it back), or after a two-character escape.
                int at = charPushback ? pos : pos + 1;
                // Kept within 0 to textLength, so that both halves below are cut inside the text.
                at = at < 0 ? 0 : at > textLength ? textLength : at;
                // With "ab" for "\foo", the text "\foo x" has at = 4 and becomes "\fooab x".
                // Reading goes on at index 4 with "a", and the name before it is not read again.
                text = text.Substring(0, at) + *expansion + text.Substring(at, -1);
                textLength = text.Length();
                pos = at;
                // Makes ReadChar return the character at pos itself; without it the first
                // character of the expansion would be skipped.
                charPushback = true;
                continue;  // the token is the next one of the new text
            }
            if (const SymbolEntry* entry = symbols.Lookup(lexeme)) {
                if (entry->type == 9) {
                    token.kind = MathToken::kSpace;
                    token.arg = entry->code;
                    return token;
                }
                if (entry->type == 10) {
                    token.kind = MathToken::kAccent;
                    token.code = entry->code;
                    return token;
                }
                if (entry->type >= 1 && entry->type <= 8) {
                    token.kind = MathToken::kSymbol;
                    token.symbolClass = entry->type;
                    // Keeps the 16 and 32 bits of the current font and replaces the rest by 6.
                    // After "\bf" the font 23 gives 16 | 6 = 22 for "\infty", and with the Greek
                    // bit added 22 | 32 = 54 for "\alpha".
                    token.font = (font & 48) | 6;
                    if (entry->type == 1 && IsGreekLetter(entry->code)) token.font |= 32;
                    token.code = entry->code;
                    return token;
                }
                // The branches above cover types 1 to 10, so only a row with some new type arrives
                // here.
                Message(std::string("unhandled char: ") + lexeme.CStr());
                return MathToken{MathToken::kError, lexeme};
            }
            if (const CommandEntry* command = commands.Lookup(lexeme)) {
                token.kind = command->kind;
                if (command->kind == MathToken::kFontFamily || command->kind == MathToken::kFontShape)
                    token.font = command->arg;
                else if (command->kind == MathToken::kStyle)
                    token.style = command->arg;
                else
                    token.arg = command->arg;
                return token;
            }
            Message(std::string("unhandled escape: ") + lexeme.CStr());
            return MathToken{MathToken::kError, lexeme};
        }
        case 4: token.kind = MathToken::kOpenGroup; return token;
        case 5: token.kind = MathToken::kCloseGroup; return token;
        case 6: token.kind = MathToken::kSubscript; return token;
        case 7: token.kind = MathToken::kSuperscript; return token;
        case 8: token.kind = MathToken::kCellEnd; return token;
        // A character typed directly is not looked up in the symbol table and is always ordinary:
        // U+2264 in the text gives an OrdItem, while "\le", with the same code, gives a RelItem.
        case 11:
            token.kind = MathToken::kSymbol;
            token.symbolClass = MathToken::kOrdClass;
            token.font = 6;
            token.code = codePoint;
            return token;
        // A "$" met here ends the formula just as the end of the text does, so in "$x$ y" the "y"
        // is not read.
        case 10:
        case 12: token.kind = MathToken::kEnd; return token;
        // Reached by "#". No message is written here; ParseList reports the error token.
        default: token.kind = MathToken::kError; return token;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Delimiter lookups

namespace {

// Pairs a delimiter's text with the number its item is built with. Opening and closing partners
// are neighbours, such as 0 and 1 for the parentheses or 4 and 5 for the braces; the bars (18, 19)
// and "." (20) have one number for both sides.
struct DelimiterName {
    const char* name;
    int kind;
};

// Gives the kind of the first row whose name matches exactly, or -1.
int FindDelimiter(const DelimiterName* names, int count, const KTools::String& name)
{
    for (int i = 0; i < count; ++i)
        if (name == names[i].name) return names[i].kind;
    return -1;
}

constexpr DelimiterName kOpenNames[] = {
    {"(", 0}, {"[", 6}, {"\\lbrack", 6}, {"|", 18}, {"\\vert", 18}, {".", 20}, {"\\{", 4}, {"\\lbrace", 4},
    {"\\lceil", 8}, {"\\lfloor", 10}, {"\\langle", 12}, {"\\lAngle", 14}, {"\\Vert", 19}, {"\\lnparen", 2},
};
constexpr DelimiterName kMiddleNames[] = {
    {"|", 18}, {"\\vert", 18}, {"/", 16}, {"\\slash", 16}, {"\\rslash", 17}, {"\\Vert", 19},
};
constexpr DelimiterName kCloseNames[] = {
    {")", 1}, {"]", 7}, {"\\rbrack", 7}, {"|", 18}, {"\\vert", 18}, {".", 20}, {"\\}", 5}, {"\\rbrace", 5},
    {"\\rceil", 9}, {"\\rfloor", 11}, {"\\rangle", 13}, {"\\rAngle", 15}, {"\\Vert", 19}, {"\\rnparen", 3},
};

// Takes the length from the array type, so the count follows the table when rows are added.
template <std::size_t N>
constexpr int CountOf(const DelimiterName (&)[N])
{
    return static_cast<int>(N);
}

}  // namespace

// An unknown name is reported and gives -1, which callers pass on to the item they build. The
// message quotes lexeme, not name, so this has to be called before another token is read. The two
// lookups below work the same way.
int MathParser::OpenDelimiter(const KTools::String& name) const
{
    const int kind = FindDelimiter(kOpenNames, CountOf(kOpenNames), name);
    if (kind < 0) Message(std::string("bad open character: ") + lexeme.CStr());
    return kind;
}

int MathParser::MiddleDelimiter(const KTools::String& name) const
{
    const int kind = FindDelimiter(kMiddleNames, CountOf(kMiddleNames), name);
    if (kind < 0) Message(std::string("bad middle character: ") + lexeme.CStr());
    return kind;
}

int MathParser::CloseDelimiter(const KTools::String& name) const
{
    const int kind = FindDelimiter(kCloseNames, CountOf(kCloseNames), name);
    if (kind < 0) Message(std::string("bad close character: ") + lexeme.CStr());
    return kind;
}

// ---------------------------------------------------------------------------------------------
// Parser

std::unique_ptr<ListField> MathParser::Parse(const KTools::String& source, int& style)
{
    // A copy of the source, since macro expansion rewrites it during the parse. The lines that
    // follow reset all reading state, so nothing from an earlier parse carries over.
    text = source;
    textLength = text.Length();
    pos = -1;
    charPushback = false;
    tokenPushback = false;
    endReason = kNoEnd;
    depth = 0;
    expansions = 0;
    nestingReported = false;
    // Looks at up to two leading "$". With "x" nothing is taken and style stays as the caller set
    // it; with "$x" one is taken and style becomes 5; with "$$x" both are taken and style is left
    // alone. The token that is not a "$" is pushed back for the list parser.
    if (Lex() != 10) {
        tokenPushback = true;
    } else if (Lex() != 10) {
        style = 5;
        tokenPushback = true;
    }
    return std::make_unique<ListField>(ParseList(7, nullptr));
}

// Reads the operand of a script, accent, radical, line or "\frac": one symbol or one braced group.
// In "x^12" only the "1" is raised, and the "2" becomes the next item. Any other token is used up
// and gives an empty field, so the caller never gets null.
std::unique_ptr<MathField> MathParser::ParseField(int font)
{
    MathToken token = NextToken(font);
    if (token.kind == MathToken::kSymbol) return std::make_unique<SymbolField>(token.font, token.code, token.text);
    if (token.kind == MathToken::kOpenGroup) return std::make_unique<ListField>(ParseList(font, nullptr));
    Message("ParseField error:");
    return std::make_unique<MathField>();
}

// Stands in for ParseList past the depth limit. It loops over lexer classes instead of recursing,
// expands no macros, and sets endReason as ParseList would, so that the caller can go on after the
// group.
std::unique_ptr<MathList> MathParser::SkipGroup()
{
    if (!nestingReported) {
        Message("formula nested too deeply: inner groups are left out");
        nestingReported = true;
    }
    int open = 0;
    for (;;) {
        const int cls = Lex();
        if (cls == 12 || cls == 10) {
            endReason = kTextEnded;
            break;
        }
        if (cls == 4) ++open;
        // The group's own "{" is already read, so the brace that closes it is the one met at count
        // 0. In "a{b}c}" the count goes to 1, back to 0, and the last "}" ends the loop. "\{" and
        // "\}" are escapes and do not count.
        if (cls == 5 && open-- == 0) {
            endReason = kClosedGroup;
            break;
        }
    }
    return std::make_unique<MathList>();
}

namespace {

// Keeps the nesting count of the parser in step with its recursion.
class NestingLevel {
public:
    // Counts up here and down in the destructor, so that each of the many returns of ParseList
    // leaves the depth right.
    explicit NestingLevel(int& depth) : depth_(depth) { ++depth_; }
    ~NestingLevel() { --depth_; }
    // A copy would count the same level down twice.
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& depth_;
};

// Chooses the item type only; ParseList fills in the nucleus straight afterwards. The parser is
// passed in for its delimiter lookups.
std::unique_ptr<MathItem> ItemOfSymbolClass(int symbolClass, const KTools::String& name, const MathParser& parser)
{
    switch (symbolClass) {
    case MathToken::kBinClass: return std::make_unique<BinItem>();
    case MathToken::kRelClass: return std::make_unique<RelItem>();
    case MathToken::kOpClass: {
        const bool limits = !(name == "\\int" || name == "\\iint" || name == "\\iiint");
        return std::make_unique<OpItem>(limits, OperatorSizeVariant(name));
    }
    // The 0 takes the place of the size 1 to 7 that ParseList hands over for "\bigl" to
    // "\biggggl".
    case MathToken::kOpenClass: return std::make_unique<OpenItem>(parser.OpenDelimiter(name), 0, name);
    case MathToken::kCloseClass: return std::make_unique<CloseItem>(parser.CloseDelimiter(name), 0, name);
    case MathToken::kMidClass: return std::make_unique<MidItem>(parser.MiddleDelimiter(name), 0, name);
    case MathToken::kPunctClass: return std::make_unique<PunctItem>();
    default: return std::make_unique<OrdItem>();
    }
}

bool IsBoundary(const MathItem* item) { return dynamic_cast<const BoundaryItem*>(item) != nullptr; }

}  // namespace

// Reads items until a token ends the list and leaves the reason in endReason. The font is passed
// by value, so "\bf" inside a group ends with that group. A firstItem, if given, becomes item 0;
// "\left" passes its edge this way.
std::unique_ptr<MathList> MathParser::ParseList(int font, std::unique_ptr<MathItem> firstItem)
{
    NestingLevel level(depth);
    // The level above already counts this call, so kMaxNesting lists may be open at once and the
    // next one is skipped.
    if (depth > kMaxNesting) return SkipGroup();

    auto list = std::make_unique<MathList>();
    if (firstItem) list->Append(std::move(firstItem));
    // Shared by all levels: a nested list overwrites it, so a caller that needs the value has to
    // read it right after the call.
    endReason = kNoEnd;
    MathToken token = NextToken(font);
    for (;;) {
        switch (token.kind) {
        case MathToken::kSymbol: {
            list->Append(ItemOfSymbolClass(token.symbolClass, token.text, *this));
            list->AtCursor()->nucleus = std::make_unique<SymbolField>(token.font, token.code, token.text);
            break;
        }
        // A family replaces the whole font and with it the shape bits, while a shape only adds its
        // bit. From 7, "\bf\it" gives 7 | 16 | 32 = 55, and a following "\rm" gives 0.
        case MathToken::kFontFamily: font = token.font; break;
        case MathToken::kFontShape: font |= token.font; break;
        case MathToken::kBoundary:
            if (token.text == "\\left") {
                // The token after "\left" is the delimiter and becomes no item of its own. The
                // nested call then reads up to the matching "\right" and puts that edge last, so
                // the inner list holds the left edge, the content and the right edge.
                const MathToken edge = NextToken(font);
                auto boundary = std::make_unique<BoundaryItem>(OpenDelimiter(edge.text), edge.text);
                auto group = ParseList(font, std::move(boundary));
                auto inner = std::make_unique<InnerItem>();
                inner->nucleus = std::make_unique<ListField>(std::move(group));
                list->Append(std::move(inner));
            } else {
                const MathToken edge = NextToken(font);
                list->Append(std::make_unique<BoundaryItem>(CloseDelimiter(edge.text), edge.text));
                endReason = kRightEdge;
                return list;
            }
            break;
        case MathToken::kRadical:
        case MathToken::kOverline:
        case MathToken::kUnderline:
        case MathToken::kAccent: {
            std::unique_ptr<MathItem> item;
            if (token.kind == MathToken::kRadical)
                item = std::make_unique<RadicalItem>();
            else if (token.kind == MathToken::kOverline)
                item = std::make_unique<OverItem>();
            else if (token.kind == MathToken::kUnderline)
                item = std::make_unique<UnderItem>();
            else
                item = std::make_unique<AccentItem>(token.code, token.text);
            list->Append(std::move(item));
            // The item is already in the list, and ParseField builds lists of its own, so the
            // cursor still points to it. "\hat xy" puts the accent over "x" alone.
            list->AtCursor()->nucleus = ParseField(font);
            break;
        }
        case MathToken::kOpenGroup: {
            auto group = ParseList(font, nullptr);
            // A group of one item is unwrapped, so "{x}" gives the same item as "x" and a
            // following script goes straight to it. An empty group is wrapped like a longer one.
            if (group->Count() == 1) {
                list->Append(std::move(group->ItemAt(0)));
            } else {
                auto inner = std::make_unique<InnerItem>();
                inner->nucleus = std::make_unique<ListField>(std::move(group));
                list->Append(std::move(inner));
            }
            break;
        }
        case MathToken::kCloseGroup: endReason = kClosedGroup; return list;
        case MathToken::kCellEnd: endReason = kCellEnded; return list;
        case MathToken::kRowEnd: endReason = kRowEnded; return list;
        case MathToken::kEnd: endReason = kTextEnded; return list;
        case MathToken::kSubscript:
        case MathToken::kSuperscript: {
            // A script belongs to the item just before it. With none there, as in "^2", or with
            // one that takes no scripts, an empty NullItem is added to carry it.
            MathItem* target = list->Count() == 0 ? nullptr : list->AtCursor();
            if (target == nullptr || !target->AcceptsScripts()) {
                auto null = std::make_unique<NullItem>();
                null->nucleus = std::make_unique<BoxField>();
                list->Append(std::move(null));
                target = list->AtCursor();
            }
            // target stays valid during this call, as parsing the script does not touch the
            // present list.
            std::unique_ptr<MathField> script = ParseField(font);
            if (token.kind == MathToken::kSubscript)
                target->subscript = std::move(script);
            else
                target->superscript = std::move(script);
            break;
        }
        case MathToken::kSpace: list->Append(std::make_unique<KernItem>(token.arg)); break;
        case MathToken::kStyle: list->Append(std::make_unique<StyleItem>(token.style)); break;
        case MathToken::kFraction:
            if (token.arg == 2) {
                // Two separate statements fix the reading order. Written as arguments of one call,
                // the two could be parsed in either order and the parts of the fraction swapped.
                std::unique_ptr<MathField> numerator = ParseField(font);
                std::unique_ptr<MathField> denominator = ParseField(font);
                list->Append(std::make_unique<FractionItem>(std::move(numerator), std::move(denominator)));
                break;
            } else {
                // \over: everything so far is the numerator, the rest of the group the denominator.
                std::unique_ptr<MathItem> leftEdge;
                // Inside "\left( a \over b \right)" the left edge is item 0. It is taken out here
                // so that it stays beside the fraction and does not become part of the numerator.
                if (list->Count() > 0 && IsBoundary(list->ItemAt(0).get())) {
                    leftEdge = std::move(list->ItemAt(0));
                    list->items.Remove(0);
                }
                // This call reads to the end of the group and uses up its ending token, so the
                // present list must return as well. Without edges, endReason stays as this call
                // set it; that way a cell "a \over b &" still ends as a cell.
                auto denominator = ParseList(font, nullptr);
                auto result = std::make_unique<MathList>();
                if (leftEdge) {
                    // The nested call has read "\right" too, so the right edge should be its last
                    // item. If it is not, the numerator and denominator are both dropped and an
                    // empty list is returned.
                    if (denominator->Count() == 0 || !IsBoundary(denominator->ItemAt(-1).get())) {
                        Message("missing \\right");
                        return result;
                    }
                    std::unique_ptr<MathItem> rightEdge = std::move(denominator->ItemAt(-1));
                    denominator->items.Remove(denominator->Count() - 1);
                    result->Append(std::move(leftEdge));
                    // For the example above, the list of "(" and "a" and the denominator of "b"
                    // and ")" become "(", the fraction a over b, and ")".
                    result->Append(std::make_unique<FractionItem>(std::move(list), std::move(denominator)));
                    result->Append(std::move(rightEdge));
                    endReason = kRightEdge;
                } else {
                    result->Append(std::make_unique<FractionItem>(std::move(list), std::move(denominator)));
                }
                return result;
            }
        case MathToken::kSizedLeft:
        case MathToken::kSizedRight:
        case MathToken::kSizedMiddle: {
            const MathToken edge = NextToken(font);
            if (token.kind == MathToken::kSizedLeft)
                list->Append(std::make_unique<OpenItem>(OpenDelimiter(edge.text), token.arg, edge.text));
            else if (token.kind == MathToken::kSizedRight)
                list->Append(std::make_unique<CloseItem>(CloseDelimiter(edge.text), token.arg, edge.text));
            else
                list->Append(std::make_unique<MidItem>(MiddleDelimiter(edge.text), token.arg, edge.text));
            break;
        }
        case MathToken::kMatrix:
        case MathToken::kChoice: {
            const bool matrix = token.kind == MathToken::kMatrix;
            std::unique_ptr<GridItem> grid;
            if (matrix)
                grid = std::make_unique<MatrixItem>();
            else
                grid = std::make_unique<ChoiceItem>();
            if (NextToken(font).kind != MathToken::kOpenGroup) {
                Message("matrix syntax error");
                return list;
            }
            // Each call reads one cell, ended by "&" or "\cr". The cell that runs up to the
            // closing brace is not stored, so the last row needs its "\cr" too: "{a&b\cr c&d\cr}"
            // gives two rows of two, and the empty cell after the last "\cr" is dropped.
            for (;;) {
                auto cell = ParseList(font, nullptr);
                // A closing brace ends the grid; so does the end of the text, which a cut label
                // reaches with its rows still open.
                if (endReason == kClosedGroup || endReason == kTextEnded) break;
                if (grid->rows >= 2 && grid->rowCells >= grid->cols)
                    Message(matrix ? "Matrix spe" "cification error" : "Choice spe" "cification error");
                else {
                    grid->cells.Append(std::make_unique<ListField>(std::move(cell)));
                    ++grid->rowCells;
                }
                if (endReason == kRowEnded) {
                    // The first row sets the number of columns.
                    if (grid->rows == 0) grid->cols = grid->rowCells;
                    ++grid->rows;
                    grid->rowCells = 0;
                }
            }
            list->Append(std::move(grid));
            break;
        }
        // Error tokens arrive here. The token is dropped and reading goes on, so one bad character
        // does not cost the rest of the label.
        default: Message("parsing error"); break;
        }
        // Read at the end of each turn with the font as it now stands, so that a font command
        // already applies to the very next token.
        token = NextToken(font);
    }
}

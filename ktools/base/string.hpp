#pragma once
// KTools::String, the system's own character string: NUL-terminated 8-bit bytes, short texts
// (up to 13 characters) held in a buffer inside the object, longer ones in one heap buffer the
// object owns, sized exactly to the text. No character set is interpreted beyond ASCII letter
// classification and single-byte case mapping. Numbers are formatted in the "C" locale.
#include <concepts>
#include <cstdarg>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "ktools/base/list.hpp"

namespace KTools {

class String {
public:
    /// The empty text, inline.
    String() noexcept;
    /// Copy of a NUL-terminated text; a null pointer gives the empty text.
    String(const char* text);  // NOLINT: implicit on purpose, text literals pass as Strings
    /// Copy of the first `count` characters of `text` (int or size type alike), terminated after
    /// them. Copying stops early at a NUL inside the first `count` characters; a negative count
    /// or a null pointer gives the empty text.
    template <std::integral N>
    String(const char* text, N count) : String(text, ClampCount(count), CountTag{})
    {
    }
    /// One-character text.
    explicit String(char c);
    /// Decimal text of the value ("%d").
    explicit String(int value);
    /// Text of the value by "%12.6f", or by "%12.6e" when the value is not zero and the integer
    /// part (toward zero) of log10|value| is above 5 or below -5 (NaN and infinities included).
    explicit String(double value);

    String(const String& other);
    String(String&& other) noexcept;
    ~String();

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    /// Assignment from a NUL-terminated text (may point into this String's own text).
    String& operator=(const char* text);
    /// Assignment of the first `count` characters of `text`, by the rule of the constructor of
    /// a count (stops at a NUL inside them; a negative count or a null pointer gives the empty
    /// text); the storage is kept when the text fits it.
    template <std::integral N>
    String& Assign(const char* text, N count)
    {
        return AssignCount(text, ClampCount(count));
    }

    /// Appends in place; the buffer grows to exactly the needed size.
    String& operator+=(const String& other);
    String& operator+=(const char* text);
    String& operator+=(char c);

    /// Byte-for-byte equality of the texts.
    bool operator==(const String& other) const noexcept;
    bool operator==(const char* text) const noexcept;

    /// The NUL-terminated text (valid until this String changes).
    const char* CStr() const noexcept { return data_; }
    const char* c_str() const noexcept { return data_; }
    /// Number of characters before the terminator (found by scanning).
    int Length() const noexcept;
    bool IsEmpty() const noexcept { return data_[0] == '\0'; }
    /// Bytes available at the text, terminator included (14 while inline).
    std::int64_t Capacity() const noexcept { return capacity_; }
    /// True while the text lives in the object's own inline buffer.
    bool IsInline() const noexcept { return data_ == inline_; }

    /// Index of the first occurrence of `text`, -1 when absent.
    int Find(const String& text) const noexcept;
    /// Index of the first occurrence of `c`, -1 when absent; the NUL character gives the length.
    int Find(char c) const noexcept;
    /// The character at `index`; 0 when `index` is negative or not below the length.
    char CharAt(int index) const noexcept;
    /// The characters [start, end) as a new String. A negative end, or an end beyond the text,
    /// means the end of the text; a start outside [0, end] is clamped into it.
    String Substring(int start, int end) const;

    /// Lower- or upper-cased copy (ASCII letters only; other bytes unchanged).
    String ToLower() const;
    String ToUpper() const;
    /// The same, in place.
    void MakeLower() noexcept;
    void MakeUpper() noexcept;
    /// Replaces every occurrence of `from` by `to`, in place.
    void Replace(char from, char to) noexcept;
    /// Turns every '/' into '\\', in place.
    void ToBackslashes() noexcept;

    /// Fields between occurrences of `separator`, empty fields kept (k separators give k + 1
    /// fields); the empty text gives no field.
    List<String> Split(char separator) const;
    /// Maximal runs of characters other than blank, tab and line feed (carriage return is not
    /// white space); no empty tokens.
    List<String> SplitWhitespace() const;
    /// Same as SplitWhitespace().
    List<String> SplitWhite() const { return SplitWhitespace(); }
    /// Same as SplitWhitespace().
    List<String> SplitWords() const { return SplitWhitespace(); }
    /// The elements joined by `separator`; an empty list gives the empty text.
    static String Join(const List<String>& parts, char separator);

    /// New String from a printf-style format ("C" locale). Output beyond strlen(format) + 1022
    /// characters is cut off silently.
    static String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// The same with an argument list already started by the caller (not ended here).
    static String FormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

    /// Path parts; both '/' and '\\' separate, a leading "X:" is a drive prefix, a name that
    /// begins with a dot has no extension by that dot. The empty text gives the empty text.
    String FileName() const;        ///< name with extension
    String BaseName() const;        ///< name without directory and extension
    String Extension() const;       ///< extension without the dot
    String StripExtension() const;  ///< whole path without the extension and its dot
    String DirName() const;         ///< directory without its final separator; drive and root kept

private:
    static constexpr std::int64_t kInlineCapacity = 14;
    struct CountTag {};

    template <std::integral N>
    static std::int64_t ClampCount(N count) noexcept
    {
        if constexpr (std::is_unsigned_v<N>) {
            if (count > static_cast<std::make_unsigned_t<std::int64_t>>(std::numeric_limits<std::int64_t>::max()))
                return std::numeric_limits<std::int64_t>::max();
        }
        return static_cast<std::int64_t>(count);
    }
    String(const char* text, std::int64_t count, CountTag);

    String& AssignCount(const char* text, std::int64_t count);
    /// Makes this String hold `length` bytes of `text` (plus terminator) by the assignment rule.
    void AssignBytes(const char* text, std::int64_t length);
    /// Appends `length` bytes of `text` by the growth rule.
    void AppendBytes(const char* text, std::int64_t length);
    /// Sets up storage for a new text of `length` characters by the construction rule.
    void InitStorage(std::int64_t length);

    char* data_;
    std::int64_t capacity_;
    char inline_[16];
};

/// A copy of the left operand with the right operand appended.
String operator+(const String& left, const String& right);
String operator+(const String& left, const char* right);
String operator+(const char* left, const String& right);

/// The text between the first and the last character that is neither a blank nor a tab (only
/// those two count); a text of blanks and tabs only, and the empty text, give the empty text.
String TrimBlanks(const String& text);

/// Removes every blank (space character) from `text`; tabs and other characters stay.
void RemoveBlanks(String& text);

/// The well-formed UTF-8 sequences of Unicode's table (no overlong forms, no surrogates, nothing
/// beyond U+10FFFF): the number of continuation bytes after the byte `lead` (0 for ASCII), or -1
/// when no sequence starts with it; `low` and `high` are the range of the first continuation
/// byte (the later ones lie in 0x80 to 0xBF).
int Utf8Continuations(int lead, int& low, int& high);

/// Whether `text` is well-formed UTF-8 (a NUL byte counts as text here).
bool IsWellFormedUtf8(const String& text);

}  // namespace KTools

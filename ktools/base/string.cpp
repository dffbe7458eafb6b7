#include "ktools/base/string.hpp"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <memory>
#include <string>

namespace KTools {

namespace {

// Number texts must not depend on the user's locale (a GUI toolkit may have switched the
// process to one with a decimal comma). The "C" locale is made current for this thread only
// while formatting, so nothing global changes and other threads are not affected.
class CLocaleScope {
public:
    CLocaleScope()
    {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (cLocale != static_cast<locale_t>(nullptr)) previous_ = uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        if (previous_ != static_cast<locale_t>(nullptr)) uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The parts of a path: drive prefix length, start of the name, extension dot (-1 for none).
struct PathParts {
    int length = 0;
    int drive = 0;
    int nameStart = 0;
    int dot = -1;
};

PathParts SplitPath(const char* t, int length)
{
    PathParts parts;
    parts.length = length;
    if (length >= 2 && IsAsciiLetter(t[0]) && t[1] == ':') parts.drive = 2;
    parts.nameStart = parts.drive;
    for (int i = length - 1; i >= parts.drive; --i) {
        if (IsSeparator(t[i])) {
            parts.nameStart = i + 1;
            break;
        }
    }
    // A dot at the very start of the name (".bashrc") does not begin an extension.
    for (int i = length - 1; i > parts.nameStart; --i) {
        if (t[i] == '.') {
            parts.dot = i;
            break;
        }
    }
    return parts;
}

}  // namespace

// ---- construction -------------------------------------------------------------------------

String::String() noexcept : data_(inline_), capacity_(kInlineCapacity), inline_{} {}

String::String(const char* text) : data_(inline_), capacity_(kInlineCapacity), inline_{}
{
    if (text == nullptr) return;
    const std::int64_t length = static_cast<std::int64_t>(std::strlen(text));
    InitStorage(length);
    std::memcpy(data_, text, static_cast<std::size_t>(length) + 1);
}

String::String(const char* text, std::int64_t count, CountTag)
    : data_(inline_), capacity_(kInlineCapacity), inline_{}
{
    if (text == nullptr || count <= 0) return;
    // Never read past a terminator inside the first `count` bytes: the caller's text may be
    // shorter than the count it passed.
    const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(count));
    const std::int64_t length = nul != nullptr ? static_cast<const char*>(nul) - text : count;
    InitStorage(length);
    std::memcpy(data_, text, static_cast<std::size_t>(length));
    data_[length] = '\0';
}

String::String(char c) : data_(inline_), capacity_(kInlineCapacity), inline_{}
{
    inline_[0] = c;
}

String::String(int value) : String()
{
    char scratch[40];
    std::snprintf(scratch, sizeof scratch, "%d", value);
    *this = scratch;
}

String::String(double value) : String()
{
    // Fixed form for zero and for values whose decimal logarithm, truncated toward zero, lies in
    // [-5, 5]; exponent form otherwise. NaN and the infinities have no such logarithm and take
    // the exponent form (the test below keeps them away from any integer conversion).
    bool exponent = false;
    if (value != 0.0) {
        if (!std::isfinite(value)) {
            exponent = true;
        } else {
            const double k = std::trunc(std::log10(std::fabs(value)));
            exponent = k > 5.0 || k < -5.0;
        }
    }
    char scratch[40];
    {
        const CLocaleScope cLocale;
        std::snprintf(scratch, sizeof scratch, exponent ? "%12.6e" : "%12.6f", value);
    }
    *this = scratch;
}

String::String(const String& other) : data_(inline_), capacity_(kInlineCapacity), inline_{}
{
    if (!other.IsInline()) {
        data_ = new char[static_cast<std::size_t>(other.capacity_)];
        capacity_ = other.capacity_;
    }
    std::memcpy(data_, other.data_, std::strlen(other.data_) + 1);
}

String::String(String&& other) noexcept : data_(inline_), capacity_(kInlineCapacity), inline_{}
{
    if (other.IsInline()) {
        std::memcpy(inline_, other.inline_, sizeof inline_);
    } else {
        data_ = other.data_;
        capacity_ = other.capacity_;
        other.data_ = other.inline_;
        other.capacity_ = kInlineCapacity;
    }
    other.inline_[0] = '\0';
}

String::~String()
{
    if (!IsInline()) delete[] data_;
}

void String::InitStorage(std::int64_t length)
{
    if (length + 1 > kInlineCapacity) {
        data_ = new char[static_cast<std::size_t>(length) + 1];
        capacity_ = length + 1;
    }
}

// ---- assignment and appending -------------------------------------------------------------

void String::AssignBytes(const char* text, std::int64_t length)
{
    const std::int64_t needed = length + 1;
    if (IsInline() ? needed > kInlineCapacity : capacity_ < needed) {
        // Copy before freeing: the text may be part of this String's own buffer.
        char* fresh = new char[static_cast<std::size_t>(needed)];
        std::memcpy(fresh, text, static_cast<std::size_t>(length));
        fresh[length] = '\0';
        if (!IsInline()) delete[] data_;
        data_ = fresh;
        capacity_ = needed;
        return;
    }
    std::memmove(data_, text, static_cast<std::size_t>(length));
    data_[length] = '\0';
}

void String::AppendBytes(const char* text, std::int64_t length)
{
    const std::int64_t oldLength = static_cast<std::int64_t>(std::strlen(data_));
    const std::int64_t needed = oldLength + length + 1;
    if (IsInline() ? needed > kInlineCapacity : capacity_ < needed) {
        char* fresh = new char[static_cast<std::size_t>(needed)];
        std::memcpy(fresh, data_, static_cast<std::size_t>(oldLength));
        std::memcpy(fresh + oldLength, text, static_cast<std::size_t>(length));  // may be our own text
        fresh[oldLength + length] = '\0';
        if (!IsInline()) delete[] data_;
        data_ = fresh;
        capacity_ = needed;
        return;
    }
    std::memmove(data_ + oldLength, text, static_cast<std::size_t>(length));
    data_[oldLength + length] = '\0';
}

String& String::operator=(const String& other)
{
    if (this != &other) AssignBytes(other.data_, static_cast<std::int64_t>(std::strlen(other.data_)));
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    if (this == &other) return *this;
    if (!IsInline()) delete[] data_;
    data_ = inline_;
    capacity_ = kInlineCapacity;
    if (other.IsInline()) {
        std::memcpy(inline_, other.inline_, sizeof inline_);
    } else {
        data_ = other.data_;
        capacity_ = other.capacity_;
        other.data_ = other.inline_;
        other.capacity_ = kInlineCapacity;
    }
    other.inline_[0] = '\0';
    return *this;
}

String& String::operator=(const char* text)
{
    if (text == nullptr) text = "";
    AssignBytes(text, static_cast<std::int64_t>(std::strlen(text)));
    return *this;
}

String& String::AssignCount(const char* text, std::int64_t count)
{
    if (text == nullptr) text = "";
    std::int64_t length = 0;
    // Most texts assigned by a count are short fields of a line: a plain scan for an early
    // terminator costs less than a library call.
    while (length < count && text[length] != '\0') ++length;
    AssignBytes(text, length);
    return *this;
}

String& String::operator+=(const String& other)
{
    AppendBytes(other.data_, static_cast<std::int64_t>(std::strlen(other.data_)));
    return *this;
}

String& String::operator+=(const char* text)
{
    if (text != nullptr) AppendBytes(text, static_cast<std::int64_t>(std::strlen(text)));
    return *this;
}

String& String::operator+=(char c)
{
    AppendBytes(&c, c == '\0' ? 0 : 1);
    return *this;
}

String operator+(const String& left, const String& right)
{
    String result(left);
    result += right;
    return result;
}

String operator+(const String& left, const char* right)
{
    String result(left);
    result += right;
    return result;
}

String operator+(const char* left, const String& right)
{
    String result(left);
    result += right;
    return result;
}

// ---- queries ------------------------------------------------------------------------------

bool String::operator==(const String& other) const noexcept { return std::strcmp(data_, other.data_) == 0; }

bool String::operator==(const char* text) const noexcept
{
    return std::strcmp(data_, text != nullptr ? text : "") == 0;
}

int String::Length() const noexcept { return static_cast<int>(std::strlen(data_)); }

int String::Find(const String& text) const noexcept
{
    const char* at = std::strstr(data_, text.data_);
    return at != nullptr ? static_cast<int>(at - data_) : -1;
}

int String::Find(char c) const noexcept
{
    const char* at = std::strchr(data_, c);
    return at != nullptr ? static_cast<int>(at - data_) : -1;
}

char String::CharAt(int index) const noexcept
{
    if (index < 0) return 0;
    // Scan no further than needed: the index may lie far beyond a short text.
    for (int i = 0; i < index; ++i)
        if (data_[i] == '\0') return 0;
    return data_[index];
}

String String::Substring(int start, int end) const
{
    const int length = Length();
    if (end < 0 || end > length) end = length;
    if (start < 0) start = 0;
    if (start > end) start = end;
    return String(data_ + start, end - start);
}

String String::ToLower() const
{
    String result(*this);
    result.MakeLower();
    return result;
}

String String::ToUpper() const
{
    String result(*this);
    result.MakeUpper();
    return result;
}

void String::MakeLower() noexcept
{
    for (char* p = data_; *p != '\0'; ++p) *p = AsciiLower(*p);
}

void String::MakeUpper() noexcept
{
    for (char* p = data_; *p != '\0'; ++p) *p = AsciiUpper(*p);
}

void String::Replace(char from, char to) noexcept
{
    if (from == '\0') return;  // the terminator is not part of the text
    for (char* p = data_; *p != '\0'; ++p)
        if (*p == from) *p = to;
}

void String::ToBackslashes() noexcept { Replace('/', '\\'); }

// ---- splitting and joining ----------------------------------------------------------------

List<String> String::Split(char separator) const
{
    List<String> fields;
    if (data_[0] == '\0') return fields;
    const char* fieldStart = data_;
    for (const char* p = data_;; ++p) {
        if (*p == '\0' || *p == separator) {
            fields.Append(String(fieldStart, p - fieldStart));
            if (*p == '\0') break;
            fieldStart = p + 1;
        }
    }
    return fields;
}

List<String> String::SplitWhitespace() const
{
    List<String> tokens;
    const char* p = data_;
    while (*p != '\0') {
        while (*p != '\0' && IsWhite(*p)) ++p;
        if (*p == '\0') break;
        const char* tokenStart = p;
        while (*p != '\0' && !IsWhite(*p)) ++p;
        tokens.Append(String(tokenStart, p - tokenStart));
    }
    return tokens;
}

String String::Join(const List<String>& parts, char separator)
{
    std::string joined;
    for (int i = 0; i < parts.Count(); ++i) {
        if (i > 0 && separator != '\0') joined += separator;
        joined += parts[i].CStr();
    }
    return String(joined.c_str(), joined.size());
}

// ---- formatting ---------------------------------------------------------------------------

String String::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    String result = FormatV(format, args);
    va_end(args);
    return result;
}

String String::FormatV(const char* format, va_list args)
{
    if (format == nullptr) return String();
    // Room for the format's own length plus 1022 characters of output; anything longer is cut.
    const std::size_t size = std::strlen(format) + 1024;
    const std::unique_ptr<char[]> scratch(new char[size]);
    scratch[0] = '\0';
    int written = 0;
    {
        const CLocaleScope cLocale;
        written = std::vsnprintf(scratch.get(), size - 1, format, args);
    }
    if (written < 0) scratch[0] = '\0';  // an encoding error gives the empty text, not garbage
    return String(scratch.get());
}

// ---- file paths ---------------------------------------------------------------------------

String String::FileName() const
{
    const PathParts parts = SplitPath(data_, Length());
    return String(data_ + parts.nameStart, parts.length - parts.nameStart);
}

String String::BaseName() const
{
    const PathParts parts = SplitPath(data_, Length());
    const int end = parts.dot >= 0 ? parts.dot : parts.length;
    return String(data_ + parts.nameStart, end - parts.nameStart);
}

String String::Extension() const
{
    const PathParts parts = SplitPath(data_, Length());
    if (parts.dot < 0) return String();
    return String(data_ + parts.dot + 1, parts.length - parts.dot - 1);
}

String String::StripExtension() const
{
    const PathParts parts = SplitPath(data_, Length());
    return String(data_, parts.dot >= 0 ? parts.dot : parts.length);
}

String String::DirName() const
{
    const PathParts parts = SplitPath(data_, Length());
    int rootEnd = parts.drive;
    if (rootEnd < parts.length && IsSeparator(data_[rootEnd])) ++rootEnd;
    for (int i = parts.length - 1; i >= rootEnd; --i)
        if (IsSeparator(data_[i])) return String(data_, i);
    return String(data_, rootEnd);
}

String TrimBlanks(const String& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    int first = 0;
    int last = text.Length();
    while (first < last && blank(text.CharAt(first))) ++first;
    while (last > first && blank(text.CharAt(last - 1))) --last;
    return text.Substring(first, last);
}

void RemoveBlanks(String& text)
{
    if (text.Find(' ') < 0) return;
    String kept;
    for (const char* p = text.CStr(); *p != '\0'; ++p) {
        if (*p != ' ') kept += *p;
    }
    text = std::move(kept);
}

int Utf8Continuations(int lead, int& low, int& high)
{
    low = 0x80;
    high = 0xBF;
    if (lead >= 0 && lead < 0x80) return 0;
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        return 3;
    }
    return -1;
}

bool IsWellFormedUtf8(const String& text)
{
    const int n = text.Length();
    for (int i = 0; i < n;) {
        int low = 0, high = 0;
        const int count = Utf8Continuations(static_cast<unsigned char>(text.CharAt(i)), low, high);
        if (count < 0 || i + count >= n) return false;
        for (int k = 1; k <= count; ++k) {
            const int next = static_cast<unsigned char>(text.CharAt(i + k));
            if (next < low || next > high) return false;
            low = 0x80;
            high = 0xBF;
        }
        i += count + 1;
    }
    return true;
}

}  // namespace KTools

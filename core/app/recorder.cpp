#include "core/app/recorder.hpp"

#include <cstdlib>

#include "ktools/io/logger.hpp"

namespace KCore {

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

String PointText(const Vec3D& p)
{
    String text("[");
    text += Recorder::RealText(p.x);
    text += ',';
    text += Recorder::RealText(p.y);
    text += ',';
    text += Recorder::RealText(p.z);
    text += ']';
    return text;
}

template <class T, class F>
String ListText(const List<T>& items, F itemText)
{
    String text("[");
    for (int i = 0; i < items.Count(); ++i) {
        if (i > 0) text += ',';
        text += itemText(items[i]);
    }
    text += ']';
    return text;
}

String IntText(int v) { return String::Format("%d", v); }

// The text after the last folder separator, and whether there was one.
int LastSeparator(const String& path)
{
    int last = -1;
    for (int i = 0; i < path.Length(); ++i)
        if (path.CharAt(i) == '/' || path.CharAt(i) == '\\') last = i;
    return last;
}

}  // namespace

String Recorder::RealText(double value)
{
    String text = String::Format("%.15g", value);
    if (std::strtod(text.CStr(), nullptr) == value) return text;
    return String::Format("%.17g", value);
}

bool Recorder::IsPlainName(const String& text)
{
    const int n = text.Length();
    if (n == 0) return false;
    const char first = text.CharAt(0);
    if (!IsAsciiLetter(first) && first != '/' && first != ':' && first != '_') return false;
    for (int i = 1; i < n; ++i) {
        const char c = text.CharAt(i);
        if (!IsAsciiLetter(c) && !IsDigit(c) && c != '-' && c != '.' && c != '/' && c != ':' && c != '_' && c != '|')
            return false;
    }
    // These names are read as the language's boolean and None tokens.
    for (const char* reserved : {"true", "True", "TRUE", "false", "False", "FALSE", "None"})
        if (text == reserved) return false;
    return true;
}

String Recorder::QuotedText(const String& text)
{
    String quoted("\"");
    for (int i = 0; i < text.Length(); ++i) {
        const char c = text.CharAt(i);
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default: quoted += c; break;
        }
    }
    quoted += '"';
    return quoted;
}

String Recorder::WordText(const String& text, int* kind)
{
    if (kind != nullptr) *kind = kKclString;
    if (text.IsEmpty()) return String("\"\"");
    if (IsPlainName(text)) return text;
    if (kind != nullptr) *kind = kKclQuotedString;
    return QuotedText(text);
}

void Recorder::BeginCommand(const String& name)
{
    command = name;
    keys.Clear();
    values.Clear();
    types.Clear();
}

void Recorder::AddRawArg(const String& key, const String& value, int type)
{
    keys.Append(key);
    values.Append(value);
    types.Append(type);
}

void Recorder::AddArg(const String& key, const String& value)
{
    AddRawArg(key, value.IsEmpty() ? String("\"\"") : value, kKclString);
}

void Recorder::AddWordArg(const String& key, const String& value)
{
    int kind = kKclString;
    const String text = WordText(value, &kind);
    AddRawArg(key, text, kind);
}

void Recorder::AddWordArg(const String& key, const List<String>& list)
{
    AddRawArg(key, ListText(list, [](const String& w) { return WordText(w); }), kKclStringList);
}

void Recorder::AddArg(const String& key, int value) { AddRawArg(key, IntText(value), kKclNumber); }

void Recorder::AddArg(const String& key, double value) { AddRawArg(key, RealText(value), kKclNumber); }

void Recorder::AddArg(const String& key, bool value) { AddRawArg(key, value ? "true" : "false", kKclBool); }

void Recorder::AddArg(const String& key, const Vec3D& value) { AddRawArg(key, PointText(value), kKclNumberList); }

void Recorder::AddArg(const String& key, const List<String>& list)
{
    AddRawArg(key, "[" + String::Join(list, ',') + "]", kKclStringList);
}

void Recorder::AddArg(const String& key, const List<int>& list)
{
    AddRawArg(key, ListText(list, IntText), kKclNumberList);
}

void Recorder::AddArg(const String& key, const List<double>& list)
{
    AddRawArg(key, ListText(list, RealText), kKclNumberList);
}

void Recorder::AddArg(const String& key, const List<bool>& list)
{
    AddRawArg(key, ListText(list, [](bool b) { return String(b ? "true" : "false"); }), kKclBoolList);
}

void Recorder::AddArg(const String& key, const List<List<int>>& lists)
{
    AddRawArg(key, ListText(lists, [](const List<int>& l) { return ListText(l, IntText); }), kKclListList);
}

void Recorder::AddArg(const String& key, const List<List<double>>& lists)
{
    AddRawArg(key, ListText(lists, [](const List<double>& l) { return ListText(l, RealText); }), kKclListList);
}

void Recorder::AddArg(const String& key, const List<Vec3D>& points)
{
    if (points.Count() <= 3) {
        AddRawArg(key, ListText(points, PointText), kKclListList);
        return;
    }
    String text("[");
    for (int i = 0; i < points.Count(); ++i) {
        if (i > 0) text += "        ";
        text += PointText(points[i]);
        text += i + 1 < points.Count() ? ",\\+\n" : "]";
    }
    AddRawArg(key, text, kKclListList);
}

void Recorder::AddQuotedArg(const String& key, const String& value)
{
    AddRawArg(key, QuotedText(value), kKclQuotedString);
}

void Recorder::AddQuotedArg(const String& key, const List<String>& texts)
{
    int total = 0;
    for (int i = 0; i < texts.Count(); ++i) total += texts[i].Length();
    if (texts.Count() < 2 || total <= 69) {
        AddRawArg(key, ListText(texts, QuotedText), kKclQuotedStringList);
        return;
    }
    String text("[\\+\n");
    for (int i = 0; i < texts.Count(); ++i) {
        text += "    ";
        text += QuotedText(texts[i]);
        text += i + 1 < texts.Count() ? ",\\+\n" : "]";
    }
    AddRawArg(key, text, kKclQuotedStringList);
}

void Recorder::AddFileArg(const String& key, const String& path)
{
    String name = path;
    const int sep = LastSeparator(path);
    if (sep >= 0 && !directory.IsEmpty()) {
        String dir = directory;
        const int n = dir.Length();
        if (n > 1 && (dir.CharAt(n - 1) == '/' || dir.CharAt(n - 1) == '\\')) dir = dir.Substring(0, n - 1);
        if (path.Substring(0, sep) == dir) name = path.Substring(sep + 1, -1);
    }
    if (name.Find('\'') >= 0)
        KTools::Logger::Instance().Warning("The file name %s holds a single quote: its record will not play back",
                                           name.CStr());
    AddRawArg(key, "'" + name + "'", kKclSingleQuotedString);
}

}  // namespace KCore

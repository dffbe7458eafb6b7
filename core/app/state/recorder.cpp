#include "core/app/state/recorder.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"

namespace KCore {

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
String BoolText(bool b) { return String(b ? "true" : "false"); }

// The text after the last folder separator, and whether there was one.
int LastSeparator(const String& path)
{
    int last = -1;
    for (int i = 0; i < path.Length(); ++i)
        if (path.CharAt(i) == '/' || path.CharAt(i) == '\\') last = i;
    return last;
}

// Reals of one argument: RealText, remembering whether one of them was not finite.
struct Reals {
    bool lossy = false;
    String operator()(double v)
    {
        lossy = lossy || !std::isfinite(v);
        return Recorder::RealText(v);
    }
};

// ----- The Python form: a recorded value text read back into its values -----

// One recorded value: a list of values, or a scalar token with the quote it was written in
// (0 for a bare token) and its text (for a quoted one, the text the quotes carry).
struct RecordedValue {
    bool list = false;
    char quote = 0;
    std::string text;
    std::vector<RecordedValue> items;
};

// Reads a value text as the recorder writes it: bare tokens, "..." with the language's escapes,
// '...' without escapes, [...] lists, blanks, line ends and continuation marks between tokens.
// A single-quoted text ends at the quote that the end of the text, or inside a list a "," or
// "]", follows, so that a text given as it is that holds a quote still reads as one text.
class RecordedValueReader {
public:
    explicit RecordedValueReader(const std::string& text) : s_(text) {}

    bool ReadWhole(RecordedValue& value)
    {
        if (!Read(value, false)) return false;
        SkipBlanks();
        return pos_ == s_.size();
    }

private:
    bool AtEnd() const { return pos_ >= s_.size(); }

    void SkipBlanks()
    {
        while (!AtEnd()) {
            const char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else if (c == '\\' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '+') {
                pos_ += 2;
            } else {
                break;
            }
        }
    }

    // Whether the single quote at `at` closes the text: only blanks and marks, then the end of
    // the text or (in a list) a separator follow.
    bool ClosesSingleQuoted(std::size_t at, bool inList) const
    {
        std::size_t p = at + 1;
        while (p < s_.size()) {
            const char c = s_[p];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++p;
            } else if (c == '\\' && p + 1 < s_.size() && s_[p + 1] == '+') {
                p += 2;
            } else {
                break;
            }
        }
        if (p == s_.size()) return true;
        return inList && (s_[p] == ',' || s_[p] == ']');
    }

    bool Read(RecordedValue& value, bool inList)
    {
        SkipBlanks();
        if (AtEnd()) return false;
        const char c = s_[pos_];
        if (c == '[') {
            ++pos_;
            value.list = true;
            SkipBlanks();
            if (!AtEnd() && s_[pos_] == ']') {
                ++pos_;
                return true;
            }
            for (;;) {
                value.items.emplace_back();
                if (!Read(value.items.back(), true)) return false;
                SkipBlanks();
                if (AtEnd()) return false;
                const char sep = s_[pos_++];
                if (sep == ']') return true;
                if (sep != ',') return false;
            }
        }
        if (c == '"') {
            value.quote = '"';
            for (++pos_; !AtEnd(); ++pos_) {
                const char d = s_[pos_];
                if (d == '"') {
                    ++pos_;
                    return true;
                }
                if (d != '\\') {
                    value.text += d;
                    continue;
                }
                if (++pos_ == s_.size()) return false;
                switch (s_[pos_]) {
                case '"': value.text += '"'; break;
                case '\'': value.text += '\''; break;
                case '\\': value.text += '\\'; break;
                case 'n': value.text += '\n'; break;
                case 'r': value.text += '\r'; break;
                case 't': value.text += '\t'; break;
                default: return false;
                }
            }
            return false;
        }
        if (c == '\'') {
            value.quote = '\'';
            for (++pos_; !AtEnd(); ++pos_) {
                if (s_[pos_] == '\'' && ClosesSingleQuoted(pos_, inList)) {
                    ++pos_;
                    return true;
                }
                value.text += s_[pos_];
            }
            return false;
        }
        while (!AtEnd()) {
            const char d = s_[pos_];
            if (d == ',' || d == ']' || d == '[' || d == ' ' || d == '\t' || d == '\n' || d == '\r') break;
            if (d == '\\' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '+') break;
            if (d == '"' || d == '\'') return false;
            value.text += d;
            ++pos_;
        }
        return !value.text.empty();
    }

    const std::string& s_;
    std::size_t pos_ = 0;
};

// A Python string literal of `text` in the quote `quote`: backslash, the quote and control
// characters escaped, so that the script gets the text back and nothing in it is code.
void WritePythonText(std::ostream& out, const std::string& text, char quote)
{
    out << quote;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == quote) {
            out << '\\' << c;
        } else if (c == '\n') {
            out << "\\n";
        } else if (c == '\r') {
            out << "\\r";
        } else if (c == '\t') {
            out << "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out << hex;
        } else {
            out << c;
        }
    }
    out << quote;
}

// True for a number as the recorder writes it, which Python reads as the same number: an
// optional sign, digits (an integer without a leading zero) and an optional fraction and
// exponent.
bool IsPythonNumber(const std::string& t)
{
    std::size_t p = 0;
    if (p < t.size() && (t[p] == '-' || t[p] == '+')) ++p;
    const std::size_t intStart = p;
    while (p < t.size() && IsDigit(t[p])) ++p;
    const std::size_t intDigits = p - intStart;
    bool real = false;
    std::size_t fracDigits = 0;
    if (p < t.size() && t[p] == '.') {
        real = true;
        ++p;
        const std::size_t fracStart = p;
        while (p < t.size() && IsDigit(t[p])) ++p;
        fracDigits = p - fracStart;
    }
    if (intDigits + fracDigits == 0) return false;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        real = true;
        ++p;
        if (p < t.size() && (t[p] == '-' || t[p] == '+')) ++p;
        const std::size_t expStart = p;
        while (p < t.size() && IsDigit(t[p])) ++p;
        if (p == expStart) return false;
    }
    if (p != t.size()) return false;
    return real || intDigits == 1 || t[intStart] != '0';
}

bool IsTrueWord(const std::string& t)
{
    std::string upper;
    for (const char c : t) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper == "TRUE";
}

void WritePythonValue(std::ostream& out, const RecordedValue& v, int kind)
{
    if (v.list) {
        out << '[';
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (i > 0) out << ',';
            WritePythonValue(out, v.items[i], kind);
        }
        out << ']';
    } else if (v.quote != 0) {
        WritePythonText(out, v.text, v.quote);
    } else if (kind == Recorder::BOOL || kind == Recorder::BOOL_LIST) {
        out << (IsTrueWord(v.text) ? '1' : '0');
    } else if ((kind == Recorder::NUMBER || kind == Recorder::NUMBER_LIST || kind == Recorder::LIST_LIST) &&
               IsPythonNumber(v.text)) {
        // Python reads "-0" as the integer 0: the real keeps its sign as "-0.0".
        out << (v.text == "-0" ? "-0.0" : v.text);
    } else {
        WritePythonText(out, v.text, '"');
    }
}

// Marks a stream whose failure has been logged, so that it is logged once.
const int kFailureLogged = std::ios_base::xalloc();

}  // namespace

Recorder::~Recorder()
{
    delete pythonStream;
    delete commandStream;
}

String Recorder::RealText(double value)
{
    if (!std::isfinite(value)) return String("0");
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

String Recorder::QuotedText(const String& text, bool* lossless)
{
    String quoted("\"");
    for (int i = 0; i < text.Length(); ++i) {
        const char c = text.CharAt(i);
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        case '\\':
            // The language has no escape for a backslash: the doubled one is what the value
            // readers take for it, and the parser refuses it, so the record stops there rather
            // than playing another text.
            quoted += "\\\\";
            if (lossless != nullptr) *lossless = false;
            break;
        default: quoted += c; break;
        }
    }
    quoted += '"';
    return quoted;
}

String Recorder::WordText(const String& text, ValueType* kind)
{
    if (kind != nullptr) *kind = STRING;
    if (text.IsEmpty()) return String("\"\"");
    if (IsPlainName(text)) return text;
    if (kind != nullptr) *kind = DQ_STRING;
    return QuotedText(text);
}

void Recorder::ReportLossy(const String& key, const char* what)
{
    const String text = String::Format(
        KTools::Translate("Command %s, argument %s: %s cannot be recorded so that it plays back as given"),
        command.CStr(), key.CStr(), KTools::Translate(what));
    KTools::Logger::Instance().Error("%s", text.CStr());
    notes.Append(text);
}

void Recorder::BeginCommand(const String& name)
{
    command = name;
    notes.Clear();
    keys.Clear();
    values.Clear();
    kinds.Clear();
}

void Recorder::AddRawArg(const String& key, const String& value, ValueType kind)
{
    // The reader refuses a record that is not UTF-8 text, so such a value cannot play back.
    if (!KTools::IsWellFormedUtf8(value)) ReportLossy(key, "a text that is not valid UTF-8");
    keys.Append(key);
    values.Append(value);
    kinds.Append(kind);
}

void Recorder::AddArg(const String& key, const String& value)
{
    AddRawArg(key, value.IsEmpty() ? String("\"\"") : value, STRING);
}

void Recorder::AddWordArg(const String& key, const String& value)
{
    ValueType kind = STRING;
    const String text = WordText(value, &kind);
    if (value.Find('\\') >= 0) ReportLossy(key, "a text holding a backslash");
    AddRawArg(key, text, kind);
}

void Recorder::AddWordArg(const String& key, const List<String>& list)
{
    for (int i = 0; i < list.Count(); ++i)
        if (!IsPlainName(list[i])) {
            AddQuotedArg(key, list);
            return;
        }
    AddRawArg(key, ListText(list, [](const String& w) { return w; }), STRING_LIST);
}

void Recorder::AddArg(const String& key, int value) { AddRawArg(key, IntText(value), NUMBER); }

void Recorder::AddArg(const String& key, double value)
{
    if (!std::isfinite(value)) ReportLossy(key, "a real that is not finite");
    AddRawArg(key, RealText(value), NUMBER);
}

void Recorder::AddArg(const String& key, bool value) { AddRawArg(key, BoolText(value), BOOL); }

void Recorder::AddArg(const String& key, const Vec3D& value)
{
    AddArg(key, List<double>{value.x, value.y, value.z});
}

void Recorder::AddArg(const String& key, const List<String>& list)
{
    AddRawArg(key, "[" + String::Join(list, ',') + "]", STRING_LIST);
}

void Recorder::AddArg(const String& key, const List<int>& list)
{
    AddRawArg(key, ListText(list, IntText), NUMBER_LIST);
}

void Recorder::AddArg(const String& key, const List<double>& list)
{
    Reals reals;
    const String text = ListText(list, [&](double v) { return reals(v); });
    if (reals.lossy) ReportLossy(key, "a real that is not finite");
    AddRawArg(key, text, NUMBER_LIST);
}

void Recorder::AddArg(const String& key, const List<bool>& list)
{
    AddRawArg(key, ListText(list, BoolText), BOOL_LIST);
}

void Recorder::AddArg(const String& key, const List<List<String>>& lists)
{
    bool plain = true;
    bool lossless = true;
    for (int i = 0; i < lists.Count(); ++i)
        for (int j = 0; j < lists[i].Count(); ++j) plain = plain && IsPlainName(lists[i][j]);
    const auto item = [&](const String& w) { return plain ? w : QuotedText(w, &lossless); };
    const String text = ListText(lists, [&](const List<String>& l) { return ListText(l, item); });
    if (!lossless) ReportLossy(key, "a text holding a backslash");
    AddRawArg(key, text, STRING_LIST_LIST);
}

void Recorder::AddArg(const String& key, const List<List<int>>& lists)
{
    AddRawArg(key, ListText(lists, [](const List<int>& l) { return ListText(l, IntText); }), LIST_LIST);
}

void Recorder::AddArg(const String& key, const List<List<double>>& lists)
{
    Reals reals;
    const auto real = [&](double v) { return reals(v); };
    const String text = ListText(lists, [&](const List<double>& l) { return ListText(l, real); });
    if (reals.lossy) ReportLossy(key, "a real that is not finite");
    AddRawArg(key, text, LIST_LIST);
}

void Recorder::AddArg(const String& key, const List<Vec3D>& points)
{
    Reals reals;
    const auto real = [&](double v) { return reals(v); };
    const auto point = [&](const Vec3D& p) { return ListText(List<double>{p.x, p.y, p.z}, real); };
    String text;
    if (points.Count() <= 3) {
        text = ListText(points, point);
    } else {
        text = "[";
        for (int i = 0; i < points.Count(); ++i) {
            if (i > 0) text += "        ";
            text += point(points[i]);
            text += i + 1 < points.Count() ? ",\\+\n" : "]";
        }
    }
    if (reals.lossy) ReportLossy(key, "a real that is not finite");
    AddRawArg(key, text, LIST_LIST);
}

void Recorder::AddArg(const String& key, const String& scaleKey, const KTools::InterpFunc& table)
{
    Reals reals;
    const auto pair = [&](const KTools::UPair<double>& p) {
        return "[" + reals(p.first) + "," + reals(p.second) + "]";
    };
    const String text = ListText(table.points, pair);
    if (reals.lossy) ReportLossy(key, "a real that is not finite");
    AddRawArg(key, text, LIST_LIST);
    if (table.logX == 0 && table.logY == 0) return;
    const auto scale = [](int log) { return KTools::kInterpScaleWords.WordOf(log != 0 ? 1 : 0); };
    AddRawArg(scaleKey, "[" + scale(table.logX) + "," + scale(table.logY) + "]", STRING_LIST);
}

void Recorder::AddArg(const String& key, const String& firstAxisKey, const String& secondAxisKey,
                      const KTools::InterpTable& table)
{
    AddArg(firstAxisKey, table.xs);
    AddArg(secondAxisKey, table.ys);
    Reals reals;
    bool missing = false;
    String text("[");
    for (int j = 0; j < table.ys.Count(); ++j) {
        if (j > 0) text += ',';
        text += '[';
        for (int i = 0; i < table.xs.Count(); ++i) {
            if (i > 0) text += ',';
            const double* cell = table.values.Lookup(KTools::InterpTable::CellKey{i, j});
            missing = missing || cell == nullptr;
            text += reals(cell != nullptr ? *cell : 0.0);
        }
        text += ']';
    }
    text += ']';
    if (missing) ReportLossy(key, "a table with a missing cell");
    if (reals.lossy) ReportLossy(key, "a real that is not finite");
    AddRawArg(key, text, LIST_LIST);
}

void Recorder::AddQuotedArg(const String& key, const String& value)
{
    bool lossless = true;
    const String text = QuotedText(value, &lossless);
    if (!lossless) ReportLossy(key, "a text holding a backslash");
    AddRawArg(key, text, DQ_STRING);
}

void Recorder::AddQuotedArg(const String& key, const List<String>& texts)
{
    bool lossless = true;
    const auto quoted = [&](const String& t) { return QuotedText(t, &lossless); };
    int total = 0;
    for (int i = 0; i < texts.Count(); ++i) total += texts[i].Length();
    String text;
    if (texts.Count() < 2 || total <= 69) {
        text = ListText(texts, quoted);
    } else {
        text = "[\\+\n";
        for (int i = 0; i < texts.Count(); ++i) {
            text += "    ";
            text += quoted(texts[i]);
            text += i + 1 < texts.Count() ? ",\\+\n" : "]";
        }
    }
    if (!lossless) ReportLossy(key, "a text holding a backslash");
    AddRawArg(key, text, DQ_STRING_LIST);
}

namespace {

// The file name as recorded: the name alone when its folder is `directory`.
String RecordedFileName(const String& path, const String& directory)
{
    const int sep = LastSeparator(path);
    if (sep >= 0 && !directory.IsEmpty()) {
        String dir = directory;
        const int n = dir.Length();
        if (n > 1 && (dir.CharAt(n - 1) == '/' || dir.CharAt(n - 1) == '\\')) dir = dir.Substring(0, n - 1);
        if (path.Substring(0, sep) == dir) return path.Substring(sep + 1, -1);
    }
    return path;
}

// Between single quotes the language has no escapes, reads a backslash as a folder separator
// and drops line ends.
bool CarriedInSingleQuotes(const String& name)
{
    return name.Find('\'') < 0 && name.Find('\\') < 0 && name.Find('\n') < 0 && name.Find('\r') < 0;
}

}  // namespace

void Recorder::AddFileArg(const String& key, const String& path) { AddPathArg(key, RecordedFileName(path, directory)); }

// A name that single quotes cannot carry goes in double quotes, which carry every character
// but the backslash; a file-name parameter takes either.
void Recorder::AddPathArg(const String& key, const String& path)
{
    if (CarriedInSingleQuotes(path)) {
        AddRawArg(key, "'" + path + "'", SQ_STRING);
        return;
    }
    bool lossless = true;
    const String text = QuotedText(path, &lossless);
    if (!lossless) ReportLossy(key, "a file name holding a backslash");
    AddRawArg(key, text, DQ_STRING);
}

void Recorder::AddFileArg(const String& key, const List<String>& paths)
{
    List<String> names;
    bool carried = true;
    for (int i = 0; i < paths.Count(); ++i) {
        names.Append(RecordedFileName(paths[i], directory));
        // A list of file names is split at every comma when it is read.
        carried = carried && CarriedInSingleQuotes(names[-1]) && names[-1].Find(',') < 0;
    }
    if (carried) {
        AddRawArg(key, ListText(names, [](const String& n) { return "'" + n + "'"; }), SQ_STRING_LIST);
        return;
    }
    // Double quotes keep the names whole in the Python form; a list of file names in them
    // is refused when the record is played, never read as other names.
    ReportLossy(key, "a file name list holding a single quote, a backslash, a comma or a line end");
    AddRawArg(key, ListText(names, [](const String& n) { return QuotedText(n); }), DQ_STRING_LIST);
}

// ----- Writing the record -----

void Recorder::WriteCommand(std::ostream& out, bool python, bool cancelled) const
{
    const std::string indent(static_cast<std::size_t>(4 * (level > 0 ? level : 0)), ' ');
    // A cancelled command's lines are comments, in the record as in the Python script.
    const std::string lead = indent + (cancelled ? "# " : "");
    out << '\n';
    if (cancelled) out << indent << "# " << KTools::Translate("Cancelled: a playback leaves this command out") << '\n';
    // What does not play back as given is said in the record too, where a failed playback
    // shows it with the command.
    if (!python && !cancelled)
        for (int i = 0; i < notes.Count(); ++i) out << indent << "# " << notes[i].CStr() << '\n';
    out << lead << (python ? "kel." : "") << command.CStr();
    if (keys.Count() == 0) {
        out << "()\n";
    } else {
        out << "(\n";
        for (int i = 0; i < keys.Count(); ++i) {
            std::ostringstream value;
            if (python)
                ToPythonValue(value, values[i], kinds[i]);
            else
                value << values[i].CStr();
            // A value of several lines (a point list) stays a comment on every line.
            std::string text = value.str();
            if (cancelled)
                for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
                    text.insert(at + 1, "# ");
            out << lead << "    " << keys[i].CStr() << '=' << text << (i + 1 < keys.Count() ? "," : ")") << '\n';
        }
    }
    out.flush();
    CheckWritten(out, python, command.CStr());
}

void Recorder::CheckWritten(std::ostream& out, bool python, const char* at)
{
    if (!out.fail() || out.iword(kFailureLogged) != 0) return;
    out.iword(kFailureLogged) = 1;
    KTools::Logger::Instance().Error(python ? KTools::Translate("The Python script could not be written from %s on")
                                            : KTools::Translate("The session record could not be written from %s on"),
                                     at);
}

void Recorder::EndCommand()
{
    if (commandStream != nullptr) WriteCommand(*commandStream, false);
    if (pythonStream != nullptr) WriteCommand(*pythonStream, true);
}

void Recorder::EndCancelledCommand()
{
    if (commandStream != nullptr) WriteCommand(*commandStream, false, true);
    if (pythonStream != nullptr) WriteCommand(*pythonStream, true, true);
}

void Recorder::WritePythonHeader()
{
    if (pythonStream == nullptr) return;
    *pythonStream << "\nimport PyKEL\n\nkel = PyKEL.KELApp()\n";
}

void Recorder::EndPythonScript()
{
    if (pythonStream == nullptr) return;
    *pythonStream << '\n';
    pythonStream->flush();
    CheckWritten(*pythonStream, true, KTools::Translate("the end of the script"));
}

void Recorder::ToPythonValue(std::ostream& out, const String& value, int kind)
{
    switch (kind) {
    case STRING:
    case DQ_STRING:
    case SQ_STRING:
    case NUMBER:
    case BOOL:
    case STRING_LIST:
    case DQ_STRING_LIST:
    case SQ_STRING_LIST:
    case NUMBER_LIST:
    case BOOL_LIST:
    case STRING_LIST_LIST:
    case LIST_LIST: break;
    default:
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Unhandled Python parameter"));
        return;
    }
    const std::string text(value.CStr());
    const char first = text.empty() ? '\0' : text[0];
    // A text written as given is the text itself unless it is in the language's own form.
    const bool formed = kind != STRING || first == '\'' || first == '"' || first == '[';
    RecordedValue read;
    if (formed && RecordedValueReader(text).ReadWhole(read))
        WritePythonValue(out, read, kind);
    else
        WritePythonText(out, text, '"');
}

}  // namespace KCore

#include "records/fronts/history_summary.hpp"

#include <ctime>
#include <istream>
#include <ostream>
#include <utility>

#include "records/base/section_text.hpp"

namespace {

using KTools::FileIterator;
using KTools::String;

// An empty text is written as this token: a key line without a value could not be read back.
constexpr const char* kEmptyText = "\"\"";

// Takes the next line; its first token must be the key.
template <class Exception>
void ExpectKey(FileIterator& it, const char* key)
{
    it.NextLine();
    if (!(it[0] == key)) throw Exception();
}

// The tokens after the key joined by single blanks; empty for "" or no token at all.
String TextValue(FileIterator& it)
{
    String text;
    for (int i = 1; i < it.NumValues(); ++i) {
        if (i > 1) text += ' ';
        text += it[i];
    }
    if (text == kEmptyText) return String();
    return text;
}

void WriteText(std::ostream& out, const char* key, const String& text)
{
    out << key << ' ' << (text.IsEmpty() ? kEmptyText : text.CStr()) << '\n';
}

}  // namespace

namespace {

long long gFixedClock = -1;  // the test hook's time, or -1 for the real clock

}  // namespace

void HistoryItem::SetClockForTest(long long when) { gFixedClock = when; }

long long HistoryItem::Now()
{
    return gFixedClock >= 0 ? gFixedClock : static_cast<long long>(std::time(nullptr));
}

HistoryItem::HistoryItem(int step, const String& fileName, int extensionType, double extensionValue)
    : step_num(step),
      file_name(fileName),
      date_time(FormatDateTime(Now())),
      extension_type(extensionType),
      extension_value(extensionValue)
{
}

String HistoryItem::FormatDateTime(long long when)
{
    // Spelt out here rather than by strftime, whose names follow the user's locale.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return String();
    return String::Format("%s %s %2d %02d:%02d:%02d %d", kDays[local.tm_wday % 7], kMonths[local.tm_mon % 12],
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
}

void HistoryItem::Read(FileIterator& it)
try {
    ExpectKey<FormatException>(it, "STEP_NUM:");
    step_num = SectionText::ParseInt(it[1]);
    ExpectKey<FormatException>(it, "FILE_NAME:");
    file_name = TextValue(it);
    ExpectKey<FormatException>(it, "DATE_TIME:");
    date_time = TextValue(it);
    ExpectKey<FormatException>(it, "EXTENSION:");
    const String& kind = it[1];
    if (kind == "Median_Extension") {
        extension_type = Median_Extension;
        extension_value = SectionText::ParseReal(it[2]);
    } else if (kind == "Cycles_Extension") {
        extension_type = Cycles_Extension;
        extension_value = SectionText::ParseReal(it[2]);
    } else if (kind == "User_Extension") {
        extension_type = User_Extension;
    } else {
        extension_type = No_Extension;
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void HistoryItem::Write(std::ostream& out) const
{
    out << "STEP_NUM: " << step_num << '\n';
    WriteText(out, "FILE_NAME:", file_name);
    WriteText(out, "DATE_TIME:", date_time);
    out << "EXTENSION: ";
    switch (extension_type) {
    case Median_Extension: out << "Median_Extension " << extension_value; break;
    case Cycles_Extension: out << "Cycles_Extension " << extension_value; break;
    case User_Extension: out << "User_Extension "; break;
    default: out << "No_Extension "; break;
    }
    out << '\n';
}

void HistorySummary::AddStep(int step, const String& fileName, int extensionType, double extensionValue)
{
    HistoryItem item(step, fileName, extensionType, extensionValue);
    if (Count() > 0 && (*this)[-1].step_num == step)
        (*this)[-1] = std::move(item);
    else
        Append(std::move(item));
}

void HistorySummary::Write(std::ostream& out) const
{
    if (Count() == 0) return;
    const SectionText::StreamScope scope(out, out.precision());
    out << "HISTORY_SUMMARY\n(\nVERSION: " << kVersion << "\nNUM_STEPS: " << Count() << '\n';
    for (const HistoryItem& item : *this) item.Write(out);
    out << ")\n";
}

void HistorySummary::Read(std::istream& in)
{
    Clear();
    FileIterator it(in, 0);
    try {
        it.NextLine();
        if (it[0] == "HISTORY_SUMMARY") it.NextLine();  // the bracket line is not examined

        ExpectKey<FormatException>(it, "VERSION:");
        if (SectionText::ParseInt(it[1]) != kVersion) throw VersionException();
        ExpectKey<FormatException>(it, "NUM_STEPS:");
        const int count = SectionText::ParseInt(it[1]);
        for (int i = 0; i < count; ++i) {
            Append(HistoryItem());
            (*this)[-1].Read(it);
        }
        ExpectKey<FormatException>(it, ")");
    } catch (SectionText::SectionReadError& error) {
        error.Locate(it);  // the place where the read stopped, for the message
        throw;
    }
}

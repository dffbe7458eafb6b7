#include "records/base/analysis_meta.hpp"

#include <ostream>

#include "records/base/model_type.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::String;

const char* const kSourceWords[] = {"UNKNOWN", "GLOBAL", "SUBMODEL", "EXTRA", "KEL"};
const char* const kCoordTypeWords[] = {"CARTESIAN", "CYLINDRICAL", "SPHERICAL"};

int SourceFromWord(const String& word)
{
    for (int code = AnalysisMeta::kSourceGlobal; code <= AnalysisMeta::kSourceKel; ++code)
        if (word == kSourceWords[code]) return code;
    return AnalysisMeta::kSourceUnknown;
}

const char* SourceWord(int code)
{
    return code >= AnalysisMeta::kSourceGlobal && code <= AnalysisMeta::kSourceKel ? kSourceWords[code]
                                                                                     : kSourceWords[AnalysisMeta::kSourceUnknown];
}

int CoordTypeFromWord(const String& word)
{
    for (int type = 1; type <= 2; ++type)
        if (word == kCoordTypeWords[type]) return type;
    return 0;
}

// The analysis code as written: its name, or for a code without one (0 unknown, 1 the
// database itself) its decimal text, which the reader takes back, so that every record
// written can be read again.
String AnalTypeWord(int code)
{
    const String name = ModelTypeName(code);
    return name.IsEmpty() ? String::Format("%d", code) : name;
}

// Tokens from `from` on joined by single blanks.
String JoinTokens(KTools::FileIterator& it, int from)
{
    String joined;
    for (int i = from; i < it.NumValues(); ++i) {
        if (i > from) joined += ' ';
        joined += it[i];
    }
    return joined;
}

// A table row must not be the closing line or a key line: a count larger than the rows
// present would otherwise swallow the lines after the table.
bool IsKeyOrEnd(KTools::FileIterator& it)
{
    if (it.NumValues() == 0) return true;
    const String& first = it[0];
    const int length = first.Length();
    return first == ")" || (length > 0 && first.CharAt(length - 1) == ':');
}

int CountAfterKey(KTools::FileIterator& it) { return it.NumValues() >= 2 ? SectionText::ParseInt(it[1]) : 0; }

void WriteName(std::ostream& out, const char* key, const String& name)
{
    out << key << ' ' << SectionText::QuoteName(name, false).CStr() << '\n';
}

void WriteTriple(std::ostream& out, const KTools::UTriple<double>& t)
{
    out << ' ' << SectionText::RealText(t.first) << ' ' << SectionText::RealText(t.second) << ' '
        << SectionText::RealText(t.third);
}

}  // namespace

void AnalysisMeta::SetExtraModelFiles(const KTools::List<String>& files)
{
    extraModelFiles.Clear();
    for (const String& file : files) extraModelFiles.Append(KTools::FileName{file});
}

void AnalysisMeta::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    out << "STATICMETA\n(\n";
    out << "VERSION: " << kVersion << '\n';
    out << "ANAL_TYPE: " << AnalTypeWord(analType).CStr() << '\n';
    WriteName(out, "MESH_FILE:", meshFile);
    WriteName(out, "RSLT_FILE:", rsltFile);
    if (!tempFile.IsEmpty()) WriteName(out, "TEMP_FILE:", tempFile);
    if (!contactPressFile.IsEmpty()) WriteName(out, "CONTACT_PRESS_FILE:", contactPressFile);
    if (!globalFile.IsEmpty()) WriteName(out, "GLOBAL_FILE:", globalFile);
    if (loadSteps.Count() > 0) {
        out << "LOAD_STEPS: " << loadSteps.Count() << '\n';
        for (const LoadStepInfo& step : loadSteps) out << "    " << SourceWord(step.source) << ' ' << step.name.CStr() << '\n';
    }
    if (coordSystems.Count() > 0) {
        out << "COORD_SYSTEMS: " << coordSystems.Count() << '\n';
        for (const CoordSysInfo& cs : coordSystems) {
            const int type = (cs.type == 1 || cs.type == 2) ? cs.type : 0;
            out << "    " << cs.id << ' ' << kCoordTypeWords[type];
            WriteTriple(out, cs.triple1);
            WriteTriple(out, cs.triple2);
            out << '\n';
        }
    }
    if (notQuarterPoint) out << "NOT_QUARTER_POINT: TRUE\n";
    out << ")\n";
}

void AnalysisMeta::Read(KTools::FileIterator& it)
try {
    *this = AnalysisMeta();

    it.NextLine();
    if (it[0] == "STATICMETA") it.NextLine();
    it.NextLine();  // past the bracket line, whose text is not looked at
    if (!(it[0] == "VERSION:")) throw FormatException();
    if (SectionText::ParseInt(it[1]) != kVersion) throw VersionException();

    it.NextLine();
    if (!(it[0] == "ANAL_TYPE:")) throw FormatException();
    const String& word = it[1];
    analType = ModelTypeFromName(word);
    if (analType == 0) {
        if (!SectionText::IsIntText(word)) throw FormatException();
        analType = SectionText::ParseInt(word);
    }

    for (;;) {
        it.NextLine();
        const String key = it[0];
        if (key == ")") return;
        if (key == "MESH_FILE:") {
            meshFile = SectionText::RestOfLine(it.Line());
        } else if (key == "RSLT_FILE:") {
            rsltFile = SectionText::RestOfLine(it.Line());
        } else if (key == "TEMP_FILE:") {
            tempFile = SectionText::RestOfLine(it.Line());
        } else if (key == "CONTACT_PRESS_FILE:") {
            contactPressFile = SectionText::RestOfLine(it.Line());
        } else if (key == "GLOBAL_FILE:") {
            globalFile = SectionText::RestOfLine(it.Line());
        } else if (key == "LOAD_STEPS:") {
            const int n = CountAfterKey(it);
            for (int i = 0; i < n; ++i) {
                it.NextLine();
                if (IsKeyOrEnd(it)) throw FormatException();
                // A line holding only its source word is a load step without a name, as the
                // writer writes one.
                LoadStepInfo step;
                step.source = SourceFromWord(it[0]);
                step.name = JoinTokens(it, 1);
                loadSteps.Append(step);
            }
        } else if (key == "COORD_SYSTEMS:") {
            const int n = CountAfterKey(it);
            for (int i = 0; i < n; ++i) {
                it.NextLine();
                if (it.NumValues() < 8 || !SectionText::IsIntText(it[0])) throw FormatException();
                for (int j = 2; j < 8; ++j)
                    if (!SectionText::IsRealText(it[j])) throw FormatException();
                CoordSysInfo cs;
                cs.id = SectionText::ParseInt(it[0]);
                cs.type = CoordTypeFromWord(it[1]);
                cs.triple1 = {SectionText::ParseReal(it[2]), SectionText::ParseReal(it[3]),
                              SectionText::ParseReal(it[4])};
                cs.triple2 = {SectionText::ParseReal(it[5]), SectionText::ParseReal(it[6]),
                              SectionText::ParseReal(it[7])};
                coordSystems.Append(cs);
            }
        } else if (key == "NL_CONTOUR_INTEGRAL:") {
            // A key of an older form of the section: its value is dropped.
        } else if (key == "NOT_QUARTER_POINT:") {
            if (it.NumValues() >= 2 && it[1].ToUpper() == "TRUE") notQuarterPoint = true;
        } else {
            throw FormatException();
        }
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

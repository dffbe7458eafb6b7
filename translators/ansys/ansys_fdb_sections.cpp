// The ANSYS option sections of the analysis database file: one "KEY: value" line per field
// between "(" and ")", after a version line. Numbers are written and read in the "C" locale.
#include "translators/ansys/ansys_fdb_sections.hpp"

#include <locale>
#include <sstream>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"

namespace {

using KTools::FileIterator;
using KTools::String;

// Each keyword serves the writer, the reader and the warning text, so the three cannot drift
// apart.
constexpr const char* kCfcKeyword = "ANSYS_CFC_PARAMS";
constexpr const char* kStrainKeyword = "ANSYS_INITIAL_STRAIN";
// Written into each head and compared for equality on reading: raising it to 2 would make the
// readers turn down sections written with 1.
constexpr int kSectionVersion = 1;

// The real in the stream's general form at its precision, in the "C" locale.
std::string Real(double value, const std::ostream& out)
{
    // A separate stream leaves the caller's locale and format flags alone, and only the precision
    // is taken over. At precision 6, 0.123456789 becomes 0.123457.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(out.precision());
    text << value;
    return text.str();
}

// The reader upper-cases the value and compares it with "TRUE", so these words must stay in step
// with it.
const char* Flag(bool value) { return value ? "TRUE" : "FALSE"; }

void WriteHead(const char* keyword, std::ostream& out)
{
    // Keyword, "(" and version take one line each, and OpenSection counts on exactly this layout
    // when it steps through the head.
    out << keyword << "\n(\n" << "VERSION: " << kSectionVersion << "\n";
}

// Steps to the version line of a section, accepting a stream before or after the keyword line;
// false when the version is not ours.
bool OpenSection(const char* keyword, FileIterator& it)
{
    // Starting before the keyword, the three steps land on keyword, "(" and version. Starting just
    // after it, the first step already lands on "(", the conditional step is skipped and the last
    // one reaches the version.
    it.NextLine();
    if (it[0] == keyword) it.NextLine();  // the "(" line
    it.NextLine();
    // The number is looked at only when the first field is "VERSION:", so another line here gives
    // false without its second field being touched.
    return it[0] == "VERSION:" && AnsysIntField(it[1].CStr()) == kSectionVersion;
}

void LogSectionError(const char* keyword)
{
    // The whole sentence, keyword included, is the text handed to Translate. The result goes
    // through "%s", so a percent sign in it is not taken as a format.
    const String message = String("Error in ") + keyword;
    KTools::Logger::Instance().Warning("%s", KTools::Translate(message.CStr()));
}

}  // namespace

void WriteAnsysCfcParams(const AnsysContactOpts& options, std::ostream& out)
{
    // The labels below must match the reader's keys, colon included. A new field needs a line here
    // and an entry in the reader, which otherwise stops at the unknown key.
    WriteHead(kCfcKeyword, out);
    out << "SymmetricPair: " << Flag(options.SymmetricPair) << "\n";
    out << "AsTarget: " << options.AsTarget << "\n";
    out << "AddFrontNodes: " << Flag(options.AddFrontNodes) << "\n";
    out << "MatId: " << options.MatId << "\n";
    out << "Mu: " << Real(options.Mu, out) << "\n";
    out << "RealId: " << options.RealId << "\n";
    out << "RealMod_3: " << Real(options.RealMod_3, out) << "\n";
    out << "RealMod_4: " << Real(options.RealMod_4, out) << "\n";
    out << "Et170Id: " << options.Et170Id << "\n";
    out << "Et174Id: " << options.Et174Id << "\n";
    out << "KeyOpt_2: " << options.KeyOpt_2 << "\n";
    out << "KeyOpt_5: " << options.KeyOpt_5 << "\n";
    out << "KeyOpt_8: " << options.KeyOpt_8 << "\n";
    out << "KeyOpt_9: " << options.KeyOpt_9 << "\n";
    out << "KeyOpt_10: " << options.KeyOpt_10 << "\n";
    out << "KeyOpt_12: " << options.KeyOpt_12 << "\n";
    out << ")\n";
}

void WriteAnsysInitialStrain(const AnsysInitialStrainFiles& files, std::ostream& out)
{
    WriteHead(kStrainKeyword, out);
    out << "xyz_file: " << files.coordFile.FileName().CStr() << "\n";
    out << "strain_file: " << files.strainFile.FileName().CStr() << "\n";
    // An empty format leaves a line with a key and no value, which the reader accepts and skips.
    out << "xyz_format: " << files.coordFormat.CStr() << "\n";
    out << "strain_format: " << files.strainFormat.CStr() << "\n";
    out << ")\n";
}

void ReadAnsysCfcParams(AnsysContactOpts& options, FileIterator& it)
{
    // On this path options has not been touched, so the caller keeps the values it came with.
    if (!OpenSection(kCfcKeyword, it)) {
        LogSectionError(kCfcKeyword);
        return;
    }
    struct IntKey {
        const char* key;
        int* field;
    };
    // The entries point straight into the caller's record, so a value is stored as soon as its
    // line is read. Keys missing from the section keep their earlier value, and fields read before
    // an unknown key stay set.
    const IntKey intKeys[] = {
        {"AsTarget:", &options.AsTarget},   {"MatId:", &options.MatId},         {"RealId:", &options.RealId},
        {"Et170Id:", &options.Et170Id},     {"Et174Id:", &options.Et174Id},     {"KeyOpt_2:", &options.KeyOpt_2},
        {"KeyOpt_5:", &options.KeyOpt_5},   {"KeyOpt_8:", &options.KeyOpt_8},   {"KeyOpt_9:", &options.KeyOpt_9},
        {"KeyOpt_10:", &options.KeyOpt_10}, {"KeyOpt_12:", &options.KeyOpt_12},
    };
    struct RealKey {
        const char* key;
        double* field;
    };
    const RealKey realKeys[] = {
        {"Mu:", &options.Mu}, {"RealMod_3:", &options.RealMod_3}, {"RealMod_4:", &options.RealMod_4}};

    // Keys may come in any order, and a repeated key overwrites the earlier value. The closing ")"
    // is the normal end.
    for (;;) {
        it.NextLine();
        const String key = it[0];
        if (key == ")") return;
        if (key == "SymmetricPair:") {
            // Case does not matter, and any word other than "TRUE" counts as false.
            options.SymmetricPair = it[1].ToUpper() == "TRUE";
            continue;
        }
        if (key == "AddFrontNodes:") {
            options.AddFrontNodes = it[1].ToUpper() == "TRUE";
            continue;
        }
        bool known = false;
        for (const IntKey& k : intKeys)
            if (key == k.key) {
                *k.field = AnsysIntField(it[1].CStr());
                known = true;
            }
        for (const RealKey& k : realKeys)
            if (key == k.key) {
                *k.field = AnsysAtof(it[1]);
                known = true;
            }
        // Reading stops on the offending line, so the rest of the section, its ")" included, is
        // left unread in the iterator.
        if (!known) {
            LogSectionError(kCfcKeyword);
            return;
        }
    }
}

void ReadAnsysInitialStrain(AnsysInitialStrainFiles& files, FileIterator& it)
{
    if (!OpenSection(kStrainKeyword, it)) {
        LogSectionError(kStrainKeyword);
        return;
    }
    struct TextKey {
        const char* key;
        String* field;
    };
    // As with the contact parameters, values go directly into the caller's record, and a key that
    // does not appear leaves its field as it was.
    const TextKey keys[] = {{"xyz_file:", &files.coordFile},
                            {"strain_file:", &files.strainFile},
                            {"xyz_format:", &files.coordFormat},
                            {"strain_format:", &files.strainFormat}};
    for (;;) {
        it.NextLine();
        const String key = it[0];
        if (key == ")") return;
        bool known = false;
        for (const TextKey& k : keys)
            if (key == k.key) {
                // The key still counts as known when its value is missing: "xyz_format:" alone
                // keeps the current format and reading goes on.
                if (it.NumValues() >= 2) *k.field = it[1];
                known = true;
            }
        if (!known) {
            LogSectionError(kStrainKeyword);
            return;
        }
    }
}

// The ABAQUS crack-face contact section of the analysis database file.
#include "translators/abaqus/abaqus_cfc_params.hpp"

#include <locale>
#include <sstream>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::FileIterator;
using KTools::String;

namespace {

// Written as the section's first line and compared by the reader to tell whether that line is
// still ahead, so both sides must share this spelling.
constexpr const char* kKeyword = "ABAQUS_CFC_PARAMS";
// The reader turns down any other number, so raising it makes sections already stored unreadable
// unless the check there is widened too.
constexpr int kVersion = 1;

// The real as the stream would write it, in the "C" locale.
std::string Real(double value, const std::ostream& out)
{
    // A separate stream keeps the locale of out, such as a decimal comma, away from the number
    // while its flags and precision still apply.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.flags(out.flags());
    text.precision(out.precision());
    text << value;
    return text.str();
}

const char* Flag(bool value) { return value ? "TRUE" : "FALSE"; }

// The translated text goes in as an argument to "%s", so a percent sign in it is not taken as a
// format.
void LogError() { KTools::Logger::Instance().Warning("%s", KTools::Translate("Error in ABAQUS_CFC_PARAMS")); }

// Field i of the current line, or the empty text when the line has fewer.
String Field(FileIterator& it, int i) { return i < it.NumValues() ? it[i] : String(); }

// The text of the line after its first field, blanks around it removed: a name may hold blanks.
String RestOfLine(FileIterator& it)
{
    // For "SurfInteract: rough face " the key ends at the blank at index 13, the value starts at
    // 14, and the result is "rough face" with its inner blank kept. Once first is found, last must
    // exist too.
    const String line = it.Line();
    const std::string text(line.CStr());
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) return String();
    at = text.find_first_of(" \t", at);
    if (at == std::string::npos) return String();
    const std::size_t first = text.find_first_not_of(" \t\r\n", at);
    if (first == std::string::npos) return String();
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return String(text.substr(first, last - first + 1).c_str());
}

}  // namespace

// Each key must match the reader's text including the colon. The version has to come first, while
// the fields after it may be reordered because the reader picks them by key.
void WriteAbaqusCfcParams(const AbaqusCfcParams& params, std::ostream& out)
{
    out << kKeyword << "\n(\n"
        << "VERSION: " << kVersion << "\n";
    out << "ContactType: " << params.type << "\n";
    out << "SurfInteract: " << params.surf_interact.CStr() << "\n";
    out << "SurfBehavior: " << params.surf_behavior << "\n";
    out << "Friction: " << Real(params.friction, out) << "\n";
    out << "SmallSliding: " << Flag(params.small_sliding) << "\n";
    out << "Tied: " << Flag(params.tied) << "\n";
    out << "Adjust: " << Real(params.adjust, out) << "\n";
    out << "Nlgeom: " << Flag(params.nlgeom) << "\n";
    out << "IncludeFront: " << Flag(params.include_front) << "\n";
    out << "IncludeNormals: " << Flag(params.include_normals) << "\n";
    out << ")\n";
}

void ReadAbaqusCfcParams(AbaqusCfcParams& params, FileIterator& it)
{
    // Starting before the keyword, the three steps land on the keyword, "(" and the version line;
    // starting after it, the keyword test fails and two steps reach the same place.
    it.NextLine();
    if (Field(it, 0) == kKeyword) it.NextLine();  // the "(" line
    it.NextLine();
    if (!(Field(it, 0) == "VERSION:") || KTools::AtoiC(Field(it, 1).CStr()) != kVersion) {
        LogError();
        return;
    }
    struct FlagKey {
        const char* key;
        bool* field;
    };
    const FlagKey flags[] = {{"SmallSliding:", &params.small_sliding},
                             {"Tied:", &params.tied},
                             {"Nlgeom:", &params.nlgeom},
                             {"IncludeFront:", &params.include_front},
                             {"IncludeNormals:", &params.include_normals}};
    // A line without fields gives an empty key, which matches nothing and ends the reading as an
    // unknown key does.
    for (;;) {
        it.NextLine();
        const String key = Field(it, 0);
        const bool given = it.NumValues() > 1;
        const String value = Field(it, 1);
        if (key == ")") return;
        if (key == "ContactType:") {
            params.type = given ? KTools::AtoiC(value.CStr()) : 1;
        } else if (key == "SurfInteract:") {
            // Field 1 would cut a name at its first blank. An empty name is written as a bare key,
            // so it reads back as the default.
            params.surf_interact = given ? RestOfLine(it) : String("no_user_name_given");
        } else if (key == "SurfBehavior:") {
            params.surf_behavior = given ? KTools::AtoiC(value.CStr()) : 1;
        } else if (key == "Friction:") {
            params.friction = given ? KTools::AtofC(value.CStr()) : 0.0;
        } else if (key == "Adjust:") {
            params.adjust = given ? KTools::AtofC(value.CStr()) : 0.1;
        } else {
            // Case is ignored, so "true" sets the flag; other text or a missing value clears it.
            bool known = false;
            for (const FlagKey& flag : flags) {
                if (!(key == flag.key)) continue;
                *flag.field = value.ToUpper() == "TRUE";
                known = true;
            }
            if (!known) {
                LogError();
                // The iterator stays on the offending line, with the rest of the section up to ")"
                // unread.
                return;
            }
        }
    }
}

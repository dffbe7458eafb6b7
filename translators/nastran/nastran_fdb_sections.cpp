// The NASTRAN option section of the analysis database file: one "KEY: value" line per field
// between "(" and ")", after a version line. Numbers are written and read in the "C" locale.
#include "translators/nastran/nastran_fdb_sections.hpp"

#include <locale>
#include <sstream>
#include <string>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

using KTools::FileIterator;
using KTools::String;

constexpr const char* kCfcKeyword = "NASTRAN_CFC_PARAMS";
constexpr int kSectionVersion = 1;

// The real in the stream's general form at its precision, in the "C" locale.
std::string Real(double value, const std::ostream& out)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(out.precision());
    text << value;
    return text.str();
}

void LogSectionError() { KTools::Logger::Instance().Warning("%s", KTools::Translate("Error in NASTRAN_CFC_PARAMS")); }

}  // namespace

void WriteNastranCfcParams(const NastranContactOpts& record, std::ostream& out)
{
    out << kCfcKeyword << "\n(\n" << "VERSION: " << kSectionVersion << "\n";
    out << "BCTSetId: " << record.contact_set_id << "\n";
    out << "BSurfMainId: " << record.main_surf_id << "\n";
    out << "BSurfMateId: " << record.mate_surf_id << "\n";
    out << "BCTSetFric: " << Real(record.friction, out) << "\n";
    out << "BCTSetMinD: " << Real(record.min_dist, out) << "\n";
    out << "BCTSetMaxD: " << Real(record.max_dist, out) << "\n";
    out << "BCOffset: " << Real(record.offset, out) << "\n";
    out << ")\n";
}

void ReadNastranCfcParams(NastranContactOpts& record, FileIterator& it)
{
    it.NextLine();
    if (it[0] == kCfcKeyword) it.NextLine();   // the "(" line
    it.NextLine();
    if (it[0] != "VERSION:" || KTools::AtoiC(it[1].CStr()) != kSectionVersion) {
        LogSectionError();
        return;
    }
    struct IntKey {
        const char* key;
        int* field;
    };
    const IntKey intKeys[] = {{"BCTSetId:", &record.contact_set_id},
                              {"BSurfMainId:", &record.main_surf_id},
                              {"BSurfMateId:", &record.mate_surf_id}};
    struct RealKey {
        const char* key;
        double* field;
    };
    const RealKey realKeys[] = {{"BCTSetFric:", &record.friction},
                                {"BCTSetMinD:", &record.min_dist},
                                {"BCTSetMaxD:", &record.max_dist},
                                {"BCOffset:", &record.offset}};
    for (;;) {
        // A blank line, or the end of the input, is no key: reading stops with the warning.
        it.NextLine();
        const String key = it[0];
        if (key == ")") return;
        bool known = false;
        for (const IntKey& k : intKeys)
            if (key == k.key) {
                *k.field = KTools::AtoiC(it[1].CStr());
                known = true;
            }
        for (const RealKey& k : realKeys)
            if (key == k.key) {
                *k.field = KTools::AtofC(it[1].CStr());
                known = true;
            }
        if (!known) {
            LogSectionError();
            return;
        }
    }
}

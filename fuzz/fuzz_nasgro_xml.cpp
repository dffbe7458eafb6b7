// libFuzzer target of the NASGRO material XML reader, one entry per build (KEL_FUZZ_ENTRY):
// 0 a file that reads is written back as a material file from its records, read again, and the
// records must agree. 1 a record of the file made a growth model entry, as a growth model list's
// "XML_FILE:" reference makes it (the first, the last and the one before the last record): the
// entry is written as a CRACK_GROWTH_RATE section and as the list form, each read back and
// written again, and the two texts must be equal.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "fracture/rates/nasgro_xml.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "records/growth/crack_growth_rate.hpp"

#ifndef KEL_FUZZ_ENTRY
#define KEL_FUZZ_ENTRY 0
#endif

namespace {

std::string ScratchPath(int which)
{
    return "/tmp/kel_fuzz_nasgro_xml_" + std::to_string(getpid()) + "_" + std::to_string(which) + ".xml";
}

bool Read(const std::string& bytes, int which, KTools::List<XmlRead::Nas4Mat>& records)
{
    const std::string path = ScratchPath(which);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    try {
        XmlRead::Nas4MatReader reader(path.c_str());
        records = reader.ReadAll();
        return true;
    } catch (const XmlRead::XmlParseError&) {
    } catch (const XmlPull::ParseError&) {
    } catch (const XmlPull::FileOpenError&) {
    }
    return false;
}

std::string Escaped(const char* text)
{
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '&') out += "&amp;";
        else if (*c == '<') out += "&lt;";
        else if (*c == '>') out += "&gt;";
        else out += *c;
    }
    return out;
}

std::string Number(const char* name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

std::string Written(const KTools::List<XmlRead::Nas4Mat>& records)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<matfile>\n";
    for (const XmlRead::Nas4Mat& r : records) {
        out += "<record><MatIDbase>" + Escaped(r.matIdBase.c_str()) + "</MatIDbase><Units>" +
               Escaped(r.unitsText.c_str()) + "</Units>";
        for (const auto& [temperature, s] : r.tempSets) {
            out += "<Temp_set>" + Number("Temp", temperature) + Number("UTS", s.UTS) + Number("K1c", s.K1c) +
                   Number("C", s.C) + Number("n", s.n) + Number("Cthp", s.Cth) + "</Temp_set>";
        }
        out += "</record>\n";
    }
    return out + "</matfile>\n";
}

bool Same(const KTools::List<XmlRead::Nas4Mat>& a, const KTools::List<XmlRead::Nas4Mat>& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (!(a[i].matIdBase == b[i].matIdBase) || !(a[i].unitsText == b[i].unitsText)) return false;
        if (a[i].tempSets.Count() != b[i].tempSets.Count()) return false;
        for (int k = 0; k < a[i].tempSets.Count(); ++k) {
            const Nasgro4& x = a[i].tempSets[k].second;
            const Nasgro4& y = b[i].tempSets[k].second;
            if (a[i].tempSets[k].first != b[i].tempSets[k].first || x.UTS != y.UTS || x.K1c != y.K1c || x.C != y.C ||
                x.n != y.n || x.Cth != y.Cth)
                return false;
        }
    }
    return true;
}

std::string SectionText(const CrackGrowthRate::ModelList& models)
{
    std::ostringstream out;
    CrackGrowthRate::Write(models, out, KTools::String());
    return out.str();
}

std::string ListText(const CrackGrowthRate::ModelList& models)
{
    std::string text;
    for (const KTools::String& line : CrackGrowthRate::WriteLines(models)) text += std::string(line.CStr()) + "\n";
    return text;
}

[[noreturn]] void Changed(const char* what, const std::string& first, const std::string& second)
{
    std::fprintf(stderr, "%s\n--- first ---\n%s\n--- second ---\n%s\n", what, first.c_str(), second.c_str());
    std::abort();
}

// What the system wrote must read back: any failure here is a finding.
CrackGrowthRate::ModelList SectionRead(const std::string& section)
{
    std::istringstream in(section);
    KTools::FileIterator it(in, 0);
    return CrackGrowthRate::Read(it);
}

void WrittenReadsBack(const CrackGrowthRate::ModelList& models)
{
    // A title line is read back as its words joined by single blanks, and the title of a record
    // is its MatIDfull text as the file spells it: the section and the list form are compared
    // from their first reading on.
    const std::string section = SectionText(SectionRead(SectionText(models)));
    const CrackGrowthRate::ModelList fromSection = SectionRead(section);
    if (SectionText(fromSection) != section) Changed("growth rate section round trip changed", section, SectionText(fromSection));

    const CrackGrowthRate::ModelList once = CrackGrowthRate::ReadLines(CrackGrowthRate::WriteLines(models));
    const CrackGrowthRate::ModelList fromLines = CrackGrowthRate::ReadLines(CrackGrowthRate::WriteLines(once));
    if (ListText(fromLines) != ListText(once)) Changed("growth model list round trip changed", ListText(once), ListText(fromLines));
}

void XmlRecord(const std::string& bytes)
{
    const std::string path = ScratchPath(2);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    KTools::List<KTools::String> lines;
    lines.Append(KTools::String("CYCLES_TEMP_INTERP: INTERPOLATE CAPPED"));
    for (const int record : {1, 0, -1}) {
        CrackGrowthRate::ModelList models;
        models.Append(std::make_unique<CrackGrowthRate>());
        try {
            CrackGrowthRate::ReadXmlRecord(*models[0], KTools::String(path.c_str()), record, lines);
        } catch (const CrackGrowthRate::FormatError&) {
            continue;
        } catch (const XmlRead::XmlParseError&) {
            continue;
        } catch (const XmlPull::ParseError&) {
            continue;
        } catch (const XmlPull::FileOpenError&) {
            continue;
        } catch (const KTools::ExceptBase&) {
            continue;  // a unit word not known where units are converted (codes 136, 137)
        }
        WrittenReadsBack(models);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    if (KEL_FUZZ_ENTRY == 1) {
        // "XML SIF units cannot be converted." is the reader's answer to garbage; the fuzzer's
        // own reports still go to the standard error.
        std::cerr.rdbuf(nullptr);
        RegisterGrowthModels();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, size_t size)
{
    if (KEL_FUZZ_ENTRY == 1) {
        XmlRecord(std::string(reinterpret_cast<const char*>(bytes), size));
        return 0;
    }
    KTools::List<XmlRead::Nas4Mat> first;
    if (!Read(std::string(reinterpret_cast<const char*>(bytes), size), 0, first)) return 0;
    const std::string text = Written(first);
    KTools::List<XmlRead::Nas4Mat> second;
    if (!Read(text, 1, second) || !Same(first, second)) {
        std::fprintf(stderr, "material file round trip changed:\n%s\n", text.c_str());
        std::abort();
    }
    return 0;
}

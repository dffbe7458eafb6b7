// libFuzzer target of the NASGRO material XML reader: a file that reads is written back as a
// material file from its records, read again, and the records must agree.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fracture/nasgro_xml.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, size_t size)
{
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

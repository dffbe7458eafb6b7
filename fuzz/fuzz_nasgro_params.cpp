// libFuzzer target of the NASGRO4_PARAMS block reader: a block that reads is written, read
// again and written again; the two texts must be equal.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fracture/rates/nasgro.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"

namespace {

bool Read(const std::string& text, Nasgro4& set)
{
    std::istringstream in(text);
    try {
        set.Read(in);
        return true;
    } catch (const Nasgro4::FormatException&) {
    } catch (const Nasgro4::VersionException&) {
    } catch (const KTools::FileIterator::NumValuesExc&) {
    } catch (const KTools::FileIterator::LineTooLongExc&) {
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, size_t size)
{
    Nasgro4 set;
    if (!Read(std::string(reinterpret_cast<const char*>(bytes), size), set)) return 0;
    std::ostringstream first;
    set.Write(first);
    Nasgro4 again;
    std::ostringstream second;
    if (Read(first.str(), again)) again.Write(second);
    if (second.str() != first.str()) {
        std::fprintf(stderr, "NASGRO4_PARAMS round trip changed:\n%s\n---\n%s\n", first.str().c_str(),
                     second.str().c_str());
        std::abort();
    }
    return 0;
}

// libFuzzer target of the mesher's parameter sections, one entry per build (KEL_FUZZ_ENTRY):
// 0 MESH_PARAMS, 1 TEMPLATE_PARAMS. A section that reads is written, read back and written
// again; the two texts must be equal.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "ktools/io/logger.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"

#ifndef KEL_FUZZ_ENTRY
#define KEL_FUZZ_ENTRY 0
#endif

namespace {

// Reads one section into `params`; false when the read ended in one of its documented failures.
bool ReadSection(const std::string& text, Msh3D::MeshParams& params)
{
    std::istringstream in(text);
    try {
        return KelFuzz::ReadDocumented([&] { params.Read(in); });
    } catch (const Msh3D::MeshParams::FormatException&) {
    } catch (const Msh3D::MeshParams::VersionException&) {
    }
    return false;
}

bool ReadSection(const std::string& text, TemplateParams& params)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    try {
        return KelFuzz::ReadDocumented([&] { params.Read(it); });
    } catch (const TemplateParams::FormatException&) {
    } catch (const TemplateParams::VersionException&) {
    }
    return false;
}

// Reals at full precision: a written section must read back to the same values.
std::string Written(const Msh3D::MeshParams& params)
{
    std::ostringstream out;
    params.Write(out);
    return out.str();
}

std::string Written(const TemplateParams& params)
{
    std::ostringstream out;
    out.precision(17);
    params.Write(out);
    return out.str();
}

void Settle(Msh3D::MeshParams&) {}

// The TET front type sets the tetrahedral flag when it is read, and the flag is written before
// the type: a section that gives the type and then clears the flag reads back with the flag set.
// That pair is the one state that does not survive a write; the rest must.
void Settle(TemplateParams& params)
{
    if (params.temp_type == TemplateParams::CRACK && params.front_elem_type == TemplateParams::TET)
        params.tet_elems = true;
}

template <class Params>
void RoundTrip(const std::string& text)
{
    Params params;
    if (!ReadSection(text, params)) return;
    Settle(params);
    const std::string first = Written(params);
    Params reread;
    if (!ReadSection(first, reread)) KelFuzz::RoundTripChanged(first, "(the written section did not read)");
    const std::string second = Written(reread);
    if (second != first) KelFuzz::RoundTripChanged(first, second);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);  // the reader's warnings are expected
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (KEL_FUZZ_ENTRY == 1)
        RoundTrip<TemplateParams>(text);
    else
        RoundTrip<Msh3D::MeshParams>(text);
    return 0;
}

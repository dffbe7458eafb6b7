// libFuzzer target of the residual-stress face list reader: whatever it reads is written back
// one id a line and read again; the ids must come back the same. Any other end than the
// reader's own error is a finding.
#include <cstdint>
#include <sstream>
#include <string>

#include "fracture/fretting/fret_resid_faces.hpp"
#include "fuzz/fuzz_support.hpp"
#include "ktools/io/logger.hpp"

namespace {

// Ten 8-node bricks, ids 1 to 10 (unshared nodes: only the elements' types and ids matter),
// and a planar triangle, id 11, which bounds no surface.
const KTools::FemModel& Model()
{
    static const KTools::FemModel model = [] {
        KTools::FemModel m;
        int node = 0;
        for (int e = 1; e <= 10; ++e) {
            KTools::List<int> ids;
            for (int k = 0; k < 8; ++k) {
                m.AddNode(++node, KTools::Vec3D(e + (k & 1), (k >> 1) & 1, k >> 2), 0);
                ids.Append(node);
            }
            m.AddElem(e, 1, KTools::FemModel::kBrick8, ids);
        }
        KTools::List<int> triangle;
        for (int k = 0; k < 3; ++k) {
            m.AddNode(++node, KTools::Vec3D(k & 1, k >> 1, 5), 0);
            triangle.Append(node);
        }
        m.AddElem(11, 1, KTools::FemModel::kTriangle3, triangle);
        return m;
    }();
    return model;
}

std::string Write(const KTools::List<int>& ids)
{
    std::ostringstream out;
    for (const int id : ids) out << id << "\n";
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    KTools::List<int> ids;
    try {
        ids = Fretting::ReadResidFaceIds(in, "fuzz.txt", Model());
    } catch (const Fretting::ResidFaceListError&) {
        return 0;
    }
    const std::string first = Write(ids);
    std::istringstream back(first);
    const std::string second = Write(Fretting::ReadResidFaceIds(back, "fuzz.txt", Model()));
    if (second != first) KelFuzz::RoundTripChanged(first, second);
    return 0;
}

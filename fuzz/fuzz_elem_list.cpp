// libFuzzer target of the element list file reader of model cropping: whatever it reads is
// written, read back and written again; selections and texts must be equal. A bad line ends the
// read with the reader's own exception, after which the selection must be untouched.
#include <cstdint>
#include <sstream>
#include <string>

#include "coupling/crop_model.hpp"
#include "fuzz/fuzz_support.hpp"
#include "ktools/base/list.hpp"
#include "ktools/io/logger.hpp"

namespace {

// 64 hexahedra of 8 nodes each (the nodes are not shared: only the ids matter here), ids 1 to 64.
const KTools::FemModel& Model()
{
    static const KTools::FemModel model = [] {
        KTools::FemModel m;
        int node = 0;
        for (int e = 1; e <= 64; ++e) {
            KTools::List<int> ids;
            for (int k = 0; k < 8; ++k) {
                m.AddNode(++node, KTools::Vec3D(e, k & 1, k >> 1), 0);
                ids.Append(node);
            }
            m.AddElem(e, 1, KTools::FemModel::kBrick8, ids);
        }
        return m;
    }();
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    CropModel crop(&Model());
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        crop.ReadElemList(in);
    } catch (const CropModel::ElemListError&) {
        std::ostringstream whole;
        crop.WriteElemList(whole);
        if (whole.str() != "1-64\n") KelFuzz::RoundTripChanged("1-64\n", whole.str());
        return 0;
    }
    std::ostringstream out;
    crop.WriteElemList(out);
    const std::string first = out.str();
    CropModel again(&Model());
    std::istringstream back(first);
    again.ReadElemList(back);
    std::ostringstream out2;
    again.WriteElemList(out2);
    if (out2.str() != first) KelFuzz::RoundTripChanged(first, out2.str());
    return 0;
}

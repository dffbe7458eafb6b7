#pragma once
// A recording core that also keeps the whole SIF computation options of every SIF and J
// computation asked of it, for the tests of the commands that compute them.
#include <vector>

#include "records/base/sif_comp_params.hpp"
#include "testsupport/core/fake_core.hpp"

namespace KelTest {

class SifRecordingCore : public FakeCore {
public:
    void ComputeSif(const SifCompParams& params, bool raiseErrors) override
    {
        sifs.push_back(params);
        FakeCore::ComputeSif(params, raiseErrors);
    }
    void ComputeJRings(const SifCompParams& params, bool raiseErrors) override
    {
        js.push_back(params);
        FakeCore::ComputeJRings(params, raiseErrors);
    }
    std::vector<SifCompParams> sifs;  ///< the options of each SIF computation, in order
    std::vector<SifCompParams> js;    ///< the options of each J computation, in order
};

}  // namespace KelTest

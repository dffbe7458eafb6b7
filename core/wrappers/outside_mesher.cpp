#include "core/wrappers/outside_mesher.hpp"

#include "core/app/kel_core.hpp"
#include "core/wrappers/abaqus_wrapper.hpp"
#include "core/wrappers/ansys_wrapper.hpp"

namespace KCore {

namespace {

constexpr int kAnsysCode = 2;
constexpr int kAbaqusCode = 4;

}  // namespace

void InstallOutsideMesher(KELCore& core)
{
    core.SetOutsideMesher([](int code, const KTools::String& command, const KTools::List<KTools::String>& args,
                            const KTools::String& surfaceFile) {
        // A fresh wrapper per run, as for a solve; the run's output is checked by the core,
        // which reads the volume mesh back.
        if (code == kAbaqusCode) {
            AbaqusWrapper wrapper;
            return wrapper.ExecuteArgs(command, args, surfaceFile, false, false, KTools::String(), false, true);
        }
        if (code == kAnsysCode) {
            AnsysWrapper wrapper;
            return wrapper.ExecuteArgs(command, args, surfaceFile, false, false, KTools::String(), false, true);
        }
        return false;
    });
}

}  // namespace KCore

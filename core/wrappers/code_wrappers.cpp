#include "core/wrappers/code_wrappers.hpp"

#include <memory>

#include "core/app/code_wrapper.hpp"
#include "core/wrappers/abaqus_wrapper.hpp"
#include "core/wrappers/ansys_wrapper.hpp"
#include "core/wrappers/nastran_wrapper.hpp"
#include "core/wrappers/oxbolt_wrapper.hpp"
#include "core/wrappers/sierra_wrapper.hpp"

namespace KCore {
namespace {

std::unique_ptr<CodeWrapper> MakeCodeWrapper(int model_type)
{
    // The code wrappers register here as they are built (2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16 SIERRA,
    // 32 OxBOLT); a code without a wrapper, and every other value, gives none.
    switch (model_type) {
    case kModelAnsys:
        return std::make_unique<AnsysWrapper>();
    case kModelAbaqus:
        return std::make_unique<AbaqusWrapper>();
    case kModelNastran:
        return std::make_unique<NastranWrapper>();
    case kModelSierra:
        return std::make_unique<SierraWrapper>();
    case kModelOxbolt:
        return std::make_unique<OxboltWrapper>();
    default:
        return nullptr;
    }
}

}  // namespace

void InstallCodeWrappers() { CodeWrapper::SetFactory(&MakeCodeWrapper); }

}  // namespace KCore

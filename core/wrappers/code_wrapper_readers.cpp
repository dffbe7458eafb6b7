#include "core/wrappers/code_wrapper_readers.hpp"

#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrapper.hpp"

namespace KCore {

void InstallCodeWrapperReaders(KELCore& core)
{
    core.meshStressReader = [](int codeType, const KTools::String& meshFile, const KTools::String& resultsFile,
                               std::unique_ptr<KTools::FemModel>& mesh, std::unique_ptr<KTools::FemResults>& results) {
        const std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(codeType);
        if (!wrapper) return false;
        return wrapper->ReadMeshStress(meshFile, resultsFile, mesh, results);
    };
}

}  // namespace KCore

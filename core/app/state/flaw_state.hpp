#pragma once
// KCore::FlawInsertState, what the core holds about the inserted flaw: the flaw itself, the
// crack-front template parameters, the crack-front ids, the no-crack regions and the outside
// volume mesher the wrappers install. Part of the core object (KELCore derives from it
// privately): others read it through the const accessors KELCore offers and change it through
// its commands. Every pointer owns what it points to and is null until first set.
#include <functional>
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class CrackFrontIds;
class FlawGeometry;
class TemplateParams;

namespace KCore {

struct FlawInsertState {
    /// Runs an outside volume mesher of analysis code `code` (2 ANSYS, 4 ABAQUS) from its
    /// argument vector (program first; `command` the same as one line) on the surface mesh
    /// `surfaceFile`, answering whether the run succeeded.
    using OutsideMesherRun = std::function<bool(int code, const KTools::String& command,
                                                const KTools::List<KTools::String>& args,
                                                const KTools::String& surfaceFile)>;

    std::unique_ptr<FlawGeometry> flawGeometry;           ///< FLAWSURF, the current flaw; deleted
    std::unique_ptr<TemplateParams> templateParams;       ///< crack-front template defaults; kept
    std::unique_ptr<CrackFrontIds> crackFrontIds;         ///< CRACKFRONTIDS; deleted
    KTools::List<int> noCrackRegions;                     ///< NO_CRACK_REGIONS; emptied
    /// Set by the wrappers' layer (InstallOutsideMesher, through KELCore::SetOutsideMesher);
    /// without it outside volume meshing fails with code 169; kept.
    OutsideMesherRun outsideMesher;

    const CrackFrontIds* StoredFrontIds() const { return crackFrontIds.get(); }
    const KTools::List<int>& NoCrackRegions() const { return noCrackRegions; }
    const OutsideMesherRun& OutsideMesher() const { return outsideMesher; }

protected:
    FlawInsertState();
    ~FlawInsertState();
};

}  // namespace KCore

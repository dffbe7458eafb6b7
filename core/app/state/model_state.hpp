#pragma once
// KCore::ModelResultsState, the models and results the core holds: the current (cracked) model,
// the uncracked and global models with their point queries and surface reconstructions, the
// results, the retained nodes, the submodel id maps and the edge-extraction parameters. Part of
// the core object (KELCore derives from it privately): others read it through the const
// accessors KELCore offers and change it through its commands. Every pointer owns what it
// points to and is null until first set; "reset" says what the model reset does.
#include <memory>
#include <optional>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "records/fronts/edge_extract_params.hpp"

class GeomRecon;

namespace KTools {
class FemModel;
class FemResults;
class MeshTools;
}

namespace KCore {

struct ModelResultsState {
    std::unique_ptr<KTools::FemModel> model;              ///< the current (cracked) model; deleted
    std::unique_ptr<KTools::FemModel> globalModel;        ///< of a global/local analysis; deleted
    std::unique_ptr<KTools::FemModel> origModel;          ///< the uncracked model; deleted
    std::unique_ptr<KTools::FemResults> results;          ///< of the current model; kept
    /// The results file `results` were read from and its fingerprint as read; kept with them.
    /// A save copies and a database names those bytes only, whatever file has the name since.
    struct ResultsSource {
        KTools::String file;
        KTools::FileFingerprint print;
        /// Why the results cannot be proven the ones the database they were opened with was
        /// saved with (it records no fingerprints); empty when they are, or came without one.
        KTools::String unproven = KTools::String();
    };
    std::optional<ResultsSource> resultsSource;
    std::unique_ptr<GeomRecon> geomRecon;                 ///< of the current model; deleted
    std::unique_ptr<GeomRecon> origGeomRecon;             ///< deleted
    std::unique_ptr<KTools::MeshTools> origModelQueries;  ///< deleted
    std::unique_ptr<KTools::MeshTools> transferModelQueries;  ///< deleted
    int origModelType = 0;                                ///< ORIG_MODEL_TYPE:; 0
    KTools::List<int> retainedNodes;                      ///< RETAINED_NODES; emptied
    /// SUBMODEL_ELEM_MAP and SUBMODEL_NODE_MAP: local-model id to full-model id of the last
    /// global-local join, replaced whole by each join; emptied.
    std::unique_ptr<KTools::Dict<int, int>> elementMap;
    std::unique_ptr<KTools::Dict<int, int>> nodeMap;
    KTools::List<KTools::String> extraModelFiles;         ///< EXTRA_MODEL_FILES: of the header; emptied
    /// EDGE_EXTRACT_PARAMS: the configured values at construction; 151.0, false, 179.0, 5, no
    /// lines.
    EdgeExtractParams edgeExtractParams;

    const KTools::MeshTools* OrigModelQueries() const { return origModelQueries.get(); }
    const KTools::MeshTools* TransferModelQueries() const { return transferModelQueries.get(); }
    int OrigModelType() const { return origModelType; }
    const KTools::List<int>& RetainedNodeList() const { return retainedNodes; }
    const KTools::Dict<int, int>* SubmodelElementMap() const { return elementMap.get(); }
    const KTools::Dict<int, int>* SubmodelNodeMap() const { return nodeMap.get(); }
    const KTools::List<KTools::String>& ExtraModelFiles() const { return extraModelFiles; }

protected:
    ModelResultsState();
    ~ModelResultsState();
};

}  // namespace KCore

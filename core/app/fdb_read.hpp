#pragma once
// What one read of an analysis database file hands from its sections to the reading of the
// finite-element files: the template and crack-face records that only make sense against the
// cracked mesh, what the header said about symmetry and version, and which sections were seen.
// Local to one OpenFdbModel; nothing of it stays in the core.
#include <optional>
#include <string>

#include "core/app/kel_core.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/base/string.hpp"
#include "records/fronts/crack_face_nodes.hpp"
#include "records/fronts/template_nodes.hpp"

namespace KCore {

struct KELCore::FdbReadRecords {
    TemplateNodes templates;        ///< TEMPLATENODES
    TemplateNodeCoords coords;      ///< TEMPLATENODECOORDS
    CrackFaceNodes faceNodes;       ///< CRACKFACENODES; empty when absent
    bool headerSeen = false;
    bool templatesRead = false;     ///< a TEMPLATENODES section was read
    bool faceNodesRead = false;     ///< a CRACKFACENODES section was read
    bool contactSeen = false;       ///< a crack-face contact section was read
    KTools::String version;         ///< the writer's version text after "KEL_V"
    bool symmetry = false;          ///< "SYMMETRY_CRACK:" of the header
    KTools::String symmetrySurface;
    bool surfaceSet = false;
    /// MESH_FINGERPRINT: the mesh the database was saved with; absent in files of older saves
    std::optional<KTools::FileFingerprint> meshFingerprint;
    /// RESULTS_FINGERPRINT: the results file the database was saved with; absent when it names
    /// none, was written before its results (a run's database before the run), or is older
    std::optional<KTools::FileFingerprint> resultsFingerprint;
    bool sealed = false;  ///< DATABASE_FINGERPRINT was read: nothing may follow it
    bool marked = false;  ///< FINGERPRINTED_SAVE was read: the file must end sealed
};

/// Refuses with 211 the text `text` of the database file `fileName` when it ends with the
/// fingerprint of its own text and the text before it is not the one saved (a database changed
/// by hand or by another program after its save). A database without it (an older save) passes.
void CheckDatabaseSeal(const std::string& text, const KTools::String& fileName);

}  // namespace KCore

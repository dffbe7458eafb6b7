#pragma once
// The readers of flaw mesh files by file extension (lower case, without the dot). The flaw
// library links no translator: the application registers the readers it links at start-up
// (RegisterFlawMeshReaders in kel_flaw_mesh_readers). An extension the table knows but whose
// reader is not registered answers "reader not available".
#include <functional>

#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}

class FlawMeshReaders {
public:
    /// Reads the file at the path into the (fresh) model; exceptions of the reader pass on.
    using Reader = std::function<bool(KTools::FemModel& model, const KTools::String& path)>;

    /// Enters or replaces the reader of an extension.
    static void Register(const KTools::String& extension, Reader reader);
    /// Forgets every registered reader (tests).
    static void Clear();
    /// The registered reader of an extension, or null.
    static const Reader* Find(const KTools::String& extension);
    /// Whether the extension is one of the mesh formats a flaw can be read from: "cdb", "inp",
    /// "bdf", "nas", "dat" and "stl".
    static bool IsKnownExtension(const KTools::String& extension);
    /// The lower-case extension of a file name without the dot; empty when it has none.
    static KTools::String Extension(const KTools::String& fileName);
};

#pragma once
// The base the model import and export wizards share: the table of FE file patterns of their
// file choosers.
#include <array>

#include "ktools/base/string.hpp"

class MeshCommonMixIn {
public:
    virtual ~MeshCommonMixIn() = default;

    /// Fills the seven file chooser patterns, indexed 0 to 6.
    static void MakeFilePatterns(std::array<KTools::String, 7>& patterns);
};

#pragma once
// The crack faces of a cracked FE model, keyed by face key in the model's crack-face table.
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// One element face on a crack surface (no named values).
class FemModel::CrackFace {
public:
};

}  // namespace KTools

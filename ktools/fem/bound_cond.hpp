#pragma once
// Boundary conditions and loads of the FE model, held by value in the model's id-keyed
// boundary-condition table; the load steps refer to them by id.
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// One boundary condition or load.
class FemModel::BoundCond {
public:
    int id = 0;
    String name;
    ValueDictPtr values;
    FemModel* model = nullptr;   ///< non-owning back pointer to the owning model
};

}  // namespace KTools

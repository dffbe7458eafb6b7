#pragma once
// Material property records of the FE model, held by value in the model's material table.
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// One material of the model.
class FemModel::MatProps {
public:
    int id = 0;
    ValueDictPtr values;
};

}  // namespace KTools

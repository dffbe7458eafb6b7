#pragma once
// Sections, named surfaces, contact pairs and ties of the FE model, held by value in the
// model's tables.
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// A section (element property) of the model.
class FemModel::Section {
public:
    int id = 0;
    ValueDictPtr values;
};

/// A named surface made of surface sets.
class FemModel::Surface {
public:
    int id = 0;
    String name;
    ValueDictPtr values;
};

/// A contact pair, keyed by its name.
class FemModel::ContactPair {
public:
    String name;
    ValueDictPtr values;
};

/// A tie, keyed by its name.
class FemModel::Tie {
public:
    String name;
    ValueDictPtr values;
};

}  // namespace KTools

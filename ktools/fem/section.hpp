#pragma once
// Sections, named surfaces, contact pairs and ties of the FE model, held by value in the
// model's tables: sections and surfaces by id, contact pairs and ties by name. The model
// operations that add them are declared in fem_model.hpp.
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// A section: gives the elements of a group a material and a local coordinate system.
class FemModel::Section {
public:
    /// Values of `kind`.
    enum Kind : int {
        kOrdinary = 0,
        kInterface = 3,   ///< made for interface elements
    };
    /// `typeCode` of a solid section.
    static constexpr int kSolidTypeCode = 5;

    int id = 0;
    int material = 0;        ///< material id
    int coordSys = 0;        ///< coordinate-system id
    int elemSet = -1;        ///< id of the element set covered; -1 none
    int kind = kOrdinary;
    bool shell = false;      ///< a shell section (kept even without an element set)
    int typeCode = 0;        ///< the translator's section type; kSolidTypeCode for solids
    Dict<int, int> idMap;                     ///< kept for the translator that filled it
    Dict<int, List<IFPair>> pairLists;        ///< kept for the translator that filled it
    Dict<String, int> namedNumbers;           ///< kept for the translator that filled it
    double sectionValue = 0.0;   ///< first number of the section's data line
    int sectionInt = 0;          ///< second number of that line when above 0
    ValueDictPtr values;
};

/// A named surface made of node sets (node-based) or surface sets (element-based).
class FemModel::Surface {
public:
    /// Values of `type`.
    enum Type : int {
        kTypeNotGiven = 0,
        kNodeBased = 1,       ///< "NODE"
        kElementBased = 2,    ///< "ELEMENT"
        kRevolution = 3,      ///< "REVOLUTION"
        kCylinder = 4,        ///< "CYLINDER"
    };

    /// Appends id unless the surface already lists it.
    void AddSetId(int setId);
    /// AddSetId for each id in order.
    void AddSetIds(const List<int>& setIds);

    int id = 0;
    String name;             ///< also in the model's surface name table
    int type = kTypeNotGiven;
    List<int> setIds;        ///< each at most once
    ValueDictPtr values;
};

/// A contact pair, keyed by its name: two lists of surface names.
class FemModel::ContactPair {
public:
    String name;
    ValueDictPtr values;
    List<String> mainSurfaces;   ///< main side (the pair's first surface)
    List<String> mateSurfaces;
};

/// A tie, keyed by its name: two lists of surface names.
class FemModel::Tie {
public:
    String name;
    List<String> mainSurfaces;
    List<String> mateSurfaces;
    ValueDictPtr values;
};

}  // namespace KTools

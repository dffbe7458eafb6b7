#pragma once
// The mesh file of a user crack or void page, free of any toolkit: the chooser's file types in
// the order the analysis code of the settings puts first, the reading of the file by its
// lower-cased extension into the page's own model, the check that it holds elements a crack or
// a void can be made of, and the node sets offered as crack fronts. A reader that throws is
// caught here: its message is answered and the mesh is not valid.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"

namespace UserMeshRead {

struct Patterns {
    KTools::List<KTools::String> extensions;
    KTools::List<KTools::String> names;
};
/// Five types, the code of `feInput` ("ABAQUS", "ANSYS", "NASTRAN", else SIERRA) first.
Patterns CrackPatterns(const KTools::String& feInput);
/// Four types (no SIERRA): "ABAQUS" and "ANSYS" first as for a crack, any other the NASTRAN order.
Patterns VoidPatterns(const KTools::String& feInput);

/// The extension of `path` in lower case, without the dot.
KTools::String LowerExtension(const KTools::String& path);

enum class Use { Crack, Void };

struct Outcome {
    bool has_mesh = false;  ///< elements and nodes were read
    bool valid = false;     ///< usable for the page's flaw
    KTools::String error;   ///< what the reader threw; empty when it threw nothing
};

inline constexpr const char* kNoValidEt = "No valid ET type defined in cdb file";

/// Empties `mesh` and reads `path` into it by its extension ("cdb", "inp", "bdf", "nas", "dat",
/// "stl"; any other reads nothing). A ".cdb" without a supported element type is not read (the
/// warning kNoValidEt is logged). Valid for a crack: a surface element (types 12 to 15) or any
/// other element; for a void: a solid element (types 0 to 7).
Outcome ReadMesh(const KTools::String& path, Use use, KTools::FemModel& mesh);

/// The node set names of `mesh` in table order without the first one named "ALL" in any case.
KTools::List<KTools::String> FrontSetNames(const KTools::FemModel& mesh);

}  // namespace UserMeshRead

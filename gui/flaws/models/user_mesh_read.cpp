/*
 * Fills a caller's mesh model from a file and judges whether a crack or a void can be made of it.
 * ReadMesh clears the model, lets ReadByExtension pick the translator from the lower-cased
 * extension, turns what a reader throws into text, and then scans the element types. FrontSetNames
 * works on a model that was filled before. The pattern functions only build the chooser's lists
 * and share nothing with the reading.
 */
#include "gui/flaws/models/user_mesh_read.hpp"

#include <algorithm>
#include <exception>
#include <vector>
#include <fstream>

#include "ktools/base/except.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/results/stl_mesh_reader.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace UserMeshRead {

namespace {

const char* const kAbaqusExt = "inp";
const char* const kAnsysExt = "cdb";
// Only the first pattern is bare, so a "*." put in front of the whole string gives three complete
// wildcards: "*.bdf,*.nas,*.dat".
const char* const kNastranExt = "bdf,*.nas,*.dat";
const char* const kStlExt = "stl";
const char* const kSierraExt = "g";

// Both lists grow together, so index i of one belongs to index i of the other, and the order of
// the entries is kept.
Patterns Make(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    Patterns patterns;
    for (const auto& [extension, name] : entries) {
        patterns.extensions.Append(extension);
        patterns.names.Append(name);
    }
    return patterns;
}

// Reads by extension; false when no reader takes it (or a deck without a supported type).
bool ReadByExtension(const String& path, const String& extension, FemModel& mesh)
{
    // The comparisons are case-sensitive, so the caller must pass the extension already in lower
    // case.
    if (extension == "cdb") {
        std::ifstream in(path.CStr(), std::ios::binary);
        // This stream serves only the check of the element types; the reader gets the path. A file
        // that cannot be opened ends here too, with the same warning.
        if (!in || !AnsysHasValidElementTypes(in)) {
            KTools::Logger::Instance().Warning("%s", KTools::Translate(kNoValidEt));
            return false;
        }
        ReadAnsysMeshOnly(mesh, path);
        return true;
    }
    if (extension == "inp") {
        ReadAbaqusMeshOnly(mesh, path);
        return true;
    }
    if (extension == "bdf" || extension == "nas" || extension == "dat") {
        // The reader opens the file by its name itself.
        std::ifstream unused;
        ReadNastranMeshOnly(unused, mesh, path);
        return true;
    }
    if (extension == "stl") {
        // A true probe means ASCII, which is read from an open stream; the binary reader is given
        // an unopened stream and goes by the path.
        if (ProbeStlFormat(path)) {
            std::ifstream text(path.CStr(), std::ios::binary);
            ReadStlAscii(text, mesh, path);
        } else {
            std::ifstream unused;
            ReadStlBinary(unused, mesh, path);
        }
        return true;
    }
    return false;
}

}  // namespace

Patterns CrackPatterns(const String& feInput)
{
    if (feInput == "ABAQUS")
        return Make({{kAbaqusExt, "Abaqus"}, {kAnsysExt, "Ansys"}, {kNastranExt, "Nastran"}, {kStlExt, "ASCII stl"},
                     {kSierraExt, "Sierra"}});
    if (feInput == "ANSYS")
        return Make({{kAnsysExt, "Ansys"}, {kAbaqusExt, "Abaqus"}, {kNastranExt, "Nastran"}, {kStlExt, "ASCII stl"},
                     {kSierraExt, "Sierra"}});
    if (feInput == "NASTRAN")
        return Make({{kNastranExt, "Nastran"}, {kAbaqusExt, "Abaqus"}, {kAnsysExt, "Ansys"}, {kStlExt, "ASCII stl"},
                     {kSierraExt, "Sierra"}});
    return Make({{kSierraExt, "Sierra"}, {kAbaqusExt, "Abaqus"}, {kAnsysExt, "Ansys"}, {kNastranExt, "Nastran"},
                 {kStlExt, "ASCII stl"}});
}

Patterns VoidPatterns(const String& feInput)
{
    if (feInput == "ABAQUS")
        return Make({{kAbaqusExt, "Abaqus"}, {kAnsysExt, "Ansys"}, {kNastranExt, "Nastran"}, {kStlExt, "ASCII stl"}});
    if (feInput == "ANSYS")
        return Make({{kAnsysExt, "Ansys"}, {kAbaqusExt, "Abaqus"}, {kNastranExt, "Nastran"}, {kStlExt, "ASCII stl"}});
    // NASTRAN and every code not named above share this order.
    return Make({{kNastranExt, "Nastran"}, {kAbaqusExt, "Abaqus"}, {kAnsysExt, "Ansys"}, {kStlExt, "ASCII stl"}});
}

String LowerExtension(const String& path) { return path.Extension().ToLower(); }

Outcome ReadMesh(const String& path, Use use, FemModel& mesh)
{
    Outcome outcome;
    mesh.Clear();
    try {
        if (!ReadByExtension(path, LowerExtension(path), mesh)) {
            mesh.Clear();
            return outcome;
        }
    } catch (const KTools::ExceptBase& e) {
        // The test after the handlers takes a non-empty error as a failed read, so an exception
        // without a message gets its text from CaughtText.
        outcome.error = e.Message().Length() > 0 ? e.Message() : KTools::CaughtText();
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so this handler must stand before the next one;
        // running out of memory goes on to the caller instead of becoming a reader's message.
        throw;
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    if (outcome.error.Length() > 0) {
        // A reader may throw halfway, so what it had already stored is dropped.
        mesh.Clear();
        return outcome;
    }
    // A file can be read without an error and still hold nothing, such as an STL without facets;
    // both flags then stay false.
    if ((mesh.elems.Count() == 0 && mesh.otherElems.Count() == 0) || mesh.nodes.Count() == 0) return outcome;
    outcome.has_mesh = true;
    // The range test relies on the order of the type numbers. One element within it is enough, so
    // a mixed mesh passes; a brick lies in 0 to 7 and thus serves a void but not a crack.
    const int low = use == Use::Crack ? FemModel::kSurfTriangle3 : FemModel::kTet4;
    const int high = use == Use::Crack ? FemModel::kSurfQuad8 : FemModel::kBrick20;
    for (auto it = mesh.elems.Begin(); it.Valid(); it.Next()) {
        const int type = it.Value().type;
        if (type >= low && type <= high) outcome.valid = true;
    }
    if (use == Use::Crack && mesh.otherElems.Count() > 0) outcome.valid = true;
    return outcome;
}

List<String> FrontSetNames(const FemModel& mesh)
{
    // By id, the order the reader made them in; set 0 is the model's own "all_nodes", no set
    // of the file.
    std::vector<int> ids;
    for (auto it = mesh.nodeSets.Begin(); it.Valid(); it.Next())
        if (it.Key() != 0) ids.push_back(it.Key());
    std::sort(ids.begin(), ids.end());
    List<String> names;
    // The ids are keys of this same table, so the lookup finds each one.
    for (const int id : ids) names.Append(mesh.nodeSets.Lookup(id)->name);
    // For sets 0 "all_nodes", 1 "FRONT", 2 "All", 3 "EDGE" the answer is FRONT, EDGE. The loop
    // stops at the first match, so a second set of that name would stay.
    for (int i = 0; i < names.Count(); ++i)
        if (names[i].ToUpper() == "ALL") {
            names.Remove(i);
            break;
        }
    return names;
}

}  // namespace UserMeshRead

#include "viewer/models/crack_database.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/io/logger.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/fronts/crack_face_nodes.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "viewer/models/boundary_surface.hpp"

namespace Viewer {

namespace {

void Open(std::ifstream& in, KTools::FileIterator& it, const KTools::String& path)
{
    it.SetFileName(path);
    it.Rewind();
    it.ReadLine();
    (void)in;
}

// Every database begins with its version word.
bool IsDatabaseWord(const std::string& first) { return first.rfind("KEL_V", 0) == 0 || first == "KELMETA"; }

std::string FileNamePart(const std::string& path)
{
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool Opens(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream probe(path, std::ios::binary);
    return static_cast<bool>(probe);
}

}  // namespace

bool FindKeywordLine(KTools::FileIterator& it, const KTools::String& keyword)
{
    for (;;) {
        if (it.AtEndOfInput() && it.Line().IsEmpty()) return false;
        if (it.NumValues() > 0 && it[0] == keyword) {
            it.PushBackLine();
            return true;
        }
        if (it.AtEndOfInput()) return false;
        it.NextLine();
    }
}

bool ReadDatabaseModel(const KTools::String& fdbPath, DatabaseModel& model)
{
    std::ifstream in(fdbPath.CStr(), std::ios::binary);
    if (!in) return false;
    try {
        KTools::FileIterator it(in, 0);
        Open(in, it, fdbPath);
        if (!FindKeywordLine(it, "ORIG_MODEL_NAME:") || it.NumValues() < 2) return false;
        const KTools::String path = it[1];
        it.NextLine();
        if (!FindKeywordLine(it, "ORIG_MODEL_TYPE:") || it.NumValues() < 2) return false;
        model.path = path;
        model.typeName = it[1];
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ModelTypeOfName(const KTools::String& typeName, int& type, KTools::String& extension)
{
    if (typeName == "ANSYS") {
        type = 2;
        extension = "cdb";
    } else if (typeName == "ABAQUS") {
        type = 4;
        extension = "inp";
    } else if (typeName == "NASTRAN") {
        type = 8;
        extension = "bdf";
    } else {
        return false;
    }
    return true;
}

bool LocateModelFile(KTools::String& modelPath, KTools::String& directory)
{
    if (modelPath.IsEmpty()) return false;
    if (Opens(modelPath.CStr())) return true;
    const std::string name = FileNamePart(modelPath.CStr());
    if (!name.empty() && !directory.IsEmpty()) {
        const std::filesystem::path candidate = std::filesystem::path(directory.CStr()) / name;
        if (Opens(candidate.string())) {
            modelPath = candidate.string().c_str();
            directory = candidate.parent_path().string().c_str();
            return true;
        }
    }
    directory = "";
    return false;
}

bool FindBoundaryModel(const KTools::List<KTools::String>& fdbPaths, BoundaryModelChoice& choice)
{
    for (const KTools::String& fdb : fdbPaths) {
        DatabaseModel model;
        if (!ReadDatabaseModel(fdb, model)) continue;
        ModelTypeOfName(model.typeName, choice.type, choice.extension);
        KTools::String path = model.path;
        KTools::String directory = std::filesystem::path(fdb.CStr()).parent_path().string().c_str();
        if (LocateModelFile(path, directory)) {
            choice.path = path;
            return true;
        }
    }
    return false;
}

MeshCrackFaces CrackFacesOfModel(const KTools::FemModel& model)
{
    MeshCrackFaces out;
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::CrackFace& face = it.Value();
        if (!face.IsMainSide()) continue;
        // Corners first, then as many mid-side nodes for the quadratic faces (six or eight).
        const int n = face.nodeIds.Count();
        const int corners = n == 6 || n == 8 ? n / 2 : n;
        if (corners != 3 && corners != 4) continue;
        std::array<int, 4> ids{-1, -1, -1, -1};
        bool known = true;
        for (int c = 0; c < corners && known; ++c) {
            ids[c] = face.nodeIds[c];
            known = model.nodes.Lookup(ids[c]) != nullptr;
        }
        if (!known) continue;
        for (int c = 0; c < corners; ++c) out.nodes.FindOrInsert(ids[c]) = model.nodes.Lookup(ids[c])->position;
        out.faces.Append(ids);
    }
    return out;
}

namespace {

// The MESH_FINGERPRINT section of a database, from the line after its keyword line: its BYTES
// and FNV1A64 values. Nullopt when a line is missing or malformed.
std::optional<KTools::FileFingerprint> ReadMeshFingerprint(KTools::FileIterator& it)
{
    std::optional<std::uint64_t> bytes, hash;
    it.NextLine();  // the keyword line
    while (!it.AtEndOfInput()) {
        it.NextLine();
        if (it.NumValues() == 0) continue;
        const std::string key = it[0].CStr();
        if (key == ")") break;
        if (it.NumValues() < 2) continue;
        const std::string value = it[1].CStr();
        if (key == "BYTES:" && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
            bytes = std::stoull(value);
        else if (key == "FNV1A64:")
            hash = KTools::FileFingerprint::ParseHash(value);
    }
    if (!bytes || !hash) return std::nullopt;
    return KTools::FileFingerprint{*bytes, *hash};
}

}  // namespace

bool ReadMeshCrackFaces(const KTools::String& fdbPath, CrackFaceNodes& faceNodes, MeshCrackFaces& out)
{
    KTools::String meshPath;
    bool printed = false;
    std::optional<KTools::FileFingerprint> savedWith;
    try {
        std::ifstream in(fdbPath.CStr(), std::ios::binary);
        if (!in) return false;
        KTools::FileIterator it(in, 0);
        Open(in, it, fdbPath);
        if (!FindKeywordLine(it, "STATICMETA")) return false;
        AnalysisMeta meta;
        meta.Read(it);
        meshPath = meta.meshFile;
        // A save records the mesh it was saved with (older saves do not): a mesh changed since
        // is another crack, which the stored surface stands in for.
        if (FindKeywordLine(it, "MESH_FINGERPRINT")) {
            printed = true;
            savedWith = ReadMeshFingerprint(it);
        }
    } catch (...) {  // a damaged section: no mesh to read
        KTools::LogCaughtException("Crack database mesh name reading");
        return false;
    }
    KTools::String directory = std::filesystem::path(fdbPath.CStr()).parent_path().string().c_str();
    if (!LocateModelFile(meshPath, directory)) return false;
    if (printed && (!savedWith || KTools::FingerprintOfFile(meshPath.CStr()) != savedWith)) {
        KTools::Logger::Instance().Warning("%s: %s is not the mesh the database was saved with", fdbPath.CStr(),
                                           meshPath.CStr());
        return false;
    }
    KTools::String extension;
    const int type = BoundaryModelTypeOf(meshPath, extension);
    if (type == 0) return false;
    KTools::FemModel model;
    if (ReadBoundaryModelFile(type, meshPath, model).status != BoundaryReadResult::kRead) return false;
    MeshCrackFaces faces;
    try {
        faceNodes.MakeModelSets(model);
        model.BuildCrackFaceTable();
        faces = CrackFacesOfModel(model);
    } catch (...) {  // crack sets that do not fit the mesh
        KTools::LogCaughtException("Crack faces of the cracked mesh");
        return false;
    }
    if (faces.faces.Count() == 0) return false;
    for (const CrackFaceNodes::FrontEntry& front : faceNodes.crackFronts) faces.fronts.Append(front.first);
    out = std::move(faces);
    return true;
}

bool AnyBeginsAsDatabase(const KTools::List<KTools::String>& fdbPaths)
{
    for (const KTools::String& fdb : fdbPaths) {
        std::ifstream in(fdb.CStr(), std::ios::binary);
        if (!in.is_open()) continue;
        KTools::FileIterator it(in, 0);
        Open(in, it, fdb);
        if (it.NumValues() > 0 && IsDatabaseWord(it[0].CStr())) return true;
    }
    return false;
}

KTools::String CrackNameOf(const KTools::String& fdbPath)
{
    std::string name = FileNamePart(fdbPath.CStr());
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name.c_str();
}

namespace {

// A word of the file as a box can show it: printable ASCII kept, every other byte a "?", at
// most 24 characters.
std::string Printable(const std::string& word)
{
    std::string out;
    for (const char c : word.substr(0, 24)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (word.size() > 24) out += "...";
    return out;
}

// "<file>, line <n>" where the line is the file's, "<file>" where it is not known.
KTools::String Where(const KTools::String& fdbPath, int line)
{
    return line > 0 ? KTools::String::Format("%s, line %d", fdbPath.CStr(), line) : fdbPath;
}

// The reason a read stopped, for the second line of the box: the file, the section and, where
// the file's line is known (`line` > 0), the line. Only inside a catch clause.
KTools::String CaughtReason(const KTools::String& fdbPath, const char* section, int line)
{
    try {
        throw;
    } catch (const KTools::FileIterator::NumValuesExc& e) {
        return KTools::String::Format("%s: a value is missing in the %s section (\"%s\")", Where(fdbPath, line).CStr(),
                                      section, Printable(e.Line().CStr()).c_str());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {  // any other failure of the section, foreign ones too
        const KTools::String text = KTools::CaughtText();
        return KTools::String::Format("%s: the %s section cannot be read (%s)", Where(fdbPath, line).CStr(), section,
                                      text.CStr());
    }
}

}  // namespace

CrackLoad LoadCrackDatabase(const KTools::String& fdbPath, const PlotDisplayOptions* plotOptions,
                            const ContourThresholds* thresholds)
{
    CrackLoad load;
    auto fail = [&](const KTools::String& reason) {
        load.status = CrackLoad::kReadError;
        load.crack = CrackPost();
        load.caption = "File Read Error";
        load.message = KTools::String("Error reading file (") + fdbPath + ")\n" + reason;
        return load;
    };
    std::unique_ptr<KTools::FileIterator> it;
    const char* section = "GROWTH_PARAMS";
    bool iteratorLineKnown = true;
    // A section searched for and not found: the file ended before it.
    auto missing = [&](const char* name) {
        return fail(KTools::String::Format("%s: the file ends before its %s section",
                                           Where(fdbPath, it->LineNumber()).CStr(), name));
    };
    try {
        std::ifstream in(fdbPath.CStr(), std::ios::binary);
        it = std::make_unique<KTools::FileIterator>(in, 0);
        Open(in, *it, fdbPath);
        // Every database begins with its version word; a file that does not is no database at
        // all, whatever else it holds. One that cannot be opened is passed over as before.
        if (in.is_open()) {
            if (it->NumValues() == 0) return fail(fdbPath + ": the file is empty");
            const std::string first = (*it)[0].CStr();
            if (!IsDatabaseWord(first))
                return fail(KTools::String::Format("%s: not a KELVANE database (it begins \"%s\")",
                                                   Where(fdbPath, it->LineNumber()).CStr(), Printable(first).c_str()));
        }
        if (!FindKeywordLine(*it, "GROWTH_PARAMS")) {
            load.status = CrackLoad::kNoGrowthParams;
            return load;
        }
        GrowthParams params;
        params.Read(*it);
        const double gammaII = params.gamma_II;
        const double gammaIII = params.gamma_III;
        load.femUnits = params.fem_units;
        section = "GROWTH_VARIABLES";
        if (!FindKeywordLine(*it, "GROWTH_VARIABLES")) return missing(section);
        GrowthVariables variables;
        variables.Read(*it);
        section = "CRACKFACENODES";
        if (!FindKeywordLine(*it, "CRACKFACENODES")) return missing(section);
        CrackFaceNodes faceNodes;
        faceNodes.Read(*it);

        // The section reader keeps no surface coordinates, so the surface comes from FLAWSURF.
        it.reset();
        in.close();
        std::ifstream again(fdbPath.CStr(), std::ios::binary);
        it = std::make_unique<KTools::FileIterator>(again, 0);
        Open(again, *it, fdbPath);
        section = "FLAWSURF";
        if (!FindKeywordLine(*it, "FLAWSURF")) return missing(section);
        iteratorLineKnown = false;
        std::unique_ptr<FlawGeometry> flaw(FlawGeometry::ReadFlawSurf(again));
        if (!flaw) return fail(fdbPath + ": the FLAWSURF section cannot be read");
        KTools::Dict<int, KTools::Vec3D> nodes;
        KTools::List<int> triangles;
        for (const FlawGeometry::Patch& patch : flaw->patches) {
            for (int j = 0; j < 3; ++j) {
                const int id = patch.Corner(j);
                triangles.Append(id);
                const KTools::Vec3D* pos = flaw->vertices.Lookup(id);
                if (pos == nullptr)  // a patch corner the vertex table lacks
                    return fail(KTools::String::Format("%s: the FLAWSURF section names node %d, which its vertex table lacks",
                                                       fdbPath.CStr(), id));
                nodes.FindOrInsert(id) = *pos;
            }
        }
        KTools::List<KTools::List<int>> fronts;
        if (flaw->fronts.Count() > 0) fronts.Append(flaw->fronts[0]);
        // The iterator goes on from where the flaw reader left the stream; its lines are
        // counted from there, so its numbers are not the file's.
        it = std::make_unique<KTools::FileIterator>(again, 0);
        it->SetFileName(fdbPath);
        it->ReadLine();
        section = "CRACK_GROWTH_DATA";
        if (!FindKeywordLine(*it, "CRACK_GROWTH_DATA"))
            return fail(fdbPath + ": the file ends before its CRACK_GROWTH_DATA section");
        CrackGrowth growth;
        growth.Read(*it);
        // The history reader stops quietly at the end of the input; a history that never came
        // to its end line was cut short, and its crack would be half read.
        if ((*it)[0] != "ENDFCGD") return fail(fdbPath + ": the crack growth history ends before its ENDFCGD line");
        // The crack as it is, inside the body: the faces of its cracked mesh, as the main
        // program draws them. The stored flaw surface may reach out of the body (past a surface
        // crack's mouth, into a bore), so it stands in only when that mesh cannot be had.
        MeshCrackFaces meshFaces;
        const bool fromMesh = ReadMeshCrackFaces(fdbPath, faceNodes, meshFaces);
        if (!fromMesh)
            KTools::Logger::Instance().Warning("%s: the crack faces of its cracked mesh cannot be read; the stored "
                                               "flaw surface is drawn",
                                               fdbPath.CStr());
        CrackPost crack = fromMesh ? CrackPost::OfFaces(CrackNameOf(fdbPath), meshFaces.nodes, meshFaces.faces,
                                                        meshFaces.fronts, plotOptions, thresholds)
                                   : CrackPost(CrackNameOf(fdbPath), nodes, triangles, fronts, plotOptions, thresholds);
        crack.SetGrowthData(growth, gammaII, gammaIII);
        load.crack = std::move(crack);
        load.status = CrackLoad::kLoaded;
        return load;
    } catch (...) {  // any failure of this database, foreign ones too
        // Every reader's exception (number, format, version, line length) ends this database
        // only: the viewer keeps its other cracks and shows the file and the reason.
        KTools::LogCaughtException("Crack database reading");
        const int line = iteratorLineKnown && it ? it->LineNumber() : 0;
        return fail(CaughtReason(fdbPath, section, line));
    }
}

KTools::List<CrackLoadReport> LoadCrackDatabases(const KTools::List<KTools::String>& paths,
                                                 KTools::List<CrackPost>& cracks, KTools::List<KTools::String>& files,
                                                 int& femUnits, const PlotDisplayOptions* plotOptions,
                                                 const ContourThresholds* thresholds, const CrackLoadStep& step)
{
    KTools::List<CrackLoadReport> reports;
    for (int n = 0; n < paths.Count(); ++n) {
        CrackLoad load = LoadCrackDatabase(paths[n], plotOptions, thresholds);
        if (n == 0 && load.status != CrackLoad::kNoGrowthParams) femUnits = load.femUnits;
        reports.Append(CrackLoadReport{paths[n], load.status, load.caption, load.message});
        if (load.status == CrackLoad::kLoaded) {
            cracks.Append(std::move(load.crack));
            files.Append(paths[n]);
        }
        if (step) step(reports[-1]);
    }
    return reports;
}

}  // namespace Viewer

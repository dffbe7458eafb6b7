// The writers of files that are not result tables: the crack data file, the crack surface as
// vertices and triangles, the points of one crack front, the growth-rate file, the materials'
// elastic matrices, the K-derivative data, the current mesh in an analysis code's format, the
// SIF history along its path and the standard template data. Like the table writers, each makes
// its whole text before the file is touched and puts it in place through the atomic writer, so
// a failure leaves the old file as it was.
#include <cerrno>
#include <charconv>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/model_io_params.hpp"
#include "core/params/write_file_params.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/fronts/std_template_data.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_path.hpp"

namespace KCore {

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

// Codes handed to ExceptionBase together with one String: the name of the operation for kNoMesh,
// the file name for kUnsupportedModelType, and an empty String for the others.
constexpr int kUnsupportedModelType = 141;  // "Unsupported model type (%s)"
constexpr int kNoMesh = 144;                // "No mesh data available for operation (%s)"
constexpr int kNoDisplacementData = 145;    // "No displacement data available for operation"
constexpr int kInvalidFlaw = 167;           // "Invalid flaw description"
constexpr int kNoSifData = 192;             // "No SIF data available for writing"
constexpr int kNoSifHistoryPath = 195;      // "No SIF history path data available for writing"

// A text stream in the "C" locale with the default six significant digits.
struct TextOut {
    std::ostringstream out;
    // The classic locale fixes '.' as the decimal point and uses no digit grouping, whatever
    // global locale the program has set. With a decimal comma, comma-separated columns could not
    // be told apart.
    TextOut() { out.imbue(std::locale::classic()); }
};

// The last step of the writers in this file that build their own text. It takes finished text, so
// an exception thrown while the text was being made leaves before any output file is opened. A
// failed Commit is reported as BadFilename with the file's own error.
void WriteTextAtomically(const KELCore& core, const String& fileName, const std::string& text)
{
    const std::unique_ptr<KTools::AtomicFile> file = core.OpenOutputFile(fileName);
    file->Stream() << text;
    if (!file->Commit()) throw BadFilename(fileName, file->Error());
}

void Info(const char* title, const String& fileName)
{
    // The title is both the key for the translation and the format for the log, so a title and its
    // translation must each hold one "%s" for the file name.
    KTools::Logger::Instance().Info(KTools::Translate(title), fileName.CStr());
}

// The index `index` (negative counts from the end) into `count` entries, or -1 outside.
int Position(int index, int count)
{
    // With five entries, -1 gives 4 and -5 gives 0, while -6 and 5 both give -1. With no entries
    // every index gives -1.
    const int i = index < 0 ? count + index : index;
    return i >= 0 && i < count ? i : -1;
}

}  // namespace

void KELCore::WriteQuillon(const String& fileName)
{
    Info("Write Crack Data File (%s)", fileName);
    // The command is recorded before the checks below, so a call that then throws is in the record
    // too. The other recorded commands here keep the same order.
    if (recordingOn) {
        recorder.BeginCommand("WriteQuillon");
        recorder.AddFileArg(KParams::WriteOneFileKeyword(KParams::kWoFileName), fileName);
        recorder.EndCommand();
    }
    if ((modelState & kStateDisplacements) == 0) throw ExceptionBase(kNoDisplacementData, String());
    TextOut text;
    // Both parts are optional: whichever of the growth history and the growth parameters is absent
    // is left out, and the file is still written.
    if (crackGrowth) crackGrowth->WriteBody(text.out);
    if (growthParams) growthParams->Write(text.out, String());
    WriteTextAtomically(*this, fileName, text.out.str());
}

void KELCore::WriteCrackGeometry(const String& fileName)
{
    Info("Write Crack Geometry File (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteCrackGeometry");
        recorder.AddFileArg(KParams::WriteOneFileKeyword(KParams::kWoFileName), fileName);
        recorder.EndCommand();
    }
    if (!flawGeometry) throw ExceptionBase(kInvalidFlaw, String());
    // The corners sit at control points 0, 6 and 9 of each patch; the first patch naming a
    // vertex fixes its position.
    const int cornerPoints[3] = {0, 6, 9};
    // The map holds each vertex id once and yields the ids in ascending order, which fixes the
    // order of the vertex lines. emplace does nothing for an id already present, and that is what
    // makes the first patch decide.
    std::map<int, Vec3D> vertices;
    for (const FlawGeometry::Patch& patch : flawGeometry->patches)
        for (int j = 0; j < 3; ++j) vertices.emplace(patch.Corner(j), patch.surface.ControlPoint(cornerPoints[j]));
    TextOut text;
    // This is the number of distinct ids, not three per patch: two triangles that share an edge
    // give 4 vertices and 2 triangles. The vertex lines carry their ids because these need not run
    // without gaps.
    text.out << "vertices: " << vertices.size() << '\n';
    for (const auto& [id, p] : vertices) text.out << id << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
    text.out << "triangles: " << flawGeometry->patches.Count() << '\n';
    for (const FlawGeometry::Patch& patch : flawGeometry->patches)
        text.out << patch.vertex0 << ' ' << patch.vertex1 << ' ' << patch.vertex2 << '\n';
    WriteTextAtomically(*this, fileName, text.out.str());
}

void KELCore::WriteGrowthParams(const String& fileName, int step, int front, const List<WriteSifFlags>& flags)
{
    Info("Write Growth Params File (%s)", fileName);
    // Zero when there is no history, so the range test on step can be made before it is known
    // whether a history exists.
    const int steps = crackGrowth ? crackGrowth->steps.Count() : 0;
    if (recordingOn) {
        recorder.BeginCommand("WriteGrowthParams");
        recorder.AddFileArg(KParams::WriteGrowthParamsKeyword(KParams::kWgFileName), fileName);
        // Only a step counted from the start and inside the history is recorded. A negative step,
        // which counts from the end, is left out of the record, and so is a front of 0 or below.
        if (step >= 0 && step < steps) recorder.AddArg(KParams::WriteGrowthParamsKeyword(KParams::kWgStep), step);
        if (front > 0) recorder.AddArg(KParams::WriteGrowthParamsKeyword(KParams::kWgFrontId), front);
        List<String> words;
        for (WriteSifFlags f : flags) words.Append(FlagWord(kWriteSifFlagWords, f));
        if (words.Count() > 0) recorder.AddWordArg(KParams::WriteGrowthParamsKeyword(KParams::kWgFlags), words);
        recorder.EndCommand();
    }
    // The null test has to come before the call on crackGrowth; the short-circuit || keeps that
    // call from running on a null pointer.
    if (!crackGrowth || steps == 0 || !crackGrowth->LastStepHasSifs()) throw ExceptionBase(kNoSifData, String());
    char sep = ' ';
    bool crd = false, axes = false, reverse = false;
    for (WriteSifFlags f : flags) {
        // The separator flags exclude one another and the last one in the list wins: comma
        // followed by tab gives tabs. Without any of them the columns are separated by a blank.
        if (f == kSifSpace) sep = ' ';
        if (f == kSifTab) sep = '\t';
        if (f == kSifComma) sep = ',';
        if (f == kSifCrd) crd = true;
        if (f == kSifAxes) axes = true;
        if (f == kSifReverse) reverse = true;
    }
    // A step or front the history lacks would give an empty file that passes for a table.
    CheckCrackStepAndFront(crackGrowth.get(), KParams::WriteGrowthParamsKeyword(KParams::kWgStep), step,
                           KParams::WriteGrowthParamsKeyword(KParams::kWgFrontId), front, false);
    TextOut text;
    // Negative values count from the end: step -1 of 5 steps gives s = 4. The check above has to
    // come first, because Position's -1 for an index outside the range would go straight into the
    // subscripts below.
    const int s = Position(step, steps);
    const int fr = Position(front, crackGrowth->steps[s].fronts.Count());
    List<FrontPoint> points = crackGrowth->steps[s].fronts[fr].points;
    if (reverse) {
        List<FrontPoint> reversed;
        for (int i = points.Count() - 1; i >= 0; --i) {
            reversed.Append(points[i]);
            // Turning the order round would make the positions fall from 1 to 0, so each is
            // mirrored as well: points at 0, 0.25 and 1 come out as 0, 0.75 and 1. Coordinates and
            // axes keep their values. The change is made on the entry in the new list.
            reversed[reversed.Count() - 1].NPos = 1.0 - points[i].NPos;
        }
        points = reversed;
    }
    std::ostream& out = text.out;
    if (crd) out << "NPos" << sep << "Crd-x" << sep << "Crd-y" << sep << "Crd-z";
    // With both flags NPos is printed twice, once at the head of each group, in the header as in
    // the rows below. The two places must change together or the names no longer stand over their
    // values.
    if (axes) {
        if (crd) out << sep;
        out << "NPos";
        for (const char* name : {"e1-x", "e1-y", "e1-z", "e2-x", "e2-y", "e2-z", "e3-x", "e3-y", "e3-z"})
            out << sep << name;
    }
    out << '\n';
    for (const FrontPoint& p : points) {
        if (crd) out << p.NPos << sep << p.Coord.x << sep << p.Coord.y << sep << p.Coord.z;
        if (axes) {
            if (crd) out << sep;
            out << p.NPos;
            // The header names nine columns, so the rows match it when a point has three axis
            // vectors of three components each.
            for (const Vec3D& e : p.Axes) out << sep << e.x << sep << e.y << sep << e.z;
        }
        out << '\n';
    }
    WriteTextAtomically(*this, fileName, text.out.str());
}

void KELCore::WriteGrowthRateFile(const String& fileName, int step)
{
    KTools::Logger::Instance().Info("%s", "WriteGrowthRateFile");
    if (recordingOn) {
        recorder.BeginCommand("WriteGrowthRateFile");
        // An empty file name or a negative step is left out of the record, so a replayed command
        // sees the argument as not given.
        if (!fileName.IsEmpty())
            recorder.AddFileArg(KParams::WriteGrowthRateFileKeyword(KParams::kWrFileName), fileName);
        if (step >= 0) recorder.AddArg(KParams::WriteGrowthRateFileKeyword(KParams::kWrStep), step);
        recorder.EndCommand();
    }
    // Unlike the other writers, this one answers a missing precondition with a warning and a plain
    // return, not an exception. The log gets the translated text and the error stream the
    // untranslated one.
    auto warn = [](const char* text) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate(text));
        std::cerr << text << '\n';
    };
    if (!growthParams) {
        warn("Growth parameters must be set before writing the growth rate file");
        return;
    }
    // Reads growthParams, so it must stay behind the null test above.
    if (growthParams->growth_type != GrowthParams::GrowthType::SUBCRITICAL) {
        warn("Growth rate file only available for subcritical growth");
        return;
    }
    WriteGrowthRateTable(fileName, step);
}

void KELCore::WriteInternal(const String& request, const String& fileName)
{
    // Needed before any request is looked at, since the material branch below walks
    // model->materials. Unlike its neighbours, this method records no command.
    if (!model) throw ExceptionBase(kNoMesh, String("WriteInternal"));
    TextOut text;
    const List<String> fields = request.Split(' ');
    // The count is tested first, so fields[0] and fields[1] exist when they are compared. A
    // request that does not match skips the block and leaves the text empty.
    if (fields.Count() >= 2 && fields[0] == "material" && fields[1] == "matrices") {
        double temperature = 0.0;
        if (fields.Count() >= 3) {
            const char* first = fields[2].CStr();
            const char* last = first + fields[2].Length();
            // from_chars ignores the locale and stops at the first character that does not fit:
            // "20.5C" gives 20.5, while "abc" is an error and gives 0. A third field is optional,
            // and 0 also stands in when it is absent.
            if (std::from_chars(first, last, temperature).ec != std::errc()) temperature = 0.0;
        }
        // The material table answers by section: a model of the materials alone, each under a
        // section of its own id, evaluates every material, also one no element uses.
        KTools::FemModel materials;
        // Keeps the order of the model's materials, which becomes the order of the blocks in the
        // file.
        List<int> ids;
        for (auto it = model->materials.Begin(); it.Valid(); it.Next()) {
            const int id = it.Key();
            ids.Append(id);
            *materials.AddMatProps(id, it.Value().name) = it.Value();
            // The section takes the material's id as its own, so the same id can be handed to the
            // table below, where it is read as a section id.
            KTools::FemModel::Section* section = materials.AddSection(id);
            section->material = id;
            section->coordSys = -1;
        }
        // Built once every material and section has been added, so that the table works from a
        // complete model.
        KTools::MaterialTable table(materials);
        const Vec3D origin(0.0, 0.0, 0.0);
        std::ostream& out = text.out;
        for (const int id : ids) {
            out << "material " << id << '\n';
            // Stiffness, compliance and expansion are all taken at the origin and at the one
            // temperature from the request, so each material gets a single set of matrices.
            const KTools::MatCompliance stiffness = table.GetStiffness(id, origin, temperature);
            out << "stiffness:\n";
            for (int r = 0; r < 6; ++r) {
                for (int c = 0; c < 6; ++c) out << ' ' << stiffness(r, c);
                out << '\n';
            }
            const KTools::MatCompliance compliance = table.GetCompliance(id, origin, temperature);
            out << "compliance:\n";
            for (int r = 0; r < 6; ++r) {
                for (int c = 0; c < 6; ++c) out << ' ' << compliance(r, c);
                out << '\n';
            }
            const KTools::FullTensor expansion = table.GetThermalExpansion(id, origin, temperature);
            out << "thermal expansion:\n";
            for (int r = 0; r < 3; ++r) {
                // The tensor is a flat row-major array of nine: row 1, column 2 is element 3 * 1 +
                // 2 = 5.
                for (int c = 0; c < 3; ++c) out << ' ' << expansion[3 * r + c];
                out << '\n';
            }
        }
    }
    WriteTextAtomically(*this, fileName, text.out.str());
}

void KELCore::WriteKDerivData(const String& fileName)
{
    if (recordingOn) {
        recorder.BeginCommand("WriteKDerivData");
        recorder.AddFileArg(KParams::WriteOneFileKeyword(KParams::kWoFileName), fileName);
        recorder.EndCommand();
    }
    TextOut text;
    // Fills the stream before the output file is opened, so an exception thrown in here leaves an
    // existing file untouched.
    WriteKDerivFile(text.out);
    WriteTextAtomically(*this, fileName, text.out.str());
}

void KELCore::WriteMeshModel(int type, const String& fileName)
{
    Info("WriteMeshModel (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteMeshModel");
        // The type is recorded by name rather than by number, which keeps the record readable.
        recorder.AddArg(KParams::SaveMeshModelKeyword(KParams::kSmModelType), RecordedModelTypeName(type));
        recorder.AddFileArg(KParams::SaveMeshModelKeyword(KParams::kSmFileName), fileName);
        recorder.EndCommand();
    }
    std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(type);
    // The type is checked before the mesh, so a call with an unknown type and no model reports the
    // type.
    if (!wrapper) throw ExceptionBase(kUnsupportedModelType, fileName);
    if (!model) throw ExceptionBase(kNoMesh, String("WriteMeshModel"));
    TextOut text;
    // The wrapper borrows the model through a plain pointer; KELCore keeps ownership. The mesh
    // text goes into the stream and reaches the output file in the next call.
    wrapper->WriteModel(fileName, text.out, model.get(), 0, this, 1);
    WriteTextAtomically(*this, fileName, text.out.str());
}

// Writes one line per entry of the SIF path, with columns that the flags ask for and the path data
// can supply. The kHistZidodi flag leaves this route altogether and hands the names to
// WriteLifeCodeFiles.
void KELCore::WriteSifHistory(const String& fileName, int frontId, const List<WriteSifHistFlags>& flags,
                              const String& geometryName)
{
    Info("Write Sif History File (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteSifHistory");
        recorder.AddFileArg(KParams::WriteSifHistoryKeyword(KParams::kWhFileName), fileName);
        if (frontId > 0) recorder.AddArg(KParams::WriteSifHistoryKeyword(KParams::kWhFrontId), frontId);
        List<String> words;
        for (WriteSifHistFlags f : flags) words.Append(FlagWord(kWriteSifHistFlagWords, f));
        if (words.Count() > 0) recorder.AddWordArg(KParams::WriteSifHistoryKeyword(KParams::kWhFlags), words);
        if (!geometryName.IsEmpty())
            recorder.AddFileArg(KParams::WriteSifHistoryKeyword(KParams::kWhGeometryName), geometryName);
        recorder.EndCommand();
    }
    char sep = ' ';
    // The length a and KI_a are on by default and have flags that turn them off; the other value
    // columns are off until a flag asks for them.
    bool a = true, kIa = true, kIIa = false, kIIIa = false, kIb = false, kIIb = false, kIIIb = false;
    bool normCoord = false, coord = false, axes = false, zidodi = false, allNodes = true;
    for (WriteSifHistFlags f : flags) {
        switch (f) {
        case kHistSpace: sep = ' '; break;
        case kHistTab: sep = '\t'; break;
        case kHistComma: sep = ','; break;
        case kHistNoA: a = false; break;
        case kHistNoKI: kIa = false; break;
        case kHistKII: kIIa = true; break;
        case kHistKIII: kIIIa = true; break;
        case kHistKIb: kIb = true; break;
        case kHistKIIb: kIIb = true; break;
        case kHistKIIIb: kIIIb = true; break;
        case kHistNormCoord: normCoord = true; break;
        case kHistCoord: coord = true; break;
        case kHistAxes: axes = true; break;
        case kHistZidodi: zidodi = true; break;
        case kHistAllNodes: allNodes = true; break;
        case kHistOneDof: allNodes = false; break;
        default: break;
        }
    }
    // Without path data the life-code files can still be written, provided kHistOneDof has not
    // cleared allNodes. Any other request needs the path and throws. With path data, the next test
    // accepts zidodi whatever allNodes says.
    if (!sifPathData) {
        if (zidodi && allNodes) {
            WriteLifeCodeFiles(fileName, geometryName);
            return;
        }
        throw ExceptionBase(kNoSifHistoryPath, String());
    }
    if (zidodi) {
        WriteLifeCodeFiles(fileName, geometryName);
        return;
    }
    const SifPath& path = *sifPathData;
    const int p = path.valueFlags;
    // The first entry decides for the whole file whether there are columns for a second set of
    // factors, since the header is written once for all rows.
    const int triples = path.entries.Count() > 0 ? path.entries[0].ks.Count() : 0;
    // A column needs three things: the caller's flag, the matching bit in the path's data and
    // enough triples. With one triple per entry the three _b columns drop out even when their
    // flags are set. The order must match kNames below.
    const bool columns[7] = {
        a && (p & SifPath::kNPosFlag) != 0,
        kIa && (p & SifPath::kKIFlag) != 0 && triples >= 1,
        kIIa && (p & SifPath::kKIIFlag) != 0 && triples >= 1,
        kIIIa && (p & SifPath::kKIIIFlag) != 0 && triples >= 1,
        kIb && (p & SifPath::kKIFlag) != 0 && triples >= 2,
        kIIb && (p & SifPath::kKIIFlag) != 0 && triples >= 2,
        kIIIb && (p & SifPath::kKIIIFlag) != 0 && triples >= 2,
    };
    const bool normColumn = normCoord && (p & SifPath::kNPosFlag) != 0;
    const bool coordColumns = coord && (p & SifPath::kCoordFlag) != 0;
    const bool axesColumns = axes && (p & SifPath::kAxesFlag) != 0;

    TextOut text;
    std::ostream& out = text.out;
    const char* kNames[7] = {"a", "KI_a", "KII_a", "KIII_a", "KI_b", "KII_b", "KIII_b"};
    // The other columns put the separator in front of themselves, so without a the line starts
    // with one. The rows do the same, which keeps values under their names.
    if (columns[0]) out << kNames[0];
    for (int c = 1; c < 7; ++c)
        if (columns[c]) out << sep << kNames[c];
    if (normColumn) out << sep << "norm_crd";
    if (coordColumns) out << sep << "Crd_x" << sep << "Crd_y" << sep << "Crd_z";
    if (axesColumns)
        for (const char* name : {"e1-x", "e1-y", "e1-z", "e2-x", "e2-y", "e2-z", "e3-x", "e3-y", "e3-z"})
            out << sep << name;
    out << '\n';

    // The crack length runs from the start point (or the start length) along the straight
    // pieces between the entries.
    double length = 0.0;
    // A start point takes precedence over a start length, and with neither the first entry has
    // length 0. From a start point at the origin, entries at (3,4,0) and (3,4,2) get the lengths 5
    // and 7.
    if (path.entries.Count() > 0) {
        if (path.hasStartPoint)
            length = (path.entries[0].coord - path.startPoint).Length();
        else if (path.hasStartLength)
            length = path.startLength;
    }
    for (int i = 0; i < path.entries.Count(); ++i) {
        const SifPath::SifEntry& e = path.entries[i];
        // The first entry already has its length from above, so the sum starts at the second.
        // Without the kNPosFlag bit the pieces are not summed, and then column a is not printed
        // either.
        if (i > 0 && (p & SifPath::kNPosFlag) != 0) length += (e.coord - path.entries[i - 1].coord).Length();
        auto k = [&](int side, int mode) {
            // An entry with fewer triples than the first one prints 0 for the missing side, so
            // that every row has as many columns as the header.
            if (side >= e.ks.Count()) return 0.0;
            const Vec3D& t = e.ks[side];
            return mode == 0 ? t.x : (mode == 1 ? t.y : t.z);
        };
        if (columns[0]) out << length;
        // Turns the column number into side and mode: c = 5 gives side 4 / 3 = 1 and mode 4 % 3 =
        // 1, the y component of the second triple, which is KII_b.
        for (int c = 1; c < 7; ++c)
            if (columns[c]) out << sep << k((c - 1) / 3, (c - 1) % 3);
        if (normColumn) out << sep << e.nPos;
        if (coordColumns) out << sep << e.coord.x << sep << e.coord.y << sep << e.coord.z;
        if (axesColumns)
            for (const Vec3D& axis : e.axes) out << sep << axis.x << sep << axis.y << sep << axis.z;
        out << '\n';
    }
    WriteTextAtomically(*this, fileName, text.out.str());
}

void KELCore::WriteStdTempData(const String& fileName)
{
    Info("Write Std Template Data (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteStdTempData");
        recorder.AddFileArg(KParams::WriteOneFileKeyword(KParams::kWoFileName), fileName);
        recorder.EndCommand();
    }
    // The model is dereferenced both here and in the loop, so its absence has to be reported
    // first.
    if (!model) throw ExceptionBase(kNoMesh, String("WriteStdTempData"));
    List<TemplateNodes::FrontData> fronts;
    GetTemplateFrontData(*model, fronts);
    TextOut text;
    for (const TemplateNodes::FrontData& front : fronts) {
        // A new object for each front, so nothing from the front before can carry over. The blocks
        // follow one another in the order of the list, and no fronts means an empty text.
        StdTemplateData data;
        // The results go in as a plain pointer, which is null when none are held, while the model
        // goes in as a reference and must exist.
        BuildStdTemplateData(front, *model, results.get(), data);
        data.Write(text.out);
    }
    WriteTextAtomically(*this, fileName, text.out.str());
}

}  // namespace KCore

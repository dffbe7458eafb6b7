/*
 * Six script commands put tractions on crack faces through the core. Each constructor describes
 * the parameters, binds them to members and indexes them; Execute then turns those members into
 * one core call, and Echo writes them to a stream. Tabular input is first checked and rebuilt as
 * an InterpFunc or InterpTable, and a table that does not fit ends the run through ParameterError
 * before the core is called. Commands with list parameters also clear them in Reset.
 * AddTractionCommands builds the commands and hands their ownership to the command table, while
 * the core and log pointers are only borrowed.
 */
#include "kcl/traction_commands.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "kcl/keyword_sets.hpp"
#include "kcl/kcl_support.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"

using KTools::List;
using KTools::String;

namespace {

using K = KclStorageKind;

// The box "Parameter Error: " and `detail`, the status 3 and the end of the run; nothing
// reaches the core.
[[noreturn]] void ParameterError(KCore::KELCore* core, std::ostream* log, const char* detail)
{
    List<String> lines;
    lines.Append("Parameter Error: ");
    lines.Append(detail);
    KclCommand::PrintErrorBox(lines, log);
    // With a core the exit goes through it, together with the lines of the box. KclFatalExit
    // serves a command built without a core, and it also closes the path after ExitWithStatus, so
    // that the function keeps its [[noreturn]] promise.
    if (core != nullptr) ExitWithStatus(*core, 3, lines);
    KclFatalExit(3);
}

// The amplitude name every traction command takes; `index` and `load_case` stand where each
// command's table puts them.
void AddAmplitude(KclDirective& c) { c.AddParameter({"amplitude", kKclString, false, K::EscapedString, ""}); }

// The rows (x, y) of a table as a one-dimensional interpolation table in the given order, with
// the interpolation of each variable from `scale` (empty: linear in both). Only the first two
// numbers of a row are read; a row without two numbers, or a scale that is not two words of
// LINEAR and LOGARITHMIC, is the call's error, since the table would be read past a row's end
// or silently taken as linear.
KTools::InterpFunc TableOf(const List<List<double>>& rows, const List<String>& scale, KCore::KELCore* core,
                           std::ostream* log)
{
    KTools::InterpFunc table;
    if (scale.Count() != 0) {
        // ParameterError does not return, so the lambda yields 0 only for LINEAR. A shortened word
        // such as LOG ends the run instead of counting as linear.
        const auto isLog = [&](const String& word) {
            if (word == "LOGARITHMIC") return 1;
            if (word != "LINEAR") ParameterError(core, log, "    scale takes two words, each LINEAR or LOGARITHMIC");
            return 0;
        };
        // The count is tested before scale[0] and scale[1] are read; a single word would otherwise
        // be indexed past its end.
        if (scale.Count() != 2) ParameterError(core, log, "    scale takes two words, each LINEAR or LOGARITHMIC");
        // The first word belongs to x and the second to y: LINEAR, LOGARITHMIC gives logX 0 and
        // logY 1.
        table.logX = isLog(scale[0]);
        table.logY = isLog(scale[1]);
    }
    for (const List<double>& row : rows) {
        if (row.Count() < 2) ParameterError(core, log, "    Each row of dist needs two numbers");
        table.points.Append(KTools::UPair<double>{row[0], row[1]});
    }
    return table;
}

// A parameter line's start: four blanks, the label padded to 18, ": ".
std::ostream& Line(std::ostream& out, const char* label)
{
    std::string padded(label);
    // The size test keeps resize from cutting a label longer than 18. As it stands, index gets 13
    // blanks and external_substep gets two.
    if (padded.size() < 18) padded.resize(18, ' ');
    return out << "    " << padded << ": ";
}

// Writes a vector as [1,0,0], without blanks, and returns the stream, so a caller can wrap Line in
// it and still append the line end.
std::ostream& Point(std::ostream& out, const KTools::Vec3D& p)
{
    return out << '[' << p.x << ',' << p.y << ',' << p.z << ']';
}

// Writes the closing lines common to the traction commands. An empty amplitude gets no line.
// Callers pass *this as `temperature`, since each command is itself a CftTempMixin, and the mixin
// prints its own lines last.
void EchoTail(std::ostream& out, const CftTempMixin& temperature, int loadCase, const String& amplitude)
{
    Line(out, "load_case") << loadCase << '\n';
    if (!amplitude.IsEmpty()) Line(out, "amplitude") << amplitude.CStr() << '\n';
    temperature.Echo(out);
}

// The header takes the command's own name, the same one AddTractionCommands uses as the table key.
void EchoHead(std::ostream& out, const String& name, int index)
{
    out << "executing a " << name.CStr() << " command\n";
    Line(out, "index") << index << '\n';
}

}  // namespace

// Extensions are compared without their dot, so crack.inp gives kModelAbaqus. An unlisted
// extension, or none, gives 0; no error is raised here, and PCmdCrackTractExternalDist::Execute
// passes the 0 on to the core.
int ModelTypeFromExtension(const String& meshFile)
{
    const String extension = meshFile.Extension();
    if (extension == "cdb") return KCore::kModelAnsys;
    if (extension == "inp") return KCore::kModelAbaqus;
    if (extension == "bdf") return KCore::kModelNastran;
    return 0;
}

// ----- CrackTract1DPoly -----

PCmdCrackTract1DPoly::PCmdCrackTract1DPoly(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTract1DPoly", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, 0});
    AddParameter({"force_dir", kKclNumberList, true, K::Vec3D, KTools::Vec3D()});
    AddParameter({"variation_dir", kKclNumberList, true, K::Vec3D, KTools::Vec3D()});
    AddParameter({"origin", kKclNumberList, true, K::Vec3D, KTools::Vec3D()});
    // A list descriptor receives the address of the bound member where a scalar descriptor carries
    // a plain default value. The command therefore has to stay at one address once it is built,
    // which the table's unique_ptr allows.
    AddParameter({"coefficients", kKclNumberList, true, K::DoubleList, &coefficients});
    AddParameter({"load_case", kKclNumber, true, K::Int, 0});
    AddAmplitude(*this);
    CftTempMixin::AddParams(*this);
    Bind("index", index);
    Bind("force_dir", forceDir);
    Bind("variation_dir", variationDir);
    Bind("origin", origin);
    Bind("coefficients", coefficients);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTract1DPoly::Execute()
{
    core->CrackTract1DPoly(index, forceDir, variationDir, origin, coefficients, loadCase, GetTemperature(), amplitude);
}

void PCmdCrackTract1DPoly::Echo(std::ostream& out)
{
    EchoHead(out, name, index);
    Point(Line(out, "force_dir"), forceDir) << '\n';
    Point(Line(out, "variation_dir"), variationDir) << '\n';
    Point(Line(out, "origin"), origin) << '\n';
    WriteListValue(Line(out, "coefficients"), coefficients) << '\n';
    EchoTail(out, *this, loadCase, amplitude);
}

// Clears the list and leaves the scalar members alone. The list's descriptor points at this very
// member, so it holds no separate empty value that could be put back.
void PCmdCrackTract1DPoly::Reset() { coefficients.Clear(); }

// ----- CrackTract1DRad -----

PCmdCrackTract1DRad::PCmdCrackTract1DRad(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTract1DRad", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, 0});
    AddParameter({"axis", kKclNumber, true, K::Int, 0});
    AddParameter({"offset", kKclNumberList, true, K::Vec3D, KTools::Vec3D()});
    AddParameter({"dist", kKclNumberListList, true, K::DoubleListList, &dist});
    // The record names the interpolation of a table that is not linear in both variables.
    AddParameter({"scale", kKclStringList, false, K::EscapedStringList, &scale});
    AddParameter({"load_case", kKclNumber, true, K::Int, 0});
    AddAmplitude(*this);
    CftTempMixin::AddParams(*this);
    Bind("index", index);
    Bind("axis", axis);
    Bind("offset", offset);
    Bind("dist", dist);
    Bind("scale", scale);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTract1DRad::Execute()
{
    // The table is built before the core call, so a bad row or scale ends the run with nothing
    // applied. Rows [[0,10],[1,5]] become the points (0,10) and (1,5), in that order.
    const KTools::InterpFunc table = TableOf(dist, scale, core, log);
    core->CrackTract1DRad(index, axis, offset, table, loadCase, GetTemperature(), amplitude);
}

void PCmdCrackTract1DRad::Echo(std::ostream& out)
{
    EchoHead(out, name, index);
    Line(out, "axis") << axis << '\n';
    Point(Line(out, "offset"), offset) << '\n';
    // The rows are echoed as the script gave them, not as TableOf reads them, so a third number in
    // a row appears here although the table ignores it.
    WriteListValue(Line(out, "dist"), dist) << '\n';
    if (scale.Count() > 0) WriteListValue(Line(out, "scale"), scale) << '\n';
    EchoTail(out, *this, loadCase, amplitude);
}

void PCmdCrackTract1DRad::Reset()
{
    dist.Clear();
    // The scale is optional, so words left from an earlier statement would still decide the
    // interpolation in TableOf for a statement that names none.
    scale.Clear();
}

// ----- CrackTract2DRad -----

PCmdCrackTract2DRad::PCmdCrackTract2DRad(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTract2DRad", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, 0});
    AddParameter({"axis", kKclNumber, true, K::Int, 0});
    AddParameter({"axial", kKclNumberList, true, K::DoubleList, &axial});
    AddParameter({"radial", kKclNumberList, true, K::DoubleList, &radial});
    AddParameter({"dist", kKclNumberListList, true, K::DoubleListList, &dist});
    AddParameter({"load_case", kKclNumber, true, K::Int, 0});
    AddAmplitude(*this);
    CftTempMixin::AddParams(*this);
    Bind("index", index);
    Bind("axis", axis);
    Bind("axial", axial);
    Bind("radial", radial);
    Bind("dist", dist);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTract2DRad::Execute()
{
    // Rows belong to radial values and columns to axial values. With radial [1,2] and axial
    // [0,5,10], dist needs two rows of three numbers; the transposed table of three rows is
    // refused here.
    if (dist.Count() != radial.Count())
        ParameterError(core, log, "    Number of rows in table does not match number of radial values");
    // Every row is measured, not just the first, so a ragged table cannot leave cells of the grid
    // unset.
    for (const List<double>& row : dist)
        if (row.Count() != axial.Count())
            ParameterError(core, log, "    Number of columns in table does not match number of axial values");
    // The grid's x is radial and its y is axial, matching the cell key {row, column}. In the
    // example above, dist[1][2] is stored under {1,2} and is the value at radial 2 and axial 10.
    // Swapping xs and ys without swapping the key would attach values to the wrong coordinates.
    KTools::InterpTable grid;
    grid.xs = radial;
    grid.ys = axial;
    for (int i = 0; i < dist.Count(); ++i)
        for (int j = 0; j < dist[i].Count(); ++j) grid.values.FindOrInsert(KTools::InterpTable::CellKey{i, j}) = dist[i][j];
    core->CrackTract2DRad(index, axis, grid, loadCase, GetTemperature(), amplitude);
}

void PCmdCrackTract2DRad::Echo(std::ostream& out)
{
    EchoHead(out, name, index);
    Line(out, "axis") << axis << '\n';
    WriteListValue(Line(out, "axial"), axial) << '\n';
    WriteListValue(Line(out, "radial"), radial) << '\n';
    WriteListValue(Line(out, "dist"), dist) << '\n';
    EchoTail(out, *this, loadCase, amplitude);
}

void PCmdCrackTract2DRad::Reset()
{
    // The three lists are cleared together because Execute compares their sizes; one left over
    // from an earlier statement could make a correct table fail.
    axial.Clear();
    radial.Clear();
    dist.Clear();
}

// ----- CrackTractConst -----

PCmdCrackTractConst::PCmdCrackTractConst(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractConst", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, 0});
    AddParameter({"pressure", kKclNumber, true, K::Double, 0.0});
    AddParameter({"load_case", kKclNumber, true, K::Int, 0});
    AddAmplitude(*this);
    CftTempMixin::AddParams(*this);
    Bind("index", index);
    Bind("pressure", pressure);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTractConst::Execute()
{
    // A single pressure needs no table, so nothing is checked here, and with no list parameter the
    // command defines no Reset of its own.
    core->CrackTractConst(index, pressure, loadCase, GetTemperature(), amplitude);
}

void PCmdCrackTractConst::Echo(std::ostream& out)
{
    EchoHead(out, name, index);
    Line(out, "pressure") << pressure << '\n';
    EchoTail(out, *this, loadCase, amplitude);
}

// ----- CrackTractExternalDist -----

PCmdCrackTractExternalDist::PCmdCrackTractExternalDist(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractExternalDist", logStream), core(kelCore)
{
    AddParameter({"model_type", kKclString, false, K::EscapedString, ""});
    AddParameter({"index", kKclNumber, true, K::Int, 0});
    AddParameter({"mesh_file", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"stress_file", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"external_case", kKclNumber, false, K::Int, 1});
    AddParameter({"external_step", kKclNumber, false, K::Int, 1});
    AddParameter({"external_substep", kKclNumber, false, K::Int, -1});
    AddParameter({"stress_scale", kKclNumber, false, K::Double, 1.0});
    AddParameter({"load_case", kKclNumber, true, K::Int, 0});
    AddAmplitude(*this);
    AddParameter({"modal_analysis", kKclBool, false, K::Bool, false});
    // The record names the second sub-step of a modal traction when it is not the first mode.
    AddParameter({"second_substep", kKclNumber, false, K::Int, 1});
    CftTempMixin::AddParams(*this);
    Bind("model_type", modelType);
    Bind("index", index);
    Bind("mesh_file", meshFile);
    Bind("stress_file", stressFile);
    Bind("external_case", externalStep);
    Bind("external_step", externalStep);
    Bind("external_substep", externalSubstep);
    Bind("stress_scale", stressScale);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    Bind("modal_analysis", modalAnalysis);
    Bind("second_substep", secondSubstep);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTractExternalDist::Execute()
{
    // A model type given in the script wins over the mesh file's extension, which is consulted
    // only when the word is empty.
    const int code = modelType.IsEmpty() ? ModelTypeFromExtension(meshFile) : KclKeywordCode(kKclModelTypes, modelType);
    // Modal and plain runs use different substep parameters, and the unused one is replaced by a
    // fixed value. A modal run with second_substep=3 hands the core 0 and 3, whatever
    // external_substep says; a plain run with external_substep=4 hands it 4 and -1.
    const int substep = modalAnalysis ? 0 : externalSubstep;
    const int second = modalAnalysis ? secondSubstep : -1;
    core->CrackTractExternalDist(index, code, meshFile, stressFile, externalStep, substep, stressScale, loadCase,
                                 GetTemperature(), amplitude, modalAnalysis, second);
}

void PCmdCrackTractExternalDist::Echo(std::ostream& out)
{
    EchoHead(out, name, index);
    // The members are shown as bound, before Execute makes its choices: an empty model_type stays
    // blank even though the extension will supply the code.
    Line(out, "model_type") << modelType.CStr() << '\n';
    Line(out, "mesh_file") << meshFile.CStr() << '\n';
    Line(out, "stress_file") << stressFile.CStr() << '\n';
    Line(out, "external_step") << externalStep << '\n';
    Line(out, "external_substep") << externalSubstep << '\n';
    Line(out, "stress_scale") << stressScale << '\n';
    Line(out, "modal_analysis") << (modalAnalysis ? 1 : 0) << '\n';
    // Printed for modal runs only, since in a plain run Execute passes -1 in place of this value.
    if (modalAnalysis) Line(out, "second_substep") << secondSubstep << '\n';
    EchoTail(out, *this, loadCase, amplitude);
}

// ----- CrackTractSurface -----

PCmdCrackTractSurface::PCmdCrackTractSurface(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractSurface", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, 0});
    AddParameter({"dist", kKclNumberListList, true, K::DoubleListList, &dist});
    // The record names the interpolation of a table that is not linear in both variables.
    AddParameter({"scale", kKclStringList, false, K::EscapedStringList, &scale});
    AddParameter({"load_case", kKclNumber, true, K::Int, 0});
    AddParameter({"file_name", kKclSingleQuotedString, false, K::VerbatimString, ""});
    AddAmplitude(*this);
    CftTempMixin::AddParams(*this);
    Bind("index", index);
    Bind("dist", dist);
    Bind("scale", scale);
    Bind("load_case", loadCase);
    Bind("file_name", fileName);
    Bind("amplitude", amplitude);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTractSurface::Execute()
{
    // Rows and scale go through the same checks as in CrackTract1DRad, so a change in TableOf
    // affects both commands.
    const KTools::InterpFunc table = TableOf(dist, scale, core, log);
    core->CrackTractSurface(index, table, loadCase, fileName, GetTemperature(), amplitude);
}

void PCmdCrackTractSurface::Echo(std::ostream& out)
{
    EchoHead(out, name, index);
    WriteListValue(Line(out, "dist"), dist) << '\n';
    if (scale.Count() > 0) WriteListValue(Line(out, "scale"), scale) << '\n';
    // An empty file name is left out of the echo, but Execute hands it to the core all the same.
    if (!fileName.IsEmpty()) Line(out, "file_name") << fileName.CStr() << '\n';
    EchoTail(out, *this, loadCase, amplitude);
}

void PCmdCrackTractSurface::Reset()
{
    // Both lists feed TableOf, so both are emptied; the file name and the other scalar members are
    // not touched here.
    dist.Clear();
    scale.Clear();
}

// ----- The table -----

void AddTractionCommands(KclCommandTable& table, KCore::KELCore* core, std::ostream* log)
{
    const auto enter = [&table](std::unique_ptr<KclCommand> command) {
        // The key is copied out before the pointer is moved. Reading command->name inside the
        // Insert call could happen after the move, because the order in which arguments are
        // evaluated is not fixed.
        const String key = command->name;
        table.Insert(key, std::move(command));
    };
    // All six commands share the same core and log pointers, which have to outlive the table's use
    // of them. A new traction command needs its own line here to be found by name.
    enter(std::make_unique<PCmdCrackTract1DPoly>(core, log));
    enter(std::make_unique<PCmdCrackTract1DRad>(core, log));
    enter(std::make_unique<PCmdCrackTract2DRad>(core, log));
    enter(std::make_unique<PCmdCrackTractConst>(core, log));
    enter(std::make_unique<PCmdCrackTractExternalDist>(core, log));
    enter(std::make_unique<PCmdCrackTractSurface>(core, log));
}

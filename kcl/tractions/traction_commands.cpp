/*
 * Turns seven script statements about crack-face tractions into calls on the core. A constructor
 * adds the rows of its parameter table as descriptors, binds them to the command's own fields and
 * then indexes the names. At playback the bound values are echoed to the log first, then Execute
 * builds the compound arguments (a temperature record, an interpolation table or a grid) and calls
 * the core through TractionsFrontOf. Bad tables end the run before that call. Command objects are
 * used again for later statements, so Reset empties the list fields that a following statement
 * could otherwise inherit.
 */
#include "kcl/tractions/traction_commands.hpp"

#include <memory>
#include <utility>

#include "core/app/code_wrapper.hpp"
#include "core/app/state/tractions_front.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"

using KTools::List;
using KTools::String;

namespace {

namespace P = KParams;

// The label widths of the echo: 16 for most lines; 17 for the external traction's own lines up
// to its load case; 12 for the polynomial traction's amplitude.
constexpr int kWidth = 16;
// One more than the 16 letters of external_substep, which at 16 would touch the colon.
constexpr int kExternalWidth = 17;
// Leaves three blanks after the nine letters of amplitude.
constexpr int kPolyAmplitudeWidth = 12;

// The box "Parameter Error: " and `detail`, the status 3 and the end of the run; nothing
// reaches the core.
// The scale a call that names none has: linear in both variables. Its own empty list, not the
// bound field, so that an omitted scale never carries the last call's.
const List<String> kLinearScale;

// The rows (x, y) of a table as a one-dimensional interpolation table in the given order, with
// the interpolation of each variable from `scale` (empty: linear in both). Only the first two
// numbers of a row are read; a row without two numbers, or a scale that is not two words of
// LINEAR and LOGARITHMIC, is the call's error, since the table would be read past a row's end
// or silently taken as linear.
KTools::InterpFunc TableOf(const List<List<double>>& rows, const List<String>& scale, KCore::KELCore* core,
                           std::ostream* log)
{
    // With an empty scale the two flags keep the values the table is constructed with, which are
    // the linear ones (0).
    KTools::InterpFunc table;
    if (scale.Count() != 0) {
        // The binding has refused a word outside the table at the parameter already.
        const auto isLog = [&](const String& word) {
            // The lookup yields the word's code, 1 for LOGARITHMIC and 0 for LINEAR, so
            // [LOGARITHMIC, LINEAR] gives logX 1 and logY 0.
            const KTools::WordCode* entry = KTools::kInterpScaleWords.Find(word);
            if (entry == nullptr) KclCommand::ParameterErrorExit(core, log, "    scale takes two words, each LINEAR or LOGARITHMIC");
            // Tests the pointer again, so a null entry is not dereferenced here whatever the error
            // exit does.
            return entry != nullptr ? entry->code : 0;
        };
        // Has to come before scale[0] and scale[1] are read: a scale of one word has no second
        // element.
        if (scale.Count() != 2) KclCommand::ParameterErrorExit(core, log, "    scale takes two words, each LINEAR or LOGARITHMIC");
        table.logX = isLog(scale[0]);
        table.logY = isLog(scale[1]);
    }
    // The rows are not sorted: [[2,10],[1,5]] keeps the point at 2 ahead of the point at 1.
    for (int i = 0; i < rows.Count(); ++i) {
        const List<double>& row = rows[i];
        // The message counts rows from 1, so a short row at i = 1 is reported as dist entry 2.
        if (row.Count() < 2)
            KclCommand::ParameterErrorExit(core, log, String::Format("    dist entry %d has fewer than 2 values", i + 1));
        // Further numbers are dropped: the row [2,50,9] becomes the point (2, 50).
        table.points.Append(KTools::UPair<double>{row[0], row[1]});
    }
    return table;
}

// The lines the constant, polynomial and radial tractions end with: load case, the amplitude when
// one is named, the temperature group. Every traction table spells the two keywords alike.
void EchoTail(std::ostream& out, const CftTempMixin& temperature, int loadCase, const String& amplitude,
              int amplitudeWidth)
{
    // The load case keeps the common width; the width passed in applies to the amplitude line
    // alone.
    EchoLine(out, P::TractConstKeyword(P::kTcLoadCase), kWidth, loadCase);
    if (!amplitude.IsEmpty()) EchoLine(out, P::TractConstKeyword(P::kTcAmplitude), amplitudeWidth, amplitude);
    // Called through the mixin's const reference, this is the group's own Echo. The command's Echo
    // is not const and so cannot override it, which keeps the call from coming back to the
    // command.
    temperature.Echo(out);
}

}  // namespace

// Consulted when a call names no model_type. The 0 for an unknown or absent extension is not
// refused here; Execute hands it to the core as it is.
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
    // The table functions work on the plain argument record. This reference is the command's own
    // base part, so a bound value lands directly in the fields Execute reads.
    KParams::TractPolyArgs& args = *this;
    // The command's own rows go in before the temperature group, and the binding below follows the
    // same order.
    KclAddTableParams(*this, KParams::TractPolyTable(), KParams::kTractPolyRowCount, args);
    CftTempMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::TractPolyTable(), KParams::kTractPolyRowCount, args);
    CftTempMixin::BindParams(*this);
    // Comes last so that the name index covers the temperature keywords too.
    IndexParameters();
}

void PCmdCrackTract1DPoly::Execute()
{
    const CftTemperature temperature = GetTemperature();
    KCore::TractionsFrontOf(*core).CrackTract1DPoly(index, forceDir, variationDir, origin, coefficients, loadCase,
                                                   temperature, amplitude);
}

void PCmdCrackTract1DPoly::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::TractPolyKeyword(P::kTpIndex), kWidth, index);
    // The two directions and the coefficients have labels of their own here, not their keywords
    // force_dir, variation_dir and coefficients.
    EchoLine(out, "force dir", kWidth, forceDir);
    EchoLine(out, "vary dir", kWidth, variationDir);
    EchoLine(out, P::TractPolyKeyword(P::kTpOrigin), kWidth, origin);
    EchoLine(out, "coeffs", kWidth, coefficients);
    EchoTail(out, *this, loadCase, amplitude, kPolyAmplitudeWidth);
}

// The binding gives an omitted list the content of its bound field, so coefficients left in place
// could turn up in a later call. The scalar fields are left alone.
void PCmdCrackTract1DPoly::Reset() { coefficients.Clear(); }

// ----- CrackTract1DRad -----

PCmdCrackTract1DRad::PCmdCrackTract1DRad(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTract1DRad", logStream), core(kelCore)
{
    KParams::TractRad1Args& args = *this;
    // These rows have to be the first descriptors, because kTrScale is used next as a position in
    // that list to replace the scale's default. The replacement needs the descriptor to exist
    // already.
    KclAddTableParams(*this, KParams::TractRad1Table(), KParams::kTractRad1RowCount, args);
    // The record names the interpolation of a table that is not linear in both variables.
    descriptors[KParams::kTrScale] = KclListDefault(descriptors[KParams::kTrScale], &kLinearScale);
    CftTempMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::TractRad1Table(), KParams::kTractRad1RowCount, args);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTract1DRad::Execute()
{
    const CftTemperature temperature = GetTemperature();
    // Built before the core is reached, so a short row or a wrong scale ends the run with no
    // traction changed.
    const KTools::InterpFunc table = TableOf(dist, scale, core, log);
    KCore::TractionsFrontOf(*core).CrackTract1DRad(index, axis, offset, table, loadCase, temperature, amplitude);
}

void PCmdCrackTract1DRad::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::TractRad1Keyword(P::kTrIndex), kWidth, index);
    EchoLine(out, P::TractRad1Keyword(P::kTrAxis), kWidth, axis);
    EchoLine(out, P::TractRad1Keyword(P::kTrOffset), kWidth, offset);
    // Prints the rows as bound, including numbers past the second that Execute does not use. The
    // scale gets no line in this echo.
    EchoLine(out, P::TractRad1Keyword(P::kTrDist), kWidth, dist);
    EchoTail(out, *this, loadCase, amplitude, kWidth);
}

// The scale needs no clearing: its descriptor falls back to the constant empty list instead of to
// the bound field.
void PCmdCrackTract1DRad::Reset() { dist.Clear(); }

// ----- CrackTract2DRad -----

PCmdCrackTract2DRad::PCmdCrackTract2DRad(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTract2DRad", logStream), core(kelCore)
{
    KParams::TractRad2Args& args = *this;
    KclAddTableParams(*this, KParams::TractRad2Table(), KParams::kTractRad2RowCount, args);
    CftTempMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::TractRad2Table(), KParams::kTractRad2RowCount, args);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTract2DRad::Execute()
{
    // Rows belong to radial values and columns to axial ones: radial=[1,2] with axial=[0,1,2]
    // needs two rows of three numbers.
    if (dist.Count() != radial.Count())
        KclCommand::ParameterErrorExit(core, log, "    Number of rows in table does not match number of radial values");
    for (const List<double>& row : dist)
        if (row.Count() != axial.Count())
            KclCommand::ParameterErrorExit(core, log, "    Number of columns in table does not match number of axial values");
    const CftTemperature temperature = GetTemperature();
    KTools::InterpTable grid;
    // The radial values become the grid's first coordinate and the axial ones its second, matching
    // the (row, column) order of the cell keys.
    grid.xs = radial;
    grid.ys = axial;
    // The checks above ensure that every pair of a radial and an axial position gets one cell.
    // With dist=[[1,2,3],[4,5,6]] the key {1, 0} holds 4 and six cells are stored.
    for (int i = 0; i < dist.Count(); ++i)
        for (int j = 0; j < dist[i].Count(); ++j) grid.values.FindOrInsert(KTools::InterpTable::CellKey{i, j}) = dist[i][j];
    KCore::TractionsFrontOf(*core).CrackTract2DRad(index, axis, grid, loadCase, temperature, amplitude);
}

void PCmdCrackTract2DRad::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::TractRad2Keyword(P::kTqIndex), kWidth, index);
    EchoLine(out, P::TractRad2Keyword(P::kTqAxis), kWidth, axis);
    EchoLine(out, P::TractRad2Keyword(P::kTqAxial), kWidth, axial);
    EchoLine(out, P::TractRad2Keyword(P::kTqRadial), kWidth, radial);
    EchoLine(out, P::TractRad2Keyword(P::kTqDist), kWidth, dist);
    EchoTail(out, *this, loadCase, amplitude, kWidth);
}

// Emptying the three lists together keeps a later call from pairing its own table with the
// coordinates of an earlier one.
void PCmdCrackTract2DRad::Reset()
{
    axial.Clear();
    radial.Clear();
    dist.Clear();
}

// ----- CrackTractConst -----

PCmdCrackTractConst::PCmdCrackTractConst(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractConst", logStream), core(kelCore)
{
    KParams::TractConstArgs& args = *this;
    KclAddTableParams(*this, KParams::TractConstTable(), KParams::kTractConstRowCount, args);
    CftTempMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::TractConstTable(), KParams::kTractConstRowCount, args);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTractConst::Execute()
{
    // Collects the bound temperature fields into the one record the core takes; with no
    // temperature given its source is kNoTemperature.
    const CftTemperature temperature = GetTemperature();
    KCore::TractionsFrontOf(*core).CrackTractConst(index, pressure, loadCase, temperature, amplitude);
}

void PCmdCrackTractConst::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::TractConstKeyword(P::kTcIndex), kWidth, index);
    EchoLine(out, P::TractConstKeyword(P::kTcPressure), kWidth, pressure);
    EchoTail(out, *this, loadCase, amplitude, kWidth);
}

// ----- CrackTractDelete -----

PCmdCrackTractDelete::PCmdCrackTractDelete(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractDelete", logStream), core(kelCore)
{
    // This command has no temperature group, so its table rows are its whole parameter list.
    KParams::TractDeleteArgs& args = *this;
    KclAddTableParams(*this, KParams::TractDeleteTable(), KParams::kTractDeleteRowCount, args);
    KclBindTableParams(*this, KParams::TractDeleteTable(), KParams::kTractDeleteRowCount, args);
    IndexParameters();
}

void PCmdCrackTractDelete::Execute()
{
    // The tractions after the removed one move down: after deleting index 0 the former entry 1 is
    // entry 0.
    KCore::TractionsFrontOf(*core).CrackTractDelete(index);
}

void PCmdCrackTractDelete::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::TractDeleteKeyword(P::kTdIndex), kWidth, index);
}

// ----- CrackTractExternalDist -----

PCmdCrackTractExternalDist::PCmdCrackTractExternalDist(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractExternalDist", logStream), core(kelCore)
{
    KParams::TractExternalArgs& args = *this;
    KclAddTableParams(*this, KParams::TractExternalTable(), KParams::kTractExternalRowCount, args);
    CftTempMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::TractExternalTable(), KParams::kTractExternalRowCount, args);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTractExternalDist::Execute()
{
    // A named model type wins over the extension: m.inp with model_type=NASTRAN is read as
    // NASTRAN. The extension is tried only when the name is empty.
    const int code = modelType.IsEmpty() ? ModelTypeFromExtension(meshFile) : KclKeywordCode(kKclModelTypes, modelType);
    const CftTemperature temperature = GetTemperature();
    // Stays -1 unless the analysis is modal, so a second_substep given without modal_analysis does
    // not reach the core.
    int second = -1;
    if (modalAnalysis) {
        // Overwrites the bound field itself, not a copy. Playback echoes before it executes, so
        // the log still shows the sub-step the call gave.
        externalSubstep = 0;
        second = secondSubstep;
    }
    KCore::TractionsFrontOf(*core).CrackTractExternalDist(index, code, meshFile, stressFile, externalStep,
                                                         externalSubstep, stressScale, loadCase, temperature, amplitude,
                                                         modalAnalysis, second);
}

void PCmdCrackTractExternalDist::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    // Echoes the name as given, so the value is blank when the type is taken from the mesh file's
    // extension.
    EchoLine(out, P::TractExternalKeyword(P::kTeModelType), kExternalWidth, modelType);
    EchoLine(out, P::TractExternalKeyword(P::kTeIndex), kExternalWidth, index);
    EchoLine(out, P::TractExternalKeyword(P::kTeMeshFile), kExternalWidth, meshFile);
    EchoLine(out, P::TractExternalKeyword(P::kTeStressFile), kExternalWidth, stressFile);
    EchoLine(out, P::TractExternalKeyword(P::kTeExternalStep), kExternalWidth, externalStep);
    EchoLine(out, P::TractExternalKeyword(P::kTeExternalSubstep), kExternalWidth, externalSubstep);
    EchoLine(out, P::TractExternalKeyword(P::kTeStressScale), kExternalWidth, stressScale);
    EchoLine(out, P::TractExternalKeyword(P::kTeLoadCase), kExternalWidth, loadCase);
    // From here on the width is 16 again, so these colons stand one column left of the lines
    // above.
    if (!amplitude.IsEmpty()) EchoLine(out, P::TractExternalKeyword(P::kTeAmplitude), kWidth, amplitude);
    if (modalAnalysis) EchoLine(out, P::TractExternalKeyword(P::kTeModalAnalysis), kWidth, true);
    // The qualified name is needed: a plain Echo(out) would call this method again without end.
    CftTempMixin::Echo(out);
}

// ----- CrackTractSurface -----

PCmdCrackTractSurface::PCmdCrackTractSurface(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractSurface", logStream), core(kelCore)
{
    KParams::TractSurfaceArgs& args = *this;
    // As for the radial table, kTsScale serves as a position in the descriptor list, so these rows
    // must be added before any others.
    KclAddTableParams(*this, KParams::TractSurfaceTable(), KParams::kTractSurfaceRowCount, args);
    // The record names the interpolation of a table that is not linear in both variables.
    descriptors[KParams::kTsScale] = KclListDefault(descriptors[KParams::kTsScale], &kLinearScale);
    CftTempMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::TractSurfaceTable(), KParams::kTractSurfaceRowCount, args);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTractSurface::Execute()
{
    const CftTemperature temperature = GetTemperature();
    const KTools::InterpFunc table = TableOf(dist, scale, core, log);
    KCore::TractionsFrontOf(*core).CrackTractSurface(index, table, loadCase, fileName, temperature, amplitude);
}

// Writes its ending itself instead of through EchoTail, because the file name stands between the
// load case and the amplitude.
void PCmdCrackTractSurface::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::TractSurfaceKeyword(P::kTsIndex), kWidth, index);
    EchoLine(out, P::TractSurfaceKeyword(P::kTsDist), kWidth, dist);
    EchoLine(out, P::TractSurfaceKeyword(P::kTsLoadCase), kWidth, loadCase);
    // Printed even when empty, unlike the amplitude.
    EchoLine(out, P::TractSurfaceKeyword(P::kTsFileName), kWidth, fileName);
    if (!amplitude.IsEmpty()) EchoLine(out, P::TractSurfaceKeyword(P::kTsAmplitude), kWidth, amplitude);
    CftTempMixin::Echo(out);
}

// The face file's name survives the reset; only the table is emptied.
void PCmdCrackTractSurface::Reset() { dist.Clear(); }


// The steps of the written model: for each load step after the base step its header (kept
// from the input, or made for the steps the crack-face traction feature adds), its load blocks,
// boundary conditions and loads, the other kept blocks and the output requests.
#include "ktools/base/string.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// Turns the current load step of the model into its deck text, from the step header down to *END
// STEP. WriteStep sets the order and the other methods append to the shared output stream, so the
// sequence of calls is the sequence of the deck. Most text comes from each step's value
// dictionary, where a list of block keys names the lines kept from the input; the family in a key
// decides which pass writes its block. Steps added for crack-face traction carry marker values and
// take header lines and output requests from an earlier step without the marker. The helpers here
// accept a null dictionary, so a step without values falls through to the defaults.
const FemModel::ValueDict* StepValues(const FemModel& model, int index)
{
    if (index < 0 || index >= model.loadSteps.Count()) return nullptr;
    return model.loadSteps[index].values.get();
}

bool Holds(const FemModel::ValueDict* values, const char* name) { return values != nullptr && values->Contains(name); }

// A missing dictionary or value gives an empty string, so callers test IsEmpty() on the result to
// choose a default.
String Text(const FemModel::ValueDict* values, const char* name)
{
    String text;
    if (Holds(values, name)) FemModel::GetStringValue(*values, text, name);
    return text;
}

// Null means the step has no such list, which callers treat differently from a list that is there
// but has no lines.
const List<String>* Lines(const FemModel::ValueDict* values, const char* name)
{
    if (!Holds(values, name)) return nullptr;
    return FemModel::GetStringListValue(*values, name);
}

// `upper` up to `at`, then `replacement`, then the rest of `upper` from the first comma at or
// after `at` (nothing when none follows).
String ReplaceParameter(const String& upper, int at, const String& replacement)
{
    // The comma is found relative to `at`, so `at` is added back below. With "*STEP, NAME=LOAD,
    // NLGEOM=YES" and `at` 7, the comma is at 9 in the tail, and the text from 16 on, ",
    // NLGEOM=YES", is kept after the replacement. The kept parts stay in upper case, which
    // keywords and parameters of the deck allow.
    const int comma = upper.Substring(at, -1).Find(',');
    String line = upper.Substring(0, at) + replacement;
    if (comma >= 0) line += upper.Substring(at + comma, -1);
    return line;
}

// The block family of a key: what follows "ABAQUS_", upper-cased; empty for keys of no family.
String KeyTail(const String& key)
{
    // Matching is done in upper case, so prefixes compared with a tail must be upper case too. For
    // example, "abaqus_*Cload_2" gives "*CLOAD_2".
    const String upper = key.ToUpper();
    if (!(upper.Substring(0, 7) == "ABAQUS_")) return String();
    return upper.Substring(7, -1);
}

bool TailStarts(const String& tail, const char* prefix)
{
    const String start(prefix);
    return tail.Substring(0, start.Length()) == start;
}

bool IsLoadFamily(const String& tail)
{
    // These families go out in the load pass, ahead of the boundary conditions. The closing
    // underscore is part of each prefix, so a family matches only by its full name.
    return TailStarts(tail, "*BOUNDARY_") || TailStarts(tail, "*CLOAD_") || TailStarts(tail, "*DLOAD_") ||
           TailStarts(tail, "*DSLOAD_");
}

bool IsOutputFamily(const String& tail)
{
    // WriteOutputRequests deals with these families; the non-load pass skips them so that they are
    // not written twice or ahead of the field request they belong with.
    static const char* const prefixes[] = {"*OUTPUT_FIELD_", "*OUTPUT_HISTORY_", "*FILE FORMAT_",   "*NODE FILE_",
                                           "*EL FILE_",      "*NODE OUTPUT_",    "*ELEMENT OUTPUT_", "*CONTACT OUTPUT_",
                                           "*MODAL OUTPUT_"};
    for (const char* prefix : prefixes)
        if (TailStarts(tail, prefix)) return true;
    return false;
}

// The text goes in as an argument of "%s", so a percent sign in a translation is printed and not
// read as a format.
void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

}  // namespace

bool AbaqusModelWriter::PassesElemSetTest(const List<String>& lines) const
{
    // The set a print or file request names must be written with the model: a request on a
    // set that no longer exists, or on an empty set (which is not written), would stop the
    // analysis.
    if (lines.Count() == 0) return true;
    // Only the first line is searched, as it holds the keyword and its parameters. A request
    // without ELSET= names no set and passes.
    const String upper = lines[0].ToUpper();
    const int at = upper.Find(String("ELSET="));
    if (at < 0) return true;
    // The name is cut from the line as given, at the position found in its upper-case copy. For
    // "*EL PRINT, elset=Crack , FREQ=1", `at` is 11, the name starts at 17, the comma ends it and
    // trimming leaves "Crack", compared below as "CRACK".
    String name = lines[0].Substring(at + 6, -1);
    const int comma = name.Find(',');
    if (comma >= 0) name = name.Substring(0, comma);
    name = KTools::TrimBlanks(name);
    const String wanted = name.ToUpper();
    for (auto it = model.elemSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        if (!(set.name.ToUpper() == wanted)) continue;
        // A whole-model set, by flag or by id 0, passes even with a count of zero. An empty set of
        // the wanted name does not end the search, since a later set may have the same name.
        if (set.Count() > 0 || (set.flags & FemModel::IdSet::kWholeModel) != 0 || set.id == 0) return true;
    }
    return false;
}

void AbaqusModelWriter::WritePassThroughBlock(const List<String>& lines)
{
    // Blank lines are never written, and a block of nothing but blank lines writes nothing.
    int nonEmpty = 0;
    for (const String& line : lines) nonEmpty += line.IsEmpty() ? 0 : 1;
    if (lines.Count() == 1 && nonEmpty == 1) {
        // A one-line block equal to the last one-line block written is dropped, even when longer
        // blocks came between them. Two kept blocks that each hold only "*CLOAD, OP=NEW" thus give
        // one line.
        if (lines[0] == lastOneLineBlock) return;
        lastOneLineBlock = lines[0];
        out << lines[0].CStr() << '\n';
        return;
    }
    for (const String& line : lines)
        if (!line.IsEmpty()) out << line.CStr() << '\n';
}

// Writes one of two passes over the step's block keys: load families when `load` is true,
// otherwise the blocks that are neither loads nor output requests. Keys keep their stored order
// within a pass.
void AbaqusModelWriter::WriteFamilyBlocks(int stepIndex, bool load)
{
    if (outputMode == kAbaqusOutIntermediate) return;
    const FemModel::ValueDict* values = StepValues(model, stepIndex);
    const List<String>* keys = Lines(values, Names::kPassThroughBlocks);
    if (keys == nullptr) return;
    // The load pass runs first in a step, so resetting here lets a step repeat a one-line block
    // the step before it ended with. The other passes of the step share the remembered line.
    if (load) lastOneLineBlock = String();
    for (const String& key : *keys) {
        const String tail = KeyTail(key);
        // The output test matters only in the second pass; a load key has already been sorted out
        // by the comparison with `load`.
        if (tail.IsEmpty() || IsLoadFamily(tail) != load || (!load && IsOutputFamily(tail))) continue;
        const List<String>* lines = Lines(values, key.CStr());
        if (lines == nullptr) continue;
        if (TailStarts(tail, "*EL PRINT_") && !PassesElemSetTest(*lines)) continue;
        WritePassThroughBlock(*lines);
    }
}

void AbaqusModelWriter::WriteLoadPassThroughBlocks(int stepIndex) { WriteFamilyBlocks(stepIndex, true); }

void AbaqusModelWriter::WriteOtherPassThroughBlocks(int stepIndex) { WriteFamilyBlocks(stepIndex, false); }

void AbaqusModelWriter::WriteStepHeader()
{
    const int n = currentStep;
    out << "** loading and boundary conditions \n** for load case " << n << '\n';
    // An index past the last step leaves just the two comment lines above, with no *STEP card.
    if (n >= model.loadSteps.Count()) return;
    const FemModel::ValueDict* values = StepValues(model, n);
    // An added traction step is never treated as stored, so its header comes from an earlier step
    // even if it has a "Step" value of its own, unless NLGEOM is forced.
    const bool cft = Holds(values, Names::kCftNewLoadStep);
    const bool stored = Holds(values, "Step") && !cft;
    // Crack contact with its nlgeom option needs geometric nonlinearity in the step, so this takes
    // precedence over the header choices below.
    const bool forced = options.crack_face_contact && options.crack_contact.nlgeom;
    // Writes the stored lines in the order the deck needs: step line, subheading, procedure, its
    // extra lines, then increments. Callers that have already written their own *STEP line pass
    // false, which avoids a second one.
    auto writeStored = [&](bool withStepLine) {
        if (withStepLine && Holds(values, "Step")) out << Text(values, "Step").CStr() << '\n';
        if (const List<String>* lines = Lines(values, "StepSubhead"))
            for (const String& line : *lines) out << line.CStr() << '\n';
        if (Holds(values, "StepSolve")) out << Text(values, "StepSolve").CStr() << '\n';
        if (const List<String>* lines = Lines(values, "StepExtra"))
            for (const String& line : *lines) out << line.CStr() << '\n';
        if (Holds(values, "StepIncrement")) out << Text(values, "StepIncrement").CStr() << '\n';
    };
    if (!forced && cft) {
        const FemModel::ValueDict* templ = nullptr;
        // Walks back to the nearest step that is not itself an added one, leaving out base step 0.
        // If steps 2 and 3 are both added, step 3 skips 2 and uses 1. For step 1 the loop never
        // runs, `templ` stays null and the defaults below apply.
        for (int j = n - 1; j >= 1 && templ == nullptr; --j) {
            const FemModel::ValueDict* candidate = StepValues(model, j);
            if (candidate == nullptr || candidate->Contains(Names::kCftNewLoadStep)) continue;
            templ = candidate;
        }
        const String step = Text(templ, "Step");
        const String solve = Text(templ, "StepSolve");
        const String increment = Text(templ, "StepIncrement");
        String line;
        if (step.IsEmpty()) {
            line = String::Format("*Step, name=Step-CFT-%d, nlgeom=NO", n);
        } else {
            const String upper = step.ToUpper();
            const int k = upper.Find(String("NAME="));
            // The copied step name has to be replaced, or two steps would share it. A step line
            // starts with its keyword, so a position below 1 means that NAME= is absent and the
            // parameter is appended.
            if (k < 1)
                line = step + String::Format(", Name=Step-CFT-%d", n);
            else
                line = ReplaceParameter(upper, k, String::Format("Name=Step-CFT-%d", n));
        }
        out << line.CStr() << '\n';
        if (!solve.IsEmpty())
            out << solve.CStr() << '\n';
        else
            out << (options.contour_integral ? "*Static, direct \n" : "*Static \n");
        if (!increment.IsEmpty())
            out << increment.CStr() << '\n';
        else
            out << (options.contour_integral ? "0.2, 1.0 \n" : "1., 1., 1e-05, 1. \n");
    } else if (!forced && !stored) {
        // The tag shows in the step name why a default header was made: step 4 becomes
        // "Step-added_CFT-4" or "Step-unknown-4".
        const char* tag = Holds(values, Names::kCftAddedToLoadStep) ? "-added_CFT-" : "-unknown-";
        out << "*Step, name=Step" << tag << n << ", nlgeom=NO \n*Static \n1., 1., 1e-05, 1. \n";
    } else if (!forced) {
        writeStored(true);
    } else if (Holds(values, "Step")) {
        const String step = Text(values, "Step");
        String line = step;
        if (Holds(values, "Nlgeom")) {
            // Only a stored value of NO changes the line; any other value leaves it as kept. If
            // the line itself has no NLGEOM= parameter, one is appended.
            if (Text(values, "Nlgeom").ToUpper() == "NO") {
                const String upper = step.ToUpper();
                const int k = upper.Find(String("NLGEOM="));
                line = k < 1 ? step + ", Nlgeom=yes" : ReplaceParameter(upper, k, String("Nlgeom=yes"));
            }
        } else {
            line = step + ", Nlgeom=yes";
        }
        out << line.CStr() << '\n';
        writeStored(false);
    } else {
        // No step line to force NLGEOM on: one of our own, with the stored procedure lines
        // when there are any, else the defaults of an added step.
        out << "*Step, name=Step-" << n << ", nlgeom=YES\n";
        if (Holds(values, "StepSolve") || Holds(values, "StepIncrement")) {
            writeStored(false);
        } else {
            // With contour integrals the increments are fixed: 0.2 over a period of 1.0 gives five
            // equal ones. Otherwise the solver starts with the whole step as one increment and may
            // cut it down to 1e-05.
            out << (options.contour_integral ? "*Static, direct \n0.2, 1.0 \n" : "*Static \n1., 1., 1e-05, 1. \n");
        }
    }
    const FemModel::LoadStep& loadStep = model.loadSteps[n];
    for (const FemModel::ModelChange& change : loadStep.modelChanges) {
        out << "*MODEL CHANGE, " << change.action.CStr();
        if (!change.type.IsEmpty()) out << ", " << change.type.CStr();
        out << '\n';
        // Second names are paired by position, so they are written only when both lists have the
        // same length. Otherwise each line holds the first name and its comma.
        const bool pairs = change.firstNames.Count() == change.secondNames.Count();
        for (int j = 0; j < change.firstNames.Count(); ++j) {
            out << change.firstNames[j].CStr() << ',';
            if (pairs) out << change.secondNames[j].CStr();
            out << '\n';
        }
    }
}

// Only the constant source writes an active *TEMPERATURE card. The other cases leave comment lines
// in the deck, and the temperatures of the step before carry on.
void AbaqusModelWriter::WriteCftTemperatures()
{
    const FemModel::ValueDict* values = StepValues(model, currentStep);
    if (!Holds(values, Names::kCftNewLoadStep)) return;
    if (!Holds(values, Names::kCftTempSource)) {
        out << "** temps from previous load step retained\n** uncomment the next two lines to change all temp\n"
               "** *TEMPERATURE, op=new \n** all_nodes, 0.0\n";
        return;
    }
    const String source = Text(values, Names::kCftTempSource);
    // A constant source without its value does not return here; it runs on to the expansion note
    // at the end.
    if (source == "CONSTANT" && Holds(values, Names::kCftConstantTemp)) {
        out << "*TEMPERATURE, op=new \nall_nodes, " << FemModel::GetFloatValue(*values, Names::kCftConstantTemp) << '\n';
        return;
    }
    if (source == "PRIOR_LS") {
        if (Holds(values, Names::kCftLoadStepTemp))
            out << "** temps from load step " << FemModel::GetIntValue(*values, Names::kCftLoadStepTemp)
                << "\n** not handled yet \n";
        else
            out << "** temps from previous load step retained\n";
        return;
    }
    if (source == "MESH_FILE" && Holds(values, Names::kCftFileTemp))
        out << "** replace existing temps\n** with temps from external file\n";
    // Reached only when no case above has returned, so constant and prior-step sources do not get
    // this note.
    if (Holds(values, Names::kCftAllowThermExpan) && FemModel::GetIntValue(*values, Names::kCftAllowThermExpan) == 0)
        out << "** zero expansion prior to solving CFT load step\n";
}

void AbaqusModelWriter::WriteStep(bool hasInitialTemperatures)
{
    const int i = currentStep;
    const FemModel::ValueDict* values = StepValues(model, i);
    WriteStepHeader();
    if (Holds(values, Names::kCftNewLoadStep)) {
        // OP=NEW removes the distributed loads carried over from earlier steps. It must come
        // before this step's own load blocks, which then start from none.
        out << "*DLOAD, OP=NEW \n*DSLOAD, OP=NEW \n";
        if (Holds(values, Names::kCftAllowThermExpan) && FemModel::GetIntValue(*values, Names::kCftAllowThermExpan) == 0)
            out << "*FIELD, VARIABLE=1 \nall_nodes, 2 \n";
        WriteCftTemperatures();
    } else if (i > 1 && Holds(StepValues(model, i - 1), Names::kCftAddedToLoadStep)) {
        // Loads carry over between steps unless removed. An added step clears the distributed ones
        // above; other steps do not, so the user is told when the step just before had traction
        // forces added.
        Warn("CFT forces from previous load step not deleted");
    }
    // Loads come before the other kept blocks, and the output requests come last because they
    // write *END STEP.
    WriteLoadPassThroughBlocks(i);
    WriteBoundaryConditions();
    WriteStepContactPairs(i);
    WriteContourIntegrals();
    WriteOtherPassThroughBlocks(i);
    WriteOutputRequests(i, hasInitialTemperatures);
}

void AbaqusModelWriter::WriteOutputRequests(int stepIndex, bool hasInitialTemperatures)
{
    int source = stepIndex;
    bool borrowing = false;
    if (Holds(StepValues(model, stepIndex), Names::kCftNewLoadStep) && stepIndex > 1) {
        // Unlike the search for a header template, this one goes down to base step 0. When nothing
        // is found, the step's own values are used.
        for (int j = stepIndex - 1; j >= 0; --j) {
            const FemModel::ValueDict* candidate = StepValues(model, j);
            if (candidate == nullptr || candidate->Contains(Names::kCftNewLoadStep)) continue;
            source = j;
            borrowing = true;
            break;
        }
    }
    // From here on `values` may belong to the earlier step, and the temperature mark is then read
    // from that step as well.
    const FemModel::ValueDict* values = StepValues(model, source);
    const bool temperatures = Holds(values, Names::kHasNonzeroTemp) || hasInitialTemperatures;
    // The reader keeps a deck's initial stress with the base load step: its K needs the strains
    // and stresses of the elements wherever the mark is kept.
    const bool initialStress =
        model.modelValues.Contains("initial_conditions_stress") || Holds(StepValues(model, 0), "initial_conditions_stress");
    const bool elementWanted = initialStress || options.contour_integral;
    const bool contactWanted = options.crack_face_contact;
    const List<String>* keys = Lines(values, Names::kPassThroughBlocks);
    // Without kept blocks the default requests are written. This early return has to close the
    // step itself.
    if (keys == nullptr) {
        out << "*Output, field\n*Node Output\nU, NT, RF, CF \n";
        if (elementWanted) out << "*Element Output\nE, EE, THE, ENER, S \n";
        if (contactWanted) out << "*Contact Output\nCSTRESS, CDISP, CSTATUS, CFORCE, CNAREA  \n";
        out << "*END STEP\n";
        return;
    }
    const List<String>* fieldBlock = nullptr;
    for (const String& key : *keys) {
        if (!TailStarts(KeyTail(key), "*OUTPUT_FIELD_")) continue;
        fieldBlock = Lines(values, key.CStr());
        break;
    }
    bool u = false, nt = false, e = false, s = false;
    int contactLabels = 0;
    if (fieldBlock != nullptr) {
        // Keeps track of the request that the data lines belong to. Any other line starting with
        // '*', comment lines included, turns the scan off until the next of the three output
        // keywords.
        int scanning = 0;  // 1 node output, 2 element output, 3 contact output
        for (const String& line : *fieldBlock) {
            const String upper = line.ToUpper();
            if (upper.Substring(0, 12) == "*NODE OUTPUT") {
                scanning = 1;
                continue;
            }
            if (upper.Substring(0, 15) == "*ELEMENT OUTPUT") {
                scanning = 2;
                continue;
            }
            if (upper.Substring(0, 15) == "*CONTACT OUTPUT") {
                scanning = 3;
                continue;
            }
            if (line.CharAt(0) == '*') {
                scanning = 0;
                continue;
            }
            if (scanning == 0) continue;
            // Labels are compared whole, after removing blanks and case: " u, nt" counts as U and
            // NT, while "U1" does not count as U.
            for (String piece : line.Split(',')) {
                KTools::RemoveBlanks(piece);
                piece.MakeUpper();
                if (scanning == 3) {
                    // The contact request a deck written here carries back holds these.
                    for (const char* label : {"CSTRESS", "CDISP", "CSTATUS", "CFORCE", "CNAREA"})
                        if (piece == label) ++contactLabels;
                } else if (scanning == 1) {
                    u = u || piece == "U";
                    nt = nt || piece == "NT";
                } else {
                    e = e || piece == "E";
                    s = s || piece == "S";
                }
            }
        }
    }
    // NT is required only when there are temperatures. A request of "U, RF" is complete without
    // them; with them the full node request is added.
    const bool nodeComplete = u && (nt || !temperatures);
    const bool elementComplete = e && s;
    // The kept block, or a bare field header in its place, has to come first: the requests added
    // below attach to the *OUTPUT line before them.
    if (fieldBlock != nullptr)
        WritePassThroughBlock(*fieldBlock);
    else
        out << "*Output, field\n";
    if (!nodeComplete) out << "*Node Output\nU, NT, RF, CF \n";
    if (elementWanted && !elementComplete) out << "*Element Output\nS, E, ENER, THE, EE \n";
    // All five labels are needed. A block with just CSTRESS and CDISP counts 2, so the full
    // contact request is added.
    const bool contact = contactLabels >= 5;
    if (contactWanted && !contact) out << "*Contact Output\nCSTRESS, CDISP, CSTATUS, CFORCE, CNAREA  \n";
    for (const String& key : *keys) {
        // A request line of its own belongs to the *OUTPUT before it, which the reader did not
        // see: put under another request it would ask for other output.
        const String tail = KeyTail(key);
        if (TailStarts(tail, "*NODE OUTPUT_") || TailStarts(tail, "*ELEMENT OUTPUT_") ||
            TailStarts(tail, "*CONTACT OUTPUT_") || TailStarts(tail, "*MODAL OUTPUT_")) {
            const List<String>* lines = Lines(values, key.CStr());
            KTools::Logger::Instance().Warning(
                KTools::Translate("Output request %s left out of the written deck: it follows no *OUTPUT, FIELD or HISTORY"),
                lines != nullptr && lines->Count() > 0 ? (*lines)[0].CStr() : key.CStr());
        }
    }
    // History and file requests follow the field part, so that none of the node, element or
    // contact requests added above falls under a history request.
    for (const String& key : *keys) {
        const String tail = KeyTail(key);
        const bool fileFormat = TailStarts(tail, "*FILE FORMAT_");
        const bool elFile = TailStarts(tail, "*EL FILE_");
        if (!(TailStarts(tail, "*OUTPUT_HISTORY_") || fileFormat || TailStarts(tail, "*NODE FILE_") || elFile)) continue;
        // Borrowed requests leave out *FILE FORMAT, which stays with the step that holds it.
        if (fileFormat && borrowing) continue;
        const List<String>* lines = Lines(values, key.CStr());
        if (lines == nullptr) continue;
        // Tested like *EL PRINT in the other pass: a file request on a set that is not written is
        // dropped.
        if (elFile && !PassesElemSetTest(*lines)) continue;
        WritePassThroughBlock(*lines);
    }
    out << "*END STEP\n";
}

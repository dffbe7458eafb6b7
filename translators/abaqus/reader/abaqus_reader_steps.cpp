// Steps and output requests: a *STEP block becomes one load step of the model, whose header
// lines are kept as text for the writer; output requests inside a step are kept as blocks of
// text of that step.
#include <string>

#include "ktools/fem/named_values.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// Procedures the step header keeps as written, with their data lines: kept as a block of the
// step instead, they would be written after the step's loads and change the analysis.
bool IsOtherProcedure(const KTools::String& procedure)
{
    static const char* const kProcedures[] = {"*BUCKLE", "*HEAT TRANSFER", "*UNCOUPLED TEMPERATURE-DISPLACEMENT",
                                              "*COMPLEX FREQUENCY", "*ELECTROMAGNETICS", "*GREEN", "*SENSITIVITY"};
    for (const char* known : kProcedures)
        if (procedure == known) return true;
    return false;
}

bool StartsWithStar(AbaqusFileStack& files) { return files.Current().LineText()[0] == '*'; }

String FirstFieldUpper(AbaqusFileStack& files) { return files.NumValues() > 0 ? files[0].ToUpper() : String(); }

// The keyword line of an output request with the set its NSET= or ELSET= names under the model's
// name for it: an instance's set "Bar-1.Set-Bottom" is the model's "Bar-1_Set-Bottom", which is
// what the written deck defines. A quoted value is one field, commas and all.
String WithModelSetNames(const String& line)
{
    const std::string text = line.CStr();
    std::string out;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '"') quoted = !quoted;
        if (i < text.size() && (quoted || text[i] != ',')) continue;
        std::string field = text.substr(start, i - start);
        const size_t equals = field.find('=');
        if (equals != std::string::npos) {
            String key(field.substr(0, equals).c_str());
            KTools::RemoveBlanks(key);
            const String upper = key.ToUpper();
            if (upper == "NSET" || upper == "ELSET")
                field = field.substr(0, equals + 1) +
                        ToModelName(KTools::TrimBlanks(String(field.substr(equals + 1).c_str()))).CStr();
        }
        out += field;
        if (i < text.size()) out += ',';
        start = i + 1;
    }
    return String(out.c_str());
}

}  // namespace

void ReadStep(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    // A part or an instance holds no steps: a step there (or after a part whose *END PART is
    // missing) would go to a model that is never merged, and its loads with it.
    if (reader.structureLevel == AbaqusModelReader::kPartLevel)
        files.Fail("*STEP inside a *PART: a part holds no steps (is its *END PART missing?)");
    if (reader.structureLevel == AbaqusModelReader::kInstanceLevel)
        files.Fail("*STEP inside an *INSTANCE: an instance holds no steps (is its *END INSTANCE missing?)");
    reader.blockKind = "STEPBLOCK";
    DeclareParams(reader.params, {{"NAME", 0},
                                  {"AMPLITUDE", 0},
                                  {"CONVERT SDI", 0},
                                  {"PERTURBATION", 1},
                                  {"INC", 1},
                                  {"NLGEOM", 1},
                                  {"SOLVER", 1},
                                  {"UNSYMM", 1}});
    const auto& values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *STEP, ignoring parameter: %s", reader.params.ignoredText.CStr());
    const String name = ParamValue(values, "NAME");
    const bool perturbation = HasParam(values, "PERTURBATION");
    const String nlgeom = ParamValue(values, "NLGEOM");
    const String stepLine = files.Line();

    if (!name.IsEmpty() && name.ToUpper() == "EQUILIBRATE") {
        // An equilibrium step of the analysis code's own: no load step of the model.
        for (;;) {
            files.NextLine();
            if (files.AtEnd()) break;
            const String first = FirstFieldUpper(files);
            if (first == "*END STEP" || first == "*ENDSTEP") break;
        }
        files.PushBackLine();
        return;
    }

    ++reader.currentStep;
    FemModel::LoadStep* step = &reader.CurrentLoadStep();
    step->name = name;
    FemModel::ValueDict& stepValues = step->values.Ensure();
    FemModel::SetStringValue(stepValues, "Step", stepLine);
    if (perturbation) FemModel::SetStringValue(stepValues, "Perturbation", "yes");
    if (!nlgeom.IsEmpty()) FemModel::SetStringValue(stepValues, "Nlgeom", nlgeom);

    files.NextLine();
    if (!files.AtEnd() && !StartsWithStar(files)) {
        List<String> subheading;
        while (!files.AtEnd() && !StartsWithStar(files)) {
            if (files.NumValues() > 0) subheading.Append(files.Line());
            files.NextLine();
        }
        if (subheading.Count() > 0) FemModel::SetStringListValue(stepValues, "StepSubhead", subheading);
    }
    if (files.AtEnd()) return;

    const String procedure = FirstFieldUpper(files);
    if (procedure == "*STATIC" || procedure == "*DYNAMIC") {
        FemModel::SetStringValue(stepValues, "StepSolve", files.Line());
    } else if (procedure == "*FREQUENCY" || procedure == "*MODAL DYNAMIC" || procedure == "*STEADY STATE DYNAMICS" ||
               procedure == "*COUPLED TEMPERATURE-DISPLACEMENT" || procedure == "*VISCO" ||
               procedure == "*COUPLED THERMAL-ELECTRICAL" || IsOtherProcedure(procedure)) {
        FemModel::SetStringValue(stepValues, "StepSolve", files.Line());
        bool modal = false;
        if (procedure == "*COUPLED TEMPERATURE-DISPLACEMENT") {
            FemModel::SetStringValue(stepValues, "CoupledSolve", "coupled_temperature_displacement");
        } else if (procedure == "*COUPLED THERMAL-ELECTRICAL") {
            FemModel::SetStringValue(stepValues, "AnalType", "electrical");
        } else if (procedure == "*FREQUENCY" || procedure == "*STEADY STATE DYNAMICS") {
            FemModel::SetStringValue(stepValues, Names::kModalStep, "yes");
            modal = true;
        } else if (procedure == "*MODAL DYNAMIC") {
            FemModel::SetStringValue(stepValues, "modal_dynamic", "yes");
            modal = true;
        }
        if (modal && !reader.model->modelValues.Contains(Names::kModalAnalysis))
            FemModel::SetStringValue(reader.model->modelValues, Names::kModalAnalysis, "yes");
        List<String> extra;
        for (;;) {
            files.NextLine();
            if (files.AtEnd() || StartsWithStar(files)) break;
            if (files.NumValues() > 0) extra.Append(files.Line());
        }
        FemModel::SetStringListValue(stepValues, "StepExtra", extra);
        files.PushBackLine();
        return;
    } else {
        files.PushBackLine();
        return;
    }
    files.NextLine();
    if (files.AtEnd()) return;
    if (!StartsWithStar(files)) {
        FemModel::SetStringValue(stepValues, "StepIncrement", files.Line());
        return;
    }
    files.PushBackLine();
}

void ReadEndStep(AbaqusModelReader& reader) { reader.blockKind = String(); }

void ReadOutputRequest(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    auto endsBlock = [&files]() { return files.NumValues() == 0 || files[0].CharAt(0) == '*'; };
    if (reader.readMode == kAbaqusReadCutLocal) {
        for (;;) {
            files.NextLine();
            if (files.AtEnd() || endsBlock()) break;
        }
        files.PushBackLine();
        return;
    }
    String blockName = files[0];
    String kind;
    if (blockName.Substring(0, 7).ToUpper() == "*OUTPUT" && files.NumValues() >= 2) {
        // FIELD or HISTORY may stand after other parameters.
        kind = files[1];
        for (int i = 1; i < files.NumValues(); ++i) {
            String word = files[i];
            KTools::RemoveBlanks(word);
            if (word.ToUpper() == "FIELD" || word.ToUpper() == "HISTORY") {
                kind = word;
                break;
            }
        }
        blockName = blockName + "_" + kind;
    }
    const String kindUpper = kind.ToUpper();
    const bool grouping = kindUpper == "FIELD" || kindUpper == "HISTORY";
    List<String> lines;
    lines.Append(WithModelSetNames(files.Line()));
    for (;;) {
        files.NextLine();
        if (files.AtEnd() || files.NumValues() == 0) break;
        if (files[0].CharAt(0) == '*') {
            const String first = files[0].ToUpper();
            if (!grouping || !(first == "*NODE OUTPUT" || first == "*ELEMENT OUTPUT" || first == "*ENERGY OUTPUT" ||
                               first == "*CONTACT OUTPUT"))
                break;
            lines.Append(WithModelSetNames(files.Line()));
            continue;
        }
        lines.Append(files.Line());
    }
    files.PushBackLine();
    if (reader.currentStep == 0) return;  // requests before the first step have no step to go to
    FemModel::LoadStep* step = &reader.CurrentLoadStep();
    const bool field = blockName.ToUpper() == "*OUTPUT_FIELD";
    if (field && step->values && step->values->Contains("*OUTPUT_FIELD")) {
        AbaqusModelReader::Warn("Only one *output, %s per load step supported", kind.CStr());
        return;
    }
    if (field) FemModel::SetIntValue(step->values.Ensure(), "*OUTPUT_FIELD", 1);
    const String key = String::Format("abaqus_%s_%d", blockName.CStr(), reader.passThroughCounter);
    ++reader.passThroughCounter;
    reader.AddPassThroughBlock(key, lines);
}

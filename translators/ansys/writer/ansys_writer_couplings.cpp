// The coupled degree-of-freedom sets of the deck, written back as the CP lines they were read
// from, and the commands at the start of each load step that clear what earlier steps applied:
// the delete marks of the step, or the fixed clearing of a crack-face traction load step.
#include <algorithm>
#include <ostream>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_writer_materials.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
namespace Names = AnsysValueNames;

// Only presence counts: the stored value is not looked at, so a mark set to "all,all,all", to "1"
// or even to 0 is a mark all the same.
bool Has(const FemModel::ValueDict& values, const char* name) { return values.Contains(String(name)); }

}  // namespace

void AnsysModelWriter::WriteCouplings()
{
    // By id, which is the order the sets were read in.
    std::vector<int> ids;
    for (auto it = model->coupledNodeSets.Begin(); it.Valid(); it.Next()) ids.push_back(it.Key());
    std::sort(ids.begin(), ids.end());
    for (const int id : ids) {
        // The lookup is dereferenced unchecked because the ids were collected from this same
        // dictionary just above and nothing is removed in between.
        const FemModel::CoupledNodeSet& record = *model->coupledNodeSets.Lookup(id);
        // A set without values or without CP lines writes nothing. The test has to come first,
        // since the loop below dereferences the list it asks for.
        if (!record.values || !Has(*record.values, Names::kCpData)) continue;
        for (const String& line : *FemModel::GetStringListValue(*record.values, String(Names::kCpData)))
            out << line.CStr() << "\n";
    }
}

void AnsysModelWriter::WriteLoadStepClearing()
{
    // currentStep has to be the index of an existing load step. A step that carries no values has
    // nothing to clear.
    const FemModel::ValueDictPtr& stepValues = model->loadSteps[currentStep].values;
    if (!stepValues) return;
    const FemModel::ValueDict& values = *stepValues;

    // A crack-face step takes this branch alone and returns at its end, so of the marks tested
    // further down only lsclear has an effect in it.
    if (Has(values, Names::kCftNewLoadStep)) {
        if (Has(values, Names::kLsclear)) out << "lsclear,all\n";
        out << "/COM, clear any forces or pressures\n" << "fdele,all,all,all\n" << "sfedele,all,all,all\n"
            << "/COM, clear any rotation etc\n" << "acel,0,0,0\n" << "omega,0,0,0\n" << "domega,0,0,0\n"
            << "cgloc,0,0,0\n" << "cgomega,0,0,0\n" << "dcgomg,0,0,0\n";
        if (!Has(values, Names::kCftTempSource)) {
            out << "/COM, bf temps from previous load step retained\n"
                << "/COM, uncomment the next line to change all temp\n" << "/COM, bf,all,TEMP,0\n";
        } else {
            // A source that matches none of the names below, or one whose companion value is
            // missing, adds no temperature line: CONSTANT without its temperature writes nothing.
            String source;
            FemModel::GetStringValue(values, source, String(Names::kCftTempSource));
            if (source == "CONSTANT" && Has(values, Names::kCftConstantTemp)) {
                out << "bf,all,TEMP," << FemModel::GetFloatValue(values, String(Names::kCftConstantTemp)) << "\n";
            } else if (source == "PRIOR_LS") {
                // -1 stands for "no step number given" and leads to the general note; a number
                // such as 3 is named in the comment line.
                const int step = Has(values, Names::kCftLoadStepTemp)
                                     ? FemModel::GetIntValue(values, String(Names::kCftLoadStepTemp))
                                     : -1;
                if (step != -1)
                    out << "/COM, bf temps from load step " << step << "\n" << "/COM, not handled yet \n";
                else
                    out << "/COM, bf temps from previous load step retained\n";
            } else if (source == "MESH_FILE" && Has(values, Names::kCftFileTemp)) {
                out << "/COM, delete existing bf temps\n" << "bfdele,all,all\n" << "bfedele,all,all\n"
                    << "/COM, add bf temps from external file\n";
            }
        }
        // The value must be there and be 0; without it thermal expansion stays as it is. cteZeroed
        // lets one writer do the zeroing once, however many steps ask for it.
        if (Has(values, Names::kCftAllowThermExpan) && FemModel::GetIntValue(values, String(Names::kCftAllowThermExpan)) == 0 &&
            !cteZeroed) {
            cteZeroed = true;
            WriteZeroCte(out, *model);
        }
        return;
    }

    // The order of the commands is that of these lines, not the order in which the marks were set.
    if (Has(values, Names::kLsclear)) out << "lsclear,all\n";
    if (Has(values, Names::kDeleteDisp)) out << "ddele,all,all,all\n";
    if (Has(values, Names::kDeleteSfe)) out << "sfedele,all,all,all\n";
    if (Has(values, Names::kDeleteForce)) out << "fdele,all,all,all\n";
    if (Has(values, Names::kDeleteBodyForce)) out << "bfdele,all,all\n" << "bfedele,all,all\n";
    // The step before is looked at from step 2 on, so step 1 is not compared with step 0. The
    // check only warns; the deck text stays the same.
    if (currentStep >= 2) {
        const FemModel::ValueDictPtr& before = model->loadSteps[currentStep - 1].values;
        if (before && Has(*before, Names::kCftAddedToLoadStep) && !Has(values, Names::kDeleteForce))
            KTools::Logger::Instance().Warning("%s", KTools::Translate("CFT forces from previous load step not deleted"));
    }
}

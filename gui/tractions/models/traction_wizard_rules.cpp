/*
 * Turns the wizard's raw selections into the load step and amplitude name to keep, and builds the
 * texts and row counts of its lists, from plain arguments without shared state.
 */
#include "gui/tractions/models/traction_wizard_rules.hpp"

namespace TractionWizardRules {

int AcceptedLoadStep(int loadStepMode, int loadStepIndex) { return loadStepMode == 1 ? loadStepIndex + 1 : -1; }

KTools::String AcceptedAmplitude(int variation, int amplitudeIndex, const KTools::List<KTools::String>& names)
{
    if (variation != 1) return KTools::String();
    // A negative index counts from the end: with three names, -1 becomes 2, while -4 becomes -1
    // and yields an empty name.
    const int i = amplitudeIndex < 0 ? names.Count() + amplitudeIndex : amplitudeIndex;
    if (i < 0 || i >= names.Count()) return KTools::String();
    return names[i];
}

KTools::List<KTools::String> LoadStepItems(int entries)
{
    KTools::List<KTools::String> items;
    if (entries <= 1) {
        items.Append("-");
        return items;
    }
    for (int n = 1; n <= entries - 1; ++n) items.Append(KTools::String::Format("%d", n));
    return items;
}

int ListRows(int count)
{
    if (count < 1) return 1;
    return count > 15 ? 15 : count;
}

KTools::List<KTools::String> AmplitudeItems(const KTools::List<KTools::String>& names)
{
    if (names.Count() == 0) return KTools::List<KTools::String>{KTools::String("----")};
    return names;
}

}  // namespace TractionWizardRules

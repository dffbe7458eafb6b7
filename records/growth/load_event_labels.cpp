// Labels of the load events (one line each in the schedule editor's tree) and the keyword tables
// of the stored forms. Label words pass through the translation catalogue; punctuation and
// formats do not.
#include <cstring>

#include "ktools/io/message_catalog.hpp"
#include "records/growth/load_event.hpp"

namespace {

using KTools::String;

// The English word is itself the catalogue key, so rewording a label here also changes the key it
// is looked up by.
String T(const char* word) { return String(KTools::Translate(word)); }

// Gives an empty string for a count of 1, 0 or any negative other than kForever, so a group that
// runs once shows no count. The leading space belongs here because the caller's text ends at the
// colon: 3 gives "Schedule: 3times".
String RepeatGroupText(int repeatCount)
{
    if (repeatCount == LoadEvent::kForever) return String(" ") + T("Repeat Forever");
    if (repeatCount >= 2) return String::Format(" %d%s", repeatCount, T("times").CStr());
    return String();
}

}  // namespace

// Matches one exact type bit. A combination of bits, such as 3, is no type and gives UNKNOWN.
// These are stored keywords, so they are not translated.
String LoadEvent::TypeName(int bit)
{
    switch (bit) {
    case kSimpleCyclic: return "SIMPLE_CYCLIC";
    case kNonPropCyclic: return "NON_PROP_CYCLIC";
    case kTransient: return "TRANSIENT";
    case kSpectrum: return "SPECTRUM";
    case kHold: return "HOLD";
    case kSchedule: return "SCHEDULE";
    case kDynamicPair: return "DYNAMIC_PAIR";
    case kLowCycleReversal: return "LOW_CYCLE_REVERSAL";
    case kConstAmpHighCycle: return "CONST_AMP_HIGH_CYCLE";
    case kResonanceBlossom: return "RESONANCE_BLOSSOM";
    case kMultiSpectra: return "MULTI_SPECTRA";
    default: return "UNKNOWN";
    }
}

String LoadEvent::TempSourceName(int kind)
{
    // The position in the table is the enum value, so the order must follow the enum, with FILE
    // last as the upper bound of the check below.
    static const char* const kNames[] = {"NO_TEMP", "CONSTANT", "T_AT_KMIN", "T_AT_KMAX", "T_AT_HOLD", "INTERPOLATE", "FILE"};
    if (kind < 0 || kind > FILE) return "UNKNOWN";
    return kNames[kind];
}

// The comparison is exact, including case. A word that is not found gives NO_TEMP, so a caller
// cannot tell an unknown keyword from a stored NO_TEMP.
int LoadEvent::TempSourceFromName(const String& name)
{
    // NO_TEMP is left out because the fallback covers it; that shifts the table by one, hence i +
    // 1 below: FILE sits at index 5 and gives 6. A new entry also needs the loop bound raised.
    static const char* const kNames[] = {"CONSTANT", "T_AT_KMIN", "T_AT_KMAX", "T_AT_HOLD", "INTERPOLATE", "FILE"};
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(name.CStr(), kNames[i]) == 0) return i + 1;
    return NO_TEMP;
}

int LoadEvent::TempModelTypeFromName(const String& name)
{
    static const struct {
        const char* name;
        int code;
    } kCodes[] = {{"ANSYS", 2}, {"ABAQUS", 4}, {"NASTRAN", 8}, {"SIERRA", 16}, {"OXBOLT", 32}};
    for (const auto& entry : kCodes)
        if (std::strcmp(name.CStr(), entry.name) == 0) return entry.code;
    // An unknown or differently capitalised name falls back to the code of the second entry and
    // raises no error.
    return 4;
}

String LoadEvent::CaseText(const LoadStepList::LoadStepItem& item)
{
    const int s = item.load_step;
    const int u = item.sub_step;
    // A negative step is a named case without a load step yet, so there is no number to print and
    // the label shows empty brackets.
    if (s < 0) return String();
    // The two lettered markers must be tested before the check for negative substeps, which prints
    // the step alone. MAX has no letter and ends up there: step 2 with MAX prints "2", while
    // substep 0 prints "2:0".
    if (u == LoadStepList::FINAL) return String::Format("%d:F", s);
    if (u == LoadStepList::ALL) return String::Format("%d:A", s);
    if (u < 0) return String::Format("%d", s);
    return String::Format("%d:%d", s, u);
}

String LoadEvent::CaseListText(const LoadStepList& list)
{
    String text;
    for (int i = 0; i < list.items.Count(); ++i) {
        // Reached only when an eleventh case exists, so the check after the loop for exactly ten
        // cannot add a second ellipsis.
        if (i == 10) {
            text += ",...";
            break;
        }
        if (i > 0) text += ",";
        text += CaseText(list.items[i]);
    }
    // Exactly ten cases also end with the ellipsis.
    if (list.items.Count() == 10) text += ",...";
    return text;
}

// Builds the part shared by most labels, always in the order repeats, hold, static. Each piece
// brings its own leading comma, so callers append the result directly; a count of 0 or 1 adds
// nothing.
String LoadEvent::DescribeTail() const
{
    String text;
    if (repeatCount == kForever)
        text += String(",") + T("Repeat Forever");
    else if (repeatCount > 1)
        text += String::Format(",%d%s", repeatCount, T("times").CStr());
    if (hasHold && holdTime != 0.0) {
        // A hold event's label already ends in ": " and has nothing before the time, so the comma
        // is left out for it: "Hold: time=100,Khold(4:A)".
        if (typeBit != kHold) text += ",";
        if (holdTime != kForeverTime)
            text += String::Format("%s=%.4g", T("time").CStr(), holdTime);
        else
            text += T("Hold Forever");
        text += String(",") + T("Khold") + "(" + CaseListText(holdCases) + ")";
    }
    if (hasStaticCases && staticCases.items.Count() > 0)
        text += String(",") + T("Kstatic") + "(" + CaseListText(staticCases) + ")";
    return text;
}

String LoadEvent::Describe() const { return DescribeTail(); }

String SimpleCyclic::Describe() const
{
    // The bracket after Kmax stays open here; both branches below begin by closing it.
    String text = T("SimpleCyclic") + ": " + T("Kmax") + "(" + CaseListText(kmaxCases);
    if (r != 0.0)
        text += String("),") + T("Kmin") + "=R*" + T("Kmax") + ",R=" + String::Format("%.4g", r);
    else
        text += String("),") + T("Kmin") + "=0";
    return text + DescribeTail();
}

String NonPropCyclic::Describe() const
{
    return T("NonPropCyclic") + ": " + T("Kmax") + "(" + CaseListText(kmaxCases) + ")," + T("Kmin") + "(" +
           CaseListText(kminCases) + ")" + DescribeTail();
}

String TransientEvent::Describe() const
{
    const String list = CaseListText(cases);
    return T("Transient") + ": " + T("Kmax") + "=MAX(" + list + ")," + T("Kmin") + "=MIN(" + list + ")" + DescribeTail();
}

String SpectrumEvent::Describe() const
{
    // Only the first case list is shown, and an event without lists gives empty brackets instead
    // of reading element 0.
    const String list = spectrumCases.Count() > 0 ? CaseListText(spectrumCases[0]) : String();
    return T("Spectrum") + ": " + T("Kmax") + "=" + T("Smax") + "*(" + list + ")," + T("Kmin") + "=" + T("Smin") +
           "*(" + list + ")" + DescribeTail();
}

String MultiSpectraEvent::Describe() const
{
    // Rows come first, then case lists: three factor rows over two lists print as "(3x2)".
    return T("MultiSpectra") + String::Format("(%dx%d):", factorRows.Count(), spectrumCases.Count()) + DescribeTail();
}

String HoldEvent::Describe() const { return T("Hold") + ": " + DescribeTail(); }

// The shared tail is not used, so hold and static settings of a group never appear in its label.
String ScheduleEvent::Describe() const { return T("Schedule") + ":" + RepeatGroupText(repeatCount); }

String DynamicPairEvent::Describe() const
{
    String text = T("Dynamic Pairing") + ":";
    // Unlike the shared tail, this puts a space between number and word, uses the singular for 1
    // and also shows a count of 0.
    if (repeatCount == kForever) return text + " " + T("Repeat Forever");
    if (repeatCount == 1) return text + String::Format(" 1 %s", T("time").CStr());
    return text + String::Format(" %d %s", repeatCount, T("times").CStr());
}

String LowCycleRevEvent::Describe() const
{
    return T("LowCycleReversal") + ": K(" + CaseText(kCase) + ")" + DescribeTail();
}

String HighCycleEvent::DescribeHighCycle(const char* word) const
{
    // The word is translated here, so callers pass the bare catalogue key.
    return T(word) + ": " + T("KStat") + "(" + CaseText(kstatCase) + ")," + T("Kvib") + "(" + CaseText(kvibCase) + ")" +
           DescribeTail();
}

String CAHighCycleEvent::Describe() const { return DescribeHighCycle("HighCycleConstAmp"); }

String RCHighCycleEvent::Describe() const { return DescribeHighCycle("ResonanceBlossom"); }

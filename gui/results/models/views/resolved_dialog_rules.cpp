/*
 * Translates the choices made in the resolved stress intensity dialogs into table arguments, flag
 * words and check box lists. Apart from FetchTable, which runs the callback it is given, the
 * functions compute from their arguments alone and keep no state between calls. The flag bits come
 * from ResolvedSlip, so the check boxes and the table requests speak the same bit language.
 */
#include "gui/results/models/views/resolved_dialog_rules.hpp"

#include "core/app/exception_messages.hpp"
#include "gui/results/models/views/resolved_slip_labels.hpp"
#include "ktools/base/except.hpp"
#include "core/app/file_output_table.hpp"
#include "ktools/io/message_catalog.hpp"

namespace ResolvedDialog {

using namespace ResolvedSlip;

FrontTableCall FrontCall(int crackStep, int frontChoice, int loadChoice, int subStepCode, int flags, bool addMax)
{
    FrontTableCall call;
    call.crackStep = crackStep;
    call.front = frontChoice;
    // List rows count from 0 and load steps from 1, so row 4 asks for step 5.
    call.loadStep = loadChoice + 1;
    call.subStep = subStepCode;
    // OR-ing leaves a slip type that is already set in place: 0x4008 becomes 0x6008.
    call.flags = addMax ? (flags | kMax) : flags;
    return call;
}

PathTableCall SlipSysPathCall(int loadChoice, int flags)
{
    PathTableCall call;
    call.material = 0;
    call.loadStep = loadChoice + 1;
    // The path calls have no sub-step parameter and pass -1 in every case.
    call.subStep = -1;
    call.flags = flags | kMax;
    return call;
}

PathTableCall MaxDirPathCall(int loadChoice, int flags)
{
    PathTableCall call;
    call.material = 1;
    call.loadStep = loadChoice + 1;
    call.subStep = -1;
    call.flags = flags;
    return call;
}

// planeChoice is itself a flag bit, not a plane index: 64 gives 0x100078. PlaneChoiceValue
// converts an index to such a bit.
int CommonTableFlags(int planeChoice) { return planeChoice | kKrss | kKrns | kRrat | kCrd; }

// The two results differ by the alpha bit alone, 0x100FC8 for a front and 0x1007C8 for a path.
int MaxDirTableFlags(bool path)
{
    const int flags = kKrss | kSppp | kSpnn | kSnpn | kSnnp | kSsMax | kCrd;
    return path ? flags : (flags | kAlpha);
}

KTools::List<int> RatioColumns(int planeChoice)
{
    KTools::List<int> columns;
    // The maximum table has one column per quantity after the coordinate, which puts the ratio at
    // 3. A plane table has three of each, so the coordinate takes 0, K_RSS 1 to 3, K_RNS 4 to 6
    // and the ratios 7 to 9.
    if (planeChoice == kSsMax) {
        columns.Append(3);
    } else {
        for (int c = 7; c <= 9; ++c) columns.Append(c);
    }
    return columns;
}

namespace {

Check C(const char* label, int flag, bool on, bool endsRow) { return Check{KTools::String(label), flag, on, endsRow}; }

}  // namespace

// The list order is the layout order, and endsRow breaks it into rows of 3, 5, 3, 1 and 1 boxes.
// Inserting an entry shifts the indices that the tests use.
KTools::List<Check> CommonExportContent()
{
    KTools::List<Check> list;
    list.Append(C("$K_{\\rm RSS}$", kKrss, true, false));
    list.Append(C("$K_{\\rm RNS}$", kKrns, true, false));
    list.Append(C("$K_{\\rm RSS}/K_{\\rm RNS}$", kRrat, true, true));
    list.Append(C("$\\left( 111 \\right)$", kSppp, true, false));
    list.Append(C("$\\left( 1 \\overline1 \\overline1 \\right)$", kSpnn, true, false));
    list.Append(C("$\\left( \\overline1 1 \\overline1 \\right)$", kSnpn, true, false));
    list.Append(C("$\\left( \\overline1 \\overline1 1 \\right)$", kSnnp, true, false));
    list.Append(C("${\\rm Max}", kSsMax, true, true));
    list.Append(C("Max slip", kMax, true, false));
    list.Append(C("Forward slip", kFwd, false, false));
    list.Append(C("Reverse slip", kRev, false, true));
    list.Append(C("front coordinates", kCrd, true, true));
    list.Append(C("front coordinate axes", kAxes, false, true));
    return list;
}

namespace {

// Shared by the front and path tabs so that they cannot drift apart. The front tab has 14 boxes;
// the path tab drops the two alpha entries and has 12.
KTools::List<Check> MaxDirContent(bool path)
{
    KTools::List<Check> list;
    list.Append(C("$K_{\\rm RSS}$", kKrss, true, false));
    list.Append(C("$K_{\\rm RNS}$", kKrns, false, true));
    list.Append(C("$\\left( 111 \\right)$", kSppp, true, false));
    list.Append(C("$\\left( 1 \\overline1 \\overline1 \\right)$", kSpnn, true, false));
    list.Append(C("$\\left( \\overline1 1 \\overline1 \\right)$", kSnpn, true, false));
    list.Append(C("$\\left( \\overline1 \\overline1 1 \\right)$", kSnnp, true, false));
    // Without alpha the maximum closes the row of planes itself.
    list.Append(C("${\\rm Max}", kSsMax, true, path));
    if (!path) list.Append(C("$\\alpha", kAlpha, true, true));
    list.Append(C("global coordinates direction", kGDir, true, true));
    list.Append(C("crack front coordinates direction", kCDir, false, true));
    list.Append(C("material coordinates direction", kMDir, false, true));
    if (!path) list.Append(C("alpha angle for all planes", kMAlphaSp, false, true));
    list.Append(C("front coordinates", kCrd, true, true));
    list.Append(C("front coordinate axes", kAxes, false, true));
    return list;
}

}  // namespace

KTools::List<Check> MaxDirExportContent() { return MaxDirContent(false); }

KTools::List<Check> PathMaxDirExportContent() { return MaxDirContent(true); }

KTools::List<Check> ExportOptions()
{
    KTools::List<Check> list;
    list.Append(C("Reverse order", kReverse, false, true));
    list.Append(C("Units", kUnits, false, true));
    return list;
}

// Exceptions outside the KTools::ExceptBase family pass through to the caller. A fetch that
// returns null without throwing gives failed == false and no table, so the two members have to be
// tested separately.
TableFetch FetchTable(const std::function<std::unique_ptr<FileOutputTable>()>& fetch)
{
    TableFetch result;
    try {
        result.table = fetch();
    } catch (const KTools::ExceptBase& error) {
        result.table.reset();
        result.failed = true;
        // The format string is translated before the text is filled in, so a translation has to
        // keep its single %s.
        result.message = KTools::String::Format(KTools::Translate("Error: \n%s"), ExceptionMessageOf(error).c_str());
    }
    return result;
}

}  // namespace ResolvedDialog

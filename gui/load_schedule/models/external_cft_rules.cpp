#include "gui/load_schedule/models/external_cft_rules.hpp"

#include <algorithm>

namespace KelLoad {

using KTools::List;
using KTools::String;

namespace {

// Drop-down lists show as many rows as they have entries, up to this many.
constexpr int kMaxVisibleRows = 15;

struct CodeRow {
    int code;
    const char* label;
    List<CftFileType> mesh;
    List<CftFileType> result;
};

// The codes in the order their buttons appear. Labels and pattern names are shown as they are
// in every language.
const List<CodeRow>& Rows()
{
    static const List<CodeRow> rows{
        {2, "ANSYS", {{"Ansys", "cdb"}}, {{"Ansys str", "str"}, {"neutral", "dtp"}}},
        {4,
         "ABAQUS",
         {{"Abaqus", "inp"}},
         {{"Abaqus odb", "odb"}, {"Abaqus fil", "fil"}, {"Abaqus rpt", "rpt"}, {"neutral", "dtp"}}},
        {8,
         "NASTRAN",
         {{"Nastran", "dat"}, {"Nastran", "nas"}, {"Nastran", "bdf"}},
         {{"Nastran pch", "pch"}, {"neutral", "dtp"}}},
        {16, "SIERRA", {{"Sierra", "fi"}}, {{"neutral", "dtp"}}},
        {32, "OxBOLT", {{"Oxbolt", "hd5"}}, {{"neutral", "dtp"}}},
    };
    return rows;
}

const CodeRow* RowOf(int code)
{
    for (const CodeRow& row : Rows())
        if (row.code == code) return &row;
    return nullptr;
}

int VisibleRows(int entries) { return std::clamp(entries, 1, kMaxVisibleRows); }

}  // namespace

const List<int>& CftCodes()
{
    static const List<int> codes = [] {
        List<int> all;
        for (const CodeRow& row : Rows()) all.Append(row.code);
        return all;
    }();
    return codes;
}

List<int> CftOfferedCodes(int mask)
{
    List<int> offered;
    for (const CodeRow& row : Rows())
        if ((mask & row.code) != 0) offered.Append(row.code);
    return offered;
}

String CftRadioLabel(int code)
{
    const CodeRow* row = RowOf(code);
    return row == nullptr ? String() : String(row->label);
}

List<CftFileType> CftMeshTypes(int code)
{
    const CodeRow* row = RowOf(code);
    return row == nullptr ? List<CftFileType>() : row->mesh;
}

List<CftFileType> CftResultTypes(int code)
{
    const CodeRow* row = RowOf(code);
    return row == nullptr ? List<CftFileType>{{"neutral", "dtp"}} : row->result;
}

List<String> CftExtensions(const List<CftFileType>& types)
{
    List<String> out;
    for (const CftFileType& t : types) out.Append(t.extension);
    return out;
}

List<String> CftPatternNames(const List<CftFileType>& types)
{
    List<String> out;
    for (const CftFileType& t : types) out.Append(t.name);
    return out;
}

CftListView CftEmptyList()
{
    CftListView view;
    view.entries.Append("--");
    view.enabled = false;
    view.visibleRows = 1;
    return view;
}

CftListView CftLoadStepList(int maxLoadStep)
{
    if (maxLoadStep <= 0) return CftEmptyList();
    CftListView view;
    for (int n = 1; n <= maxLoadStep; ++n) view.entries.Append(String(n));
    view.enabled = true;
    view.visibleRows = VisibleRows(maxLoadStep);
    return view;
}

int CftFirstSubStep(const KTools::FemResults* results, int loadStep)
{
    if (results == nullptr) return -1;
    const int* first = results->firstSubsteps.Lookup(loadStep);
    return first == nullptr ? -1 : *first;
}

int CftLastSubStep(const KTools::FemResults* results, int loadStep)
{
    if (results == nullptr) return -1;
    const int* last = results->lastSubsteps.Lookup(loadStep);
    return last == nullptr ? -1 : *last;
}

CftSubStepChoice CftSubSteps(const KTools::FemResults* results, int loadStep)
{
    CftSubStepChoice choice;
    choice.list = CftEmptyList();
    if (loadStep <= 0) return choice;
    const int first = CftFirstSubStep(results, loadStep);
    const int last = CftLastSubStep(results, loadStep);
    if (last > first) {
        choice.list.entries.Clear();
        for (int s = first; s <= last; ++s) choice.list.entries.Append(String(s));
        choice.list.enabled = true;
        choice.list.visibleRows = VisibleRows(last - first + 1);
        choice.hasSubSteps = true;
        choice.index = last - first;
        return choice;
    }
    // last - first: 0 for one sub-step, and 0 for a load step the results lack (both -1). Tables
    // that disagree (a first sub-step above the last, or only one end recorded) would give a
    // position the one-entry list does not have, handed on as a sub-step: 0 then as well.
    choice.index = 0;
    return choice;
}

String CftReadFailureMessage(int code, const String& resultName)
{
    if (code != 4 || resultName.IsEmpty()) return "";
    const String ext = resultName.Extension();
    if (ext == "odb" || ext.IsEmpty()) return "requires ABAQUS (odb results)";
    return "";
}

}  // namespace KelLoad

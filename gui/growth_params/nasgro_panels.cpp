/*
 * Connects the observable NASGRO parameter sets with the entries that edit them and the vectors
 * that store them. NasgroPanel converts between set and vector on request. NasgroTempPanel
 * observes its count and both of its sets, so an edit runs from the entry into the set, through
 * Update into the vector of currentRow, and on to the marks of incomplete rows. Selecting a table
 * cell runs the other way, from the row's vector into the shown set. The data block is borrowed,
 * and while the pointer is null the panel neither reads nor writes rows.
 */
#include "gui/growth_params/nasgro_panels.hpp"

#include "gui/growth_params/growth_mod_gui_panel.hpp"
#include "gui/growth_params/models/nasgro_param_vectors.hpp"
#include "gui/growth_params/models/nasgro_temp_rows.hpp"
#include "gui/growth_params/nasgro_entries.hpp"
#include "gui/growth_params/properties_table.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

// With both collapse flags the switcher takes the size of its current child alone, so changing the
// version can change the room the panel needs.
constexpr FXuint kSwitcherOpts = FXuint(SWITCHER_HCOLLAPSE) | SWITCHER_VCOLLAPSE | LAYOUT_CENTER_X | LAYOUT_CENTER_Y;

}  // namespace

// --- NasgroPanel -------------------------------------------------------------------------------

FXIMPLEMENT(NasgroPanel, FXHorizontalFrame, nullptr, 0)

NasgroPanel::NasgroPanel(FXComposite* switcher, NasgroPanelHost* host)
    : FXHorizontalFrame(switcher, LAYOUT_FILL_X | LAYOUT_FILL_Y), owner(host)
{
    entrySwitcher = new FXSwitcher(this, kSwitcherOpts);
    // Creation order fixes the switcher's indices: entry3 becomes child 0 and entry4 child 1, the
    // numbers ShowVersion passes to setCurrent.
    entry3 = new Nasgro3Entry(&params3, owner != nullptr ? owner->Units() : nullptr, nullptr, entrySwitcher,
                              Nasgro3Entry::kRowLayout);
    entry4 = new Nasgro4Entry(&params4, entrySwitcher);
}

void NasgroPanel::ShowVersion(int version)
{
    if (owner != nullptr) owner->ShowSubPanel(3);
    entrySwitcher->setCurrent(version == 3 ? 0 : 1);
}

void NasgroPanel::SetParamVector(int version, const KTools::List<double>& params)
{
    // The set is loaded before the checks run, so the marks judge the new values; the other
    // version's set stays as it is.
    if (version == 3) {
        Nasgro3ParamsFromVector(params3, params);
        entry3->UpdateFieldChecks();
    } else {
        Nasgro4ParamsFromVector(params4, params);
        entry4->UpdateFieldChecks();
    }
}

KTools::List<double> NasgroPanel::ParamVector(int version) const
{
    KTools::List<double> vector;
    if (version == 3) Nasgro3ParamsToVector(params3, vector);
    else Nasgro4ParamsToVector(params4, vector);
    return vector;
}

bool NasgroPanel::CheckParams(int version)
{
    // The marks are refreshed before validity is returned, so the entry is up to date whether the
    // answer is true or false.
    if (version == 3) {
        entry3->UpdateFieldChecks();
        return params3.IsValid();
    }
    entry4->UpdateFieldChecks();
    return params4.IsValid();
}

// --- NasgroTempPanel ---------------------------------------------------------------------------

FXDEFMAP(NasgroTempPanel) NasgroTempPanelMap[] = {
    FXMAPFUNC(SEL_REPLACED, NasgroTempPanel::ID_TABLE, NasgroTempPanel::onTableReplaced),
    FXMAPFUNC(SEL_CHANGED, NasgroTempPanel::ID_TABLE, NasgroTempPanel::onTableChanged),
};
FXIMPLEMENT(NasgroTempPanel, FXHorizontalFrame, NasgroTempPanelMap, ARRAYNUMBER(NasgroTempPanelMap))

NasgroTempPanel::NasgroTempPanel(FXComposite* switcher, NasgroPanelHost* host)
    : FXHorizontalFrame(switcher, LAYOUT_FILL_X | LAYOUT_FILL_Y), owner(host)
{
    auto* left = new FXVerticalFrame(this, FXuint(FRAME_RIDGE) | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4,
                                     4, 4);
    auto* countRow = new FXHorizontalFrame(left, LAYOUT_FILL_X);
    new FXLabel(countRow, KTools::Translate("Number of temperatures: "), nullptr, LAYOUT_CENTER_Y);
    countField = new KELIntFieldObs(&tempCount, countRow, 5, nullptr, 0, JUSTIFY_RIGHT);
    auto* tableFrame = new FXVerticalFrame(left, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_CENTER_X, 0, 0, 0, 0, 0,
                                           0, 0, 0);
    table = new PropertiesTable(tableFrame, this, ID_TABLE, FXuint(TABLE_NO_COLSELECT) | HSCROLLING_OFF);
    interpHolder = new FXVerticalFrame(left, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // The groups work on the addresses of inRange and outOfRange. As options is declared after
    // both, it is destroyed before them.
    options = std::make_unique<InterpOptionGroups>(interpHolder, &inRange, &outOfRange);

    auto* right = new FXVerticalFrame(this, FXuint(FRAME_RIDGE) | LAYOUT_FILL_Y);
    entrySwitcher = new FXSwitcher(right, kSwitcherOpts);
    entry3 = new Nasgro3Entry(&params3, owner != nullptr ? owner->Units() : nullptr, nullptr, entrySwitcher,
                              Nasgro3Entry::kRowLayout);
    entry4 = new Nasgro4Entry(&params4, entrySwitcher);

    regs_.Add(tempCount, static_cast<IntObserver*>(this), -1);
    // Observers and tags are appended in pairs, one tag for each observer. The value -1 carries no
    // meaning here, since the Update methods ignore their tag.
    params3.observers.Append(this);
    params3.tags.Append(-1);
    params4.observers.Append(this);
    params4.tags.Append(-1);
    table->SetTableSize(tempCount.Get(), 1);
}

// Defined here because deleting InterpOptionGroups through unique_ptr needs the complete type. The
// block is let go, not deleted, and with data null a late notification returns from Update without
// touching it.
NasgroTempPanel::~NasgroTempPanel() { data = nullptr; }

void NasgroTempPanel::ShowTable(NasgroTempData* block, int shownVersion, bool readShownSet)
{
    data = block;
    if (readShownSet && data != nullptr) {
        NasgroLoadTempRow(*data, 0, shownVersion, params3, params4);
        currentRow = 0;
    }
    ShowTable(shownVersion);
}

void NasgroTempPanel::ShowTable(int shownVersion)
{
    // Normalised to 3 or 4, because the Update overloads compare with exactly these values: a
    // request for 7 is kept as 4.
    version = shownVersion == 3 ? 3 : 4;
    if (owner != nullptr) owner->ShowSubPanel(4);
    entrySwitcher->setCurrent(version == 3 ? 0 : 1);
    if (data == nullptr) return;
    // A changed count runs Update(int, int) before Set returns. By then data and version already
    // describe the new block, and the count passed equals its numRows.
    tempCount.Set(data->table.numRows);
    table->SetTableSize(data->table.numRows, 1);
    table->ShowData(&data->table);
    MarkIncomplete();
}

void NasgroTempPanel::MarkIncomplete()
{
    // Recomputed from the whole block each time, so a row that has become complete loses its mark.
    incompleteRows = IncompleteRows();
    table->MarkRows(incompleteRows);
}

void NasgroTempPanel::SetInterpolation(int inRangeMode, bool outOfRangeCapped)
{
    // The groups translate their titles themselves.
    const char* inKey = "Temperature value in-range";
    const char* outKey = "Temperature value out-of-range";
    inRangeTitle = KTools::Translate(inKey);
    outOfRangeTitle = KTools::Translate(outKey);
    options->SetTitles(true, inKey, outKey);
    // Modes count from 1, the observable from 0: mode 2 sets 1, while mode 0 leaves the present
    // choice alone.
    if (inRangeMode >= 1 && inRangeMode <= 3) inRange.Set(inRangeMode - 1);
    outOfRange.Set(outOfRangeCapped ? 1 : 0);
}

int NasgroTempPanel::InRangeMode() const
{
    // Inverse of SetInterpolation. Values other than 0 and 1 read as mode 3, so even an inRange of
    // 7 gives a mode in 1 to 3.
    switch (inRange.Get()) {
    case 0: return 1;
    case 1: return 2;
    default: return 3;
    }
}

bool NasgroTempPanel::OutOfRangeCapped() const { return outOfRange.Get() == 1; }

KTools::List<int> NasgroTempPanel::IncompleteRows() const
{
    return data != nullptr ? NasgroIncompleteTempRows(*data, version) : KTools::List<int>();
}

KTools::List<double> NasgroTempPanel::DefaultParamVector(int shownVersion) const
{
    return NasgroDefaultParamVector(shownVersion);
}

void NasgroTempPanel::Update(int count, int)
{
    if (data == nullptr) return;
    NasgroSetTempCount(*data, count, version);
    // The size is read back from the block, which NasgroSetTempCount has just adjusted, so table
    // and data agree on the rows.
    const int rows = data->table.numRows;
    table->SetTableSize(rows, 1);
    table->ShowData(&data->table);
    if (rows > 0) table->setCurrentItem(0, 0);
    MarkIncomplete();
    if (owner != nullptr) owner->ResizeToContents(true);
}

void NasgroTempPanel::Update(ObsNasgro3Params&, int)
{
    // Both sets are observed all the time, but just the one on show may write; otherwise a change
    // to the hidden set would replace the current row's vector. With row 2 current, setting UTS to
    // 55 changes paramSets[2] alone.
    if (data == nullptr || version != 3) return;
    NasgroStoreTempRow(*data, currentRow, 3, params3, params4);
    MarkIncomplete();
}

void NasgroTempPanel::Update(ObsNasgro4Params&, int)
{
    if (data == nullptr || version != 4) return;
    NasgroStoreTempRow(*data, currentRow, 4, params3, params4);
    MarkIncomplete();
}

long NasgroTempPanel::onTableReplaced(FXObject*, FXSelector, void*)
{
    MarkIncomplete();
    return 1;
}

long NasgroTempPanel::onTableChanged(FXObject*, FXSelector, void* ptr)
{
    if (table->grabbed()) table->ungrab();
    const auto* pos = static_cast<const FXTablePos*>(ptr);
    if (pos == nullptr || data == nullptr) return 1;
    // The row's vector goes into the shown set without being written back.
    NasgroLoadTempRow(*data, pos->row, version, params3, params4);
    // From here on, edits of the shown set are stored in this row.
    currentRow = pos->row;
    return 1;
}

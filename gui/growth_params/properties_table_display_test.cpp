// The growth-model grid on a display (label gui, under xvfb-run): row labels and the scroll bar
// by row count, Return and Tab wrapping, Enter in the editor storing into the record with one
// replaced message, the row-label click, Ctrl+V handed to the target, the warning icons on the
// marked rows, and hidden rows coming back. A capture is kept in /tmp/lifecmd_screens.
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fx.h>
#include <fxkeys.h>
#include <gtest/gtest.h>

#include "gui/growth_params/clipboard_rows.hpp"
#include "gui/growth_params/properties_table.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

// Counts the messages the table sends to its target.
class Recorder : public FXObject {
    FXDECLARE(Recorder)
public:
    long onAny(FXObject*, FXSelector sel, void*)
    {
        switch (FXSELTYPE(sel)) {
        case SEL_REPLACED: ++replaced; break;
        case SEL_COMMAND: ++commands; break;
        case SEL_CHANGED: ++changed; break;
        default: break;
        }
        return 1;
    }
    int replaced = 0;
    int commands = 0;
    int changed = 0;
};

FXDEFMAP(Recorder) RecorderMap[] = {FXMAPTYPES(SEL_NONE, SEL_LAST, Recorder::onAny)};
FXIMPLEMENT(Recorder, FXObject, RecorderMap, ARRAYNUMBER(RecorderMap))

constexpr FXSelector kSel = 77;

// Owns the clipboard and answers each request with the text kept for that type: the toolkit
// hands a request of its own window's clipboard straight to it, so the test stays in-process.
class ClipboardOwner : public FXHorizontalFrame {
    FXDECLARE(ClipboardOwner)
protected:
    ClipboardOwner() = default;

public:
    explicit ClipboardOwner(FXComposite* parent) : FXHorizontalFrame(parent) {}
    long onRequest(FXObject* sender, FXSelector sel, void* ptr)
    {
        if (FXHorizontalFrame::onClipboardRequest(sender, sel, ptr)) return 1;
        const auto* event = static_cast<const FXEvent*>(ptr);
        const auto found = texts.find(event->target);
        if (found == texts.end()) return 0;
        FXuchar* data = nullptr;
        FXMALLOC(&data, FXuchar, found->second.size() + 1);
        std::memcpy(data, found->second.data(), found->second.size());
        setDNDData(FROM_CLIPBOARD, event->target, data, FXuint(found->second.size()));
        return 1;
    }
    // Offers `texts` (type name -> bytes) on the clipboard.
    void Offer(const std::map<std::string, std::string>& byName)
    {
        texts.clear();
        std::vector<FXDragType> types;
        for (const auto& [name, bytes] : byName) {
            const FXDragType type = getApp()->registerDragType(name.c_str());
            texts[type] = bytes;
            types.push_back(type);
        }
        ASSERT_TRUE(acquireClipboard(types.data(), FXuint(types.size())));
    }
    std::map<FXDragType, std::string> texts;
};

FXDEFMAP(ClipboardOwner) ClipboardOwnerMap[] = {FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, ClipboardOwner::onRequest)};
FXIMPLEMENT(ClipboardOwner, FXHorizontalFrame, ClipboardOwnerMap, ARRAYNUMBER(ClipboardOwnerMap))

class PropertiesTableTest : public KelTest::KitWindowTest {
protected:
    PropertiesTable* Make(int rows, int columns)
    {
        window->resize(400, 400);
        auto* table = new PropertiesTable(window, &recorder, kSel, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        table->SetTableSize(rows, columns);
        return table;
    }
    static void Key(PropertiesTable* table, FXuint code, FXuint state = 0)
    {
        FXEvent event;
        event.type = SEL_KEYPRESS;
        event.code = code;
        event.state = state;
        table->handle(table, FXSEL(SEL_KEYPRESS, 0), &event);
    }
    static std::pair<int, int> Current(const PropertiesTable* t) { return {t->getCurrentRow(), t->getCurrentColumn()}; }

    Recorder recorder;
};

TEST_F(PropertiesTableTest, RowLabelsAndScrollBarFollowTheRowCount)
{
    PropertiesTable* table = Make(1, 2);
    Show();
    EXPECT_EQ(std::string(table->getRowText(0).text()), "");
    table->SetTableSize(2, 2);
    EXPECT_EQ(std::string(table->getRowText(0).text()), "1");
    EXPECT_EQ(std::string(table->getRowText(1).text()), "2");
    table->SetTableSize(10, 2);
    EXPECT_EQ(table->getVisibleRows(), 10);
    EXPECT_EQ(table->getScrollStyle() & VSCROLLING_OFF, FXuint(VSCROLLING_OFF)) << "no vertical bar";
    table->SetTableSize(11, 2);
    EXPECT_EQ(table->getVisibleRows(), 10);
    EXPECT_EQ(table->getScrollStyle() & VSCROLLING_OFF, FXuint(VSCROLLER_ALWAYS)) << "a bar always shown";
    EXPECT_EQ(table->getScrollStyle() & HSCROLLING_OFF, FXuint(HSCROLLING_OFF));
}

TEST_F(PropertiesTableTest, ReturnAndTabWrapAroundTheTable)
{
    PropertiesTable* table = Make(3, 2);
    Show();
    table->setCurrentItem(2, 1);
    Key(table, KEY_Return);
    EXPECT_EQ(Current(table), std::make_pair(0, 0));
    table->setCurrentItem(2, 0);
    Key(table, KEY_Return);
    EXPECT_EQ(Current(table), std::make_pair(0, 1));
    table->setCurrentItem(2, 1);
    Key(table, KEY_Tab);
    EXPECT_EQ(Current(table), std::make_pair(0, 0));
    table->setCurrentItem(0, 1);
    Key(table, KEY_Tab);
    EXPECT_EQ(Current(table), std::make_pair(1, 0));
}

TEST_F(PropertiesTableTest, AnAcceptedEditGoesIntoTheRecordOnce)
{
    PropertiesTable* table = Make(3, 2);
    PropertiesTable::TableData record;
    record.Reset(3, 2);
    record.cells[0][1] = "7";
    table->ShowData(&record);
    Show();
    EXPECT_EQ(std::string(table->getItemText(0, 1).text()), "7");
    table->setCurrentItem(1, 1);
    table->startInput(1, 1);
    FXTextField* field = nullptr;
    for (FXWindow* w = table->getFirst(); w != nullptr; w = w->getNext())
        if (auto* f = dynamic_cast<FXTextField*>(w)) field = f;
    ASSERT_NE(field, nullptr);
    EXPECT_NE(field->getTextStyle() & TEXTFIELD_REAL, 0u) << "only real numbers can be typed";
    field->setText("2.5e3");
    table->handle(field, FXSEL(SEL_COMMAND, FXTable::ID_ACCEPT_INPUT), nullptr);  // Enter in the editor
    EXPECT_EQ(std::string(record.cells[1][1].CStr()), "2.5e3");
    EXPECT_EQ(recorder.replaced, 1);
    EXPECT_EQ(Current(table), std::make_pair(2, 1)) << "Enter moves down";

    // A row label click: column 0 of that row; nothing selected.
    table->handle(table, FXSEL(SEL_COMMAND, FXTable::ID_SELECT_ROW_INDEX), reinterpret_cast<void*>(FXival(1)));
    EXPECT_EQ(Current(table), std::make_pair(1, 0));
    EXPECT_FALSE(table->isAnythingSelected());

    // Ctrl+V: one command to the target, no cell changed.
    table->handle(table, FXSEL(SEL_COMMAND, FXTable::ID_PASTE_SEL), nullptr);
    EXPECT_EQ(recorder.commands, 1);
    EXPECT_EQ(std::string(table->getItemText(1, 0).text()), "");

    // Marked rows carry the warning icon, the others none.
    record.cells[0][0] = "1";
    table->MarkRows(KTools::List<int>{1, 2});
    EXPECT_EQ(table->getRowIcon(0), nullptr);
    EXPECT_EQ(table->getRowIcon(1), PropertiesTable::warningIcon);
    EXPECT_NE(PropertiesTable::warningIcon, nullptr);
    table->MarkRows(KTools::List<int>{2});
    EXPECT_EQ(table->getRowIcon(1), nullptr);
    std::filesystem::create_directories("/tmp/lifecmd_screens");
    Screenshot("/tmp/lifecmd_screens/properties_table.png");
}

TEST_F(PropertiesTableTest, HiddenRowsComeBack)
{
    PropertiesTable* table = Make(5, 1);
    PropertiesTable::TableData record;
    record.Reset(5, 1);
    for (int i = 0; i < 5; ++i) record.cells[i][0] = FXStringVal(100 * (i + 1)).text();
    table->ShowData(&record);
    Show();
    record.SetRowCount(3);
    table->SetTableSize(record.numRows, 1);
    table->ShowData(&record);
    EXPECT_EQ(table->getNumRows(), 3);
    record.SetRowCount(5);
    table->SetTableSize(record.numRows, 1);
    table->ShowData(&record);
    EXPECT_EQ(std::string(table->getItemText(3, 0).text()), "400");
    EXPECT_EQ(std::string(table->getItemText(4, 0).text()), "500");
}

TEST_F(PropertiesTableTest, ClipboardTextsByType)
{
    auto* owner = new ClipboardOwner(window);
    PropertiesTable* table = Make(1, 2);
    PropertiesTable::TableData record;
    record.Reset(1, 2);
    table->ShowData(&record);
    Show();

    // "Csv" first: the word becomes "***", the trailing line feed one more (empty) row.
    owner->Offer({{"Csv", "1,abc\n"}, {"UTF8_STRING", "9 9\n"}});
    PastedRows::Rows rows = ClipboardRows::Read(table);
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_TRUE(ClipboardRows::PasteInto(table, rows));
    EXPECT_EQ(std::string(record.cells[0][0].CStr()), "1");
    EXPECT_EQ(std::string(record.cells[0][1].CStr()), "***");
    EXPECT_EQ(record.numRows, 2);
    EXPECT_EQ(table->getNumRows(), 2);
    EXPECT_EQ(std::string(table->getItemText(0, 1).text()), "***");
    const KTools::List<int> marked = record.IncompleteRows();
    ASSERT_GE(marked.Count(), 1);
    EXPECT_EQ(marked[0], 0);

    // The same text as "UTF8_STRING" only: no extra row.
    record.Reset(1, 2);
    table->SetTableSize(1, 2);
    table->ShowData(&record);
    owner->Offer({{"UTF8_STRING", "1,abc\n"}});
    rows = ClipboardRows::Read(table);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_FALSE(ClipboardRows::PasteInto(table, rows));
    EXPECT_EQ(record.numRows, 1);

    // Carriage-return line feeds: one row per line; three rows from row 1 of a two-row table
    // grow it once to four.
    record.Reset(2, 2);
    table->SetTableSize(2, 2);
    table->ShowData(&record);
    table->setCurrentItem(1, 0);
    owner->Offer({{"UTF8_STRING", "1 2\r\n3 4\r\n5 6\r\n"}});
    rows = ClipboardRows::Read(table);
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_TRUE(ClipboardRows::PasteInto(table, rows));
    EXPECT_EQ(table->getNumRows(), 4);
    EXPECT_EQ(std::string(table->getItemText(3, 1).text()), "6");

    // UTF-16 little-endian text.
    owner->Offer({{"text/utf16", std::string("7\0 \0" "8\0", 6)}});
    rows = ClipboardRows::Read(table);
    ASSERT_EQ(rows.Count(), 1);
    ASSERT_EQ(rows[0].Count(), 2);
    EXPECT_EQ(std::string(rows[0][1].CStr()), "8");
}

}  // namespace

// The toolkit hands the table inclusive ranges; a table that read them as one past the end left
// its last row and column unpainted (black under a virtual screen) and drew every other cell over
// its neighbour's span.
TEST_F(PropertiesTableTest, EveryCellIsPaintedInTheCellColour)
{
    struct Shape {
        int rows, columns;
    };
    for (const Shape shape : {Shape{5, 1}, Shape{3, 2}, Shape{1, 3}}) {
        SCOPED_TRACE(std::to_string(shape.rows) + " x " + std::to_string(shape.columns));
        PropertiesTable* table = Make(shape.rows, shape.columns);
        if (window->id() != 0) table->create();
        Show();
        table->setCurrentItem(-1, -1, FALSE);
        ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        FXImage image(app, nullptr, IMAGE_KEEP, window->getWidth(), window->getHeight());
        Capture(image, window);
        for (int r = 0; r < shape.rows; ++r)
            for (int c = 0; c < shape.columns; ++c) {
                int x = table->getColumnX(c) + table->getColumnWidth(c) / 2;
                int y = table->getRowY(r) + table->getRowHeight(r) / 2;
                table->translateCoordinatesTo(x, y, window, x, y);
                EXPECT_EQ(image.getPixel(x, y), table->cellColor) << "cell " << r << ", " << c;
            }
        delete table;
    }
}

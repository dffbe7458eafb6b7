/*
 * Reads table rows from the clipboard and pastes them into a properties table. Read tries CSV
 * first, then UTF-8, UTF-16 and finally the toolkit's plain string type, converting to UTF-8 where
 * needed. PasteInto then writes the rows from the current cell on and redraws the table.
 */
#include "gui/growth_params/clipboard_rows.hpp"

#include <string>

#include "gui/growth_params/properties_table.hpp"

using namespace FX;

namespace ClipboardRows {

namespace {

// The clipboard's bytes in `type`, or false when it has none in that type. `unit` is the size
// of one character: a terminating zero character that some owners send is dropped.
bool Bytes(FXWindow* window, FXDragType type, std::string& out, std::size_t unit = 1)
{
    FXuchar* data = nullptr;
    FXuint size = 0;
    if (!window->getDNDData(FROM_CLIPBOARD, type, data, size) || data == nullptr) return false;
    out.assign(reinterpret_cast<const char*>(data), size);
    // FOX hands over an allocated buffer, so it is freed once the bytes are copied.
    FXFREE(&data);
    // Some owners send the terminating zero with the text.
    if (out.size() % unit != 0) out.resize(out.size() - out.size() % unit);
    // Whole characters are tested: in UTF-16 the bytes 41 00 00 00 lose the last pair and keep 41
    // 00, whose zero belongs to the letter.
    while (out.size() >= unit && out.find_first_not_of('\0', out.size() - unit) == std::string::npos)
        out.resize(out.size() - unit);
    return true;
}

}  // namespace

PastedRows::Rows Read(FXWindow* window)
{
    if (window == nullptr) return {};
    FXApp* app = window->getApp();
    std::string bytes;
    if (Bytes(window, app->registerDragType(kCsvType), bytes)) {
        PastedRows::Rows rows = PastedRows::ParseCsvRows(bytes.c_str());
        // Data that parses to no rows does not end the search; the next type gets its turn.
        if (rows.Count() > 0) return rows;
    }
    if (Bytes(window, app->registerDragType(kUtf8Type), bytes)) {
        PastedRows::Rows rows = PastedRows::ParseTextRows(bytes.c_str());
        if (rows.Count() > 0) return rows;
    }
    if (Bytes(window, app->registerDragType(kUtf16Type), bytes, 2)) {
        PastedRows::Rows rows = PastedRows::ParseTextRows(PastedRows::Utf16LeToUtf8(bytes).c_str());
        if (rows.Count() > 0) return rows;
    }
    if (FXWindow::stringType != 0 && Bytes(window, FXWindow::stringType, bytes))
        return PastedRows::ParseTextRows(PastedRows::Latin1ToUtf8(bytes).c_str());
    return {};
}

bool PasteInto(PropertiesTable* table, const PastedRows::Rows& rows)
{
    if (table == nullptr || table->data == nullptr || rows.Count() == 0) return false;
    PropertiesTable::TableData* data = table->data;
    // With no current cell the index is negative, and pasting starts at row or column 0.
    const int startRow = std::max(table->getCurrentRow(), 0);
    const int startColumn = std::max(table->getCurrentColumn(), 0);
    const bool resized = PastedRows::PasteInto(*data, startRow, startColumn, rows);
    // The widget must have the new size before ShowData fills its cells.
    if (resized) table->SetTableSize(data->numRows, data->numCols);
    table->ShowData(data);
    return resized;
}

}  // namespace ClipboardRows

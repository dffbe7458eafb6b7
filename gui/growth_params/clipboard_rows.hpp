#pragma once
// Rows of numbers from the clipboard for the growth-model tables: the clipboard's text in the
// first of its types that gives a row ("Csv", "UTF8_STRING", "text/utf16", then the plain text
// type), split into rows of fields; and the paste of those rows into a grid at its current cell.
#include <fx.h>

#include "gui/growth_params/models/life_tables/pasted_rows.hpp"

class PropertiesTable;

namespace ClipboardRows {

/// The drag type names tried, in order, before the platform's plain text type.
inline constexpr const char* kCsvType = "Csv";
inline constexpr const char* kUtf8Type = "UTF8_STRING";
inline constexpr const char* kUtf16Type = "text/utf16";

/// Asks the clipboard through `window`; empty when no type gives a row.
PastedRows::Rows Read(FX::FXWindow* window);

/// Pastes `rows` into the record the grid shows, from its current cell: the record and the grid
/// grow once to take every row (never shrink), then the grid is refilled. Answers whether the
/// row count changed, so that the caller refits its dialog once. A grid without a record
/// changes nothing.
bool PasteInto(PropertiesTable* table, const PastedRows::Rows& rows);

}  // namespace ClipboardRows

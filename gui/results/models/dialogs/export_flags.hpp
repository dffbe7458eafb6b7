#pragma once
// The flags of a result export: one delimiter bit (spaces, tabs or commas) and the bits of the
// content and option check boxes that are on. Toolkit-free; the export tab of the result
// dialogs keeps the check values and asks for the flags when it writes or previews.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// The bits the three delimiter choices set; the result dialogs use 1, 2 and 4.
struct DelimiterBits {
    int spaces = 1;
    int tabs = 2;
    int commas = 4;
};

/// One check box of the export tab: its text ("$..." is math text), its value, the bit it adds
/// while on, the value it gets when the tab is made, and whether the next box starts a row.
struct ExportCheck {
    KTools::String label;
    bool on = false;
    int flag = 0;
    bool defaultOn = false;
    bool endsRow = false;
};

/// Clears the three delimiter bits of `flags` and sets the one of `choice` (0 spaces, 1 tabs,
/// anything else commas); returns that bit.
int SetDelimiterFlag(int choice, int& flags, const DelimiterBits& bits = {});

/// The delimiter bit of `delimiterChoice` OR the flags of every content item and then every
/// option item that is on.
int ComposeExportFlags(int delimiterChoice, const KTools::List<ExportCheck>& content,
                       const KTools::List<ExportCheck>& options, const DelimiterBits& bits = {});

#pragma once
// Toolkit-free rules of the four resolved stress intensity factor dialogs: the arguments their
// choices give the core's resolved table and write commands, the export tabs' check boxes, the
// table tab's ratio columns, and the guarded table fetch that turns a core failure into a message
// instead of letting it escape the toolkit's event loop.
#include <functional>
#include <memory>
#include <string>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class FileOutputTable;

namespace ResolvedDialog {

/// The arguments of GetResolvedSifTable / GetResolvedMaxDirTable for a front dialog.
struct FrontTableCall {
    int crackStep = 0;  ///< the step number at the chosen row of the crack-step list
    int front = 0;      ///< the front choice, counted from 0
    int loadStep = 1;   ///< the load-step choice + 1 (the "sum" row: the number of load steps + 1)
    int subStep = 0;    ///< the code at the chosen row of the sub-step code list
    int flags = 0;
};

/// `addMax`: the slip-system dialog adds MAX (the core prefers FWD, then REV, so the slip type
/// stays with the other bits); the maximum-direction dialog passes the flags unchanged.
FrontTableCall FrontCall(int crackStep, int frontChoice, int loadChoice, int subStepCode, int flags, bool addMax);

/// The arguments of the path tables: GetResolvedSifPathTable (material 0 unused) and
/// GetResolvedMaxDirPathTable (material 1).
struct PathTableCall {
    int material = 1;
    int loadStep = 1;  ///< the load-step choice + 1
    int subStep = -1;
    int flags = 0;
};
PathTableCall SlipSysPathCall(int loadChoice, int flags);
PathTableCall MaxDirPathCall(int loadChoice, int flags);

/// The flags of the slip-system table tab for a plane choice: K_RSS, K_RNS, the ratio and the
/// front coordinates.
int CommonTableFlags(int planeChoice);
/// The flags of the maximum-direction table tabs (the path one has no alpha).
int MaxDirTableFlags(bool path);

/// The ratio columns of the slip-system table (counted from 0): column 3 for the maximum
/// (choice 1024), else columns 7, 8 and 9.
KTools::List<int> RatioColumns(int planeChoice);

/// One check box of an export tab.
struct Check {
    KTools::String label;
    int flag = 0;
    bool on = false;       ///< ticked at first
    bool endsRow = false;  ///< a new row of boxes starts after it
};
KTools::List<Check> CommonExportContent();
KTools::List<Check> MaxDirExportContent();
KTools::List<Check> PathMaxDirExportContent();
/// "Reverse order" and "Units", the same for all three export tabs (labels untranslated).
KTools::List<Check> ExportOptions();

/// What a guarded fetch gives: the table, or none and the message of the core's failure.
struct TableFetch {
    std::unique_ptr<FileOutputTable> table;
    bool failed = false;
    KTools::String message;  ///< "Error: \n" and the failure's text
};
/// Runs `fetch`; a core failure (KTools::ExceptBase) gives no table and its message.
TableFetch FetchTable(const std::function<std::unique_ptr<FileOutputTable>()>& fetch);

}  // namespace ResolvedDialog

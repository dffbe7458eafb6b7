#pragma once
// What a record will start outside the program when it is played: the analysis programs and
// Python programs and scripts its RunAnalysis and AutoGrowth statements name, the user hook
// files its SetUserExtensionsFile statements load, and the files its Include statements play
// (scanned in turn). The record is read by the command language's own parser, up to its first
// syntax error, where the playback stops as well. Nothing is run or bound.
#include <istream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

struct KclOutsideRun {
    KTools::String command;    ///< the statement's command name
    KTools::String parameter;  ///< the parameter that names the program, script or file
    KTools::String value;      ///< its value, quotes and escapes taken off
    KTools::String file;       ///< the record (or included file) that holds the statement
    int line = 0;              ///< the statement's first line there
};

/// Every outside start `input` (named `fileName`) asks for, in statement order, the statements
/// of an included file after its Include entry. An included file that cannot be opened here is
/// listed all the same (its Include entry) and not followed; nesting stops at the engine's
/// depth limit. Blank values are left out: the program's configured one is used then.
KTools::List<KclOutsideRun> KclListOutsideRuns(std::istream& input, const KTools::String& fileName);
/// The same for the file at `path`; an empty list when it cannot be opened.
KTools::List<KclOutsideRun> KclListOutsideRuns(const KTools::String& path);

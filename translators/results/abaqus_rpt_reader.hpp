#pragma once
// The reader of ABAQUS field output reports (.rpt): text tables of nodal displacement, nodal
// temperature, stress and contact pressure, one table per section (a header line starting with
// Element or Node, a second header line starting with Label or @Loc, a separator line, then one
// row per node or element node). Stress and contact pressure given per element node are averaged
// over the rows of a node; node tables keep each node's first row. Everything is stored under
// one results id, (step, 0). Single-threaded; the state lives in the call.
#include <istream>

#include "ktools/fem/results/fem_results.hpp"

/// Reads the whole report (from the beginning of the stream) into `results` under (step, 0).
/// Answers false, storing nothing and logging "Report data not handled", when a table holds
/// nothing the reader can use before any usable table was met. A header or row lacking a token
/// the reader must read raises KTools::FileIterator::NumValuesExc; `results` is then unchanged.
/// A stream whose last line has no line end (cut short) throws ResultsFileCut, `results` unchanged.
bool ReadAbaqusRptResults(std::istream& stream, KTools::FemResults& results, int step);

#pragma once
// The reader of the results NASTRAN writes as text: the punch file (80-column card images with
// displacements, eigenvectors, temperatures, grid-point stresses and contact pressures) and the
// displacement tables of the print file (F06). One pass over the stream starts a block reader at
// every line that opens a block it knows and passes over everything else.
//
// Values are stored per grid (the node store of KTools::FemResults) under the results step
// {subcase, mode}; the mode is 0 except for eigenvectors. A value is stored only where none
// exists yet for its grid, type and step, so the first of several output times or tables stays.
// Tensors are stored xx, yy, zz, xy, yz, zx. The values are gathered in a container of the
// reader's own and handed to the caller's only when the whole stream has been read: an exception
// leaves the caller's container as it was. Single-threaded; one reader a call.
#include <istream>

#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/results/fem_results.hpp"

/// Reads every recognised block of `stream` (rewound first) into `results`. Block format errors
/// are logged and the read goes on; a line lacking a token a record needs throws
/// KTools::FileIterator::NumValuesExc, and a stream whose last line has no line end (cut short)
/// throws ResultsFileCut, each leaving `results` unchanged. Answers true.
bool ReadNastranPchResults(std::istream& stream, KTools::FemResults& results);

/// Replaces `steps` by the distinct steps {subcase, 0} of the punch stream, in order of first
/// appearance; reads no value. A "$SUBCASE" line of two or three tokens throws
/// KTools::FileIterator::NumValuesExc, a cut stream ResultsFileCut. Answers true.
bool ScanNastranPchResults(std::istream& stream, KTools::List<KTools::ResultsId>& steps);

/// As ReadNastranPchResults, reading only the punch blocks of step `wanted` (all when its first
/// member is -1) and storing them under `storeAs` (their own step when its first member is -1).
/// F06 displacement tables are read whatever `wanted` says, under the current punch step.
bool ReadNastranPchResultsStep(std::istream& stream, KTools::FemResults& results, const KTools::ResultsId& wanted,
                               const KTools::ResultsId& storeAs);

/// Stores each (grid, temperature) of `temperatures` as a temperature under `step` unless the
/// grid has one there already, then registers the temperature type in the node group.
void AddNodeTemperatures(const KTools::ResultsId& step, const KTools::List<KTools::Pair<int, double>>& temperatures,
                         KTools::FemResults& results);

#pragma once
// The wall-clock timing reports the settings ask for at the end of a run: prog_defs /
// term_timing_info prints them to standard output, prog_defs / file_timing_info writes them to a
// file in the directory of SETTINGS / directory (the current directory when that is empty).
class KelvaneObject;

/// After a batch playback: with file_timing_info and at least one stopped timer, writes
/// "Batch wall-clock timings:" and the timer lines to "kel_timing_batch.txt". A file that cannot
/// be opened is skipped without a word.
void WriteBatchTimingReport();

/// After the GUI event loop (the application object still alive): "Wall-clock timings:" and the
/// timer lines to standard output with term_timing_info, to "kel_timing.txt" with
/// file_timing_info; the header also when there are no timers.
void WriteTimingReports(KelvaneObject* appObject);

#pragma once
// Keeps every shared library loaded so far loaded to the end of the process. The GL driver
// the toolkit's canvases open is loaded with the display and unloaded when the display closes;
// what it set up once for the process (reachable from its own globals) would then show as a
// leak of an unnamed module. Tests that close a display after drawing pin the libraries first.

namespace KelTest {

void PinLoadedLibraries();

}  // namespace KelTest

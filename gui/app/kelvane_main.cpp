// kelvane: the main program. "kelvane -b RECORD" plays a command-language record in batch,
// writing playback.log in the current directory; without -b the GUI runs.
#include "gui/app/kelvane_entry.hpp"

int main(int argc, char** argv) { return KelvaneMain(argc, argv); }

// Interim bodies of the keyword handlers whose concerns are not built yet, so that the reader
// links and runs while they are being written. An interim main-table handler asks for its line
// to be passed through, so the deck text is kept rather than dropped; an interim pre-scan
// handler notes nothing. Whoever writes a concern's handlers in the concern's own source file
// deletes that concern's block here (the linker reports any body left twice).
#include "translators/ansys/ansys_model_reader.hpp"



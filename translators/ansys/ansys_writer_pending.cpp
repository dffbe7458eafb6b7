// Pieces of the ANSYS deck whose content is not written yet: the deck keeps their place in its
// order, and whoever builds one replaces its empty body here with the real one in its own file.
#include "translators/ansys/ansys_model_writer.hpp"

void AnsysModelWriter::WriteJIntegralMacro() {}
void AnsysModelWriter::WriteLocalMergeMacro() {}
void AnsysModelWriter::WriteGlobalLocalConnection() {}
void AnsysModelWriter::WriteCrackFaceContact() {}
void AnsysModelWriter::WriteContactDefinitions() {}
void AnsysModelWriter::WriteInitialStrainMacro() {}
void AnsysModelWriter::WriteResultsMacro() {}

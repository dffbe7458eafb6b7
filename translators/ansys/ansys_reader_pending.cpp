// Interim bodies of the keyword handlers whose concerns are not built yet, so that the reader
// links and runs while they are being written. An interim main-table handler asks for its line
// to be passed through, so the deck text is kept rather than dropped; an interim pre-scan
// handler notes nothing. Whoever writes a concern's handlers in the concern's own source file
// deletes that concern's block here (the linker reports any body left twice).
#include "translators/ansys/ansys_model_reader.hpp"

// ----- Materials -----
void AnsysModelReader::OnMptemp() { passThroughRequested = true; }
void AnsysModelReader::OnMpdata() { passThroughRequested = true; }
void AnsysModelReader::OnMp() { passThroughRequested = true; }
void AnsysModelReader::OnTb() { passThroughRequested = true; }
void AnsysModelReader::OnTref() { passThroughRequested = true; }

// ----- Temperatures -----
void AnsysModelReader::OnBf() { passThroughRequested = true; }
void AnsysModelReader::OnBfblock() { passThroughRequested = true; }
void AnsysModelReader::OnBfunif() { passThroughRequested = true; }
void AnsysModelReader::OnPrescanBf() {}
void AnsysModelReader::OnPrescanBfblock() {}

// ----- Element temperatures -----
void AnsysModelReader::OnBfe() { passThroughRequested = true; }
void AnsysModelReader::OnBfeblock() { passThroughRequested = true; }

// ----- Displacements and forces -----
void AnsysModelReader::OnD() { passThroughRequested = true; }
void AnsysModelReader::OnF() { passThroughRequested = true; }
void AnsysModelReader::OnPrescanD() {}
void AnsysModelReader::OnPrescanF() {}

// ----- Couplings, constraint equations, inertia loads, load-step deletes -----
void AnsysModelReader::OnCp() { passThroughRequested = true; }
void AnsysModelReader::OnCe() { passThroughRequested = true; }
void AnsysModelReader::OnInertia() { passThroughRequested = true; }
void AnsysModelReader::OnDdele() { passThroughRequested = true; }
void AnsysModelReader::OnFdele() { passThroughRequested = true; }
void AnsysModelReader::OnSfedele() { passThroughRequested = true; }
void AnsysModelReader::OnBfdele() { passThroughRequested = true; }
void AnsysModelReader::OnPrescanInertia() {}

// ----- Parameters and tables -----
void AnsysModelReader::OnSet() { passThroughRequested = true; }
void AnsysModelReader::OnDim() { passThroughRequested = true; }
void AnsysModelReader::OnIf() { passThroughRequested = true; }
void AnsysModelReader::OnTime() { passThroughRequested = true; }
void AnsysModelReader::OnPrescanDim() {}
void AnsysModelReader::OnPrescanTime() {}
void AnsysModelReader::OnPrescanDeltim() {}

// ----- Surface pressures -----
void ReadSfe(AnsysModelReader& reader) { reader.passThroughRequested = true; }
void ReadSfControl(AnsysModelReader& reader) { reader.passThroughRequested = true; }
void PrescanSfe(AnsysModelReader&) {}
void PrescanSfeBlock(AnsysModelReader&) {}

// ----- Model status check -----
void AnsysModelReader::CheckModelStatus(int) {}

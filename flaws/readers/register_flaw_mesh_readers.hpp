#pragma once
// Fills the flaw-mesh reader table (flaws/shapes/flaw_mesh_readers.hpp) with the translators' mesh-only
// readers: "cdb" ANSYS, "inp" ABAQUS, "bdf", "nas" and "dat" NASTRAN, "stl" STL (ASCII or
// binary by the file's content). Called once at start-up by whatever links the translators.

/// Registers every reader; calling it again replaces them with the same readers.
void RegisterFlawMeshReaders();

#pragma once
// Face numbers of element faces between ABAQUS and the model. An element face is held as the
// face key element id * 10 + face index, the index being the face's row in the element class's
// face table; ABAQUS names the same face S1, S2, ... by its own numbering of the element type.
// Pyramids are numbered as ABAQUS numbers C3D5 faces over the reader's C3D5 node order
// (4 3 2 1 5), but they are written as collapsed bricks, whose faces carry the brick numbers.
#include "ktools/base/string.hpp"

/// The ABAQUS face number of face `faceIndex` of an element of model type `type` (tetrahedron
/// row for every type without a row of its own); -1 for an index without an entry.
int AbaqusFaceNumber(int type, int faceIndex);

/// The model face index of ABAQUS face `number` of an element of model type `type`; -1 for a
/// number the type's row does not hold, or a type without a row.
int AbaqusFaceIndex(int type, int number);

/// The face number to write for face `faceIndex`: AbaqusFaceNumber, except for pyramids, which
/// the element writer writes as bricks collapsed onto their apex (C3D5 face n >= 2 is the
/// brick's face n + 1; the base is face 1 of both).
int AbaqusWrittenFaceNumber(int type, int faceIndex);

/// The C3D5 face number of face `number` as written on an element of ABAQUS type `nativeType`
/// that the reader turned into a pyramid: a collapsed 8-node brick's faces 3 to 6 are the
/// pyramid's faces 2 to 5, its face 2 (collapsed into the apex) is no face (0); other types
/// unchanged.
int PyramidFaceFromNative(const KTools::String& nativeType, int number);

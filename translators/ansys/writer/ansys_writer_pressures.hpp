#pragma once
// Surface pressures written as ANSYS SFE lines, one per element face, with ANSYS element and
// face numbers. The system's pressure sign is the opposite of ANSYS's: every value written is
// the negation of the stored one. The loads writer calls these for the load step being written.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/fem_model.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"

/// The ANSYS face number of the model's face index `faceIndex` of an element of `type`; -1 when
/// the type has no such face.
int AnsysFaceOfClassFace(KTools::FemModel::ElemType type, int faceIndex);

/// The four corner values of ANSYS face `ansysFace` of an element of `type` with the model's node
/// list `elemNodes`, in ANSYS order: a corner's node value from `nodeValues`, 0 when it has
/// none; a three-corner face repeats its third value as the fourth. False, and zeros, when the
/// type has no such face.
bool FaceCornerValues(KTools::FemModel::ElemType type, int ansysFace, const KTools::List<int>& elemNodes,
                      const KTools::Dict<int, double>& nodeValues, double values[4]);

/// One pressure boundary condition (type 10, 11 or 12) of the load step being written. Conditions
/// the deck cannot express are warned about and left out. A type-10 condition that keeps the
/// faces it was read on is written on exactly those, with their own values, while each is still
/// the face it was; else on every face of its node set, with a warning naming the face. The
/// values are written times `scale`, the step's factor of the condition; a table-named pressure
/// the step scales is refused (KTools::TextError).
void WritePressure(AnsysModelWriter& writer, const KTools::FemModel::BoundCond& condition, double scale = 1.0);

/// The pressures kept in ANSYS terms for the load step being written, in their order. Records of
/// elements the model no longer holds are left out, and how many is warned once per call.
void WriteNativePressures(AnsysModelWriter& writer, const KTools::List<KTools::FemModel::NativePress>& pressures);

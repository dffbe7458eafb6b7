#pragma once
// Surface pressures kept in ANSYS terms (element id, ANSYS face number) turned into boundary
// conditions of the reader's current load step: surface sets of solid faces with a uniform or
// table pressure, or a node set with a pressure per node. Works on the reader's model; owns nothing.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/fem_model.hpp"

class AnsysModelReader;

/// The model's exterior solid faces, each keyed by itself (FemModel::CollectElemFaces).
using PressureFaceDict = KTools::Dict<KTools::FemModel::Face, KTools::FemModel::Face>;
using PressureRun = KTools::List<KTools::FemModel::NativePress>;

/// Classifies the run (uniform, one table, no table, all tables, mixed) and transfers it.
void TransferPressureRun(AnsysModelReader& reader, const PressureRun& run);
/// The face keys (elemId * 10 + model face index -> 1) of the run, and the name of the next
/// surface set ("press_<surface-set counter + 1>").
void CollectPressureFaces(AnsysModelReader& reader, const PressureRun& run, const PressureFaceDict& faces,
                          KTools::String& setName, KTools::Dict<int, int>& faceMap);
/// A surface set with a type-11 condition of the first record's first value; an all-zero run
/// sets the load step's "delete_sfe" instead of adding the condition to it.
void TransferUniformPressure(AnsysModelReader& reader, const PressureRun& run, const PressureFaceDict& faces);
/// A surface set with a type-12 condition naming the first record's table.
void TransferTablePressure(AnsysModelReader& reader, const PressureRun& run, const PressureFaceDict& faces);
/// A node set with one value table: face corner values spread to corner and midside nodes and
/// averaged over the faces meeting at a node; a type-10 condition on it. When every record lies
/// on a solid face, the condition also keeps those faces, each under its face key as its
/// corners' node id and value pairs, so that the deck is written back on the faces it loads
/// with their own values. A value of 0 at every corner loads nothing.
void TransferNodalPressure(AnsysModelReader& reader, const PressureRun& run);
/// The model face index of ANSYS face ansysFace (1 to 6) of an element type; -1 for none.
int ClassFaceOfAnsysFace(KTools::FemModel::ElemType type, int ansysFace);
/// Appends the corner node ids of the ANSYS face, in ANSYS order, from the element's native
/// node list; false, nothing appended, when the native list or native type is missing.
bool NativeFaceCorners(AnsysModelReader& reader, int elemId, int ansysFace, KTools::List<int>& corners);
/// The same on the model alone (the writer's use: the model keeps the native node lists).
bool NativeFaceCorners(const KTools::FemModel& model, int elemId, int ansysFace, KTools::List<int>& corners);

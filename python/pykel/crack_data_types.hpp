#pragma once
// The crack-data result types of PyKEL: Quillon (a crack-growth history), CrackStep, CrackFront,
// FrontPoint and IntResults (the last growth-step integration). Every object owns copies of the
// records it shows, so it stays valid and unchanged whatever the core does afterwards; a child
// object owns copies of its own and never refers to its parent. Objects made from Python hold no
// record: their attributes give None or () and their methods None or 0.
//
// Written against the C API that Python 3.11 and 3.12 share. Call with the interpreter's lock held.
#include "core/app/state/growth_front.hpp"
#include "records/history/crack_growth.hpp"

// Python's own declaration of its object type, so that this header needs no Python.h.
typedef struct _object PyObject;

namespace KELMod {
// Readies Quillon, CrackStep, CrackFront, FrontPoint and IntResults and adds each to `module` under
// its name in that order; `vec3dClass` (borrowed, kept with a new reference; may be null) builds
// their points. False with Python's error set when a type cannot be readied.
bool AddCrackDataTypes(PyObject* module, PyObject* vec3dClass);
// New objects holding copies; null with Python's error set.
PyObject* NewQuillon(const CrackGrowth& record);
PyObject* NewIntResults(const KCore::IntegrationResults& results);
}  // namespace KELMod

#pragma once
// The rules of the ANSYS local model output dialog, free of any toolkit: when ANSYS's own contour
// integrals are offered, when the dialog may be accepted, and how the chosen integral types pack
// into the option model's bit word (2 JINT, 4 MFOR) and back.
namespace AnsysLocalOutputRules {

/// The bits of AnsysOptsData::contour_integral_types.
enum ContourTypeBit : int { kJint = 2, kMfor = 4 };

/// Contour integrals are offered only for brick crack-front elements (front element type 1)
/// whose mid-side nodes sit at the middle (no quarter points).
bool ContourOffered(int frontElemType, bool quarterPoint);

/// Accept is allowed while the contour integral is off; while it is on, exactly one of JINT and
/// MFOR must be chosen.
bool CanAccept(bool contourIntegral, bool jint, bool mfor);

/// 2 for JINT plus 4 for MFOR; 0 for neither.
int PackTypes(bool jint, bool mfor);
/// The two choices a bit word holds; other bits are ignored.
bool HasJint(int types);
bool HasMfor(int types);

}  // namespace AnsysLocalOutputRules

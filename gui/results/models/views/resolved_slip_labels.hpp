#pragma once
// Toolkit-free rules of the resolved stress intensity factor dialogs and the crystal orientation
// view: the labels of the octahedral slip systems, the plane-choice bits of the result flags,
// the slip-type tables an export previews, and the front-location list of the orientation view.
// The slip table itself is the one the core resolves on (ResolvedSifs::kPlaneNormals and
// kSlipDirections, integer indices, not normalised).
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class CrackGrowth;

namespace ResolvedSlip {

/// Result-flag bits of the resolved tables and write commands.
enum Flag : int {
    kSpace = 0x1, kTab = 0x2, kComma = 0x4,
    kKrss = 0x8, kKrns = 0x10, kRrat = 0x20,
    kSppp = 0x40, kSpnn = 0x80, kSnpn = 0x100, kSnnp = 0x200, kSsMax = 0x400,
    kAlpha = 0x800, kSPath = 0x1000,
    kMax = 0x2000, kFwd = 0x4000, kRev = 0x8000,
    kGDir = 0x10000, kCDir = 0x20000, kMDir = 0x40000, kMAlphaSp = 0x80000,
    kCrd = 0x100000, kAxes = 0x200000, kReverse = 0x400000, kUnits = 0x800000,
};

/// Every bit a plane choice may set: the four planes, the maximum and the path values.
inline constexpr int kPlaneChoiceBits = kSppp | kSpnn | kSnpn | kSnnp | kSsMax | kSPath;

/// The plane-choice value (64, 128, 256, 512) of plane index 0..3.
int PlaneChoiceValue(int plane);

/// The three integer indices of a crystal vector printed with "%d%d%d": "1-1-1", "0-11".
KTools::String IndexText(const KTools::Vec3D& v);

/// The indices as math text: no separators, -1 written "\overline1" ("1\overline1\overline1").
KTools::String MathIndexText(const KTools::Vec3D& v);

/// The legend label of slip direction d (0..2) of plane p (0..3):
/// "$\left( 1\overline1\overline1 \right) \left[ 0\overline11 \right]$".
KTools::String LegendLabel(int plane, int direction);

/// The three legend labels of each plane, in plane order.
KTools::List<KTools::List<KTools::String>> LegendLists();

/// The four plane labels of the maximum-direction dialogs.
KTools::List<KTools::String> PlaneLabels();

/// `flags` with every plane-choice bit cleared and `choice` set: whatever was chosen before,
/// exactly one plane-choice bit remains.
int ApplyPlaneChoice(int flags, int choice);

/// One table an export previews or writes: its chooser name and the flags it is asked with.
struct SlipTypeTable {
    KTools::String name;
    int flags = 0;
};

/// The slip-type tables of an export's flags: "Maximum Slip", "Forward Slip", "Reverse Slip" for
/// each slip-type bit that is set, in that order; the maximum alone when none is set. Each
/// table's flags hold its own slip-type bit only.
KTools::List<SlipTypeTable> SlipTypeTables(int flags);

/// The front-location list of the orientation view for one front of one crack step.
struct FrontLocationList {
    KTools::List<KTools::String> rows;  ///< each point's normalised position, "%6.4f"
    int visibleRows = 0;                ///< at most 15
    int start = 0;                      ///< half the number of points, rounded down
};

/// The list for front `front` of crack step `step`; empty (start 0) when either does not exist.
FrontLocationList FrontLocations(const CrackGrowth& history, int step, int front);

/// The rows of a front table in the "Reverse order" of an export: the rows from the last to the
/// first, with the normalised coordinate in column 0 replaced by 1 - value.
KTools::List<KTools::List<double>> ReverseRows(const KTools::List<KTools::List<double>>& rows);

}  // namespace ResolvedSlip

#pragma once
// The parameter groups the flaw insertion commands share: the crack-front template
// (TemplateParamsMixin) and the placement of one flaw (FlawInsertMixin). Each is a record of bound
// fields embedded by value in its command, with the operations that add its descriptors, bind its
// fields, turn the values into what the core takes and echo them. A group borrows nothing but the
// core handed to GetOrient; its command owns it.
#include <ostream>

#include "core/app/flaw_insert_options.hpp"
#include "core/params/flaw_insert_params.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/section_text.hpp"

namespace KCore {
class KELCore;
}

/// A template keyword that its parameter does not know: the record's format error, which also
/// names the parameter and the word ("radius_type: relative") as a parameter error of the
/// command, so that the command's report says what was refused.
class TemplateParamsWordError : public TemplateParams::FormatException,
                                public SectionText::SectionReadError,
                                public KclUnknownWord {
public:
    TemplateParamsWordError(const char* parameter, const KTools::String& word, const KParams::WordTable* words);
};

/// A template value no template can be built with ("num_circ: 1 is out of range: ..."): a
/// parameter error of the command that names the parameter, placed at it where it was written.
class TemplateParamsValueError : public SectionText::SectionReadError, public KclUnknownWord {
public:
    TemplateParamsValueError(const char* parameter, const KTools::String& what);
};

/// The crack-front template parameters (the template table's rows and their fields). Many come
/// in a plain and a "temp_" spelling, each with a field of its own; Apply decides between them.
/// The record starts at the template defaults of the moment the group is made and keeps what
/// Apply and the straight bindings put there, so an omitted radius list keeps the radii of the
/// previous statement of the same command.
class TemplateParamsMixin : public KParams::TemplateArgs {
public:
    /// Appends the 29 descriptors of the template table, in its order; the defaults are the
    /// group's values now, so it is called on a group just made.
    void AddParams(KclDirective& command);
    /// Binds every name; the radii, the notch values, the template flag, the quarter-point,
    /// constrained-front and tetrahedron flags bind straight to the record.
    void BindParams(KclCommand& command);
    /// Turns the values into the record. `growth` is true for the growth commands, which get a
    /// relative radius of 75 when none is given. An unknown radius type, front element type or
    /// notch parameter type throws TemplateParamsWordError (a TemplateParams::FormatException).
    void Apply(bool growth);
    /// After Apply, for a crack's template: refuses, as TemplateParamsValueError naming the
    /// parameter, fewer than 2 elements round the front and, unless `growth` (whose radius
    /// Apply has defaulted), a template without a radius > 0. Caught here the failure is told
    /// once and names what to change; the mesher would only fail later without a word of why.
    void CheckCrackTemplate(bool growth) const;
    /// Empties the radius type, front element type, notch parameter type and output type texts.
    void Clear();
    /// The changed values, one line each; nothing when the record's template flag is off.
    void Echo(std::ostream& out) const;
};

/// The keyword of a front element type code ("WEDGE", "COLLAPSED_BRICK", "TET"); empty for any
/// other code.
KTools::String FrontElemTypeWord(int code);
/// The keyword of a notch template parameter type code; empty for any other code.
KTools::String NotchParamTypeWord(int code);

/// Checks the rotation of one flaw as given: the axes `axes` (the list of keyword `axesKeyword`,
/// at most three) and an angle for each in `angles` (of `anglesKeyword`); `entry` is the flaw's
/// place in a list of flaws, -1 for a single flaw. More than three axes, or fewer angles than
/// axes, raise 177 ("Invalid or incomplete rotation data") naming the keyword and the counts;
/// more angles than axes warn naming the keyword that the last are not used.
void CheckRotation(const KTools::List<int>& axes, const KTools::List<double>& angles, const char* axesKeyword,
                   const char* anglesKeyword, int entry);

/// The placement of one flaw (the placement table's rows and their fields): rotations,
/// translation, local axes, refinement level, bi-material interface, symmetry surface and anchor
/// node.
class FlawInsertMixin : public KParams::PlacementArgs {
public:
    /// Appends the 16 descriptors of the placement table, in its order.
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    /// The placement: the anchor node's position as translation when the current model has that
    /// node, up to three rotations (axis numbers 1 to 6; another number keeps the slot's code),
    /// the local axes. Also decides whether the symmetry surface is a surface set. More than
    /// three rotation axes, or fewer angles than axes, raise KCore::ExceptionBase 177 before
    /// anything changes.
    FlawOrient GetOrient(const KCore::KELCore* core);
    /// The options the core's insertions read (after GetOrient, which sets the surface type).
    FlawInsertOptions Options() const;
    /// The anchor node given by one of its three spellings (anchorNode wins over nodeId, nodeId
    /// over refNode); -1 when none is.
    int AnchorNode() const;
    /// Local axes of zero length, unless both are the defaults, give way to the defaults with a
    /// warning.
    void CheckAxes();
    /// Empties the rotation lists and the node stress; the translation and axes back to their
    /// defaults.
    void Clear();
    void Echo(std::ostream& out) const;

    int symmetrySurfaceSet = 0;  ///< set by GetOrient: 1 for "SURF_SET"
};

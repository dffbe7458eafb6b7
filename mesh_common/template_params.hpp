#pragma once
// TemplateParams: whether and how a structured template of elements is built along each crack
// or notch front: template kind, ring radii and their interpretation, ring and circumferential
// counts, front element kinds, the notch cross-section and what the mesher hands back. A plain
// value (copies are member by member, the radii deeply); every flaw owns one and every template
// keeps its own copy. Stored as the keyword section "TEMPLATE_PARAMS" of database and flaw
// files. Lengths in model units, angles in degrees.
#include <iosfwd>

#include "ktools/base/except.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/base/list.hpp"

class TemplateParams {
public:
    /// A malformed section or a value out of range (no message, no data).
    class FormatException {};
    /// A section of another version than 1 (no message, no data).
    class VersionException : public KTools::TextError {};

    enum TemplateType : int { CRACK = 0, NOTCH = 1 };
    enum RadiusType : int { ABSOLUTE = 0, RELATIVE = 1, VARIABLE = 2 };
    enum FrontElemType : int { WEDGE = 0, COLLAPSED_BRICK = 1, TET = 2 };
    enum NotchParamType : int { RADIUS_AND_NARC = 0, NRING_AND_NARC = 1, NRING_AND_RADIUS = 2 };
    enum ModelOutputType : int { WITH_TEMPLATE = 0, WITHOUT_TEMPLATE = 1, TEMPLATE_ONLY = 2 };

    static constexpr int kVersion = 1;
    /// Largest ring, element or arc count a section may give: far above any template that can
    /// be meshed, low enough that no count read from a file can exhaust memory downstream.
    static constexpr int kMaxCount = 10000;

    /// Every field at its default (SetDefaults).
    TemplateParams();

    /// Every stored field to its default; `radii` becomes exactly {-1.0}. Ring and element
    /// counts, progression ratio and aspect ratio come from the settings section "kel_template"
    /// (keys num_rings, num_circ_elems, prog_ratio, aspect_ratio), read on the first call of the
    /// process only.
    void SetDefaults();

    /// Forgets the settings read by SetDefaults, so the next call reads them again (tests).
    static void ResetSettingsCache();

    /// Fills the record from a TEMPLATE_PARAMS section. The iterator's next line is the keyword
    /// line or the bracket line after it; returns with the ")" line current. Throws
    /// FormatException (wrong key, bad enumeration word, a key without its value, a count not in
    /// 1..kMaxCount, a real that is not finite, the end of input before ")"), VersionException,
    /// or KTools::FileIterator::NumValuesExc (VERSION: or MODEL_OUTPUT_TYPE: without a value).
    /// On failure the record keeps what was applied so far.
    void Read(KTools::FileIterator& it);

    /// Writes the section from its keyword line to ")"; reals in the stream's current format,
    /// so the caller chooses the precision.
    void Write(std::ostream& out) const;

    /// Scales the first radius by `factor` for one insertion, keeping the value it had before
    /// the first of the pending scalings in `saved_radius` (a second call multiplies on but
    /// keeps the radius to come back to). No-op on an empty list.
    void ScaleRadii(double factor);
    /// Puts the saved first radius back when a scaling is pending, whatever its sign; without
    /// a pending scaling it does nothing.
    void ResetRadii();
    bool RadiiScaled() const { return radii_scaled; }

    bool use_templates = true;
    TemplateType temp_type = CRACK;
    RadiusType radius_type = ABSOLUTE;
    KTools::List<double> radii;  ///< per front by front id; the first is the default for all
    double prog_ratio = 1.0;
    int num_rings = 3;
    int num_circ = 8;
    double max_aspect = 2.0;
    bool simp_int = false;
    FrontElemType front_elem_type = WEDGE;
    bool use_qrtr_points = true;
    bool constrained_front = true;
    bool tet_elems = false;
    double notch_radius = 0.0;
    NotchParamType notch_param_type = NRING_AND_NARC;
    double notch_total_radius = 0.0;
    int notch_num_on_arc = 16;
    int notch_num_rings = 3;
    double notch_elem_aspect = 1.0;
    double notch_draft_angle = 0.0;
    double notch_draft_location = 0.0;
    ModelOutputType model_output_type = WITH_TEMPLATE;
    bool radii_scaled = false;   ///< ScaleRadii has changed the first radius; not stored
    double saved_radius = -1.0;  ///< first radius before the pending scalings, -1.0 when none; not stored
};

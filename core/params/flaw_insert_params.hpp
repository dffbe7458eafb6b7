#pragma once
// The parameter tables of the flaw insertion commands: the crack-front template, which the
// growth commands take too, and the placement of one flaw. Per parameter a row gives its keyword,
// the other spelling it stands in for, the field a statement writes (its type follows from the
// field), the word table, the echo label and what the session record writes of it. The parser's
// descriptors and bindings, the echo and the recorder all read these rows, in row order.
//
// Defaults: a parameter not given in a statement takes the value its field has in a newly made
// argument record (the template's come from the template settings of that moment); a word
// parameter with a record value takes the word of the default record's code; a list keeps what
// the field holds.
#include "core/params/param_table.hpp"
#include "mesh_common/template_params.hpp"

namespace KParams {

/// The template values one statement gives. Many come in a plain and a "temp_" spelling, each
/// with a field of its own; the command decides between them. `record` is what the core receives.
struct TemplateArgs {
    /// The template defaults of the moment, every plain and "temp_" value at the record's.
    TemplateArgs();

    double radius = -1.0;
    double tempRadius = -1.0;
    KTools::String radiusType;
    KTools::String tempRadiusType;
    double progRatio = 1.0;
    double tempProgRatio = 1.0;
    int numRings = 3;
    int tempNumRings = 3;
    int numCirc = 8;
    int tempNumCirc = 8;
    double aspectRatio = 2.0;
    double tempAspectRatio = 2.0;
    bool simpleInts = false;
    bool tempSimpleInts = false;
    KTools::String frontElemType;
    KTools::String notchParamType;
    KTools::String modelOutputType;
    TemplateParams record;
};

/// When the session record writes a template parameter, read from the core's TemplateParams
/// against a default one. With the templates off only "do_template" is written.
enum class TemplateRecording : int {
    Never = 0,
    TemplatesOff = 1,  ///< written false, and nothing else, when the templates are off
    Changed = 2,       ///< when it differs from the default
    NotchChanged = 3,  ///< for a notch template, when it differs from the default
    SingleRadius = 4,  ///< for a crack template with one radius: that radius
    Radii = 5,         ///< for a crack template with none or several radii: the list
};

struct TemplateParam {
    const char* keyword;
    const char* meaning;  ///< what the parameter does, in a line of plain English (the reference page, the stub)
    UnitKind unit;        ///< the unit its number is in
    FieldOf<TemplateArgs> field;
    int plainRow;  ///< for a second spelling, the row of the first; -1 for a first spelling
    const WordTable* words;
    const char* echoLabel;  ///< the echo line's label with its padding and ": "; null: no line
    ValueOf<TemplateParams> value;
    TemplateRecording recorded;
};

/// The template rows by position.
enum TemplateRow : int {
    kDoTemplate, kRadius, kTempRadius, kRadii, kTempRadii, kRadiusType, kTempRadiusType,
    kProgressionRatio, kNumRings, kNumCirc, kMaxAspectRatio, kSimpleIntsOnly,
    kTempProgRatio, kTempNumRings, kTempNumCirc, kTempMaxAspect, kTempSimpleIntersect,
    kFrontElemType, kUseQrtrPoints, kConstrainedFront, kTetElements, kNotchTempParamType, kNotchRadius,
    kNotchTotalRadius, kNotchNumOnArc, kNotchNumRings, kNotchDraftAngle, kNotchDraftLocation, kModelOutputType,
    kTemplateRowCount
};

/// The 29 template rows, in the order of the command's descriptors and of the session record.
const TemplateParam* TemplateTable();
inline const TemplateParam& TemplateRowAt(TemplateRow row) { return TemplateTable()[row]; }

/// The placement values one statement gives. The three spellings of the anchor node write one
/// field each: every statement writes every parameter, so one shared field would always end at
/// the last spelling's default.
struct PlacementArgs {
    KTools::String symmetrySurfType{"NODE_SET"};
    KTools::List<int> rotationAxes;
    KTools::List<double> rotationMag;
    KTools::Vec3D translation{0.0, 0.0, 0.0};
    KTools::Vec3D localXAxis{1.0, 0.0, 0.0};
    KTools::Vec3D localYAxis{0.0, 1.0, 0.0};
    int refinementLevel = 1;
    bool biMaterial = false;
    double biMaterialAngle = -1.0;
    bool symmetry = false;
    KTools::String symmetrySurfName;
    KTools::List<double> nodeStress;
    bool anchorNormal = false;
    int refNode = -1;
    int nodeId = -1;
    int anchorNode = -1;
};

struct PlacementParam {
    const char* keyword;
    const char* meaning;  ///< what the parameter does, in a line of plain English (the reference page, the stub)
    UnitKind unit;        ///< the unit its number is in
    FieldOf<PlacementArgs> field;
    int plainRow;  ///< for a second spelling, the row of the first; -1 for a first spelling
    const WordTable* words;
    const char* echoLabel;  ///< padded to the insertion commands' width; null: no line
    bool recorded;          ///< the session record writes it (from the orientation and options)
};

enum PlacementRow : int {
    kRotationAxes, kRotationMag, kTranslation, kLocalXAxis, kLocalYAxis, kRefinementLevel,
    kRefNode, kNodeId, kAnchorNode, kAnchorNormal, kBiMaterialFlag, kBiMaterialAngle,
    kSymmetryFlag, kSymmetrySurfName, kSymmetrySurfType, kNodeStress,
    kPlacementRowCount
};

/// The 16 placement rows, in the order of the command's descriptors.
const PlacementParam* PlacementTable();
inline const PlacementParam& PlacementRowAt(PlacementRow row) { return PlacementTable()[row]; }
/// The keyword of a placement row, for the recorder's own order of them.
inline const char* PlacementKeyword(PlacementRow row) { return PlacementTable()[row].keyword; }

/// The word tables of the template parameters and of the symmetry surface type (0: a node set,
/// 1: a surface set).
extern const WordTable kRadiusTypeWords;
extern const WordTable kFrontElemTypeWords;
extern const WordTable kNotchParamTypeWords;
extern const WordTable kModelOutputTypeWords;
extern const WordTable kSymmetrySurfTypeWords;

}  // namespace KParams

#pragma once
// The built-in metrics of the embedded math font (Latin Modern Math 1.959) that the layout uses:
// its MATH constants in font units (1000 to the em) in the order of the font's MathConstants
// record, its italic corrections by glyph index, the delimiter assembly parts and the radical
// sign's glyphs. All belong to that one font file; another font needs its own tables. The
// delimiter size variants are the item tree's delimiter glyph table.
#include "display/math/math_tree.hpp"

/// Indices into the MATH constants, named as in the font's MathConstants record.
enum MathConstant : int {
    kScriptPercentScaleDown,
    kScriptScriptPercentScaleDown,
    kDelimitedSubFormulaMinHeight,
    kDisplayOperatorMinHeight,
    kMathLeading,
    kAxisHeight,
    kAccentBaseHeight,
    kFlattenedAccentBaseHeight,
    kSubscriptShiftDown,
    kSubscriptTopMax,
    kSubscriptBaselineDropMin,
    kSuperscriptShiftUp,
    kSuperscriptShiftUpCramped,
    kSuperscriptBottomMin,
    kSuperscriptBaselineDropMax,
    kSubSuperscriptGapMin,
    kSuperscriptBottomMaxWithSubscript,
    kSpaceAfterScript,
    kUpperLimitGapMin,
    kUpperLimitBaselineRiseMin,
    kLowerLimitGapMin,
    kLowerLimitBaselineDropMin,
    kStackTopShiftUp,
    kStackTopDisplayStyleShiftUp,
    kStackBottomShiftDown,
    kStackBottomDisplayStyleShiftDown,
    kStackGapMin,
    kStackDisplayStyleGapMin,
    kStretchStackTopShiftUp,
    kStretchStackBottomShiftDown,
    kStretchStackGapAboveMin,
    kStretchStackGapBelowMin,
    kFractionNumeratorShiftUp,
    kFractionNumeratorDisplayStyleShiftUp,
    kFractionDenominatorShiftDown,
    kFractionDenominatorDisplayStyleShiftDown,
    kFractionNumeratorGapMin,
    kFractionNumDisplayStyleGapMin,
    kFractionRuleThickness,
    kFractionDenominatorGapMin,
    kFractionDenomDisplayStyleGapMin,
    kSkewedFractionHorizontalGap,
    kSkewedFractionVerticalGap,
    kOverbarVerticalGap,
    kOverbarRuleThickness,
    kOverbarExtraAscender,
    kUnderbarVerticalGap,
    kUnderbarRuleThickness,
    kUnderbarExtraDescender,
    kRadicalVerticalGap,
    kRadicalDisplayStyleVerticalGap,
    kRadicalRuleThickness,
    kRadicalExtraAscender,
    kRadicalKernBeforeDegree,
    kRadicalKernAfterDegree,
    kRadicalDegreeBottomRaisePercent,
    kMathConstantCount
};

/// The constants' values in font units, and their names as the font's MATH table spells them.
extern const int kMathConstantValues[kMathConstantCount];
extern const char* const kMathConstantNames[kMathConstantCount];

/// One italic correction of the font's MATH table.
struct MathItalicCorrection {
    int glyph;       ///< glyph index
    int correction;  ///< in font units
};
/// The 1002 italic corrections in glyph-index order, followed by an end pair of glyph index 0.
extern const MathItalicCorrection kMathItalicCorrections[];

/// Delimiter kinds 0 to 19 have a row in the delimiter glyph table (the null delimiter 20 and -1,
/// a text that names no delimiter, have none).
constexpr int kMathDelimiterRows = 20;

/// The parts of a delimiter built taller than its largest variant, as symbol codes (0: none), and
/// the text the part boxes carry. Kinds without an assembly have all codes 0.
struct MathDelimiterAssembly {
    int top;
    int middle;
    int bottom;
    int extension;
    const char* text;
};
extern const MathDelimiterAssembly kMathDelimiterAssemblies[kMathDelimiterRows];

/// The radical sign: the base glyph's code point, the glyph indices of its four size variants
/// (smallest first) and of the three assembly parts.
constexpr int kRadicalSignCode = 0x221A;
extern const int kRadicalVariantGlyphs[4];
constexpr int kRadicalBottomGlyph = 3078;
constexpr int kRadicalExtenderGlyph = 3079;
constexpr int kRadicalTopGlyph = 3080;

#pragma once
// The parameter tables of the crack-face traction commands: per command its traction's index,
// shape and values, the load case and the amplitude; the temperature keywords are the
// crack-face temperature table's. The parser's descriptors and bindings, the echo and the
// session recorder read the rows; a parameter not given takes the value its field has in a newly
// made argument record.
#include "core/params/param_table.hpp"

namespace KParams {

/// A traction that varies as a polynomial along one direction (CrackTract1DPoly).
struct TractPolyArgs {
    int index = -1;
    KTools::Vec3D forceDir;
    KTools::Vec3D variationDir;
    KTools::Vec3D origin;
    KTools::List<double> coefficients;
    int loadCase = -1;
    KTools::String amplitude;
};

using TractPolyParam = CommandParam<TractPolyArgs>;

enum TractPolyRow : int {
    kTpIndex, kTpForceDir, kTpVariationDir, kTpOrigin, kTpCoefficients, kTpLoadCase, kTpAmplitude,
    kTractPolyRowCount
};

const TractPolyParam* TractPolyTable();
inline const char* TractPolyKeyword(TractPolyRow row) { return TractPolyTable()[row].keyword; }

/// A traction tabulated against the distance from an axis (CrackTract1DRad).
struct TractRad1Args {
    int index = -1;
    int axis = -1;
    KTools::Vec3D offset;
    KTools::List<KTools::List<double>> dist;
    KTools::List<KTools::String> scale;  ///< empty, or two words; empty again in a call without it
    int loadCase = -1;
    KTools::String amplitude;
};

using TractRad1Param = CommandParam<TractRad1Args>;

enum TractRad1Row : int {
    kTrIndex, kTrAxis, kTrOffset, kTrDist, kTrScale, kTrLoadCase, kTrAmplitude, kTractRad1RowCount
};

const TractRad1Param* TractRad1Table();
inline const char* TractRad1Keyword(TractRad1Row row) { return TractRad1Table()[row].keyword; }

/// A traction tabulated against the axial and radial place (CrackTract2DRad).
struct TractRad2Args {
    int index = -1;
    int axis = -1;
    KTools::List<double> axial;
    KTools::List<double> radial;
    KTools::List<KTools::List<double>> dist;
    int loadCase = -1;
    KTools::String amplitude;
};

using TractRad2Param = CommandParam<TractRad2Args>;

enum TractRad2Row : int {
    kTqIndex, kTqAxis, kTqAxial, kTqRadial, kTqDist, kTqLoadCase, kTqAmplitude, kTractRad2RowCount
};

const TractRad2Param* TractRad2Table();
inline const char* TractRad2Keyword(TractRad2Row row) { return TractRad2Table()[row].keyword; }

/// A constant pressure on the crack faces (CrackTractConst).
struct TractConstArgs {
    int index = -1;
    double pressure = 0.0;
    int loadCase = -1;
    KTools::String amplitude;
};

using TractConstParam = CommandParam<TractConstArgs>;

enum TractConstRow : int {
    kTcIndex, kTcPressure, kTcLoadCase, kTcAmplitude, kTractConstRowCount
};

const TractConstParam* TractConstTable();
inline const char* TractConstKeyword(TractConstRow row) { return TractConstTable()[row].keyword; }

/// The traction CrackTractDelete removes.
struct TractDeleteArgs {
    int index = -1;
};

using TractDeleteParam = CommandParam<TractDeleteArgs>;

enum TractDeleteRow : int {
    kTdIndex, kTractDeleteRowCount
};

const TractDeleteParam* TractDeleteTable();
inline const char* TractDeleteKeyword(TractDeleteRow row) { return TractDeleteTable()[row].keyword; }

/// A traction read from the stresses of another analysis (CrackTractExternalDist). Both
/// spellings of the load step write one field.
struct TractExternalArgs {
    KTools::String modelType;
    int index = -1;
    KTools::String meshFile;
    KTools::String stressFile;
    int externalStep = 1;
    int externalSubstep = -1;
    double stressScale = 1.0;
    int loadCase = -1;
    KTools::String amplitude;
    bool modalAnalysis = false;
    int secondSubstep = 1;
};

using TractExternalParam = CommandParam<TractExternalArgs>;

enum TractExternalRow : int {
    kTeModelType, kTeIndex, kTeMeshFile, kTeStressFile, kTeExternalCase, kTeExternalStep, kTeExternalSubstep,
    kTeStressScale, kTeLoadCase, kTeAmplitude, kTeModalAnalysis, kTeSecondSubstep, kTractExternalRowCount
};

const TractExternalParam* TractExternalTable();
inline const char* TractExternalKeyword(TractExternalRow row) { return TractExternalTable()[row].keyword; }

/// A traction tabulated against the distance from a surface (CrackTractSurface).
struct TractSurfaceArgs {
    int index = -1;
    KTools::List<KTools::List<double>> dist;
    KTools::List<KTools::String> scale;  ///< empty, or two words; empty again in a call without it
    int loadCase = -1;
    KTools::String fileName;
    KTools::String amplitude;
};

using TractSurfaceParam = CommandParam<TractSurfaceArgs>;

enum TractSurfaceRow : int {
    kTsIndex, kTsDist, kTsScale, kTsLoadCase, kTsFileName, kTsAmplitude, kTractSurfaceRowCount
};

const TractSurfaceParam* TractSurfaceTable();
inline const char* TractSurfaceKeyword(TractSurfaceRow row) { return TractSurfaceTable()[row].keyword; }

}  // namespace KParams

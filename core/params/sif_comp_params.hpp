#pragma once
// The parameter table of the commands that compute or write stress intensity factors: the SIF
// method, the thermal, pressure and crack-face contact terms, large rotations, initial stress
// and strain. Per parameter a row gives its keyword, the field a statement writes (its type
// follows from the field), the word table, the echo label and what the session record writes of
// it; the parser's descriptors and bindings and the recorder read the rows in row order, the
// echo takes its labels from them. A parameter not given in a statement takes the value its
// field has in a newly made argument record.
#include "core/params/param_table.hpp"
#include "records/base/sif_comp_params.hpp"

namespace KParams {

/// The values one statement gives; `record` is what the core receives.
struct SifCompArgs {
    KTools::String sifMethod;
    KTools::String crackFacePressType;  ///< kept, not used further
    double crackFacePress = 0.0;        ///< kept, not used further
    KTools::String initialModelType;
    KTools::String initialMeshFile;
    KTools::String initialStressFile;
    SifCompParams record;
};

using SifCompParam = TableParam<SifCompArgs, SifCompParams>;

enum SifCompRow : int {
    kSifMethod, kCorrectMidSide, kDoThermTerms, kRefTemp, kDoPressTerms, kCrackFacePressType, kCrackFacePress,
    kDoCrackFaceContact, kLargeRotations, kInitialModelType, kInitialMeshFile, kInitialStressFile,
    kInitialStressStep, kInitialStressSubstep, kInitialStressScale, kDoEpj, kFiniteStrains, kDoInitialStrain,
    kSifCompRowCount
};

/// The 18 rows, in the order of the descriptors and of the session record.
const SifCompParam* SifCompTable();

/// The SIF method words (SifCompParams::SifMethod) and the analysis-code words of a model type.
extern const WordTable kSifMethodWords;
extern const WordTable kModelTypeWords;

}  // namespace KParams

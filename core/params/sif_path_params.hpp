#pragma once
// The parameter tables of a SIF path across the successive fronts of a growth history: the
// path-writing commands' path (a SifPathParams record) and SifHistory's history path (a
// SifHistParams record). Per parameter a row gives its keyword, the field a statement writes
// (its type follows from the field), the word table, the echo label and what the session record
// writes of it (always: when it differs from the default); the parser's descriptors and
// bindings, the echo and the recorder read these rows in row order. A parameter not given in a
// statement takes the value its field has in a newly made argument record. The path and start
// types are kept as the words given; the two records number their start types differently.
#include <climits>

#include "core/params/param_table.hpp"
#include "records/sif_paths/sif_hist_params.hpp"

namespace KParams {

/// The path values one statement gives; `record` is what the core receives. The two spellings
/// of the start front write one field each, with a default no statement can give, so that the
/// one a statement names is known.
struct SifPathArgs {
    static constexpr int kNotGiven = INT_MIN;
    KTools::String pathType;
    KTools::String startType;
    SifPathParams record;
    int frontIndex = kNotGiven;
    int startFront = kNotGiven;
};

/// The history path values one statement gives; `record` is what the core receives once
/// SifHistory has coded the two words.
struct SifHistArgs {
    KTools::String pathType;
    KTools::String startType;
    SifHistParams record;
};

using SifPathParam = TableParam<SifPathArgs, SifPathParams>;
using SifHistParam = TableParam<SifHistArgs, SifHistParams>;

enum SifPathRow : int {
    kPathFrontIndex, kPathStartStep, kPathStartFront, kPathFinalStep, kPathFinalFront, kPathReverseDir,
    kPathPathType, kPathConstNDist, kPathNearNDist, kPathMinNDist, kPathMaxNDist, kPathDoSmooth, kPathPolyOrder,
    kPathMinSmoothNDist, kPathMaxSmoothNDist, kPathPlaneNormal, kPathPlaneD, kPathPlanePoint, kPathStartType,
    kPathStartPoint, kPathStartLength,
    kSifPathRowCount
};

enum SifHistRow : int {
    kHistPathType, kHistConstNDist, kHistNearNDist, kHistDoSmoothKs, kHistKsPolyOrder, kHistDoLeastSquares,
    kHistPolyOrder, kHistMinNDist, kHistMaxNDist, kHistMinSmoothNDist, kHistMaxSmoothNDist, kHistPlaneNormal,
    kHistPlanePoint, kHistStartType, kHistStartPoint, kHistStartLength, kHistStartStep, kHistStartFront,
    kSifHistRowCount
};

/// The 21 path rows and the 18 history rows, in the order of the descriptors and the record.
const SifPathParam* SifPathTable();
const SifHistParam* SifHistTable();

/// The path type words (both records) and the start type words of each record.
extern const WordTable kPathTypeWords;
extern const WordTable kPathStartTypeWords;
extern const WordTable kHistStartTypeWords;
/// The path words of the SIF history, which refuses a word outside them.
extern const WordTable kHistPathTypeWords;

}  // namespace KParams

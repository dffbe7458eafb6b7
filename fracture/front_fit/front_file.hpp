#pragma once
// Front files (".frt"): per crack front, the old, new and fitted points of a growth step, in
// one of three forms: the "CRACK_PROPAGATION" block the system writes, the "CRACK_FRONT:" form
// (a header whose third token counts the point lines that follow, repeated per front) and a
// plain list of points (one front). FrontFileData collects what the files hold, keyed by front
// number.
//
// A file that cannot be opened or read completely throws KCore::FileReadError naming the file
// and the line; the record then keeps what it held before that file.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/file_iterator.hpp"

struct FrontFileData {
    using Points = KTools::List<KTools::Vec3D>;
    using FrontDict = KTools::Dict<int, Points>;

    FrontDict fitPointsByFront;
    FrontDict newPointsByFront;
    FrontDict oldPointsByFront;
    KTools::Dict<int, bool> closedByFront;
    int nextFront = 0;  ///< number of the next stored front; 0: not set (reading starts at 1)
};

/// Adds the fronts of one file (the iterator splits at blanks) from `nextFront` on. Throws
/// KCore::FileReadError (the iterator's file name and line) for a "CRACK_PROPAGATION" block of
/// another version or with a keyword missing, a line with too few values, a value that is not
/// a number, or a file that ends before its declared points.
void ReadCrackPropagation(FrontFileData& data, KTools::FileIterator& it);
/// Opens the file, sets `nextFront` to `firstFront` and reads it; all or nothing.
void ReadFrontFile(FrontFileData& data, const KTools::String& path, int firstFront);
/// Each file of the dictionary (front number to path), in dictionary order, from its number on.
void ReadFrontFiles(FrontFileData& data, const KTools::Dict<int, KTools::String>& files);
/// Copies of the old and new points and the closed flags.
void GetFrontLists(const FrontFileData& data, FrontFileData::FrontDict& oldPoints, FrontFileData::FrontDict& newPoints,
                   KTools::Dict<int, bool>& closed);
void CopyNewFronts(const FrontFileData& data, FrontFileData::FrontDict& newPoints);
/// Copies the points of front `front` into `out` and returns `out`; null (and `out` empty) when
/// the dictionary has no such front.
const FrontFileData::Points* GetFrontPoints(const FrontFileData::FrontDict& points, FrontFileData::Points& out,
                                            int front);

/*
 * Reads crack front points from text files into a record keyed by front number. ReadFrontFile
 * works on a copy of the record and hands it to ReadCrackPropagation, which picks one of three
 * readers by the first token of the first line. The small helpers check each token before it is
 * used and end in Fail, which reports the iterator's current position. The nextFront counter ties
 * the dictionaries together: a stored front uses its value as key and then advances it.
 */
#include "fracture/front_fit/front_file.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/platform.hpp"
#include "records/base/file_read_error.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;
using Points = FrontFileData::Points;

namespace {

[[noreturn]] void Fail(KTools::FileIterator& it)
{
    throw KCore::FileReadError(it.Where());
}

// A whole token that reads as a number ("C" locale): anything else fails the file.
bool IsNumber(const String& token)
{
    const char* first = token.c_str();
    const char* last = first + std::strlen(first);
    // std::from_chars takes no leading plus sign, so it is skipped here; a lone "+" then leaves
    // nothing to read and is refused below.
    if (first != last && *first == '+') ++first;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value);
    // The whole token must be used up: "12x" stops at the x and fails, and "1e999" fails as out of
    // range.
    return first != last && result.ec == std::errc() && result.ptr == last;
}

double Number(KTools::FileIterator& it, int i)
{
    const String& token = it[i];
    if (!IsNumber(token)) Fail(it);
    const double value = KTools::AtofC(token.c_str());
    // std::from_chars also accepts "inf" and "nan", which must not become coordinates.
    if (!std::isfinite(value)) Fail(it);
    return value;
}

int Count(KTools::FileIterator& it, int i)
{
    if (it.NumValues() <= i) Fail(it);
    const String& token = it[i];
    if (!IsNumber(token)) Fail(it);
    const int n = KTools::AtoiC(token.c_str());
    // Comparing with the floating value refuses counts that are not whole: "2.5" reads as 2, which
    // differs from 2.5.
    if (n < 0 || KTools::AtofC(token.c_str()) != n) Fail(it);
    return n;
}

Vec3D PointLine(KTools::FileIterator& it)
{
    if (it.NumValues() < 3) Fail(it);
    return Vec3D(Number(it, 0), Number(it, 1), Number(it, 2));
}

// Expects the iterator on the header line and leaves it on the last point line; a count of 0 reads
// nothing. Storage grows with the lines really read, so a huge declared count costs nothing up
// front.
Points ReadPoints(KTools::FileIterator& it, int count)
{
    Points points;
    for (int k = 0; k < count; ++k) {
        it.NextLine();
        points.Append(PointLine(it));
    }
    return points;
}

bool Closes(const Points& points)
{
    return points.Count() > 1 && points[0] == points[-1];
}

// Used by the two forms that carry new points only, so such fronts get no entry among the old or
// fitted points. An empty list takes no number.
void StoreNew(FrontFileData& data, const Points& points)
{
    if (points.Count() == 0) return;
    data.newPointsByFront.Insert(data.nextFront, points);
    data.closedByFront.Insert(data.nextFront, Closes(points));
    ++data.nextFront;
}

// The next line must start with `keyword`.
void Expect(KTools::FileIterator& it, const char* keyword)
{
    it.NextLine();
    if (!(it[0] == keyword)) Fail(it);
}

void ReadPropagationBlock(FrontFileData& data, KTools::FileIterator& it)
{
    it.NextLine();  // the brace
    Expect(it, "VERSION:");
    if (Count(it, 1) != 1) Fail(it);
    Expect(it, "NUM_CRACK_FRONTS:");
    const int fronts = Count(it, 1);
    for (int f = 0; f < fronts; ++f) {
        Expect(it, "OLD_FRT_PTS:");
        // The count is the third token of the header; the second is not read.
        const Points old = ReadPoints(it, Count(it, 2));
        Expect(it, "NEW_FRT_PTS:");
        Points fresh = ReadPoints(it, Count(it, 2));
        Expect(it, "FIT_FRT_PTS:");
        const Points fit = ReadPoints(it, Count(it, 2));
        // Closure is judged by the old and fitted points, because the new end points of a closed
        // front may differ slightly. They are then set to their midpoint so that the front closes
        // exactly: x values of 1.0 and 1.2 both become 1.1.
        const bool closed = Closes(old) && Closes(fit);
        if (closed && fresh.Count() > 1 && !(fresh[0] == fresh[-1])) {
            const Vec3D mid = (fresh[0] + fresh[-1]) * 0.5;
            fresh[0] = mid;
            fresh[-1] = mid;
        }
        // Skipping comes after all three lists are read, so the iterator already stands before the
        // next front.
        if (fresh.Count() == 0) continue;
        if (fit.Count() > 0) data.fitPointsByFront.Insert(data.nextFront, fit);
        data.newPointsByFront.Insert(data.nextFront, fresh);
        data.oldPointsByFront.Insert(data.nextFront, old);
        data.closedByFront.Insert(data.nextFront, closed);
        ++data.nextFront;
    }
    it.NextLine();  // the closing brace
}

}  // namespace

void ReadCrackPropagation(FrontFileData& data, KTools::FileIterator& it)
{
    if (data.nextFront == 0) data.nextFront = 1;
    it.NextLine();
    if (it.NumValues() == 0) return;
    const String first = it[0];
    if (first == "CRACK_FRONT:") {
        // Each pass starts on a header line, and a line without values ends the loop.
        while (it.NumValues() > 0) {
            const int count = Count(it, 2);
            StoreNew(data, ReadPoints(it, count));
            it.NextLine();
        }
    } else if (first == "CRACK_PROPAGATION") {
        ReadPropagationBlock(data, it);
    } else {
        // Plain form: points of three or four values from the first line on.
        Points points;
        // The first line with another number of values ends the list, and whatever follows it is
        // not read.
        while (it.NumValues() == 3 || it.NumValues() == 4) {
            points.Append(PointLine(it));
            it.NextLine();
        }
        StoreNew(data, points);
    }
}

void ReadFrontFile(FrontFileData& data, const String& path, int firstFront)
{
    // Only a regular file: opening a pipe would wait for a writer for ever.
    if (!KTools::FileExists(path.CStr())) throw KCore::FileReadError(path);
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) throw KCore::FileReadError(path);
    KTools::FileIterator it(in, 0);
    it.SetFileName(path);
    FrontFileData fresh = data;
    fresh.nextFront = firstFront;
    try {
        ReadCrackPropagation(fresh, it);
    } catch (const KTools::FileIterator::NumValuesExc&) {
        throw KCore::FileReadError(it.Where());
    } catch (const KTools::FileIterator::LineTooLongExc&) {
        throw KCore::FileReadError(it.Where());
    }
    // Reached only after a complete read; an exception above leaves the caller's record untouched.
    data = fresh;
}

// A file with several fronts runs on from its key, so keys need room between them: two fronts in
// the file at 3 take 3 and 4. If a file fails, the fronts of the files before it remain.
void ReadFrontFiles(FrontFileData& data, const KTools::Dict<int, String>& files)
{
    for (auto entry = files.Begin(); entry.Valid(); entry.Next()) ReadFrontFile(data, entry.Value(), entry.Key());
}

void GetFrontLists(const FrontFileData& data, FrontFileData::FrontDict& oldPoints, FrontFileData::FrontDict& newPoints,
                   KTools::Dict<int, bool>& closed)
{
    oldPoints = data.oldPointsByFront;
    newPoints = data.newPointsByFront;
    closed = data.closedByFront;
}

void CopyNewFronts(const FrontFileData& data, FrontFileData::FrontDict& newPoints)
{
    newPoints = data.newPointsByFront;
}

// The result points to the caller's own copy, not into the dictionary.
const Points* GetFrontPoints(const FrontFileData::FrontDict& points, Points& out, int front)
{
    const Points* stored = points.Find(front);
    if (stored == nullptr) {
        out.Clear();
        return nullptr;
    }
    out = *stored;
    return &out;
}

#include "records/sif_paths/sif_hist_params.hpp"

#include <istream>
#include <ostream>

#include "records/base/section_text.hpp"

namespace {

using KTools::FileIterator;
using KTools::String;

const char* const kPathWords[] = {"CONST_N", "CLOSEST", "PLANE"};
// Indexed by the start-type codes of SifHistParams.
const char* const kStartWords[] = {"NONE", "LENGTH", "POINT"};

const char* BoolWord(bool value) { return value ? "TRUE" : "FALSE"; }

// The code of `word` in `words`, or -1; the comparison is exact.
int WordCode(const String& word, const char* const (&words)[3])
{
    for (int code = 0; code < 3; ++code)
        if (word == words[code]) return code;
    return -1;
}

// Reads the next line and requires it to begin with `key` and carry `values` values after it.
void NextKeyLine(FileIterator& it, const char* key, int values)
{
    it.NextLine();
    if (!(it[0] == key) || it.NumValues() < values + 1) throw SifHistParams::FormatException();
}

double ReadReal(FileIterator& it, const char* key)
{
    NextKeyLine(it, key, 1);
    return SectionText::ParseReal(it[1]);
}

int ReadInt(FileIterator& it, const char* key)
{
    NextKeyLine(it, key, 1);
    return SectionText::ParseInt(it[1]);
}

KTools::Vec3D ReadVec(FileIterator& it, const char* key)
{
    NextKeyLine(it, key, 3);
    return KTools::Vec3D(SectionText::ParseReal(it[1]), SectionText::ParseReal(it[2]), SectionText::ParseReal(it[3]));
}

}  // namespace

void SifHistParams::SetDefaults()
{
    path_type = CONST_N;
    const_n_dist = 0.5;
    near_n_dist = 0.5;
    do_smooth_Ks = false;
    Ks_poly_order = 3;
    do_least_squares = false;
    poly_order = 1;
    min_n_dist = 0.0;
    max_n_dist = 1.0;
    min_smooth_n_dist = 0.0;
    max_smooth_n_dist = 1.0;
    plane_normal = KTools::Vec3D(0.0, 0.0, 1.0);
    plane_point = KTools::Vec3D();
    start_type = LENGTH;
    start_point = KTools::Vec3D();
    start_length = 0.0;
    start_step = 0;
    start_front = 0;
    final_step = -1;
    final_front = 0;
    reverse_dir = false;
}

void SifPathParams::SetDefaults()
{
    path_type = CONST_N;
    const_n_dist = 0.5;
    near_n_dist = 0.5;
    min_n_dist = 0.0;
    max_n_dist = 1.0;
    do_smooth = false;
    poly_order = 1;
    min_smooth_n_dist = 0.0;
    max_smooth_n_dist = 1.0;
    plane_normal = KTools::Vec3D(0.0, 0.0, 1.0);
    plane_D = 0.0;
    plane_point = KTools::Vec3D();
    start_type = LENGTH;
    start_point = KTools::Vec3D();
    start_length = 0.0;
    start_step = 0;
    start_front = 0;
    final_step = -1;
    final_front = 0;
    reverse_dir = false;
}

void SifHistParams::Write(std::ostream& out) const
{
    // The section keeps the precision the stream was handed over with; only the locale and the
    // number flags are made plain, and all of it is restored afterwards.
    const SectionText::StreamScope scope(out, out.precision());
    // A code outside the known ones cannot be written so that it reads back; it is written as
    // the path that would have been computed in its place: none for the start, CONST_N for the path.
    const int path = path_type >= CONST_N && path_type <= PLANE ? path_type : CONST_N;
    const int start = start_type >= NONE && start_type <= POINT ? start_type : NONE;

    out << "SIF_HIST_PARAMS\n(\n";
    out << "VERSION: " << kVersion << '\n';
    out << "START_STEP: " << start_step << '\n';
    if (start_front > 0) out << "START_FRONT: " << start_front << '\n';
    out << "FINAL_STEP: " << final_step << '\n';
    if (final_front > 0) out << "FINAL_FRONT: " << final_front << '\n';
    if (reverse_dir) out << "REVERSE_DIR: TRUE\n";
    out << "PATH_TYPE: " << kPathWords[path] << '\n';
    if (path == CONST_N) out << "CONST_N_DIST: " << const_n_dist << '\n';
    if (path == CLOSEST) out << "NEAR_N_DIST: " << near_n_dist << '\n';
    if (path == PLANE) {
        out << "PLANE_NORMAL: " << plane_normal << '\n';
        out << "PLANE_POINT: " << plane_point << '\n';
    }
    out << "SMOOTH_KS: " << BoolWord(do_smooth_Ks) << '\n';
    if (do_smooth_Ks) out << "KS_POLY_ORDER: " << Ks_poly_order << '\n';
    out << "LEAST_SQUARES: " << BoolWord(do_least_squares) << '\n';
    if (do_least_squares) {
        out << "POLY_ORDER: " << poly_order << '\n';
        out << "MIN_SMOOTH_NDIST: " << min_smooth_n_dist << '\n';
        out << "MAX_SMOOTH_NDIST: " << max_smooth_n_dist << '\n';
    }
    out << "MIN_NDIST: " << min_n_dist << '\n';
    out << "MAX_NDIST: " << max_n_dist << '\n';
    out << "START_TYPE: " << kStartWords[start] << '\n';
    if (start == LENGTH) out << "START_LENGTH: " << start_length << '\n';
    if (start == POINT) out << "START_POINT: " << start_point << '\n';
    out << ")\n";
}

bool SifHistParams::ReadBoolKey(FileIterator& it, const String& key)
try {
    it.NextLine();
    if (!(it[0] == key) || it.NumValues() < 2) throw FormatException();
    return it[1].ToUpper() == "TRUE";
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void SifHistParams::Read(std::istream& in)
{
    FileIterator it(in, 0);
    try {

        it.NextLine();
        if (it[0] == "SIF_HIST_PARAMS") it.NextLine();  // the bracket line is taken unexamined

        it.NextLine();
        if (!(it[0] == "VERSION:")) throw FormatException();
        if (SectionText::ParseInt(it[1]) != kVersion) throw VersionException();

        // The path's ends and direction, in any order.
        for (;;) {
            it.NextLine();
            const String key = it[0];
            int* target = nullptr;
            if (key == "START_STEP:") target = &start_step;
            else if (key == "START_FRONT:") target = &start_front;
            else if (key == "FINAL_STEP:") target = &final_step;
            else if (key == "FINAL_FRONT:") target = &final_front;
            else if (!(key == "REVERSE_DIR:")) break;
            if (it.NumValues() < 2) throw FormatException();
            if (target != nullptr) *target = SectionText::ParseInt(it[1]);
            else reverse_dir = it[1].ToUpper() == "TRUE";
        }
        it.PushBackLine();

        NextKeyLine(it, "PATH_TYPE:", 1);
        const int path = WordCode(it[1], kPathWords);
        if (path < 0) throw BadSifHistOption();
        path_type = path;
        if (path == CONST_N) {
            const_n_dist = ReadReal(it, "CONST_N_DIST:");
        } else if (path == CLOSEST) {
            near_n_dist = ReadReal(it, "NEAR_N_DIST:");
        } else {
            plane_normal = ReadVec(it, "PLANE_NORMAL:");
            plane_point = ReadVec(it, "PLANE_POINT:");
        }

        do_smooth_Ks = ReadBoolKey(it, "SMOOTH_KS:");
        if (do_smooth_Ks) Ks_poly_order = ReadInt(it, "KS_POLY_ORDER:");
        do_least_squares = ReadBoolKey(it, "LEAST_SQUARES:");
        if (do_least_squares) {
            poly_order = ReadInt(it, "POLY_ORDER:");
            min_smooth_n_dist = ReadReal(it, "MIN_SMOOTH_NDIST:");
            max_smooth_n_dist = ReadReal(it, "MAX_SMOOTH_NDIST:");
        }
        min_n_dist = ReadReal(it, "MIN_NDIST:");
        max_n_dist = ReadReal(it, "MAX_NDIST:");

        NextKeyLine(it, "START_TYPE:", 1);
        const int start = WordCode(it[1], kStartWords);
        if (start < 0) throw BadSifHistOption();
        start_type = start;
        if (start == LENGTH) start_length = ReadReal(it, "START_LENGTH:");
        if (start == POINT) start_point = ReadVec(it, "START_POINT:");

        // The older layout kept the first front of the path here.
        it.NextLine();
        if (it[0] == "START_STEP:") {
            if (it.NumValues() < 2) throw FormatException();
            start_step = SectionText::ParseInt(it[1]);
            start_front = ReadInt(it, "START_FRONT:");
        } else {
            it.PushBackLine();
        }

        it.NextLine();
        if (!(it[0] == ")")) throw FormatException();
    } catch (SectionText::SectionReadError& error) {
        error.Locate(it);  // the place where the read stopped, for the message
        throw;
    }
}

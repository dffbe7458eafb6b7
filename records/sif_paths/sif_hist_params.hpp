#pragma once
// The parameters of a SIF path laid through the successive crack fronts of a growth history:
// SifHistParams for the SIF history computation (stored as the database section
// "SIF_HIST_PARAMS"), SifPathParams for the path tables, dialogs and plots (never stored).
// Plain value records without virtual operations; owners hold them by value and copy them whole.
#include <iosfwd>

#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

class SifHistParams {
public:
    /// How the point of the path is chosen on each front (field `path_type`; the same codes
    /// in SifPathParams).
    enum PathType : int {
        CONST_N = 0,  ///< the same normalised front coordinate on every front
        CLOSEST = 1,  ///< a normalised coordinate on the first front, then the nearest point
        PLANE = 2,    ///< where the fronts cut a plane
    };
    /// Where lengths along the path start (field `start_type`; these codes are this record's,
    /// SifPathParams numbers them differently).
    enum StartType : int {
        NONE = 0,
        LENGTH = 1,
        POINT = 2,
    };

    /// A wrong or missing key, too few values, or a last line other than ")".
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A "VERSION:" other than 1.
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };
    /// A path-type or start-type word other than the three the section knows.
    class BadSifHistOption : public SectionText::SectionReadError {
    public:
        BadSifHistOption() : SectionReadError("unknown path or start option") {}
    };

    static constexpr int kVersion = 1;

    SifHistParams() { SetDefaults(); }

    /// Every field to its default: CONST_N at mid-front from step 0 to the last step, start
    /// type LENGTH with length 0, no smoothing.
    void SetDefaults();

    /// Writes the whole section, keyword line included. Doubles go out at the precision the
    /// stream has (not set here); numbers in the "C" locale; the stream's state is kept.
    void Write(std::ostream& out) const;
    /// Reads one section into the record from in front of, or just after, its keyword line.
    /// Sets only the fields whose keys it meets. Throws FormatException, VersionException,
    /// BadSifHistOption or KTools::FileIterator::NumValuesExc; fields set before the failure
    /// keep their new values.
    void Read(std::istream& in);
    /// Reads the next line: its first token must be `key` and it must have a value, else
    /// FormatException; true when the value, upper-cased, is "TRUE".
    static bool ReadBoolKey(KTools::FileIterator& it, const KTools::String& key);

    int path_type;               ///< a PathType
    double const_n_dist;         ///< normalised front coordinate of a CONST_N path
    double near_n_dist;          ///< normalised front coordinate where a CLOSEST path starts
    bool do_smooth_Ks;           ///< smooth the SIFs along every front before sampling
    int Ks_poly_order;           ///< order of that smoothing polynomial
    bool do_least_squares;       ///< move the path points onto a least-squares curve
    int poly_order;              ///< order of that curve
    double min_n_dist;           ///< lower limit of a CLOSEST path's normalised coordinate
    double max_n_dist;           ///< upper limit of a CLOSEST path's normalised coordinate
    double min_smooth_n_dist;    ///< lower end of the window of the least-squares curve
    double max_smooth_n_dist;    ///< upper end of that window
    KTools::Vec3D plane_normal;  ///< normal of the cutting plane of a PLANE path
    KTools::Vec3D plane_point;   ///< a point of that plane
    int start_type;              ///< a StartType
    KTools::Vec3D start_point;   ///< lengths are measured from here with start type POINT
    double start_length;         ///< crack length at the path start with start type LENGTH
    int start_step;              ///< crack step of the first front of the path
    int start_front;             ///< front index within that step
    int final_step;              ///< crack step of the last front; -1: the last step
    int final_front;             ///< front index within the final step
    bool reverse_dir;            ///< search the path from the final front towards the start
};

class SifPathParams {
public:
    using PathType = SifHistParams::PathType;
    static constexpr PathType CONST_N = SifHistParams::CONST_N;
    static constexpr PathType CLOSEST = SifHistParams::CLOSEST;
    static constexpr PathType PLANE = SifHistParams::PLANE;

    /// Where lengths along the path start (field `start_type`; these codes are this record's).
    enum StartType : int {
        NONE = 0,
        POINT = 1,
        LENGTH = 2,
    };

    SifPathParams() { SetDefaults(); }

    /// Every field to its default; the same path as the defaults of SifHistParams.
    void SetDefaults();

    int path_type;               ///< a PathType
    double const_n_dist;
    double near_n_dist;
    double min_n_dist;
    double max_n_dist;
    bool do_smooth;              ///< move the path points onto a least-squares curve
    int poly_order;              ///< order of that curve
    double min_smooth_n_dist;
    double max_smooth_n_dist;
    KTools::Vec3D plane_normal;  ///< normal of the cutting plane of a PLANE path
    double plane_D;              ///< the plane holds the p with plane_normal . p + plane_D = 0
    KTools::Vec3D plane_point;   ///< a point of the plane, kept with the record only
    int start_type;              ///< a StartType
    KTools::Vec3D start_point;
    double start_length;
    int start_step;
    int start_front;
    int final_step;              ///< -1: the last step
    int final_front;
    bool reverse_dir;
};

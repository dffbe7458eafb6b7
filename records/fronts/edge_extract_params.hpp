#pragma once
// EdgeExtractParams: how the outer surface of an FE model is reconstructed as geometry: the kink
// angle that splits it into patches, the grouping of faces from planar seeds, and retained
// lines, near which model nodes are kept. The core holds one record; the analysis database
// stores it as the section "EDGE_EXTRACT_PARAMS":
//
//     EDGE_EXTRACT_PARAMS
//     (
//     VERSION: 1
//     KINK_ANGLE: 150
//     DO_PLANAR_SEED: FALSE
//     PLANAR_ANGLE: 179
//     MIN_PLANAR_FACETS: 5
//     NUM_RETAIN_LINES: 1
//         0 0 0 1 0 0 TRUE 0.01
//     )
//
// A retained-line line holds the line's two end points, whether it extends without bound, and
// the distance within which a node counts as on it. Angles in degrees, lengths in model units.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "records/base/section_text.hpp"

/// A malformed "EDGE_EXTRACT_PARAMS" section: a key out of order or misspelt, or no ")" after
/// the retained lines (a SectionText::SectionReadError).
class EEFormatException : public SectionText::SectionReadError {
public:
    EEFormatException() : SectionReadError("unexpected or missing text in the section") {}
};
/// An "EDGE_EXTRACT_PARAMS" section of a version other than 1 (a SectionText::SectionReadError).
class EEVersionException : public SectionText::SectionReadError {
public:
    EEVersionException() : SectionReadError("section version not known to this reader") {}
};

class EdgeExtractParams {
public:
    static constexpr int kVersion = 1;

    /// Writes the whole section, keyword line included. Reals are written at the stream's
    /// precision, which is left as it was; so are its other format settings.
    void Write(std::ostream& out) const;
    /// Reads the section from the line after its keyword line (or from the keyword line) through
    /// its ")" line, and leaves the stream after it. Throws EEFormatException,
    /// EEVersionException or KTools::FileIterator::NumValuesExc; the fields read before a
    /// failure keep their new values.
    void Read(std::istream& in);

    double kink_angle = 150.0;                      ///< degrees: the surface splits into patches here
    bool do_planar_seed = false;                    ///< group faces from planar seeds
    double planar_angle = 179.0;                    ///< degrees, of that grouping
    int planar_facets = 5;                          ///< fewest planar facets of that grouping
    KTools::List<KTools::Vec3D> retain_lines;       ///< end points, two per line
    KTools::List<bool> retain_infinite_extent;      ///< per line: extends beyond its end points
    KTools::List<double> retain_tolerance;          ///< per line: distance counted as on the line
};

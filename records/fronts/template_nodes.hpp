#pragma once
// The crack-front templates of a cracked model, carried through the analysis database file so
// that a model read back with the file can be checked against them and its template node sets
// rebuilt. TemplateNodes holds, per front, the template's node ids, front node ids and template
// attributes (section "TEMPLATENODES"); TemplateNodeCoords the template nodes' coordinates at
// the time of saving and one tolerance (section "TEMPLATENODECOORDS"). Both are transient
// records of the database reader and writer. Model units.
#include <iosfwd>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

class TemplateNodes {
public:
    /// A malformed section (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of a version above 2 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };

    static constexpr int kVersion = 2;
    /// Ids per value line of the node lists.
    static constexpr int kPerLine = 10;

    /// One front template; each field is also the named value of the template's node set
    /// "front_temp_nodes_" + front id given beside it.
    struct FrontData {
        int frontId = -1;              ///< crack front id (the suffix of the set names)
        int linear = 0;                ///< "linear"; 0 in the templates the system builds
        int layers = 0;                ///< "num_layers": node slices along the front
        int startElemId = -1;          ///< "start_elem_id": the template's first element id
        KTools::List<int> nodes;       ///< every template node, slice after slice along the front
        KTools::List<int> frontNodes;  ///< the nodes on the front, in front order ("front_nodes_" + id)
        int rings = 0;                 ///< "num_rings": element rings around the front
        int circ = 0;                  ///< "num_circ": circumferential divisions
        bool closed = false;           ///< "closed": the front is a closed loop
        bool symmetric = false;        ///< "symmetric"
        int stride = 1;                ///< "stride": slice stride along the front
        int notch = 0;                 ///< "notch": 1 for a notch template
        bool tets = false;             ///< "tets": tetrahedral template
        int cornerStride = 0;          ///< "corner_stride": nodes of a corner slice; 0 = not given
        int midStride = 0;             ///< "mid_stride": nodes of a mid slice; 0 = not given
        KTools::List<int> ringStarts;  ///< "ring_starts" of a notch template
    };

    /// Appends a front data holding exactly these values.
    void AddFront(int id, int linear, int layers, int startElemId, const KTools::List<int>& nodes,
                  const KTools::List<int>& frontNodes, int rings, int circ, bool closed, bool symmetric,
                  int stride, int notch, bool tets, int cornerStride, int midStride,
                  const KTools::List<int>& ringStarts);

    /// Empties the list and reads one section of version 1 or 2; the iterator's next line is the
    /// keyword line or the bracket line after it. Returns with the closing "}" (or ")") line
    /// current. Throws FormatException (also for input that ends inside the section and for a
    /// version-1 front whose node list does not hold the front positions of its template),
    /// VersionException or KTools::FileIterator::NumValuesExc (a line with too few values).
    void Read(KTools::FileIterator& it);
    /// Writes the section (version 2). The stream's format state is left as it was.
    void Write(std::ostream& out) const;

    KTools::List<FrontData> fronts;   ///< in file order
};

class TemplateNodeCoords {
public:
    /// A malformed section (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of a version above 2 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };

    static constexpr int kVersion = 2;
    /// The tolerance of a model without a measurable element edge.
    static constexpr double kMinTolerance = 1e-15;

    /// The stored coordinates of one front's template nodes.
    struct FrontData {
        int frontId = -1;
        KTools::Dict<int, KTools::Vec3D> coords;   ///< node id -> position at the time of saving
    };

    /// Replaces the fronts by one per front of the template nodes, holding the model's
    /// coordinates of its template nodes; a node the model lacks is reported on the standard
    /// error stream and left out. The tolerance becomes half the model's shortest element edge
    /// (kMinTolerance when the model has none).
    void Build(const TemplateNodes& templateNodes, const KTools::FemModel& model);
    /// Whether the first front (in list order) that holds the node stores it within the
    /// tolerance of point; false for a node no front holds.
    bool Matches(int nodeId, const KTools::Vec3D& point) const;

    /// Empties the list and reads one section of version 1 or 2 from the stream, whose next
    /// line is the one after the keyword line (a keyword line still to come is taken too).
    /// Throws FormatException, VersionException or KTools::FileIterator::NumValuesExc.
    void Read(std::istream& in);
    /// Writes the section; doubles in the general format at the precision the stream has (the
    /// database writer has set 15 digits). Every other part of the stream's format state is
    /// left as it was.
    void Write(std::ostream& out) const;

    double tolerance = 0.0;                 ///< a length in model units
    KTools::List<FrontData> fronts;
};

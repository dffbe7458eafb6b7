#pragma once
// CrackFaceNodes: the crack of a cracked FE model as its named sets hold it (the node opposite
// each crack-face node, the face opposite each crack face, the nodes of each crack front, the
// nodes and faces of a void), carried through the analysis database file as the section
// "CRACKFACENODES" and re-created on the model read back, whose analysis-code file does not
// keep these sets. Face ids are element id x 10 + face number. The record owns its tables; the
// model operations borrow the model for the call.
//
//     CRACKFACENODES
//     {
//     VERSION: 3
//     CRACK_NODE_PAIRS: 2
//     11 41
//     12 -1
//     CRACK_FRONTS: 1
//     0 3 0 12 13 14
//     }
#include <iosfwd>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

class CrackFaceNodes {
public:
    /// A malformed section (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of a version above 3 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };

    static constexpr int kVersion = 3;

    /// One crack front: its node ids in front order, its front id, whether it is closed.
    using FrontEntry = KTools::Triple<KTools::List<int>, int, bool>;

    /// Reads one section of version 1, 2 or 3; the iterator's next line is the keyword line or
    /// the bracket line after it. Returns with the closing "}" line current. Throws
    /// FormatException (also for input that ends inside the section), VersionException or
    /// KTools::FileIterator::NumValuesExc. An exception leaves the record partly filled.
    void Read(KTools::FileIterator& it);
    /// Reads one section from the stream, whose next line is the one after the keyword line.
    void Read(std::istream& in);
    /// Writes the section (version 3); nothing at all when the node pairs, face pairs, crack
    /// fronts, void nodes and void faces are all empty. Doubles in the general format at the
    /// precision the stream has; every other part of its format state is left as it was.
    void Write(std::ostream& out) const;

    /// Fills the record from the model's crack sets and crack-face table, each table emptied
    /// first. Only a "front_nodes_" set whose suffix is a decimal integer is a crack front.
    void FillFromModel(const KTools::FemModel& model);
    /// CompleteOldPairs when an old section was read, then CreateSets with the record's tables.
    void MakeModelSets(KTools::FemModel& model);
    /// Creates the model's crack sets from the seven tables: "all_crack_node_pairs",
    /// "all_crack_faces", "all_main_side_nodes", "all_mate_side_nodes", "all_void_nodes",
    /// "all_void_faces", one "front_nodes_<id>" per front (derived from the crack faces when no
    /// front is given but node pairs are) and "all_front_nodes".
    static void CreateSets(const KTools::Dict<int, int>& nodePairs, const KTools::Dict<int, int>& facePairs,
                           const KTools::Dict<int, int>& mainSideNodes,
                           const KTools::Dict<int, int>& mateSideNodes, const KTools::List<FrontEntry>& fronts,
                           const KTools::Dict<int, int>& voidNodes, const KTools::Dict<int, int>& voidFaces,
                           KTools::FemModel& model);
    /// Completes the corner-only pairs of an old section: puts them and the first front's nodes
    /// on the model, derives its crack faces and pairs the mid-side nodes of every old-format
    /// face with those of its mate face. A face whose face or mate face the model does not hold,
    /// or one of whose corners has no entry in the node pairs, is passed over.
    void CompleteOldPairs(KTools::FemModel& model);
    /// Fills the node pairs from the crack region's node table (node -> (a, b): b = -1 pairs a
    /// main-side node with a, else the three nodes k, a, b pair in a ring), then creates the
    /// sets from those pairs and the region's other tables.
    void SetFromRegion(const KTools::Dict<int, KTools::UPair<int>>& nodeTable, const KTools::Dict<int, int>& facePairs,
                       const KTools::Dict<int, int>& mainSideNodes, const KTools::Dict<int, int>& mateSideNodes,
                       const KTools::List<FrontEntry>& fronts, const KTools::Dict<int, int>& voidNodes,
                       const KTools::Dict<int, int>& voidFaces, KTools::FemModel& model);

    KTools::Dict<int, int> nodePairs;       ///< crack-face node -> node opposite; -1 for none
    KTools::Dict<int, int> facePairs;       ///< crack face id -> face opposite
    KTools::Dict<int, int> mainSideNodes;   ///< keys only; not stored in the section
    KTools::Dict<int, int> mateSideNodes;   ///< keys only; not stored in the section
    KTools::List<FrontEntry> crackFronts;
    KTools::Dict<int, int> voidNodes;       ///< keys only
    KTools::Dict<int, int> voidFaces;       ///< keys only
    /// Corner positions of the model's crack faces; written, never read back.
    KTools::Dict<int, KTools::Vec3D> surfaceCoords;
    /// Corner node ids of each face of the model's crack-face table; written, never read back.
    KTools::List<KTools::List<int>> surfaceElems;
    bool oldFormat = false;                 ///< a section of version 1 or 2 was read
    /// Node ids of each crack face listed by a version 1 or 2 section.
    KTools::List<KTools::List<int>> oldFormatFaces;
};

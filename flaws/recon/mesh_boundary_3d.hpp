#pragma once
// MeshBoundary3D: the exterior faces of a solid FE mesh for the model-surface reconstruction:
// faces with no element on their other side, and faces between elements of different regions.
// Elements are held in groups, one per region and then one per face-connected component. Each
// exterior face gets an index (0, 1, ... in order of discovery), its corner ids, the group and
// element on each side and a retained flag. Brick faces covered by two tetrahedron faces inside
// the mesh are removed and the groups they separated merged. Borrows the owner's face topology
// and node flags (both must outlive it).
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "ktools/base/except.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"

class MeshBoundary3D {
public:
    /// A degenerate element: an element edge on more than two of its exterior faces.
    class InvalidMesh : public KTools::TextError {};

    /// The corner ids of one exterior quadrilateral.
    struct FaceVts {
        KTools::List<int> nodes;
    };

    /// Walks the exterior faces in the iteration order of `face_nodes`.
    class FaceIterator {
    public:
        explicit FaceIterator(const MeshBoundary3D& boundary);
        void First();
        void Next();
        bool AtEnd() const { return !entry_.Valid(); }
        int Index() const { return entry_.Key(); }
        const KTools::List<int>& Nodes() const { return entry_.Value(); }
        /// (group on side 0, group on side 1), or null.
        const KTools::UPair<int>* Groups() const { return groups_; }
        /// (element on side 0, element on side 1), or null.
        const KTools::UPair<int>* Elems() const { return elems_; }
        bool Retained() const { return retained_; }

    private:
        void Refresh();

        const MeshBoundary3D& boundary_;
        KTools::Dict<int, KTools::List<int>>::ConstIterator entry_;
        const KTools::UPair<int>* groups_ = nullptr;
        const KTools::UPair<int>* elems_ = nullptr;
        bool retained_ = false;
    };

    MeshBoundary3D(const GeomRecon::LookupTables* lookupTables, const KTools::Dict<int, int>* nodeFlags);
    /// Deep copy; the owner re-points `tables` and `node_flags` to its own.
    MeshBoundary3D(const MeshBoundary3D& other);
    MeshBoundary3D& operator=(const MeshBoundary3D&) = delete;

    /// Records one solid element of region `region`.
    void AddElement(int elemId, int region);
    /// Splits the groups into face-connected components, then finds the exterior faces. Runs
    /// once, after every element is added; throws InvalidMesh for a degenerate element.
    void Build();
    /// After Build: frees what only the build reads, per element (the groups' element sets,
    /// each element's region and the calls); the exterior faces and the group-region tables
    /// stay.
    void ReleaseElementRecords();

    KTools::List<std::unique_ptr<KTools::Dict<int, int>>> groups;  ///< element id -> 0
    KTools::Dict<int, int> region_group;
    KTools::Dict<int, int> group_region;
    KTools::Dict<int, int> elem_region;
    KTools::Dict<int, KTools::List<int>> face_nodes;
    KTools::Dict<int, KTools::UPair<int>> face_groups;
    KTools::Dict<int, KTools::UPair<int>> face_elems;
    int last_group = -1;
    const GeomRecon::LookupTables* tables;
    const KTools::Dict<int, int>* node_flags;
    KTools::Dict<int, int> retained_faces;
    int num_faces = 0;

private:
    static constexpr int kNoRegion = INT_MIN;

    void BuildSideTables();
    void SplitGroups();
    void FindExteriorFaces();

    /// One AddElement call: the element, its group, and whether the call entered it in the
    /// group's set (not there before) and after how many growths of that set.
    struct Added {
        int id;
        int group;
        bool entered;
        unsigned char growths;
    };
    /// The calls in order (Build replays them).
    PodArray<Added> added_;
    // Dense side tables by element slot of `tables`, built by Build and released when it ends.
    std::vector<int> slot_region_;  ///< region, or kNoRegion for an element not added here
    std::vector<int> slot_group_;   ///< group, -1 for none
    std::vector<int> slot_mark_;    ///< the group whose walk last reached the element
    std::vector<int> slot_id_;      ///< element id by slot
    // Where each element stands in the walk of its group's set: the set entered it as its
    // `slot_entry_`-th entry (counted over all sets) after `slot_growths_` growths. See WalkOrders.
    std::vector<int> slot_entry_;
    std::vector<unsigned char> slot_growths_;
    int entries_ = 0;
    bool group_by_dict_ = false;    ///< an element sits in two groups: membership asks the Dicts
    // With every face listed by the elements on its sides and every element in one group, the
    // connected pieces and interior faces follow from one pass over the faces:
    bool by_faces_ = false;
    std::vector<int> piece_;                   ///< union-find parent by slot (same-group face neighbours)
    std::vector<int> piece_size_;              ///< elements per piece, at its root
    std::vector<unsigned char> face_interior_; ///< by face id: both sides elements of one region
    std::vector<unsigned char> slot_inner_;    ///< by slot: every face of the element interior
    int Piece(int slot);
    /// Growths of a set so far (its buckets: 4 times 4 per growth).
    static unsigned char Growths(const KTools::Dict<int, int>& set);
    /// An element with an exterior face: its group, its set's bucket and its place in the bucket.
    struct Place {
        int group;
        int bucket;
        int rank;
        int slot;
    };
    /// The elements with an exterior face, by group, each group's in the walking order of its set
    /// (by_faces_ only).
    std::vector<Place> WalkOrders() const;
    template <class Reached>
    void SplitOff(int i, Reached reached);
};

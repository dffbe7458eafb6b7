#pragma once
// The iterators through which the fracture computations read the results around a crack front:
// layer by layer along the front, ring by ring outward, element by element around a ring. A
// layer iterator owns the loaded layer (node ids, local coordinates, displacements and
// temperatures per results step, initial tensors); ring, element, surface and outer iterators
// read it through a LayerWindow and own nothing but their counters and RowStarts.

#include <algorithm>
#include <cstring>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

namespace FractureParams {

/// Six tensor components xx, yy, zz, xy, yz, xz.
using Tensor6 = KTools::ColTensor;

/// A node of an element or face relative to the iterator's RowStarts: section 0, 1 or 2 of the
/// layer, row 0, 1 or 2 of the ring, offset along the row (0 on face maps).
struct NodeRef {
    int section;
    int row;
    int offset;
};

/// First index of each row of each section, [section][row]; section 2 always equals section 0.
struct RowStarts {
    int start[3][3] = {};
    int Index(const NodeRef& ref) const { return start[ref.section][ref.row] + ref.offset; }
};

/// The node order of one element or face type.
struct NodeMap {
    int count = 0;
    const NodeRef* refs = nullptr;
};

/// Per-layer arrays of one quantity: corner sections 0 and 2 with cornerCount entries each, the
/// mid section 1 with midCount entries. Owns its arrays.
template <class T>
class LayerList {
public:
    LayerList() = default;
    LayerList(const LayerList& other) { CopyFrom(other); }
    LayerList& operator=(const LayerList& other) {
        if (this != &other) {
            Free();
            CopyFrom(other);
        }
        return *this;
    }
    ~LayerList() { Free(); }

    /// Counts set, the three arrays replaced by zero-filled ones.
    void Allocate(int corner, int mid) {
        Free();
        cornerCount = corner;
        midCount = mid;
        section[0] = new T[corner]();
        section[1] = new T[mid]();
        section[2] = new T[corner]();
    }

    int Count(int sec) const { return sec == 1 ? midCount : cornerCount; }

    int cornerCount = 0;
    int midCount = 0;
    T* section[3] = {nullptr, nullptr, nullptr};

private:
    void Free() {
        for (T*& s : section) {
            delete[] s;
            s = nullptr;
        }
        cornerCount = midCount = 0;
    }
    void CopyFrom(const LayerList& other) {
        if (other.section[0] == nullptr && other.section[1] == nullptr) return;
        Allocate(other.cornerCount, other.midCount);
        for (int s = 0; s < 3; ++s) std::copy(other.section[s], other.section[s] + Count(s), section[s]);
    }
};

/// The current layer as the layer iterator hands it to its children; contents change with
/// every LayerIterator::Next.
struct LayerWindow {
    LayerList<int> nodeIds;
    LayerList<KTools::Vec3D> coordinates;                   // local front frame (global if geometry-only)
    KTools::List<LayerList<KTools::Vec3D>> displacements;   // per results step, local frame
    KTools::List<LayerList<double>> temperatures;           // per results step
    LayerList<Tensor6> initialTensors;                      // local frame

    /// A step index of the step list; negative counts from the end.
    int StepIndex(int step) const { return step >= 0 ? step : displacements.Count() + step; }
};

/// The generic accessor: entry RowStarts[section][row] + offset of the quantity for each
/// NodeRef of the map, written in map order; returns the map's count.
template <class T>
int GatherNodes(const NodeMap& map, const RowStarts& starts, const LayerList<T>& list, T* out) {
    for (int k = 0; k < map.count; ++k) {
        const NodeRef& ref = map.refs[k];
        out[k] = list.section[ref.section][starts.Index(ref)];
    }
    return map.count;
}

class RingIterator;
class ElementIterator;
class SurfaceIterator;
class OuterIterator;

class LayerIterator {
public:
    virtual ~LayerIterator() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool More() const = 0;
    virtual RingIterator* MakeRingIterator() = 0;
    virtual int FrontElementId() const = 0;
    virtual int NumRingElements(int ring) const = 0;
    virtual int NumLayerElements() const = 0;
    virtual int SectionNodeCount(int rings, bool corner) const = 0;
    /// The front nodes, the eight (section, index) pairs of the AheadFace and the frame origin.
    virtual void FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                                KTools::Vec3D& origin) const = 0;
    /// Notch families only: fills nine zeros and returns 0.
    virtual int NotchAuxBlock(double (&aux)[9]) const = 0;
};

class RingIterator {
public:
    virtual ~RingIterator() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool More() const = 0;
    virtual ElementIterator* MakeElementIterator() = 0;
    virtual SurfaceIterator* MakeSurfaceIterator() = 0;
    virtual OuterIterator* MakeOuterIterator() = 0;
    /// The eight AheadFace points in local coordinates; gathered once per ring.
    virtual const KTools::Vec3D* AheadFacePoints() = 0;
    virtual void ComputeAheadFace() = 0;
};

/// Element, surface and outer iterators share the generic accessors over their NodeMap.
class NodeAccess {
public:
    explicit NodeAccess(const LayerWindow* window) : window_(window) {}
    virtual ~NodeAccess() = default;
    const RowStarts& Starts() const { return starts_; }

protected:
    int GatherCoordinates(const NodeMap& map, KTools::Vec3D* out) const {
        return GatherNodes(map, starts_, window_->coordinates, out);
    }
    int GatherDisplacements(const NodeMap& map, int step, KTools::Vec3D* out) const {
        return GatherNodes(map, starts_, window_->displacements[window_->StepIndex(step)], out);
    }
    int GatherTemperatures(const NodeMap& map, int step, double* out) const {
        return GatherNodes(map, starts_, window_->temperatures[window_->StepIndex(step)], out);
    }
    /// Zeros where the layer holds no initial tensors (an empty table: none given).
    int GatherInitialTensors(const NodeMap& map, Tensor6* out) const {
        if (window_->initialTensors.section[0] == nullptr) {
            for (int k = 0; k < map.count; ++k) out[k] = Tensor6{};
            return map.count;
        }
        return GatherNodes(map, starts_, window_->initialTensors, out);
    }
    int GatherScalars(const NodeMap& map, int step, double* out) const {
        const LayerList<KTools::Vec3D>& d = window_->displacements[window_->StepIndex(step)];
        for (int k = 0; k < map.count; ++k) out[k] = d.section[map.refs[k].section][starts_.Index(map.refs[k])].x;
        return map.count;
    }
    KTools::List<int> GatherIds(const NodeMap& map) const {
        KTools::List<int> ids(map.count);
        for (int k = 0; k < map.count; ++k)
            ids.Append(window_->nodeIds.section[map.refs[k].section][starts_.Index(map.refs[k])]);
        return ids;
    }

    const LayerWindow* window_;
    RowStarts starts_;
};

class ElementIterator : public NodeAccess {
public:
    using NodeAccess::NodeAccess;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool More() const = 0;
    virtual int Coordinates(KTools::Vec3D* out) const { return GatherCoordinates(NodeMap(), out); }
    virtual int Displacements(int step, KTools::Vec3D* out) const {
        return GatherDisplacements(NodeMap(), step, out);
    }
    virtual int Temperatures(int step, double* out) const { return GatherTemperatures(NodeMap(), step, out); }
    virtual int InitialTensors(Tensor6* out) const { return GatherInitialTensors(NodeMap(), out); }
    virtual int ScalarValues(int step, double* out) const { return GatherScalars(NodeMap(), step, out); }
    virtual KTools::List<int> NodeIds() const { return GatherIds(NodeMap()); }
    /// The q weight of each node; domainContinues false for the domain's outermost ring.
    virtual const double* Weights(bool domainContinues) const = 0;
    virtual int TetParity() const { return 0; }
    virtual FractureParams::NodeMap NodeMap() const = 0;
    /// Number of Next calls since First.
    int Index() const { return index_; }

protected:
    int index_ = 0;
};

class SurfaceIterator : public NodeAccess {
public:
    using NodeAccess::NodeAccess;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool More() const = 0;
    virtual int Coordinates(KTools::Vec3D* out) const { return GatherCoordinates(NodeMap(), out); }
    virtual int Displacements(int step, KTools::Vec3D* out) const {
        return GatherDisplacements(NodeMap(), step, out);
    }
    virtual int Temperatures(int step, double* out) const { return GatherTemperatures(NodeMap(), step, out); }
    virtual KTools::List<int> NodeIds() const { return GatherIds(NodeMap()); }
    virtual int FaceCode() const = 0;
    virtual const double* Weights(bool domainContinues) const = 0;
    virtual int Index() const = 0;
    virtual FractureParams::NodeMap NodeMap() const = 0;
};

class OuterIterator : public NodeAccess {
public:
    using NodeAccess::NodeAccess;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool More() const = 0;
    virtual int Coordinates(KTools::Vec3D* out) const { return GatherCoordinates(NodeMap(), out); }
    virtual int Index() const = 0;
    virtual FractureParams::NodeMap NodeMap() const = 0;
};

}  // namespace FractureParams

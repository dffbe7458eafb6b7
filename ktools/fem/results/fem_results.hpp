#pragma once
// KTools::FemResults: the results an analysis code computed on an FE model. Nodal values
// (group 0) and element values (group 1), each found by (id, result type, load step, substep),
// plus the per-step tables the readers keep beside them: uniform temperatures, temperature
// references, steps read without displacements, step times and the substep range of every
// load step.
//
// A results file can hold millions of values, so every value is an entry of a block of 1000
// pre-constructed objects of its kind, owned by the store's pool of that kind; the two value
// dictionaries only point into those blocks. A value replaced under the same key stays in its
// block until the store is destroyed. Pointers to values stay valid as long as the store lives.
// Single-threaded.
#include <cstdint>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {

/// A step pair (first = load step, second = substep) used as a dictionary key.
template <>
struct DictKeyTraits<ResultsId> {
    static std::int32_t Code(const ResultsId& step) noexcept
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(step.first) * 1103515245u -
                                         static_cast<std::uint32_t>(step.second) * 291350072u);
    }
    static bool Equal(const ResultsId& a, const ResultsId& b) noexcept { return a == b; }
};

class FemResults {
public:
    /// What a value means: an int code (the codes the system reads and writes are below).
    using ResultsType = int;

    static constexpr ResultsType kDisplacement = 0;
    static constexpr ResultsType kStress = 2;
    static constexpr ResultsType kTotalStrain = 3;
    static constexpr ResultsType kTemperature = 4;
    static constexpr ResultsType kPlasticStrain = 5;
    static constexpr ResultsType kContactStatus = 6;
    static constexpr ResultsType kContactPenetration = 7;
    static constexpr ResultsType kContactPressure = 8;
    static constexpr ResultsType kContactFrictionalStress = 9;
    static constexpr ResultsType kContactTotalStress = 10;
    static constexpr ResultsType kContactSliding = 11;
    static constexpr ResultsType kContactGap = 12;
    static constexpr ResultsType kContactHeatFlux = 13;
    static constexpr ResultsType kContactShear1 = 14;
    static constexpr ResultsType kContactShear2 = 15;
    static constexpr ResultsType kSurfacePressure = 16;
    static constexpr ResultsType kElasticStrain = 18;
    static constexpr ResultsType kThermalStrain = 19;
    static constexpr ResultsType kLogStrain = 20;
    static constexpr ResultsType kRotation = 40;
    static constexpr ResultsType kMisesStress = 41;
    static constexpr ResultsType kPrincipalStress1 = 42;
    static constexpr ResultsType kPrincipalDir1 = 43;
    static constexpr ResultsType kPrincipalStress2 = 44;
    static constexpr ResultsType kPrincipalDir2 = 45;
    static constexpr ResultsType kPrincipalStress3 = 46;
    static constexpr ResultsType kPrincipalDir3 = 47;
    static constexpr ResultsType kElasticEnergyDensity = 48;
    static constexpr ResultsType kPlasticEnergyDensity = 49;
    static constexpr ResultsType kTotalEnergyDensity = 50;
    static constexpr ResultsType kVoltage = 52;
    static constexpr ResultsType kPointStress = 53;
    static constexpr ResultsType kInitialStress = 56;
    static constexpr ResultsType kInitialStrain = 57;

    /// The two stores of a results object.
    static constexpr int kNodalGroup = 0;
    static constexpr int kElemGroup = 1;

    /// Value kinds (the field `kind` of every value).
    static constexpr int kScalarKind = 0;
    static constexpr int kVectorKind = 1;
    static constexpr int kTensorKind = 2;
    static constexpr int kScalarListKind = 4;
    static constexpr int kTensorListKind = 6;

    /// Objects per pool block.
    static constexpr int kPoolBlockSize = 1000;

    /// (id, type, load step, substep): the id is a node id in the nodal store and an element id
    /// in the element store. Equal when all four are equal.
    struct ResultsKey {
        int id = 0;
        int type = 0;
        int loadStep = 0;
        int subStep = 0;

        bool operator==(const ResultsKey&) const = default;
        /// id * 1103515245 + type * 1381466576 + loadStep * 929763872 - subStep * 1512893312,
        /// wrapping in 32 bits.
        std::int32_t HashCode() const noexcept
        {
            const auto code = static_cast<std::uint32_t>(id) * 1103515245u +
                              static_cast<std::uint32_t>(type) * 1381466576u +
                              static_cast<std::uint32_t>(loadStep) * 929763872u -
                              static_cast<std::uint32_t>(subStep) * 1512893312u;
            return static_cast<std::int32_t>(code);
        }
    };

    /// The base of the five value kinds. Values live in their store's pools and are copied
    /// between stores only through Clone.
    class Results {
    public:
        virtual ~Results() = default;
        /// A copy of this value in a new object of the same kind from the target's pool.
        virtual Results* Clone(FemResults& target) const = 0;

        int kind = 0;   ///< kScalarKind ... kTensorListKind
        int type = 0;   ///< the ResultsType code

    protected:
        explicit Results(int kindValue) noexcept : kind(kindValue) {}
        Results(const Results&) = default;
        Results& operator=(const Results&) = default;
    };

    class ScalarResults : public Results {
    public:
        ScalarResults() noexcept : Results(kScalarKind) {}
        Results* Clone(FemResults& target) const override;
        double value = 0.0;
    };

    class VectorResults : public Results {
    public:
        VectorResults() noexcept : Results(kVectorKind) {}
        Results* Clone(FemResults& target) const override;
        Vec3D value;
    };

    /// Six components in the order xx, yy, zz, xy, yz, xz.
    class TensorResults : public Results {
    public:
        TensorResults() noexcept : Results(kTensorKind) {}
        Results* Clone(FemResults& target) const override;
        ColTensor value;
    };

    /// One value per integration point.
    class ScalarListResults : public Results {
    public:
        ScalarListResults() noexcept : Results(kScalarListKind) {}
        Results* Clone(FemResults& target) const override;
        List<double> values;
    };

    /// One tensor per integration point.
    class TensorListResults : public Results {
    public:
        TensorListResults() noexcept : Results(kTensorListKind) {}
        Results* Clone(FemResults& target) const override;
        List<ColTensor> values;
    };

    /// Objects of one kind handed out from a chain of blocks of kPoolBlockSize constructed
    /// entries; the newest block owns the next older one. Entries are never given back one by
    /// one: they all go with the pool.
    template <class T>
    class Pool {
    public:
        Pool() = default;
        Pool(const Pool&) = delete;
        Pool& operator=(const Pool&) = delete;
        /// Takes the other's blocks; entries keep their addresses. The other is left empty.
        Pool(Pool&& other) noexcept : newest_(std::move(other.newest_)), used_(other.used_) { other.used_ = 0; }
        Pool& operator=(Pool&& other) noexcept
        {
            if (this != &other) {
                Release();
                newest_ = std::move(other.newest_);
                used_ = other.used_;
                other.used_ = 0;
            }
            return *this;
        }
        // The chain is released one block at a time: a long chain must not recurse.
        ~Pool()
        {
            while (newest_ != nullptr) newest_ = std::move(newest_->older);
        }

        /// The next unused entry, opening a new block when the newest one is full.
        T* Take()
        {
            if (newest_ == nullptr || used_ == kPoolBlockSize) {
                auto block = std::make_unique<Block>();
                block->older = std::move(newest_);
                newest_ = std::move(block);
                used_ = 0;
            }
            return &newest_->entries[used_++];
        }

        /// Number of blocks in the chain.
        int BlockCount() const noexcept
        {
            int n = 0;
            for (const Block* b = newest_.get(); b != nullptr; b = b->older.get()) ++n;
            return n;
        }
        /// Entries handed out from the newest block.
        int UsedInNewest() const noexcept { return used_; }

        // ----- Release (results copy) -----
        /// Destroys every block with its entries; the pool is then as new.
        void Release() noexcept
        {
            while (newest_ != nullptr) newest_ = std::move(newest_->older);
            used_ = 0;
        }
        // ----- End of release -----

    private:
        struct Block {
            std::unique_ptr<Block> older;
            T entries[kPoolBlockSize];
        };

        std::unique_ptr<Block> newest_;
        int used_ = 0;
    };

    using Store = Dict<ResultsKey, Results*>;

    /// An empty store.
    FemResults() = default;
    // ----- Merge, copy and extraction (fem_results_merge.cpp) -----
    // The stores point into this object's own pools, so a value never passes between stores by
    // pointer: each is cloned into the receiving store's pools, and the step tables are copied
    // entry by entry. The source of a copy or merge may be destroyed at once afterwards.

    /// An empty store, then assignment from other.
    FemResults(const FemResults& other);
    /// Releases this store's pools with every value in them, then clones every value of other
    /// under its key and copies the type lists and the step tables. Self-assignment changes
    /// nothing.
    FemResults& operator=(const FemResults& other);
    /// Takes the other's values, pools and tables without copying: the values keep their
    /// addresses, so the two stores stay valid. The other is left empty.
    FemResults(FemResults&& other) noexcept = default;
    FemResults& operator=(FemResults&& other) noexcept = default;
    /// Adds every entry of other (which is not changed): values cloned under their keys,
    /// replacing a value under the same key; types this store lacks appended in other's order;
    /// other's uniform temperatures, temperature references, steps without displacement and
    /// step times taken per step; first substeps lowered and last substeps raised as
    /// RegisterStep does. Replaced values stay in the pools until the store is destroyed or
    /// assigned over. Merging a store into itself changes nothing.
    void Merge(const FemResults& other);
    /// A new store with the values of the ids that are keys of nodeMap (nodal) and elementMap
    /// (element), stored under the mapped id when renumber is set, else under their own; each
    /// non-empty map also brings its group's type list. The step tables are copied unchanged.
    FemResults Extract(const Dict<int, int>& nodeMap, const Dict<int, int>& elementMap, bool renumber) const;
    // ----- End of merge, copy and extraction -----
    ~FemResults() = default;

    // ----- Adding values; each registers the step first -----

    /// Stores the value under (id, type, step) in the group's store: true when the key was new,
    /// false when an earlier value under it was replaced. Types are registered separately
    /// (AddResultType).
    bool AddScalar(int id, int group, ResultsType type, double value, const ResultsId& step);
    bool AddVector(int id, int group, ResultsType type, const Vec3D& vector, const ResultsId& step);
    bool AddTensor(int id, int group, ResultsType type, const ColTensor& tensor, const ResultsId& step);
    /// The list kinds: the given list is copied.
    void AddScalarList(int id, int group, ResultsType type, const List<double>& values, const ResultsId& step);
    void AddTensorList(int id, int group, ResultsType type, const List<ColTensor>& tensors, const ResultsId& step);

    /// Appends the type to the group's type list unless it is there; returns its index.
    int AddResultType(ResultsType type, int group);
    /// Widens the first and last substeps of the step's load step to include its substep.
    void RegisterStep(const ResultsId& step);

    // ----- Queries. A substep of -1 stands for the highest registered substep -----

    /// The type is in the group's list (false for any group but 0 and 1).
    bool HasResultType(ResultsType type, int group) const;
    /// A value exists under (id, type, step) in the group (false for any other group). For a
    /// temperature, a uniform temperature of the step counts, and temperature references are
    /// followed to the step whose temperatures stand for this one.
    bool HasResult(int id, int group, ResultsType type, const ResultsId& step) const;

    /// The stored values; each requires the value to exist (HasResult first). GetScalar follows
    /// uniform temperatures and temperature references as HasResult does; the others do not.
    double GetScalar(int id, int group, ResultsType type, const ResultsId& step) const;
    Vec3D GetVector(int id, int group, ResultsType type, const ResultsId& step) const;
    ColTensor GetTensor(int id, int group, ResultsType type, const ResultsId& step) const;
    /// The stored list itself, valid while the store lives.
    const List<double>& GetScalarList(int id, int group, ResultsType type, const ResultsId& step) const;
    const List<ColTensor>& GetTensorList(int id, int group, ResultsType type, const ResultsId& step) const;

    /// A value exists under the key and is of a list kind.
    bool IsListResult(int id, int group, ResultsType type, const ResultsId& step) const;

    bool HasUniformTemperature(const ResultsId& step) const;
    /// 0.0 when the step has none.
    double GetUniformTemperature(const ResultsId& step) const;
    /// The same two, under the names the temperature mapping of crack-face tractions uses.
    bool HasConstantTemperature(const ResultsId& step) const { return HasUniformTemperature(step); }
    double ConstantTemperature(const ResultsId& step) const { return GetUniformTemperature(step); }
    bool HasTemperatureRef(const ResultsId& step) const;
    /// (-1, -1) when the step has none.
    ResultsId GetTemperatureRef(const ResultsId& step) const;

    /// True only for a displacement (type 0) in a step of substep above 0 that a reader declared
    /// without displacements. The step is taken as given; the group is not used.
    bool StepLacksDisplacement(int group, ResultsType type, const ResultsId& step) const;
    /// Removes the step from the steps without displacement.
    void ClearNoDisplacement(const ResultsId& step);

    /// The highest registered load step; -1 when none is.
    int LastLoadStep() const;

    /// The step with a substep of -1 replaced by the load step's last substep (left as -1 when
    /// the load step is not registered).
    ResultsId StepKey(const ResultsId& step) const;
    /// The results know the step: its load step is registered and the substep lies between the
    /// load step's first and last registered substeps (-1 standing for the last). The results
    /// keep only that range, so a substep inside it that no value was read for counts too.
    bool HasStep(const ResultsId& step) const;

    // ----- The tables; readers write the per-step tables directly -----

    Store nodalResults;                      ///< group 0; the pointers do not own
    Store elemResults;                       ///< group 1; the pointers do not own
    List<ResultsType> nodalTypes;            ///< in order of first registration
    List<ResultsType> elemTypes;
    Dict<ResultsId, double> uniformTemps;    ///< one temperature for the whole model in a step
    Dict<ResultsId, ResultsId> tempRefs;     ///< the key step's temperatures are the value step's
    Dict<ResultsId, double> noDispSteps;     ///< declared steps without displacements
    Dict<int, int> lastSubsteps;             ///< load step -> highest registered substep
    Dict<int, int> firstSubsteps;            ///< load step -> lowest registered substep
    Dict<ResultsId, double> stepTimes;       ///< analysis time of a step

    Pool<ScalarResults> scalarPool;
    Pool<VectorResults> vectorPool;
    Pool<TensorResults> tensorPool;
    Pool<ScalarListResults> scalarListPool;
    Pool<TensorListResults> tensorListPool;

private:
    Store& GroupStore(int group);
    const Store* GroupStoreOrNull(int group) const;
    // Stores a value taken from a pool under the key; true when the key was new.
    bool Place(int id, int group, ResultsType type, const ResultsId& step, Results* value);
    // The stored value under the resolved key, or null.
    const Results* FindValue(int id, int group, ResultsType type, const ResultsId& step) const;
    // Follows uniform temperatures and temperature references from step. Answers true with the
    // temperature when a uniform temperature stands for the step; otherwise false with the step
    // whose own temperatures count.
    bool TemperatureSource(const ResultsId& step, double& uniform, ResultsId& source) const;
};

}  // namespace KTools

#pragma once
// KTools::Dict<K,V>: the system's associative table, a chained hash table with four buckets
// inside the object, a multiplicative bucket function, growth by four at three entries per
// bucket, and nodes taken from blocks of twenty that the table owns. KTools::Set<T> is the
// matching hash set. Files and tables written by walking a dictionary follow its iteration
// order, so the bucket function, the insertion at the chain head and the regrouping at growth
// are fixed behaviour, not implementation detail.
//
// Keys and values are held by value in pre-constructed nodes and placed by assignment, so K and V
// need default construction and copy/move assignment. A stored value keeps its address until its
// key is removed, the table is cleared or laid out anew (LayOutInWalkOrder); growth relinks nodes,
// it never moves them. The table must not be changed while it is being walked, except through the
// walked values themselves.
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

namespace KTools {

/// ELF hash of a NUL-terminated text, bytes taken as signed values (-128 to 127); never negative.
/// This is the code of a String key: "abc" gives 26499.
inline std::int32_t TextHashCode(const char* text) noexcept
{
    std::uint32_t h = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<std::int32_t>(static_cast<signed char>(*p));
        h = h * 16u + static_cast<std::uint32_t>(c);
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    // The top four bits are always clear here, so the value is its own absolute value.
    return static_cast<std::int32_t>(h);
}

/// Hash code and equality of a dictionary key. A key type of its own either specialises this
/// template next to its definition or provides `std::int32_t HashCode() const` and operator==.
template <class K>
struct DictKeyTraits {
    static std::int32_t Code(const K& key) { return key.HashCode(); }
    static bool Equal(const K& a, const K& b) { return a == b; }
};

/// An int key is its own code.
template <>
struct DictKeyTraits<int> {
    static std::int32_t Code(int key) noexcept { return key; }
    static bool Equal(int a, int b) noexcept { return a == b; }
};

/// A String key: ELF hash of its text; byte-for-byte equality.
template <>
struct DictKeyTraits<String> {
    static std::int32_t Code(const String& key) noexcept { return TextHashCode(key.CStr()); }
    static bool Equal(const String& a, const String& b) noexcept
    {
        return std::strcmp(a.CStr(), b.CStr()) == 0;
    }
};

/// An int pair (edge keys): first + second, wrapping in 32 bits; member-wise equality.
template <>
struct DictKeyTraits<UPair<int>> {
    static std::int32_t Code(const UPair<int>& key) noexcept
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.first) +
                                         static_cast<std::uint32_t>(key.second));
    }
    static bool Equal(const UPair<int>& a, const UPair<int>& b) noexcept
    {
        return a.first == b.first && a.second == b.second;
    }
};

/// An int triple (t0, t1, t2): (t0 << 22) + (t1 << 12) + t2, wrapping in 32 bits.
template <>
struct DictKeyTraits<UTriple<int>> {
    static std::int32_t Code(const UTriple<int>& key) noexcept
    {
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(key.first) << 22) +
                                         (static_cast<std::uint32_t>(key.second) << 12) +
                                         static_cast<std::uint32_t>(key.third));
    }
    static bool Equal(const UTriple<int>& a, const UTriple<int>& b) noexcept
    {
        return a.first == b.first && a.second == b.second && a.third == b.third;
    }
};

/// Whether an int-keyed table of V keeps each key only in its value: a record type whose `id`
/// always equals the key it is stored under declares `static constexpr bool kDictKeyIsId = true`.
/// The table then stores no key of its own (one word less per entry of a large node table) and
/// sets the value's id to the key whenever it places a value; callers must not change the id of
/// a stored value, which is its key.
template <class K, class V>
concept DictKeyInValue = std::same_as<K, int> && requires {
    { V::kDictKeyIsId } -> std::convertible_to<bool>;
} && V::kDictKeyIsId;

template <class K, class V>
class Dict {
    struct Node;

public:
    /// Buckets inside the object, used until the first growth.
    static constexpr int kInlineBuckets = 4;
    /// Nodes made at once when the free list runs dry.
    static constexpr int kBlockNodes = 20;
    /// More than the growths a table can make (past the last one the chains simply lengthen).
    static constexpr int kMaxGrowths = 16;

    /// Bucket of a key code: the code times 1103515245 (32-bit, wrapping) as a signed value,
    /// shifted right arithmetically by `shift`, masked by `mask` (bits shift to 29).
    static int BucketOf(std::int32_t code, int shift, int mask) noexcept
    {
        const auto product =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(code) * 1103515245u);
        return (product >> shift) & mask;
    }

    /// A walk over the entries in iteration order: buckets by ascending index, each chain from
    /// its head (the newest entry). `Iterator` gives the values for change, `ConstIterator` not.
    template <bool IsConst>
    class BasicIterator {
        using TablePtr = std::conditional_t<IsConst, const Dict*, Dict*>;
        using NodePtr = std::conditional_t<IsConst, const Node*, Node*>;

    public:
        using ValueRef = std::conditional_t<IsConst, const V&, V&>;

        /// Past the end, over no table.
        BasicIterator() = default;

        /// Back to the first entry; false when there is none.
        bool First()
        {
            bucket_ = 0;
            node_ = nullptr;
            if (table_ == nullptr) return false;
            node_ = table_->buckets_[0];
            Settle();
            return node_ != nullptr;
        }

        /// On to the next entry; false when the walk has passed the last one.
        bool Next()
        {
            if (node_ == nullptr) return false;
            node_ = node_->next;
            Settle();
            return node_ != nullptr;
        }

        /// Whether the iterator stands on an entry.
        bool Valid() const noexcept { return node_ != nullptr; }

        /// Key and value of the current entry (the iterator must be valid).
        const K& Key() const
        {
            KEL_ASSERT(node_ != nullptr);
            return node_->Key();
        }
        ValueRef Value() const
        {
            KEL_ASSERT(node_ != nullptr);
            return node_->value;
        }

        /// Index of the bucket being walked; the bucket count once past the end.
        int BucketIndex() const noexcept { return bucket_; }

    private:
        friend class Dict;

        BasicIterator(TablePtr table, bool positiveKeysOnly)
            : table_(table), positiveKeysOnly_(positiveKeysOnly)
        {
            First();
        }

        // From node_ (possibly null at the end of a chain) to the next entry the walk shows.
        void Settle()
        {
            for (;;) {
                while (node_ == nullptr) {
                    if (++bucket_ >= table_->bucketCount_) {
                        bucket_ = table_->bucketCount_;
                        return;
                    }
                    node_ = table_->buckets_[bucket_];
                }
                if constexpr (std::is_same_v<K, int>) {
                    if (positiveKeysOnly_ && node_->Key() <= 0) {
                        node_ = node_->next;
                        continue;
                    }
                }
                return;
            }
        }

        TablePtr table_ = nullptr;
        int bucket_ = 0;
        NodePtr node_ = nullptr;
        bool positiveKeysOnly_ = false;
    };

    using Iterator = BasicIterator<false>;
    using ConstIterator = BasicIterator<true>;

    /// Empty table: four inline buckets, threshold 12, shift 28, mask 3, no nodes.
    Dict() noexcept = default;

    /// A copy that walks in exactly the source's order.
    Dict(const Dict& other)
    {
        try {
            CopyFrom(other);
        } catch (...) {  // any element copy failing: emptied, then passed on
            Clear();
            throw;
        }
    }

    /// Takes the source's buckets, nodes and free list; the source is left empty.
    Dict(Dict&& other) noexcept { TakeFrom(other); }

    /// Copy assignment; on failure (out of memory, a throwing element copy) the table is unchanged.
    Dict& operator=(const Dict& other)
    {
        if (this != &other) {
            Dict copy(other);
            Clear();
            TakeFrom(copy);
        }
        return *this;
    }

    /// Makes this table a copy of `other` that walks in exactly its order, as the copy
    /// constructor does, with each value made by clone(value slot, source value): for values
    /// that cannot be copied as they are, such as owned lists. On failure (out of memory, a
    /// throwing clone) the table is left empty.
    template <class Clone>
    void CloneFrom(const Dict& other, Clone clone)
    {
        if (this == &other) return;
        Clear();
        try {
            CopyFrom(other, clone);
        } catch (...) {  // any element copy failing: emptied, then passed on
            Clear();
            throw;
        }
    }

    /// Releases this table's entries, then takes the source's; the source is left empty.
    Dict& operator=(Dict&& other) noexcept
    {
        if (this != &other) {
            Clear();
            TakeFrom(other);
        }
        return *this;
    }

    ~Dict() { Clear(); }

    /// Adds a new entry at the head of its bucket's chain (true), or gives a present key the new
    /// value in place (false). Grows the table when the count reaches the threshold.
    bool Insert(const K& key, const V& value) { return InsertImpl(key, value); }
    bool Insert(const K& key, V&& value) { return InsertImpl(key, std::move(value)); }

    /// The set form of an int-valued table: adds a missing key with the value 0 (true) and
    /// leaves a present key and its value alone (false).
    bool Insert(const K& key)
        requires std::is_same_v<V, int>
    {
        if (Lookup(key) != nullptr) return false;
        return InsertImpl(key, 0);
    }

    /// The value stored under a key, or null when the key is absent.
    V* Lookup(const K& key) { return FindNode(DictKeyTraits<K>::Code(key), key); }
    const V* Lookup(const K& key) const
    {
        return const_cast<Dict*>(this)->Lookup(key);
    }
    /// The value stored under a key; a missing key is first entered with a default value exactly
    /// as Insert(key, V{}) enters it. One walk of the chain where Lookup, Insert and a second
    /// Lookup would take three.
    V& FindOrInsert(const K& key)
    {
        const std::int32_t code = DictKeyTraits<K>::Code(key);
        if (V* known = FindNode(code, key)) return *known;
        return LinkNew(BucketOf(code, shift_, Mask()), key, V{})->value;
    }

    /// FindOrInsert of a key the caller knows is absent: the entry goes where FindOrInsert would
    /// put it, without the walk of its chain that would only find it missing (millions of new
    /// entries in a table that already holds millions).
    V& InsertAbsent(const K& key)
    {
        const std::int32_t code = DictKeyTraits<K>::Code(key);
#ifndef NDEBUG
        KEL_ASSERT(FindNode(code, key) == nullptr);
#endif
        return LinkNew(BucketOf(code, shift_, Mask()), key, V{})->value;
    }

    /// Fills an empty table (no entries, its four inline buckets: new, cleared or cleared keeping
    /// storage) with n distinct keys and their values, leaving it exactly as inserting them one by
    /// one in that order would: the same buckets, chains, growth state and walk order. Each node is
    /// written once, where the inserts would walk a chain per key and relink every entry at each
    /// growth; for tables built in bulk from keys known to be new. On failure (out of memory) the
    /// table stays empty. No keys leave any table as it is.
    void InsertAllNew(const K* keys, const V* values, int n)
        requires std::is_nothrow_copy_assignable_v<K> && std::is_nothrow_copy_assignable_v<V>
    {
        FillInserted(keys, n, [values](V& slot, int i) { slot = values[i]; });
    }
    /// InsertAllNew for values that move in (a table of owned lists): each value is moved from
    /// once, only after everything that can fail; on failure none has moved.
    void MoveAllNew(const K* keys, V* values, int n)
        requires std::is_nothrow_copy_assignable_v<K> && std::is_nothrow_move_assignable_v<V>
    {
        FillInserted(keys, n, [values](V& slot, int i) { slot = std::move(values[i]); });
    }

    /// InsertAllNew for values made in their slots: place(V& slot, int i) sets the value of
    /// keys[i] in a slot that holds a default or a freed value. It runs after everything that can
    /// fail and must not throw. For values that would otherwise be built in an array first.
    template <class Place>
        requires std::is_nothrow_copy_assignable_v<K> && std::is_nothrow_invocable_v<Place&, V&, int>
    void PlaceAllNew(const K* keys, int n, Place place)
    {
        FillInserted(keys, n, place);
    }

    /// The order in which a walk of the table InsertAllNew(keys, values, n) fills (an empty one)
    /// would give the n distinct keys, as their indices into keys, without building the table:
    /// for a table built only to be walked once. order[k] is the index of the k-th key walked.
    static void WalkOrderOfAllNew(const K* keys, int n, std::vector<int>& order)
    {
        KEL_ASSERT(n >= 0);
        order.assign(static_cast<std::size_t>(n), 0);
        GrowthReplay run;
        for (int i = 0; i < n; ++i) run.Insert();
        int growthAt[kMaxGrowths] = {};
        for (int j = 0; j < run.growths_; ++j) growthAt[j] = static_cast<int>(run.growthAfter_[j]) + 1;
        const Dict empty;
        std::int32_t buckets = empty.bucketCount_;
        int shift = empty.shift_, mask = empty.Mask();
        for (int j = 0; j < run.growths_; ++j) {
            buckets *= 4;
            shift -= 2;
            mask = 4 * mask + 3;
        }
        std::vector<int> bucketOf(static_cast<std::size_t>(n));
        std::vector<int> start(static_cast<std::size_t>(buckets) + 1, 0);
        for (int i = 0; i < n; ++i) {
            bucketOf[static_cast<std::size_t>(i)] = BucketOf(DictKeyTraits<K>::Code(keys[i]), shift, mask);
            ++start[static_cast<std::size_t>(bucketOf[static_cast<std::size_t>(i)]) + 1];
        }
        for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        std::vector<int> sequence;
        sequence.reserve(static_cast<std::size_t>(n));
        PrependInChainOrder(n, growthAt, run.growths_, [&sequence](int i) { sequence.push_back(i); });
        // Buckets by ascending index, each chain from its head: the key prepended last first.
        for (auto it = sequence.rbegin(); it != sequence.rend(); ++it)
            order[static_cast<std::size_t>(start[static_cast<std::size_t>(bucketOf[static_cast<std::size_t>(*it)])]++)] = *it;
    }

    /// The growths of a table over a run of inserts of absent keys and removals of present ones,
    /// replayed on the entry count alone from an empty table (new, cleared or cleared keeping
    /// storage). With the keys the run leaves, InsertLeftAfter then builds the table the run
    /// would: a run whose keys are toggled in and out (faces met once or twice) is settled by
    /// sorting, and only what is left enters a table.
    class GrowthReplay {
    public:
        /// The run's next operation is the insert of an absent key.
        void Insert()
        {
            if (Dict::GrowsAt(count_ + 1, threshold_)) {
                KEL_ASSERT(growths_ < kMaxGrowths);
                growthAfter_[growths_++] = ops_;
                threshold_ *= 4;
            } else if (count_ + 1 >= threshold_) {
                threshold_ = INT32_MAX;  // past the last growth
            }
            ++count_;
            ++ops_;
        }
        /// The run's next operation is the removal of a present key.
        void Remove()
        {
            KEL_ASSERT(count_ > 0);
            --count_;
            ++ops_;
        }
        /// Operations replayed so far; the index of the next one.
        std::int64_t Ops() const noexcept { return ops_; }
        /// Entries the table holds after the run.
        std::int32_t Count() const noexcept { return count_; }
        /// Growths of the table so far: each relinks every chain from its head onto the heads of
        /// the new buckets, which turns round the entries of one key code.
        int Growths() const noexcept { return growths_; }

    private:
        friend class Dict;
        std::int64_t ops_ = 0;
        std::int32_t count_ = 0;
        std::int32_t threshold_ = 12;
        int growths_ = 0;
        std::int64_t growthAfter_[kMaxGrowths] = {};  ///< index of the insert each growth follows
    };

    /// Fills an empty table (as for InsertAllNew) with the n keys a replayed run leaves and their
    /// values, keys[i] entered by the run's operation insertOps[i] (its last insert of that key;
    /// ascending), leaving the table exactly as the run would: the same buckets, chains, growth
    /// state and walk order. On failure (out of memory) the table stays empty.
    void InsertLeftAfter(const GrowthReplay& run, const std::int64_t* insertOps, const K* keys, const V* values, int n)
        requires std::is_nothrow_copy_assignable_v<K> && std::is_nothrow_copy_assignable_v<V>
    {
        int growthAt[kMaxGrowths] = {};
        GrowthsAmongLeft(run, insertOps, n, growthAt);
        FillAllNew(keys, n, growthAt, run.growths_, run.threshold_,
                   [values](V& slot, int i) { slot = values[i]; });
    }
    /// InsertLeftAfter for keys and values that move in (keys that own lists, as faces do): each
    /// is moved from once, only after everything that can fail; on failure none has moved.
    void MoveLeftAfter(const GrowthReplay& run, const std::int64_t* insertOps, K* keys, V* values, int n)
        requires std::is_nothrow_move_assignable_v<K> && std::is_nothrow_move_assignable_v<V>
    {
        int growthAt[kMaxGrowths] = {};
        GrowthsAmongLeft(run, insertOps, n, growthAt);
        FillAllNew(keys, n, growthAt, run.growths_, run.threshold_,
                   [values](V& slot, int i) { slot = std::move(values[i]); },
                   [keys](Node& node, int i) { node.SetKey(std::move(keys[i])); });
    }

    /// Calls visit(key, value) once for every entry, in the order the entries lie in the table's
    /// node blocks instead of the iteration order. A walk in iteration order follows chains whose
    /// nodes are scattered over the whole table, a likely cache miss per entry in a large one;
    /// this walk reads the blocks in turn. The order
    /// is unspecified (it follows the history of inserts and removals): for gathering entries by
    /// key, never for output. The table must not change during the walk. Allocates only when
    /// nodes have been freed (a set of the free ones, which lie in the blocks too).
    template <class Visit>
    void VisitInStorageOrder(Visit&& visit) const
    {
        std::size_t freeCount = 0;
        for (const Node* node = freeNodes_; node != nullptr; node = node->next) ++freeCount;
        // Open addressing on the node's address, at most half full.
        std::size_t freeBits = 4;
        while ((std::size_t{1} << freeBits) < 2 * freeCount) ++freeBits;
        const std::size_t freeMask = (std::size_t{1} << freeBits) - 1;
        auto slotOf = [freeBits](const Node* node) {
            return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(node) * 0x9E3779B97F4A7C15ull) >>
                                            (64 - freeBits));
        };
        std::unique_ptr<const Node*[]> freeSet;
        if (freeCount > 0) {
            freeSet.reset(new const Node*[freeMask + 1]());
            for (const Node* node = freeNodes_; node != nullptr; node = node->next) {
                std::size_t at = slotOf(node);
                while (freeSet[at] != nullptr) at = (at + 1) & freeMask;
                freeSet[at] = node;
            }
        }
        auto isFree = [&](const Node* node) {
            for (std::size_t at = slotOf(node);; at = (at + 1) & freeMask) {
                if (freeSet[at] == node) return true;
                if (freeSet[at] == nullptr) return false;
            }
        };
        for (const Block* block = blocks_; block != nullptr; block = block->next) {
            for (const Node& node : block->nodes)
                if (freeCount == 0 || !isFree(&node)) visit(node.Key(), node.value);
        }
    }

    /// Moves every entry into new nodes that lie in the table's node blocks in iteration order,
    /// and lets go of the old blocks and every free node. The buckets, chains and walk order stay
    /// exactly as they were; only where the entries lie in memory changes, so that a walk in
    /// iteration order then reads the blocks in turn instead of a scattered node per entry. For a
    /// big table filled one by one (the nodes read from a deck), before it is walked many times.
    /// Every pointer to a value of the table becomes invalid. On failure (out of memory) the table
    /// is unchanged.
    void LayOutInWalkOrder()
        requires std::is_nothrow_copy_assignable_v<K> && std::is_nothrow_move_assignable_v<V>
    {
        // Everything that can fail first: the blocks for every entry.
        Block* fresh = nullptr;
        try {
            for (std::int32_t made = 0; made < count_; made += kBlockNodes) {
                Block* block = new Block;
                block->next = fresh;
                fresh = block;
            }
        } catch (...) {  // out of memory: the table stays as it was
            while (fresh != nullptr) {
                Block* next = fresh->next;
                delete fresh;
                fresh = next;
            }
            throw;
        }
        // The new nodes in storage order: blocks as listed (a walk in storage order takes the
        // list from its head), each block's nodes in turn.
        Block* block = fresh;
        int slot = 0;
        for (int b = 0; b < bucketCount_; ++b) {
            Node** tail = &buckets_[b];
            for (Node* old = buckets_[b]; old != nullptr; old = old->next) {
                if (slot == kBlockNodes) {
                    block = block->next;
                    slot = 0;
                }
                Node* node = &block->nodes[slot++];
                node->value = std::move(old->value);
                node->SetKey(old->Key());
                *tail = node;
                tail = &node->next;
            }
            *tail = nullptr;
        }
        // The rest of the last block becomes the free list.
        freeNodes_ = nullptr;
        if (block != nullptr)
            for (int i = kBlockNodes - 1; i >= slot; --i) {
                block->nodes[i].next = freeNodes_;
                freeNodes_ = &block->nodes[i];
            }
        while (blocks_ != nullptr) {
            Block* next = blocks_->next;
            delete blocks_;
            blocks_ = next;
        }
        blocks_ = fresh;
    }

    /// Same as Lookup: callers use it for keys they know are present.
    V* Find(const K& key) { return Lookup(key); }
    const V* Find(const K& key) const { return Lookup(key); }
    bool Contains(const K& key) const
    {
        if constexpr (kBoundsKeys) {
            if (!OutsideKeyBounds(key) && HoldsEveryKeyInBounds()) return true;
        }
        return Lookup(key) != nullptr;
    }

    /// Text forms for String-keyed tables.
    V* Lookup(const char* text)
        requires std::same_as<K, String>
    {
        return FindText(text);
    }
    const V* Lookup(const char* text) const
        requires std::same_as<K, String>
    {
        return const_cast<Dict*>(this)->FindText(text);
    }
    V* Find(const char* text)
        requires std::same_as<K, String>
    {
        return FindText(text);
    }
    const V* Find(const char* text) const
        requires std::same_as<K, String>
    {
        return Lookup(text);
    }
    bool Contains(const char* text) const
        requires std::same_as<K, String>
    {
        return Lookup(text) != nullptr;
    }

    /// Removes the first entry with the key, if any, and answers whether one was removed. The
    /// node goes to the free list for reuse; its value is reset at once so that an owned
    /// object is released with its entry.
    bool Remove(const K& key)
    {
        if (OutsideKeyBounds(key)) return false;
        const std::int32_t code = DictKeyTraits<K>::Code(key);
        Node** link = &buckets_[BucketOf(code, shift_, Mask())];
        for (Node* node = *link; node != nullptr; link = &node->next, node = node->next) {
            if (!DictKeyTraits<K>::Equal(node->Key(), key)) continue;
            *link = node->next;
            node->next = freeNodes_;
            freeNodes_ = node;
            --count_;
            node->value = V{};
            return true;
        }
        return false;
    }

    /// Destroys every node, releases the blocks and a heap bucket array, and returns the table
    /// to the state of a new one (duplicate keys off).
    void Clear() noexcept
    {
        while (blocks_ != nullptr) {
            Block* next = blocks_->next;
            delete blocks_;
            blocks_ = next;
        }
        if (buckets_ != inlineBuckets_) delete[] buckets_;
        if (SpareBuckets* spares = Spares()) {
            for (Node** array : spares->arrays) delete[] array;
            delete spares;
        }
        ResetFields();
    }

    /// Empties the table like Clear (later inserts, growths and walks go exactly as in a new
    /// table) but keeps its node blocks and grown bucket arrays, so refilling it up to its former
    /// size allocates nothing. For short-lived tables that a caller fills over and over.
    void ClearKeepingStorage() noexcept
    {
        for (int b = 0; b < bucketCount_; ++b) {
            while (Node* node = buckets_[b]) {
                buckets_[b] = node->next;
                node->value = V{};
                node->next = freeNodes_;
                freeNodes_ = node;
            }
        }
        if (Spares() == nullptr) {
            auto* spares = new (std::nothrow) SpareBuckets;
            duplicateKeysAndSpares_ |= reinterpret_cast<std::uintptr_t>(spares);
        }
        if (buckets_ != inlineBuckets_) ReleaseBucketArray(buckets_, bucketCount_);
        buckets_ = inlineBuckets_;
        for (int i = 0; i < kInlineBuckets; ++i) inlineBuckets_[i] = nullptr;
        bucketCount_ = kInlineBuckets;
        count_ = 0;
        threshold_ = 12;
        shift_ = 28;
        keyFloor_ = kNoKeyFloor;
        keyBound_ = kNoKeyBound;
        duplicateKeysAndSpares_ &= ~std::uintptr_t{1};
    }

    /// Number of entries.
    int Count() const noexcept { return count_; }

    /// A walk over every entry in iteration order, positioned on the first.
    Iterator Begin() { return Iterator(this, false); }
    ConstIterator Begin() const { return ConstIterator(this, false); }

    /// The same walk passing over every entry whose key is 0 or less (ids that mark unused or
    /// internal entries).
    Iterator BeginPositive()
        requires std::same_as<K, int>
    {
        return Iterator(this, true);
    }
    ConstIterator BeginPositive() const
        requires std::same_as<K, int>
    {
        return ConstIterator(this, true);
    }

    /// The state of the bucket array: 4, 16, 64, ... buckets; growth at `Threshold()` entries.
    int BucketCount() const noexcept { return bucketCount_; }
    int Threshold() const noexcept { return threshold_; }
    int Shift() const noexcept { return shift_; }
    int Mask() const noexcept { return bucketCount_ - 1; }
    /// Whether the buckets are still the four inside the object.
    bool HasInlineBuckets() const noexcept { return buckets_ == inlineBuckets_; }
    /// Number of node blocks the table owns (each of `kBlockNodes` nodes, in use or free).
    int BlockCount() const noexcept
    {
        int n = 0;
        for (const Block* b = blocks_; b != nullptr; b = b->next) ++n;
        return n;
    }
    /// Bucket that a key falls into in the table as it is now.
    int BucketIndex(const K& key) const
    {
        return BucketOf(DictKeyTraits<K>::Code(key), shift_, Mask());
    }

private:
    // An entry: the next entry of its chain, key and value; with the key held in the value (see
    // DictKeyInValue), link and value only. The value is always placed before the key. The link
    // lies before the key, so that a walk along a chain of large values reads one cache line per
    // entry, not the key's line and the link's.
    struct SeparateKeyNode {
        Node* next = nullptr;
        K key{};
        V value{};
        const K& Key() const noexcept { return key; }
        void SetKey(const K& k) { key = k; }
        void SetKey(K&& k) noexcept(std::is_nothrow_move_assignable_v<K>) { key = std::move(k); }
    };
    struct KeyInValueNode {
        Node* next = nullptr;
        V value{};
        const int& Key() const noexcept { return value.id; }
        void SetKey(int k) noexcept { value.id = k; }
    };
    struct Node : std::conditional_t<DictKeyInValue<K, V>, KeyInValueNode, SeparateKeyNode> {};

    struct Block {
        Block* next = nullptr;
        Node nodes[kBlockNodes];
    };

    // Whether the insert that brings the count to `count` grows a table whose threshold is
    // `threshold` (a growth follows the entry that reaches the threshold, while one is left).
    static bool GrowsAt(std::int32_t count, std::int32_t threshold) noexcept
    {
        return count >= threshold && threshold <= kLastGrowableThreshold;
    }

    // For InsertLeftAfter and MoveLeftAfter: growthAt[j], the keys left that the run entered up to
    // its growth j.
    static void GrowthsAmongLeft(const GrowthReplay& run, const std::int64_t* insertOps, int n, int* growthAt)
    {
        KEL_ASSERT(n == run.count_);
        int left = 0;  // keys entered up to the growth
        for (int j = 0; j < run.growths_; ++j) {
            while (left < n && insertOps[left] <= run.growthAfter_[j]) ++left;
            growthAt[j] = left;
        }
#ifndef NDEBUG
        for (int i = 0; i + 1 < n; ++i) KEL_ASSERT(insertOps[i] < insertOps[i + 1]);
#endif
    }

    // InsertAllNew and MoveAllNew: the growths n inserts in a row make, then the one body.
    template <class Place>
    void FillInserted(const K* keys, int n, Place place)
    {
        KEL_ASSERT(n >= 0);
        GrowthReplay run;
        for (int i = 0; i < n; ++i) run.Insert();
        int growthAt[kMaxGrowths] = {};
        for (int j = 0; j < run.growths_; ++j) growthAt[j] = static_cast<int>(run.growthAfter_[j]) + 1;
        FillAllNew(keys, n, growthAt, run.growths_, run.threshold_, place);
    }

    // Fills an empty table with n distinct keys, keys[i] in epoch j when growthAt[j-1] <= i <
    // growthAt[j] (entries that came between growth j-1 and growth j), ending with `growths`
    // growths and the threshold `threshold`. place(value slot, i) puts the i-th value.
    template <class Place>
    void FillAllNew(const K* keys, int n, const int* growthAt, int growths, std::int32_t threshold, Place place)
    {
        FillAllNew(keys, n, growthAt, growths, threshold, place, [keys](Node& node, int i) { node.SetKey(keys[i]); });
    }
    // FillAllNew with placeKey(node, i) putting the i-th key into its node (after its bucket is
    // known).
    template <class Place, class PlaceKey>
    void FillAllNew(const K* keys, int n, const int* growthAt, int growths, std::int32_t threshold, Place place,
                    PlaceKey placeKey)
    {
        KEL_ASSERT(n >= 0);
        if (n == 0 && growths == 0) return;  // no keys: any table stays as it is
        KEL_ASSERT(count_ == 0 && buckets_ == inlineBuckets_);
        std::int32_t buckets = bucketCount_, shift = shift_;
        for (int j = 0; j < growths; ++j) {
            buckets *= 4;
            shift -= 2;
        }

        // Everything that can fail first: the bucket array and enough free nodes.
        std::unique_ptr<Node*[]> grown;
        if (growths > 0) grown.reset(TakeBucketArray(buckets));
        int spare = 0;
        for (const Node* node = freeNodes_; node != nullptr && spare < n; node = node->next) ++spare;
        for (; spare < n; spare += kBlockNodes) AddBlock();

        if (growths > 0) buckets_ = grown.release();
        bucketCount_ = buckets;
        threshold_ = threshold;
        shift_ = shift;
        auto prepend = [&](int i) {
            const int bucket = BucketOf(DictKeyTraits<K>::Code(keys[i]), shift_, Mask());
#ifndef NDEBUG
            KEL_ASSERT(FindNode(DictKeyTraits<K>::Code(keys[i]), keys[i]) == nullptr);
#endif
            Node* node = freeNodes_;
            freeNodes_ = node->next;
            place(node->value, i);
            placeKey(*node, i);
            node->next = buckets_[bucket];
            buckets_[bucket] = node;
            WidenKeyBounds(node->Key());
        };
        PrependInChainOrder(n, growthAt, growths, prepend);
        count_ = n;
    }

    // Calls prepend(i) for the n keys of FillAllNew in the order that, each put at the head of
    // its final bucket's chain, leaves the chains as the inserts and growths would. Inserts put
    // a key at its chain's head; a growth hands each chain to the new buckets reversed. So a
    // final chain holds, from its head, the last epoch newest first, every second epoch before
    // it newest first, then the others oldest first, the latest last. Prepending builds the
    // chains from their tails: that sequence backwards.
    template <class Prepend>
    static void PrependInChainOrder(int n, const int* growthAt, int growths, Prepend prepend)
    {
        auto epochStart = [&](int j) { return j == 0 ? 0 : growthAt[j - 1]; };
        auto epochEnd = [&](int j) { return j < growths ? growthAt[j] : n; };
        for (int j = growths - 1; j >= 0; j -= 2) {
            const int start = epochStart(j);
            for (int i = epochEnd(j) - 1; i >= start; --i) prepend(i);
        }
        for (int j = growths % 2; j <= growths; j += 2) {
            const int end = epochEnd(j);
            for (int i = epochStart(j); i < end; ++i) prepend(i);
        }
    }

    // Bucket arrays kept by ClearKeepingStorage, one per size: 16 << (2 * level) buckets.
    struct SpareBuckets {
        Node** arrays[14] = {};
    };

    SpareBuckets* Spares() const noexcept
    {
        return reinterpret_cast<SpareBuckets*>(duplicateKeysAndSpares_ & ~std::uintptr_t{1});
    }

    static int SpareLevel(int n) noexcept
    {
        int level = 0;
        for (int size = 16; size < n && level < 14; size *= 4) ++level;
        return level;
    }

    // A bucket array of n null entries: a kept one of that size, else a new one.
    Node** TakeBucketArray(int n)
    {
        if (SpareBuckets* spares = Spares()) {
            const int level = SpareLevel(n);
            if (level < 14 && spares->arrays[level] != nullptr) {
                Node** array = spares->arrays[level];
                spares->arrays[level] = nullptr;
                for (int i = 0; i < n; ++i) array[i] = nullptr;
                return array;
            }
        }
        return NewBucketArray(n);
    }

    // Keeps a heap bucket array for reuse once the table keeps storage, else frees it.
    void ReleaseBucketArray(Node** array, int n) noexcept
    {
        if (SpareBuckets* spares = Spares()) {
            const int level = SpareLevel(n);
            if (level < 14 && spares->arrays[level] == nullptr) {
                spares->arrays[level] = array;
                return;
            }
        }
        delete[] array;
    }

    // Growth stops while the next threshold still fits a signed 32-bit count (at 4^14 buckets);
    // beyond that the chains simply lengthen.
    static constexpr std::int32_t kLastGrowableThreshold = INT32_MAX / 4;

    // Only int keys are ordered for the bound; other tables always walk the chain.
    static constexpr bool kBoundsKeys = std::same_as<K, int>;
    static constexpr std::int32_t kNoKeyFloor = INT32_MAX;
    static constexpr std::int32_t kNoKeyBound = INT32_MIN;

    void WidenKeyBounds(const K& key) noexcept
    {
        if constexpr (kBoundsKeys) {
            if (key < keyFloor_) keyFloor_ = key;
            if (key > keyBound_) keyBound_ = key;
        }
    }

    bool AboveKeyBound(const K& key) const noexcept
    {
        if constexpr (kBoundsKeys) return key > keyBound_;
        return false;
    }

    // Whether a key lies outside the bounds, so that no chain needs walking to know it absent.
    bool OutsideKeyBounds(const K& key) const noexcept
    {
        if constexpr (kBoundsKeys) return key > keyBound_ || key < keyFloor_;
        return false;
    }

    // Whether every key between the bounds is stored: as many distinct keys as lie between them.
    bool HoldsEveryKeyInBounds() const noexcept
    {
        return (duplicateKeysAndSpares_ & 1u) == 0 && keyFloor_ <= keyBound_ &&
               static_cast<std::int64_t>(count_) == std::int64_t{keyBound_} - keyFloor_ + 1;
    }

    template <class Value>
    bool InsertImpl(const K& key, Value&& value)
    {
        const std::int32_t code = DictKeyTraits<K>::Code(key);
        int bucket = BucketOf(code, shift_, Mask());
        if ((duplicateKeysAndSpares_ & 1u) == 0) {
            if (V* present = FindNode(code, key)) {
                *present = std::forward<Value>(value);
                if constexpr (DictKeyInValue<K, V>) present->id = key;  // the value's id is the key
                return false;
            }
        }
        LinkNew(bucket, key, std::forward<Value>(value));
        return true;
    }

    // Links a new entry for a key known to be absent at the head of its bucket's chain, then
    // grows the table when the count reaches the threshold; answers the entry's node.
    template <class Value>
    Node* LinkNew(int bucket, const K& key, Value&& value)
    {
        if (count_ == INT32_MAX) throw std::bad_alloc();

        // Everything that can fail comes before the entry is linked: the node block, the grown
        // bucket array, then the key and value assignments. A failure leaves the entries as they
        // were (the taken node simply stays free).
        if (freeNodes_ == nullptr) AddBlock();
        const bool grows = GrowsAt(count_ + 1, threshold_);
        std::unique_ptr<Node*[]> grown;
        if (grows) grown.reset(TakeBucketArray(bucketCount_ * 4));
        Node* node = freeNodes_;
        node->value = std::forward<Value>(value);
        node->SetKey(key);
        freeNodes_ = node->next;
        node->next = buckets_[bucket];
        buckets_[bucket] = node;
        ++count_;
        WidenKeyBounds(key);
        if (grows) Grow(grown.release());
        else if (count_ >= threshold_) threshold_ = INT32_MAX;  // past the last growth
        return node;  // growth relinks nodes, it never moves them
    }

    // A new block of constructed nodes becomes the free list, its first node first.
    void AddBlock()
    {
        Block* block = new Block;
        for (int i = 0; i + 1 < kBlockNodes; ++i) block->nodes[i].next = &block->nodes[i + 1];
        block->nodes[kBlockNodes - 1].next = freeNodes_;
        freeNodes_ = &block->nodes[0];
        block->next = blocks_;
        blocks_ = block;
    }

    static Node** NewBucketArray(int n)
    {
        Node** array = new Node*[n];
        for (int i = 0; i < n; ++i) array[i] = nullptr;
        return array;
    }

    // Relinks every node into `grown` (4 x the buckets): old buckets in index order, each chain
    // taken from its head and pushed onto the head of its new bucket. New bucket t takes nodes
    // from old bucket t / 4 alone, so the old chains are independent: a group of them is walked
    // side by side, one node of each in turn, and the processor waits on the group's cache
    // misses together instead of on one node after another. The chains come out the same.
    void Grow(Node** grown) noexcept
    {
        const int newShift = shift_ - 2;
        const int newMask = 4 * Mask() + 3;
        constexpr int kSideBySide = 16;
        for (int first = 0; first < bucketCount_; first += kSideBySide) {
            const int n = bucketCount_ - first < kSideBySide ? bucketCount_ - first : kSideBySide;
            Node** const heads = buckets_ + first;
            for (bool moved = true; moved;) {
                moved = false;
                for (int i = 0; i < n; ++i) {
                    Node* node = heads[i];
                    if (node == nullptr) continue;
                    heads[i] = node->next;
                    const int target = BucketOf(DictKeyTraits<K>::Code(node->Key()), newShift, newMask);
                    node->next = grown[target];
                    grown[target] = node;
                    moved = true;
                }
            }
        }
        if (buckets_ != inlineBuckets_) ReleaseBucketArray(buckets_, bucketCount_);
        buckets_ = grown;
        bucketCount_ *= 4;
        threshold_ *= 4;
        shift_ = newShift;
    }

    V* FindNode(std::int32_t code, const K& key)
    {
        if (OutsideKeyBounds(key)) return nullptr;  // absent without a walk of its chain
        for (Node* node = buckets_[BucketOf(code, shift_, Mask())]; node != nullptr; node = node->next) {
            if (DictKeyTraits<K>::Equal(node->Key(), key)) return &node->value;
        }
        return nullptr;
    }

    V* FindText(const char* text)
        requires std::same_as<K, String>
    {
        if (text == nullptr) text = "";  // a null text is the empty text, as for String itself
        for (Node* node = buckets_[BucketOf(TextHashCode(text), shift_, Mask())]; node != nullptr;
             node = node->next) {
            if (std::strcmp(node->Key().CStr(), text) == 0) return &node->value;
        }
        return nullptr;
    }

    // Builds this (empty) table as a copy of `other`, chain by chain in the source's order.
    // Builds this (new or cleared) table as a copy of `other`'s buckets and chains; place(value
    // slot, source value) makes each value.
    void CopyFrom(const Dict& other)
    {
        CopyFrom(other, [](V& slot, const V& value) { slot = value; });
    }
    template <class Place>
    void CopyFrom(const Dict& other, Place place)
    {
        if (other.buckets_ != other.inlineBuckets_) buckets_ = NewBucketArray(other.bucketCount_);
        bucketCount_ = other.bucketCount_;
        threshold_ = other.threshold_;
        shift_ = other.shift_;
        keyFloor_ = other.keyFloor_;
        keyBound_ = other.keyBound_;
        duplicateKeysAndSpares_ = other.duplicateKeysAndSpares_ & 1u;
        for (int b = 0; b < bucketCount_; ++b) {
            Node** tail = &buckets_[b];
            for (const Node* source = other.buckets_[b]; source != nullptr; source = source->next) {
                if (freeNodes_ == nullptr) AddBlock();
                Node* node = freeNodes_;
                place(node->value, source->value);
                node->SetKey(source->Key());
                freeNodes_ = node->next;
                node->next = nullptr;
                *tail = node;
                tail = &node->next;
                ++count_;
            }
        }
    }

    // Takes everything from `other` into this (empty) table and leaves `other` new.
    void TakeFrom(Dict& other) noexcept
    {
        duplicateKeysAndSpares_ = other.duplicateKeysAndSpares_;
        if (other.buckets_ == other.inlineBuckets_) {
            for (int i = 0; i < kInlineBuckets; ++i) inlineBuckets_[i] = other.inlineBuckets_[i];
            buckets_ = inlineBuckets_;
        } else {
            buckets_ = other.buckets_;
        }
        bucketCount_ = other.bucketCount_;
        count_ = other.count_;
        threshold_ = other.threshold_;
        shift_ = other.shift_;
        keyFloor_ = other.keyFloor_;
        keyBound_ = other.keyBound_;
        freeNodes_ = other.freeNodes_;
        blocks_ = other.blocks_;
        other.ResetFields();
    }

    void ResetFields() noexcept
    {
        duplicateKeysAndSpares_ = 0;
        buckets_ = inlineBuckets_;
        for (int i = 0; i < kInlineBuckets; ++i) inlineBuckets_[i] = nullptr;
        bucketCount_ = kInlineBuckets;
        count_ = 0;
        threshold_ = 12;
        shift_ = 28;
        keyFloor_ = kNoKeyFloor;
        keyBound_ = kNoKeyBound;
        freeNodes_ = nullptr;
        blocks_ = nullptr;
    }

    // Bit 0: Insert adds without looking for the key (never set here). The other bits: the
    // bucket arrays kept by ClearKeepingStorage (none until it is called). One word, so the
    // table keeps the size and field offsets that records laid out in place rely on.
    std::uintptr_t duplicateKeysAndSpares_ = 0;
    Node** buckets_ = inlineBuckets_;
    Node* inlineBuckets_[kInlineBuckets] = {};
    std::int32_t bucketCount_ = kInlineBuckets;
    std::int32_t count_ = 0;
    std::int32_t threshold_ = 12;  ///< three entries per bucket
    std::int32_t shift_ = 28;
    /// Int keys: every stored key lies between these two (the smallest and largest key stored
    /// since the table was last new or cleared; a removal leaves them). Decks number their
    /// nodes and elements upward, so nearly every insert of a read is above the bound and needs
    /// no walk of its chain to know the key is new; a table that holds as many keys as lie
    /// between them holds each of them. The mask is not stored (it is the bucket count less
    /// one), so the two fit where it and padding would lie and the table keeps its size.
    std::int32_t keyFloor_ = kNoKeyFloor;
    std::int32_t keyBound_ = kNoKeyBound;
    Node* freeNodes_ = nullptr;
    Block* blocks_ = nullptr;
};

/// KTools::Set<T>: the hash set with the dictionary's buckets, growth, removal and walk; the
/// int set is the int-to-int table whose values are all 0.
template <class T>
class Set {
public:
    /// A walk over the keys in the table's iteration order.
    class Iterator {
    public:
        /// Past the end, over no set.
        Iterator() = default;
        bool First() { return walk_.First(); }
        bool Next() { return walk_.Next(); }
        bool Valid() const noexcept { return walk_.Valid(); }
        const T& Key() const { return walk_.Key(); }

    private:
        friend class Set;
        explicit Iterator(typename Dict<T, int>::ConstIterator walk) : walk_(walk) {}
        typename Dict<T, int>::ConstIterator walk_;
    };

    /// Adds an absent key (true); a present key changes nothing (false).
    bool Insert(const T& key)
    {
        if (table_.Contains(key)) return false;
        return table_.Insert(key, 0);
    }
    bool Contains(const T& key) const { return table_.Contains(key); }
    bool Remove(const T& key) { return table_.Remove(key); }
    void Clear() noexcept { table_.Clear(); }
    int Count() const noexcept { return table_.Count(); }

    /// A walk over every key, positioned on the first.
    Iterator Begin() const { return Iterator(table_.Begin()); }

    int BucketCount() const noexcept { return table_.BucketCount(); }

private:
    Dict<T, int> table_;
};

}  // namespace KTools

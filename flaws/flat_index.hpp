#pragma once
// FlatIndex: an open-addressing (linear probing) map from a key to a non-negative int, for the
// large lookup-only side tables of the surface reconstruction (element faces by corner key,
// element slots by id, edge records by node pair). Nothing walks it, so its order is free; it
// holds keys and values in one array, without a node per entry. Hash: a callable giving 64 bits.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

/// An allocator for large randomly probed tables: arrays of 2 MiB or more are aligned to 2 MiB
/// and offered to the kernel as huge pages, so that probes spread over tens of megabytes do not
/// miss the address translation cache on nearly every access. Smaller arrays come from malloc.
template <class T>
struct LargePageAllocator {
    using value_type = T;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        void* p = nullptr;
        if (bytes >= kHugePage) {
            const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
            p = std::aligned_alloc(kHugePage, rounded);
            if (p != nullptr) madvise(p, rounded, MADV_HUGEPAGE);  // a hint: refusal is harmless
        } else {
            p = std::malloc(bytes == 0 ? 1 : bytes);
        }
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept { return true; }
};

template <class Key, class Hash>
class FlatIndex {
public:
    /// The value stored under `key`, or -1.
    int Find(const Key& key) const
    {
        if (slots_.empty()) return -1;
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.value < 0) return -1;
            if (s.key == key) return s.value;
        }
    }

    /// The value under `key` if present; else stores `value` (>= 0) and answers it.
    int FindOrInsert(const Key& key, int value)
    {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.value < 0) {
                s.key = key;
                s.value = value;
                ++count_;
                return value;
            }
            if (s.key == key) return s.value;
        }
    }

    /// Stores `value` (>= 0) under `key`, replacing a present one.
    void Set(const Key& key, int value)
    {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.value < 0) {
                s.key = key;
                s.value = value;
                ++count_;
                return;
            }
            if (s.key == key) {
                s.value = value;
                return;
            }
        }
    }

    /// Asks the processor to fetch the slot where the search for `key` starts.
    void Prefetch(const Key& key) const
    {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key)]);
    }

    std::size_t Count() const { return count_; }

private:
    struct Slot {
        Key key{};
        int value = -1;
    };

    std::size_t Home(const Key& key) const { return static_cast<std::size_t>(Hash{}(key)) & mask_; }

    void Grow()
    {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t size = old.empty() ? 64 : 2 * old.size();
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        for (const Slot& s : old)
            if (s.value >= 0)
                for (std::size_t i = Home(s.key);; i = (i + 1) & mask_)
                    if (slots_[i].value < 0) {
                        slots_[i] = s;
                        break;
                    }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

/// A 64-bit mix (the finaliser of MurmurHash3) for the FlatIndex hashes.
inline std::uint64_t FlatIndexMix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

#pragma once
// FlatIndex: an open-addressing (linear probing) map from a key to a non-negative int, for the
// large lookup-only side tables of the surface reconstruction (element faces by corner key,
// element slots by id, edge records by node pair). Nothing walks it, so its order is free; it
// holds keys and values in one array, without a node per entry. Hash: a callable giving 64 bits.
// PodArray: the growable array under the face tables' records and per-element lists.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>

/// A growable array of trivially copyable values for the large tables that grow one element at a
/// time to millions: it doubles with realloc, which moves the pages of a large block instead of
/// copying them into freshly faulted ones, and offers large blocks to the kernel as huge pages.
/// AssignZeroed takes fresh zeroed memory (the kernel's zero pages) instead of writing zeros.
template <class T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray& other)
    {
        if (other.size_ == 0) return;
        Reserve(other.size_);
        std::memcpy(data_, other.data_, other.size_ * sizeof(T));
        size_ = other.size_;
    }
    PodArray& operator=(const PodArray& other)
    {
        if (this != &other) {
            PodArray copy(other);
            Swap(copy);
        }
        return *this;
    }
    PodArray(PodArray&& other) noexcept { Swap(other); }
    PodArray& operator=(PodArray&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~PodArray() { std::free(data_); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void push_back(const T& value)
    {
        if (size_ == capacity_) Reserve(size_ + 1);
        data_[size_++] = value;
    }
    /// Appends the n values from `values` (which must not lie in this array).
    void append(const T* values, std::size_t n)
    {
        if (size_ + n > capacity_) Reserve(size_ + n);
        if (n > 0) std::memcpy(data_ + size_, values, n * sizeof(T));
        size_ += n;
    }
    /// Grows to n values, the new ones `fill`; never shrinks.
    void grow_to(std::size_t n, const T& fill)
    {
        if (n <= size_) return;
        if (n > capacity_) Reserve(n);
        std::fill(data_ + size_, data_ + n, fill);
        size_ = n;
    }
    /// n zero-valued values in place of the present ones.
    void AssignZeroed(std::size_t n)
    {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
        if (n == 0) return;
        data_ = static_cast<T*>(std::calloc(n, sizeof(T)));
        if (data_ == nullptr) throw std::bad_alloc();
        AdviseHuge(n);
        size_ = capacity_ = n;
    }

private:
    void Swap(PodArray& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    void Reserve(std::size_t need)
    {
        const std::size_t capacity = std::max<std::size_t>({need, 2 * capacity_, 16});
        if (capacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        void* p = std::realloc(data_, capacity * sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        capacity_ = capacity;
        AdviseHuge(capacity);
    }
    // The whole 2 MiB pages inside the block: a hint, refusal is harmless.
    void AdviseHuge(std::size_t n) const
    {
        constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
        const auto begin = reinterpret_cast<std::uintptr_t>(data_);
        const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
        const std::uintptr_t last = (begin + n * sizeof(T)) & ~(kHuge - 1);
        if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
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


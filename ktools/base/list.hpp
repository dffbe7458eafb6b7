#pragma once
// KTools::List<T>: the growable array every module keeps its sequences in. Up to six elements
// live inside the object; beyond that one heap array owned by the list, grown to twelve slots
// and then by doubling. Every slot is a constructed element at all times and elements are
// placed by assignment, so T needs a default constructor and copy/move assignment. The one
// exception is Written, for element types copied as plain bytes: its slots beyond the count are
// left as allocated, and no element is read before it is written.
//
// The field order (virtual table, data, six inline slots, count, capacity) is read in place by
// the crack-data module; ListLayout<T> and the static_asserts below pin it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace KTools {

template <class T>
struct ListLayout;

template <class T>
class List {
public:
    /// Slots inside the object, used before any heap array exists.
    static constexpr int kInlineCount = 6;

    /// Empty, inline, capacity 6.
    List() noexcept(std::is_nothrow_default_constructible_v<T>) {}

    /// Empty with room for n elements: n <= 6 stays inline (capacity 6), n >= 7 gives a heap
    /// array of exactly n slots.
    explicit List(int n)
    {
        if (n > kInlineCount) {
            data_ = NewArray(n);
            capacity_ = n;
        }
    }

    /// The given elements in order; more than six go to a heap array of exactly that many slots.
    List(std::initializer_list<T> values)
    {
        if (values.size() > static_cast<std::size_t>(INT32_MAX)) throw std::bad_alloc();
        const int n = static_cast<int>(values.size());
        OwnedArray fresh;
        T* target = inline_;
        if (n > kInlineCount) {
            fresh.reset(NewArray(n));
            target = fresh.get();
        }
        int i = 0;
        for (const T& v : values) target[i++] = v;
        if (fresh) {
            data_ = fresh.release();
            capacity_ = n;
        }
        count_ = n;
    }

    /// Six or fewer elements give an inline copy; more give a heap array of the source's capacity.
    List(const List& other) { CopyFrom(other); }

    /// Takes the heap array of a source with seven or more elements; a shorter source's elements
    /// come into the inline slots. The source is left empty and inline.
    List(List&& other) noexcept(std::is_nothrow_default_constructible_v<T> &&
                                std::is_nothrow_move_assignable_v<T>)
    {
        TakeFrom(other);
    }

    /// A list written in place by a producer that knows an upper bound of its length:
    /// `fill(T* slots)` writes elements 0..count-1 of at most `capacity` slots and returns count.
    /// The slots are not filled first, so each element is written once. Capacity as List(int).
    template <class Fill>
        requires(std::is_trivially_copyable_v<T> && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
    static List Written(int capacity, Fill&& fill)
    {
        List out;
        if (capacity > kInlineCount) {
            out.data_ = AllocateSlots(capacity);
            out.capacity_ = capacity;
        }
        const int count = fill(out.data_);
        out.count_ = count < 0 ? 0 : count > out.capacity_ ? out.capacity_ : count;
        return out;
    }

    List& operator=(const List& other)
    {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    List& operator=(List&& other) noexcept(std::is_nothrow_move_assignable_v<T>)
    {
        if (this != &other) TakeFrom(other);
        return *this;
    }

    virtual ~List()
    {
        if (!IsInline()) DeleteArray(data_);
    }

    /// Element i, or element Count() + i for negative i (-1 is the last). Not range checked:
    /// the caller keeps -Count() <= i < Count().
    T& operator[](int i) { return data_[i >= 0 ? i : count_ + i]; }
    const T& operator[](int i) const { return data_[i >= 0 ? i : count_ + i]; }

    void Append(const T& value) { AppendImpl(value); }
    void Append(T&& value) { AppendImpl(std::move(value)); }

    /// Grows by one element and leaves it default for the caller to fill through operator[](-1).
    void AppendDefault() { AppendImpl(T()); }

    /// Appends every element of `other` in order (appending a list to itself doubles it).
    void AppendList(const List& other)
    {
        const int n = other.count_;
        for (int i = 0; i < n; ++i) Append(other.data_[i]);
    }

    /// Appends the value unless an equal element is already present.
    void AppendUnique(const T& value)
    {
        for (int i = 0; i < count_; ++i)
            if (data_[i] == value) return;
        Append(value);
    }

    /// Inserts before position index (0 <= index <= Count(); index == Count() appends).
    void Insert(int index, const T& value)
    {
        T held(value);  // the value may live in this list and move while the list grows
        if (count_ == 0) {
            Append(std::move(held));
            return;
        }
        Append(data_[count_ - 1]);
        for (int i = count_ - 2; i > index; --i) data_[i] = std::move(data_[i - 1]);
        data_[index] = std::move(held);
    }

    /// Removes the element at index (0 <= index < Count()); the storage is kept.
    void Remove(int index)
    {
        for (int i = index; i < count_ - 1; ++i) data_[i] = std::move(data_[i + 1]);
        if (count_ > 0) --count_;
    }

    /// Count becomes 0; storage and capacity are kept.
    void Clear() noexcept { count_ = 0; }

    int Count() const noexcept { return count_; }
    int Capacity() const noexcept { return capacity_; }

    // Range-for over the elements in use.
    T* begin() noexcept { return data_; }
    T* end() noexcept { return data_ + count_; }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + count_; }

private:
    friend struct ListLayout<T>;

    // Largest capacity that can still be doubled within the signed 32-bit count.
    static constexpr int kMaxDoublable = (1 << 30) - 1;

    bool IsInline() const noexcept { return data_ == inline_; }

    // Heap arrays of element types copied as plain bytes are raw storage from operator new[]
    // (which creates such elements implicitly), so that Written can skip the fill; the others
    // come from new[]. Either kind goes back the way it came.
    static constexpr bool kRawHeap =
        std::is_trivially_copyable_v<T> && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    static T* AllocateSlots(int n)
        requires kRawHeap
    {
        return static_cast<T*>(::operator new[](sizeof(T) * static_cast<std::size_t>(n)));
    }

    // Every slot of a heap array is a constructed (value-initialised) element.
    static T* NewArray(int n)
    {
        if constexpr (kRawHeap) {
            T* slots = AllocateSlots(n);
            try {
                std::uninitialized_value_construct_n(slots, static_cast<std::size_t>(n));
            } catch (...) {  // a throwing constructor: the slots freed, then passed on
                ::operator delete[](slots);
                throw;
            }
            return slots;
        } else {
            return new T[static_cast<std::size_t>(n)]();
        }
    }

    static void DeleteArray(T* slots) noexcept
    {
        if constexpr (kRawHeap)
            ::operator delete[](slots);
        else
            delete[] slots;
    }

    struct ArrayDeleter {
        void operator()(T* slots) const noexcept { DeleteArray(slots); }
    };
    using OwnedArray = std::unique_ptr<T[], ArrayDeleter>;

    // Moves (or copies, when moving could throw and copying is possible) the elements in use
    // into `target`, so that a failure leaves this list as it was.
    void TransferTo(T* target)
    {
        if constexpr (std::is_nothrow_move_assignable_v<T> || !std::is_copy_assignable_v<T>) {
            for (int i = 0; i < count_; ++i) target[i] = std::move(data_[i]);
        } else {
            for (int i = 0; i < count_; ++i) target[i] = data_[i];
        }
    }

    void ReleaseHeap() noexcept
    {
        if (!IsInline()) DeleteArray(data_);
        data_ = inline_;
        capacity_ = kInlineCount;
    }

    template <class U>
    void AppendImpl(U&& value)
    {
        if (count_ < capacity_) [[likely]] {
            data_[count_] = std::forward<U>(value);
            ++count_;
            return;
        }
        GrowAndAppend(std::forward<U>(value));
    }

    // Kept out of line so that the common append stays a compare and two stores.
    template <class U>
    [[gnu::noinline]] void GrowAndAppend(U&& value)
    {
        // Capacity is at least 6 at all times; the lower test also tells the optimiser so.
        if (capacity_ < kInlineCount || capacity_ > kMaxDoublable) throw std::bad_alloc();
        const int newCapacity = 2 * capacity_;  // 6 -> 12 for an inline list
        OwnedArray fresh(NewArray(newCapacity));
        // The new element is stored before the old ones move: it may refer into this list.
        fresh[count_] = std::forward<U>(value);
        TransferTo(fresh.get());
        ReleaseHeap();
        data_ = fresh.release();
        capacity_ = newCapacity;
        ++count_;
    }

    void CopyFrom(const List& other)
    {
        if (other.count_ <= kInlineCount) {
            for (int i = 0; i < other.count_; ++i) inline_[i] = other.data_[i];
            ReleaseHeap();
        } else {
            OwnedArray fresh(NewArray(other.capacity_));
            for (int i = 0; i < other.count_; ++i) fresh[i] = other.data_[i];
            ReleaseHeap();
            data_ = fresh.release();
            capacity_ = other.capacity_;
        }
        count_ = other.count_;
    }

    void TakeFrom(List& other)
    {
        if (other.count_ > kInlineCount) {
            ReleaseHeap();
            data_ = other.data_;
            capacity_ = other.capacity_;
            other.data_ = other.inline_;
            other.capacity_ = kInlineCount;
        } else {
            for (int i = 0; i < other.count_; ++i) inline_[i] = std::move(other.data_[i]);
            ReleaseHeap();
            other.ReleaseHeap();
        }
        count_ = other.count_;
        other.count_ = 0;
    }

    T* data_ = inline_;
    T inline_[kInlineCount]{};
    std::int32_t count_ = 0;
    std::int32_t capacity_ = kInlineCount;
};

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
/// Byte offsets of the fields of List<T>, for code that reads a list in place.
template <class T>
struct ListLayout {
    static constexpr std::size_t kDataOffset = offsetof(List<T>, data_);
    static constexpr std::size_t kInlineOffset = offsetof(List<T>, inline_);
    static constexpr std::size_t kCountOffset = offsetof(List<T>, count_);
    static constexpr std::size_t kCapacityOffset = offsetof(List<T>, capacity_);
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The in-place readers of lists rely on this layout on the 64-bit platform.
static_assert(sizeof(void*) == 8 && sizeof(int) == 4, "List layout assumes 64-bit pointers, 32-bit int");
static_assert(sizeof(List<int>) == 48);
static_assert(ListLayout<int>::kDataOffset == 8);
static_assert(ListLayout<int>::kInlineOffset == 16);
static_assert(ListLayout<int>::kCountOffset == 40);
static_assert(ListLayout<int>::kCapacityOffset == 44);
static_assert(sizeof(List<double>) == 72);
static_assert(ListLayout<double>::kDataOffset == 8);
static_assert(ListLayout<double>::kInlineOffset == 16);
static_assert(ListLayout<double>::kCountOffset == 64);
static_assert(ListLayout<double>::kCapacityOffset == 68);

}  // namespace KTools

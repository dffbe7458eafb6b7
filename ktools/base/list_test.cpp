#include "ktools/base/list.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using KTools::List;

template <class T>
std::vector<T> Elements(const List<T>& list)
{
    std::vector<T> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

List<int> Iota(int n, int capacityHint = 0)
{
    List<int> list(capacityHint);
    for (int i = 0; i < n; ++i) list.Append(i);
    return list;
}

// Counts live instances, so tests can see that every slot is constructed and that heap arrays
// are released with all their slots.
struct Tracked {
    static inline int live = 0;
    int value = 0;
    Tracked() { ++live; }
    Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) noexcept = default;
    ~Tracked() { --live; }
};

// Copy assignment fails on demand; its move may throw, so growth copies and must leave the list
// untouched when a copy fails.
struct Fragile {
    static inline int copiesLeft = 1 << 30;
    int value = 0;
    Fragile() = default;
    Fragile(int v) : value(v) {}
    Fragile(const Fragile&) = default;
    Fragile& operator=(const Fragile& o)
    {
        if (--copiesLeft < 0) throw std::runtime_error("copy failed");
        value = o.value;
        return *this;
    }
    Fragile& operator=(Fragile&& o) noexcept(false) { return *this = static_cast<const Fragile&>(o); }
};

}  // namespace

TEST(List, GrowthRunsSixTwelveThenDoubling)
{
    struct Step {
        int appended;
        int capacity;
    };
    const Step steps[] = {{0, 6}, {6, 6}, {7, 12}, {12, 12}, {13, 24}, {24, 24}, {25, 48}, {49, 96}};
    List<int> list;
    int appended = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "after " << s.appended << " appends");
        while (appended < s.appended) list.Append(appended++);
        EXPECT_EQ(list.Count(), s.appended);
        EXPECT_EQ(list.Capacity(), s.capacity);
    }
    for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list[i], i);
}

TEST(List, SizedConstructorGivesExactHeapArrayAboveSix)
{
    struct Case {
        int n;
        int capacity;
        int capacityAfterOverflow;
    };
    const Case cases[] = {{-5, 6, 12}, {0, 6, 12}, {1, 6, 12}, {6, 6, 12}, {7, 7, 14}, {20, 20, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "List(" << c.n << ")");
        List<int> list(c.n);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.Capacity(), c.capacity);
        for (int i = 0; i <= c.capacity; ++i) list.Append(10 * i);
        EXPECT_EQ(list.Capacity(), c.capacityAfterOverflow);
        for (int i = 0; i <= c.capacity; ++i) ASSERT_EQ(list[i], 10 * i);
    }
}

TEST(List, WrittenInPlaceKeepsWhatTheProducerCounts)
{
    struct Pair {
        int a = -1;
        double b = -1.0;
    };
    struct Case {
        int capacity;
        int written;
        int count;
        int capacityAfter;
    };
    // Capacity as List(int); a count outside 0..capacity is clamped to it.
    const Case cases[] = {{-3, 0, 0, 6}, {0, 0, 0, 6}, {6, 6, 6, 6}, {7, 0, 0, 7},
                          {7, 5, 5, 7},  {20, 20, 20, 20}, {20, -4, 0, 20}, {8, 9, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "capacity " << c.capacity << ", written " << c.written);
        List<Pair> list = List<Pair>::Written(c.capacity, [&](Pair* slots) {
            const int n = std::min(c.written, std::max(c.capacity, 6));
            for (int i = 0; i < n; ++i) slots[i] = Pair{i, 0.5 * i};
            return c.written;
        });
        EXPECT_EQ(list.Count(), c.count);
        EXPECT_EQ(list.Capacity(), c.capacityAfter);
        for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list[i].a, i);
        // Growth, copies and default appends behave as for any list.
        for (int i = 0, room = list.Capacity() - list.Count(); i <= room; ++i) list.AppendDefault();
        EXPECT_GT(list.Capacity(), c.capacityAfter);
        EXPECT_EQ(list[-1].a, -1);
        EXPECT_EQ(list[-1].b, -1.0);
        const List<Pair> copy = list;
        ASSERT_EQ(copy.Count(), list.Count());
        for (int i = 0; i < c.count; ++i) ASSERT_EQ(copy[i].b, 0.5 * i);
    }
    // A producer that fails leaves nothing behind (the sanitizer's leak check watches).
    EXPECT_THROW(List<int>::Written(100, [](int*) -> int { throw std::runtime_error("no"); }), std::runtime_error);
}

TEST(List, BraceListFillsInlineOrExactHeapArray)
{
    const List<int> small{4, 5, 6};
    EXPECT_EQ(small.Count(), 3);
    EXPECT_EQ(small.Capacity(), 6);
    EXPECT_EQ(Elements(small), (std::vector<int>{4, 5, 6}));

    const List<std::string> big{"a", "b", "c", "d", "e", "f", "g", "h"};
    EXPECT_EQ(big.Count(), 8);
    EXPECT_EQ(big.Capacity(), 8);
    EXPECT_EQ(big[7], "h");

    const List<int> empty{};
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.Capacity(), 6);
}

TEST(List, NegativeIndexCountsFromTheEnd)
{
    for (const int n : {1, 6, 7, 30}) {
        SCOPED_TRACE(n);
        List<int> list = Iota(n);
        EXPECT_EQ(list[-1], n - 1);
        EXPECT_EQ(list[-n], 0);
        const List<int>& view = list;
        EXPECT_EQ(view[-n], 0);
        list[-1] = 99;
        EXPECT_EQ(list[n - 1], 99);
    }
}

TEST(List, CopyIsInlineUpToSixElseKeepsSourceCapacity)
{
    struct Case {
        int count;
        int sourceCapacity;
        int copyCapacity;
    };
    // A source grown to capacity 24 and then shortened by removal.
    const Case cases[] = {{5, 24, 6}, {6, 24, 6}, {7, 24, 24}, {0, 24, 6}, {3, 6, 6}, {20, 24, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "count " << c.count << ", capacity " << c.sourceCapacity);
        List<int> source = Iota(c.sourceCapacity == 24 ? 13 : c.count);
        while (source.Count() > c.count) source.Remove(source.Count() - 1);
        ASSERT_EQ(source.Capacity(), c.sourceCapacity);

        const List<int> copied(source);
        EXPECT_EQ(copied.Capacity(), c.copyCapacity);
        EXPECT_EQ(Elements(copied), Elements(source));

        List<int> assigned = Iota(40);  // its heap array is released by the assignment
        assigned = source;
        EXPECT_EQ(assigned.Capacity(), c.copyCapacity);
        EXPECT_EQ(Elements(assigned), Elements(source));
        if (c.count > 0) {
            assigned[0] = -1;
            EXPECT_EQ(source[0], 0) << "copy must not share storage";
        }
    }
}

TEST(List, SelfAssignmentLeavesListUnchanged)
{
    List<std::string> list{"x", "y", "z", "u", "v", "w", "t"};
    const List<std::string>& same = list;
    list = same;
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list.Capacity(), 7);
    EXPECT_EQ(list[6], "t");
    List<std::string>& alias = list;
    list = std::move(alias);
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list[0], "x");
}

TEST(List, MoveOfShortHeapListReleasesArrayAndGoesInline)
{
    List<std::string> source{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    while (source.Count() > 3) source.Remove(3);
    ASSERT_EQ(source.Capacity(), 12);

    List<std::string> target(std::move(source));
    EXPECT_EQ(Elements(target), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(target.Capacity(), 6);
    EXPECT_EQ(source.Count(), 0);
    EXPECT_EQ(source.Capacity(), 6);

    source.Append("again");  // a moved-from list is ready for reuse
    EXPECT_EQ(source[0], "again");
}

TEST(List, MoveOfLongListTakesTheHeapArray)
{
    List<int> source = Iota(10);
    const int* storage = &source[0];

    List<int> target(std::move(source));
    EXPECT_EQ(&target[0], storage);
    EXPECT_EQ(target.Count(), 10);
    EXPECT_EQ(target.Capacity(), 12);
    EXPECT_EQ(source.Count(), 0);
    EXPECT_EQ(source.Capacity(), 6);

    List<int> assigned = Iota(30);
    assigned = std::move(target);
    EXPECT_EQ(&assigned[0], storage);
    EXPECT_EQ(assigned.Capacity(), 12);
    EXPECT_EQ(assigned[9], 9);
    EXPECT_EQ(target.Count(), 0);
    EXPECT_EQ(target.Capacity(), 6);

    List<int> shortTarget = Iota(30);
    shortTarget = Iota(4);
    EXPECT_EQ(shortTarget.Capacity(), 6);
    EXPECT_EQ(Elements(shortTarget), (std::vector<int>{0, 1, 2, 3}));
}

TEST(List, InsertPlacesBeforeIndex)
{
    struct Case {
        std::vector<int> before;
        int index;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{}, 0, {9}},
        {{1, 2, 3}, 1, {1, 9, 2, 3}},
        {{1, 2, 3}, 0, {9, 1, 2, 3}},
        {{1, 2, 3}, 3, {1, 2, 3, 9}},
        {{1, 2, 3, 4, 5, 6}, 2, {1, 2, 9, 3, 4, 5, 6}},  // grows while inserting
        {{1, 2, 3, 4, 5, 6}, 6, {1, 2, 3, 4, 5, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.before.size() << ", index " << c.index);
        List<int> list;
        for (const int v : c.before) list.Append(v);
        list.Insert(c.index, 9);
        EXPECT_EQ(Elements(list), c.after);
    }
}

TEST(List, InsertOfOwnElementSurvivesGrowth)
{
    List<std::string> list{"a", "b", "c", "d", "e", "f"};
    list.Insert(0, list[5]);
    EXPECT_EQ(Elements(list), (std::vector<std::string>{"f", "a", "b", "c", "d", "e", "f"}));
    list.Insert(3, list[0]);
    EXPECT_EQ(list[3], "f");
    EXPECT_EQ(list[4], "c");
}

TEST(List, RemoveShiftsLeftAndKeepsStorage)
{
    List<int> list{1, 2, 3};
    list.Remove(0);
    EXPECT_EQ(Elements(list), (std::vector<int>{2, 3}));
    EXPECT_EQ(list.Capacity(), 6);
    list.Remove(1);
    EXPECT_EQ(Elements(list), (std::vector<int>{2}));

    List<int> grown = Iota(30);
    for (int i = 0; i < 29; ++i) grown.Remove(0);
    EXPECT_EQ(Elements(grown), (std::vector<int>{29}));
    EXPECT_EQ(grown.Capacity(), 48) << "a heap array is never shrunk";
    grown.Remove(0);
    EXPECT_EQ(grown.Count(), 0);
}

TEST(List, RemoveMovesClassElements)
{
    List<std::unique_ptr<int>> owners;
    for (int i = 0; i < 8; ++i) owners.Append(std::make_unique<int>(i));
    owners.Remove(2);
    ASSERT_EQ(owners.Count(), 7);
    EXPECT_EQ(*owners[2], 3);
    EXPECT_EQ(*owners[-1], 7);
}

TEST(List, AppendUniqueSkipsPresentValues)
{
    List<int> list{1, 3, 5};
    list.AppendUnique(3);
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 3, 5}));
    list.AppendUnique(4);
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 3, 5, 4}));

    List<int> cleared{7, 8};
    cleared.Clear();  // remains past the count are not elements
    cleared.AppendUnique(7);
    EXPECT_EQ(Elements(cleared), (std::vector<int>{7}));
}

TEST(List, AppendOfOwnElementSurvivesStorageMove)
{
    for (const int full : {6, 12, 24}) {
        SCOPED_TRACE(full);
        List<std::string> list;
        for (int i = 0; i < full; ++i) list.Append("element number " + std::to_string(i));
        ASSERT_EQ(list.Capacity(), full);
        list.Append(list[2]);
        EXPECT_EQ(list.Capacity(), 2 * full);
        EXPECT_EQ(list[-1], "element number 2");
        EXPECT_EQ(list[2], "element number 2");
    }
}

TEST(List, AppendListAppendsInOrderAlsoFromItself)
{
    List<int> list{1, 2};
    list.AppendList(List<int>{3, 4, 5});
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3, 4, 5}));
    list.AppendList(list);  // grows past six while reading itself
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
    EXPECT_EQ(list.Capacity(), 12);
}

TEST(List, ClearKeepsCapacity)
{
    List<int> list = Iota(13);
    ASSERT_EQ(list.Capacity(), 24);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 24);
    list.Append(5);
    EXPECT_EQ(list[0], 5);
}

TEST(List, AppendDefaultGivesDefaultElementEvenInReusedSlot)
{
    List<List<int>> lists;
    lists.AppendDefault();
    lists[-1].Append(1);
    lists[-1].Append(2);
    ASSERT_EQ(lists[0].Count(), 2);

    // After Clear the slot still holds the old inner list; the new element must be empty.
    lists.Clear();
    lists.AppendDefault();
    EXPECT_EQ(lists.Count(), 1);
    EXPECT_EQ(lists[0].Count(), 0);

    List<int> numbers{4, 5};
    numbers.Remove(1);
    numbers.AppendDefault();
    EXPECT_EQ(numbers[-1], 0);
    for (int i = 0; i < 10; ++i) numbers.AppendDefault();
    EXPECT_EQ(numbers.Count(), 12);
    EXPECT_EQ(numbers[-1], 0);
}

TEST(List, EverySlotIsConstructedAndReleased)
{
    ASSERT_EQ(Tracked::live, 0);
    {
        List<Tracked> list;
        EXPECT_EQ(Tracked::live, 6);
        for (int i = 0; i < 7; ++i) list.Append(Tracked(i));
        EXPECT_EQ(Tracked::live, 6 + 12) << "inline slots stay, heap array has all slots built";
        for (int i = 7; i < 13; ++i) list.Append(Tracked(i));
        EXPECT_EQ(Tracked::live, 6 + 24) << "the 12-slot array is released on growth";
        List<Tracked> sized(9);
        EXPECT_EQ(Tracked::live, 6 + 24 + 6 + 9);
        sized = list;  // releases 9, builds 24
        EXPECT_EQ(Tracked::live, 6 + 24 + 6 + 24);
        EXPECT_EQ(sized[12].value, 12);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(List, FailedGrowthKeepsStorageAndCount)
{
    List<Fragile> list;
    for (int i = 0; i < 6; ++i) list.Append(Fragile(i));
    const Fragile* storage = &list[0];
    Fragile::copiesLeft = 3;  // the new element and two old ones copy, then a copy fails
    EXPECT_THROW(list.Append(Fragile(6)), std::runtime_error);
    Fragile::copiesLeft = 1 << 30;
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.Capacity(), 6);
    EXPECT_EQ(&list[0], storage);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list[i].value, i);
}

TEST(List, OwningPointersMoveWithGrowthAndLists)
{
    List<std::unique_ptr<std::string>> owners;
    for (int i = 0; i < 20; ++i) owners.Append(std::make_unique<std::string>(std::to_string(i)));
    List<std::unique_ptr<std::string>> moved(std::move(owners));
    EXPECT_EQ(moved.Count(), 20);
    EXPECT_EQ(*moved[19], "19");
    EXPECT_EQ(owners.Count(), 0);
}

TEST(List, ListsOfListsCopyDeeply)
{
    List<List<int>> outer;
    for (int i = 0; i < 8; ++i) outer.Append(Iota(i));
    List<List<int>> copy = outer;
    copy[7][0] = 100;
    EXPECT_EQ(outer[7][0], 0);
    EXPECT_EQ(copy[7].Count(), 7);
    int sum = 0;
    for (const List<int>& inner : copy)
        for (const int v : inner) sum += v;
    EXPECT_EQ(sum, 100 + (0 + 0 + 1 + 3 + 6 + 10 + 15 + 21));  // triangular numbers of 0..7
}

// The crack-data module reads lists in place: the data pointer at byte 8, the inline slots at
// 16, then the 32-bit count and capacity.
TEST(List, LayoutReadsInPlace)
{
    static_assert(KTools::ListLayout<int>::kCountOffset == 40);
    auto readField = [](const void* object, std::size_t offset, auto sample) {
        decltype(sample) value;
        std::memcpy(&value, static_cast<const unsigned char*>(object) + offset, sizeof value);
        return value;
    };
    for (const int n : {3, 9}) {
        SCOPED_TRACE(n);
        List<double> list;
        for (int i = 0; i < n; ++i) list.Append(0.5 * i);
        const auto* data = readField(&list, 8, static_cast<const double*>(nullptr));
        EXPECT_EQ(data, &list[0]);
        EXPECT_EQ(readField(&list, 64, std::int32_t{}), n);
        EXPECT_EQ(readField(&list, 68, std::int32_t{}), n <= 6 ? 6 : 12);
        EXPECT_EQ(data == reinterpret_cast<const double*>(reinterpret_cast<const unsigned char*>(&list) + 16),
                  n <= 6);
        EXPECT_EQ(data[n - 1], 0.5 * (n - 1));
    }
}

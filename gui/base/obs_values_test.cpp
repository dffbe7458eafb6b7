/*
 * Pins down how observed values and lists tell their observers: the order of calls, the tags, what
 * happens when an observer changes the value or the registrations during a pass, and how
 * registrations end. The scalar and list recorders append to a log shared by the observers of a
 * case, so one comparison with a literal list checks order and content together. Scalar cases run
 * for int, bool and double alike. The registration cases destroy observer and observed object in
 * either order, where lifetime tokens decide which entries are still to be removed.
 */
#include "gui/base/obs_values.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One notice as an observer saw it: who, the value passed, the tag.
struct Notice {
    std::string who;
    double value;
    int tag;
    bool operator==(const Notice&) const = default;
};
using Log = std::vector<Notice>;

// Holds the log by reference, so several recorders can write one interleaved sequence; the log has
// to outlive them.
template <class Observer, class T>
struct Recorder : Observer {
    Recorder(std::string name, Log& sink) : who(std::move(name)), log(sink) {}
    // The conversion to double is exact for int and bool, which lets one Notice type serve the
    // three scalar kinds.
    void Update(T value, int tag) override { log.push_back({who, double(value), tag}); }
    std::string who;
    Log& log;
};

using IntRec = Recorder<IntObserver, int>;
using BoolRec = Recorder<BoolObserver, bool>;
using DoubleRec = Recorder<DoubleObserver, double>;

struct StringRec : StringObserver {
    void Update(const KTools::String& value, int tag) override
    {
        seen.emplace_back(value.c_str());
        tags.push_back(tag);
    }
    std::vector<std::string> seen;
    std::vector<int> tags;
};

// The scalar values behave alike; each case runs for ints, flags and reals.
template <class V, class Rec, class T>
struct Kind {
    using Value = V;
    using Recorder = Rec;
    // First differs from the value a new object holds, while Second equals it: for bool they are
    // true and false.
    static T First() { return T(1); }
    static T Second() { return T(0); }
};
using ScalarKinds = ::testing::Types<Kind<ObsInt, IntRec, int>, Kind<ObsBool, BoolRec, bool>,
                                     Kind<ObsDouble, DoubleRec, double>>;

template <class K>
class ObsScalar : public ::testing::Test {};
TYPED_TEST_SUITE(ObsScalar, ScalarKinds);

TYPED_TEST(ObsScalar, SetTellsEveryEntryInRegistrationOrderWithItsTagAlsoWhenUnchanged)
{
    Log log;
    typename TypeParam::Recorder a("a", log), b("b", log);
    typename TypeParam::Value v;
    v.AddObserver(&b, 9);
    v.AddObserver(&a, 4);
    v.AddObserver(&b, 2);  // a second entry of the same observer, its own tag
    const double x = double(TypeParam::First());
    v.Set(TypeParam::First());
    v.Set(TypeParam::First());  // the value it already holds: told again
    // Two passes over the entries (b,9), (a,4), (b,2). The second pass is there because Set does
    // not compare with the old value.
    const Log expected = {{"b", x, 9}, {"a", x, 4}, {"b", x, 2}, {"b", x, 9}, {"a", x, 4}, {"b", x, 2}};
    EXPECT_EQ(log, expected);
}

TYPED_TEST(ObsScalar, RemoveObserverTakesOnlyTheFirstEntryAndItsTag)
{
    Log log;
    typename TypeParam::Recorder a("a", log), b("b", log), stranger("s", log);
    typename TypeParam::Value v;
    v.AddObserver(&a, 1);
    v.AddObserver(&b, 2);
    v.AddObserver(&a, 3);
    v.RemoveObserver(&stranger);  // not registered: ignored
    // The entries (a,1), (b,2), (a,3) become (b,2), (a,3). Had only the observer been removed and
    // not its tag, b would now be told with tag 1.
    v.RemoveObserver(&a);
    ASSERT_EQ(v.observers.Count(), 2);
    ASSERT_EQ(v.tags.Count(), 2);
    v.Set(TypeParam::Second());
    const double x = double(TypeParam::Second());
    EXPECT_EQ(log, (Log{{"b", x, 2}, {"a", x, 3}}));
    v.RemoveObserver(&a);
    v.RemoveObserver(&a);  // nothing left of a
    EXPECT_EQ(v.observers.Count(), 1);
    EXPECT_EQ(v.tags[0], 2);
}

TEST(ObsValue, NewValuesHoldZeroOrEmpty)
{
    EXPECT_EQ(ObsInt().value, 0);
    EXPECT_STREQ(ObsString().value.c_str(), "");
    EXPECT_EQ(ObsInt().observers.Count(), 0);
    EXPECT_EQ(ObsString().tags.Count(), 0);
}

// Removes itself from the value inside its Update.
struct Leaver : IntObserver {
    explicit Leaver(ObsInt& watched, Log& sink) : v(watched), log(sink) {}
    void Update(int value, int tag) override
    {
        log.push_back({"leaver", double(value), tag});
        // The removal shifts later entries down by one while the loop in Set is still at this
        // index.
        v.RemoveObserver(this);
    }
    ObsInt& v;
    Log& log;
};

TEST(ObsValue, AnObserverLeavingInsideUpdateMakesTheNextOneBeSkippedThatPass)
{
    Log log;
    ObsInt v;
    Leaver leaver(v, log);
    IntRec next("next", log), last("last", log);
    v.AddObserver(&leaver, 0);
    v.AddObserver(&next, 1);
    v.AddObserver(&last, 2);
    v.Set(5);
    // At index 0 the leaver goes, so next moves to 0 and last to 1. The loop continues at 1 and
    // tells last, then stops at the new count of 2.
    EXPECT_EQ(log, (Log{{"leaver", 5, 0}, {"last", 5, 2}}));
    log.clear();
    v.Set(6);
    EXPECT_EQ(log, (Log{{"next", 6, 1}, {"last", 6, 2}}));
}

// Sets the value once more from inside its Update.
struct Resetter : IntObserver {
    Resetter(ObsInt& watched, Log& sink) : v(watched), log(sink) {}
    void Update(int value, int tag) override
    {
        log.push_back({"resetter", double(value), tag});
        // The condition ends the recursion: the nested Set(7) calls this Update again, and without
        // the test each call would start another pass.
        if (value != 7) v.Set(7);
    }
    ObsInt& v;
    Log& log;
};

TEST(ObsValue, ASetInsideUpdateRunsAWholePassAndTheOuterPassGoesOnWithTheNewValue)
{
    Log log;
    ObsInt v;
    IntRec first("first", log), after("after", log);
    Resetter resetter(v, log);
    v.AddObserver(&first, 0);
    v.AddObserver(&resetter, 1);
    v.AddObserver(&after, 2);
    v.Set(3);
    // The outer pass tells first and resetter 3. The nested Set(7) then tells all three observers
    // 7, and the outer pass resumes at index 2, reading the stored 7 rather than 3. That is why
    // after is told 7 twice and never hears 3.
    const Log expected = {{"first", 3, 0},   {"resetter", 3, 1}, {"first", 7, 0},
                          {"resetter", 7, 1}, {"after", 7, 2},    {"after", 7, 2}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(v.value, 7);
}

// Registers another observer on its first notice.
struct Recruiter : DoubleObserver {
    Recruiter(ObsDouble& watched, DoubleObserver* recruit) : v(watched), other(recruit) {}
    void Update(double, int) override
    {
        if (other != nullptr) v.AddObserver(other, 8);
        // Cleared so that later notices do not add the same observer again.
        other = nullptr;
    }
    ObsDouble& v;
    DoubleObserver* other;
};

TEST(ObsValue, AnObserverRegisteredDuringAPassIsToldInThatPass)
{
    Log log;
    ObsDouble v(0.5);
    DoubleRec late("late", log);
    Recruiter recruiter(v, &late);
    v.AddObserver(&recruiter);
    v.Set(1.25);
    // The recruiter is at index 0 and late is appended at index 1. Set reads the count again,
    // finds 2 and goes on to late in the same pass.
    EXPECT_EQ(log, (Log{{"late", 1.25, 8}}));
}

TEST(ObsString, ObserversAreRegisteredWithTagMinusOneAndSeeTheStoredText)
{
    ObsString s;
    StringRec a, b;
    s.AddObserver(&a);
    s.AddObserver(&b);
    s.Set("plate edge");
    s.Set("plate edge");
    EXPECT_EQ(s.tags[0], -1);
    EXPECT_EQ(s.tags[1], -1);
    EXPECT_EQ(a.seen, (std::vector<std::string>{"plate edge", "plate edge"}));
    EXPECT_EQ(b.tags, (std::vector<int>{-1, -1}));
    s.RemoveObserver(&a);
    s.Set("");
    EXPECT_EQ(a.seen.size(), 2u);
    EXPECT_EQ(b.seen.back(), "");
}

// Watches through registrations that are undone when it goes.
struct Watcher : IntObserver {
    explicit Watcher(int& counter) : calls(counter) {}
    void Update(int, int) override { ++calls; }
    int& calls;
    // Its destructor takes the watcher out of the values it was registered with. RemoveObserver
    // only compares pointers, so nothing is called on the watcher while it is being destroyed.
    ObsRegistrations registrations;
};

TEST(ObsRegistrations, AnObserverDestroyedFirstIsNeverCalledAgain)
{
    int gone = 0;
    int stays = 0;
    ObsInt v;
    Watcher keeper(stays);
    {
        auto watcher = std::make_unique<Watcher>(gone);
        watcher->registrations.Add(v, watcher.get(), 3);
        watcher->registrations.Add(v, watcher.get(), 4);  // twice: both entries go
        // Registered inside the block but owned outside it, so this entry has to survive the
        // removal of the two before it.
        keeper.registrations.Add(v, &keeper, 5);
        v.Set(1);
        EXPECT_EQ(gone, 2);
    }
    v.Set(2);  // a dangling entry would be a use after free here
    EXPECT_EQ(gone, 2);
    // One notice from each Set; the removal of the other watcher's entries did not disturb this
    // one.
    EXPECT_EQ(stays, 2);
    ASSERT_EQ(v.observers.Count(), 1);
    EXPECT_EQ(v.tags[0], 5);
}

TEST(ObsRegistrations, AValueDestroyedFirstIsNotTouchedByTheObserverLeaving)
{
    int calls = 0;
    auto watcher = std::make_unique<Watcher>(calls);
    auto kept = std::make_unique<ObsInt>();
    {
        auto gone = std::make_unique<ObsInt>();
        auto copy = std::make_unique<ObsInt>();
        watcher->registrations.Add(*gone, watcher.get());
        watcher->registrations.Add(*kept, watcher.get());
        *copy = *gone;  // a copy takes the value, not the registrations
        gone->Set(4);
        copy->Set(5);
        EXPECT_EQ(copy->observers.Count(), 0);
    }
    // Only gone->Set reached the watcher, since the copy has no observers.
    EXPECT_EQ(calls, 1);
    watcher.reset();  // must not write into the freed value
    // The token of kept is still alive, so its entry is removed, while the entry for the destroyed
    // value has an expired token and is skipped.
    EXPECT_EQ(kept->observers.Count(), 0);
}

// --- The observable list of flags ---

struct ListEvent {
    std::string who;
    int kind;
    int index;
    bool value;
    int countSeen;  // element count the observer saw
    bool operator==(const ListEvent&) const = default;
};

struct ListRec : ListObserver<bool> {
    ListRec(std::string name, std::vector<ListEvent>& sink, bool overwrite = false)
        : who(std::move(name)), log(sink), writeFalse(overwrite)
    {
    }
    void Update(ObsList<bool>* list, int kind, int index, bool* value) override
    {
        // Logged before the overwrite below, so the log holds the value as it arrived.
        log.push_back({who, kind, index, *value, list->Count()});
        // The pointer is shared by the whole pass, so observers told later would see false too.
        if (writeFalse) *value = false;
    }
    std::string who;
    std::vector<ListEvent>& log;
    bool writeFalse;
    ObsRegistrations registrations;
};

TEST(ObsList, EachOperationTellsItsKindIndexAndValueBeforeTheChange)
{
    std::vector<ListEvent> log;
    ObsList<bool> list;
    ListRec a("a", log), b("b", log);
    list.AddObserver(&a);
    list.AddObserver(&b);
    const bool on = true;
    bool off = false;
    list.Clear();  // an empty list is told too
    list.Append(&on);
    list.Append(&on);
    // The index reaches the observers as -1 and is not turned into 1, the position it stands for
    // in a list of two.
    list.SetAt(-1, &off);
    list.BeginUpdate();
    list.EndUpdate();
    list.Clear();
    const std::vector<ListEvent> expected = {
        {"a", 0, -1, false, 0}, {"b", 0, -1, false, 0},  // clear of the empty list
        {"a", 2, -1, true, 0},  {"b", 2, -1, true, 0},   // append, count still 0
        {"a", 2, -1, true, 1},  {"b", 2, -1, true, 1},   //
        {"a", 1, -1, false, 2}, {"b", 1, -1, false, 2},  // set, index as given
        {"a", 5, -1, false, 2}, {"b", 5, -1, false, 2},  //
        {"a", 6, -1, false, 2}, {"b", 6, -1, false, 2},  //
        {"a", 0, -1, false, 2}, {"b", 0, -1, false, 2},  // clear, old contents seen
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ObsList, AnObserverWritingThroughThePointerChangesWhatIsStored)
{
    std::vector<ListEvent> log;
    ObsList<bool> list;
    ListRec veto("veto", log, true);
    list.AddObserver(&veto);
    const bool on = true;
    list.Append(&on);
    EXPECT_TRUE(on);  // the caller's value stays as it was
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list[0]);
    bool want = true;
    // Unlike Append, SetAt hands the observers the caller's own pointer. The veto therefore
    // changes want itself, and the list then stores that false.
    list.SetAt(0, &want);
    EXPECT_FALSE(list[0]);
    EXPECT_FALSE(want);
}

TEST(ObsList, BaseListWritesTellNobodyAndRemoveTakesTheFirstEntryOnly)
{
    std::vector<ListEvent> log;
    ObsList<bool> list;
    ListRec a("a", log), b("b", log);
    list.AddObserver(&a);
    list.AddObserver(&b);
    list.AddObserver(&a);
    // The cast picks the base Append, which takes the value itself; ObsList has its own Append
    // that hides it and tells the observers.
    static_cast<KTools::List<bool>&>(list).Append(true);
    list[0] = false;
    EXPECT_TRUE(log.empty());
    // The entries a, b, a become b, a, so b is told first afterwards.
    list.RemoveObserver(&a);
    list.BeginUpdate();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].who, "b");
    EXPECT_EQ(log[1].who, "a");
}

TEST(ObsList, RegistrationsLeaveInEitherDestructionOrder)
{
    std::vector<ListEvent> log;
    ObsList<bool> kept;
    {
        // Declared after kept and log, and destroyed at the end of the block, when its
        // registrations remove it from the list that lives on.
        ListRec gone("gone", log);
        gone.registrations.Add(kept, &gone);
    }
    kept.BeginUpdate();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(kept.observers.Count(), 0);

    // The opposite order: here the list goes first and the observer's registration outlives it.
    auto watcher = std::make_unique<ListRec>("w", log);
    {
        ObsList<bool> shortLived;
        watcher->registrations.Add(shortLived, watcher.get());
    }
    watcher.reset();  // must not reach the destroyed list
}

}  // namespace

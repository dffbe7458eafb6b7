// The named values a dialog's pages share, without a display: every typed getter reads the plain
// and the observed form of its type and gives its default for any other kind; every setter
// writes both forms (observers told) and leaves entries of other kinds alone.
#include "gui/kit/dialogs/kel_dialog_box.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using KTools::String;

// One entry of every kind the getters know, and one they do not (a table: kind 9).
struct AllKinds {
    int plainInt = 5;
    ObsInt obsInt{-8};
    double plainDouble = 2.5;
    ObsDouble obsDouble{-0.125};
    String plainText = "plain";
    ObsString obsText{String("observed")};
    FX::FXString fxText = "toolkit";
    bool plainBool = false;
    ObsBool obsBool{false};
    int other = 77;

    KELDataMixin mixin;

    AllKinds()
    {
        mixin.InsertData("int", KELDataMixin::kInt, &plainInt);
        mixin.InsertData("obs int", KELDataMixin::kObsInt, &obsInt);
        mixin.InsertData("double", KELDataMixin::kDouble, &plainDouble);
        mixin.InsertData("obs double", KELDataMixin::kObsDouble, &obsDouble);
        mixin.InsertData("text", KELDataMixin::kString, &plainText);
        mixin.InsertData("obs text", KELDataMixin::kObsString, &obsText);
        mixin.InsertData("fx text", KELDataMixin::kFxString, &fxText);
        mixin.InsertData("bool", KELDataMixin::kBool, &plainBool);
        mixin.InsertData("obs bool", KELDataMixin::kObsBool, &obsBool);
        mixin.InsertData("other", KELDataMixin::kObsFloatTable, &other);
    }
};

TEST(KELDataMixin, GettersReadBothFormsOfTheirTypeAndDefaultOtherwise)
{
    AllKinds v;
    const KELDataMixin& m = v.mixin;
    struct Row {
        const char* name;
        int asInt;
        double asDouble;
        const char* asText;
        bool asBool;  // with the default fallback (true)
    };
    const Row rows[] = {
        {"int", 5, 0.0, "", true},
        {"obs int", -8, 0.0, "", true},
        {"double", 0, 2.5, "", true},
        {"obs double", 0, -0.125, "", true},
        {"text", 0, 0.0, "plain", true},
        {"obs text", 0, 0.0, "observed", true},
        {"fx text", 0, 0.0, "toolkit", true},
        {"bool", 0, 0.0, "", false},
        {"obs bool", 0, 0.0, "", false},
        {"other", 0, 0.0, "", true},
        {"missing", 0, 0.0, "", true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(m.GetInt(r.name), r.asInt) << r.name;
        EXPECT_EQ(m.GetDouble(r.name), r.asDouble) << r.name;
        EXPECT_EQ(std::string(m.GetText(r.name).CStr()), r.asText) << r.name;
        EXPECT_EQ(m.GetBool(r.name), r.asBool) << r.name;
    }
    // A reader may give a flag nobody entered its own default.
    EXPECT_FALSE(m.GetBool("missing", false));
    EXPECT_FALSE(m.GetBool("int", false));
    EXPECT_FALSE(m.GetBool("bool", true));
}

// Records what an observed value tells.
struct Heard : IntObserver, DoubleObserver, BoolObserver, StringObserver {
    std::vector<std::string> told;
    void Update(int v, int tag) override { told.push_back("int " + std::to_string(v) + " " + std::to_string(tag)); }
    void Update(double v, int tag) override
    {
        told.push_back("double " + std::to_string(v) + " " + std::to_string(tag));
    }
    void Update(bool v, int tag) override { told.push_back(std::string("bool ") + (v ? "1 " : "0 ") + std::to_string(tag)); }
    void Update(const String& v, int tag) override { told.push_back("text " + std::string(v.CStr()) + " " + std::to_string(tag)); }
};

TEST(KELDataMixin, SettersWriteBothFormsTellObserversAndSkipOtherKinds)
{
    AllKinds v;
    Heard heard;
    v.obsInt.AddObserver(&heard, 3);
    v.obsDouble.AddObserver(&heard, 4);
    v.obsBool.AddObserver(&heard, 5);
    v.obsText.AddObserver(&heard);
    KELDataMixin& m = v.mixin;

    m.SetInt("int", 11);
    m.SetInt("obs int", 12);
    m.SetDouble("double", 1.75);
    m.SetDouble("obs double", 3.5);
    m.SetText("text", "a");
    m.SetText("obs text", "b");
    m.SetText("fx text", "c");
    m.SetBool("bool", true);
    m.SetBool("obs bool", true);
    EXPECT_EQ(v.plainInt, 11);
    EXPECT_EQ(v.obsInt.Get(), 12);
    EXPECT_EQ(v.plainDouble, 1.75);
    EXPECT_EQ(v.obsDouble.Get(), 3.5);
    EXPECT_EQ(v.plainText, String("a"));
    EXPECT_EQ(v.obsText.Get(), String("b"));
    EXPECT_STREQ(v.fxText.text(), "c");
    EXPECT_TRUE(v.plainBool);
    EXPECT_TRUE(v.obsBool.Get());
    EXPECT_EQ(heard.told, (std::vector<std::string>{"int 12 3", "double 3.500000 4", "text b -1", "bool 1 5"}));

    // A name of another kind, or none, is left alone: no cast of the wrong type, nobody told.
    heard.told.clear();
    m.SetInt("double", 99);
    m.SetInt("other", 99);
    m.SetDouble("obs int", 99.0);
    m.SetText("int", "x");
    m.SetBool("obs double", false);
    m.SetDoubles("obs bool", KTools::List<double>{1.0});
    m.SetInt("missing", 1);
    EXPECT_EQ(v.plainDouble, 1.75);
    EXPECT_EQ(v.other, 77);
    EXPECT_EQ(v.obsInt.Get(), 12);
    EXPECT_EQ(v.plainInt, 11);
    EXPECT_EQ(v.obsDouble.Get(), 3.5);
    EXPECT_TRUE(v.obsBool.Get());
    EXPECT_TRUE(heard.told.empty());
}

template <class T>
std::vector<T> Items(const KTools::List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

// Records what an observed list tells, with the list's length at the time.
template <class T>
struct ListHeard : ListObserver<T> {
    std::vector<std::string> told;
    void Update(ObsList<T>* list, int kind, int index, T*) override
    {
        told.push_back(std::to_string(kind) + " " + std::to_string(index) + " n" + std::to_string(list->Count()));
    }
};

TEST(KELDataMixin, ListSettersAssignPlainListsAndRefillObservedOnesStepByStep)
{
    KTools::List<double> plainDoubles{9.0};
    ObsList<double> obsDoubles;
    obsDoubles.Base::Append(4.0);
    KTools::List<bool> plainBools;
    ObsList<bool> obsBools;
    KTools::List<KTools::Vec3D> plainVecs;
    ObsList<KTools::Vec3D> obsVecs;
    ListHeard<double> heardDoubles;
    ListHeard<bool> heardBools;
    ListHeard<KTools::Vec3D> heardVecs;
    obsDoubles.AddObserver(&heardDoubles);
    obsBools.AddObserver(&heardBools);
    obsVecs.AddObserver(&heardVecs);
    KELDataMixin m;
    m.InsertData("d", KELDataMixin::kDoubleList, &plainDoubles);
    m.InsertData("od", KELDataMixin::kObsDoubleList, &obsDoubles);
    m.InsertData("b", KELDataMixin::kBoolList, &plainBools);
    m.InsertData("ob", KELDataMixin::kObsBoolList, &obsBools);
    m.InsertData("v", KELDataMixin::kVec3List, &plainVecs);
    m.InsertData("ov", KELDataMixin::kObsVec3List, &obsVecs);

    const KTools::List<double> doubles{1.5, -2.0, 3.25};
    m.SetDoubles("d", doubles);
    m.SetDoubles("od", doubles);
    EXPECT_EQ(Items(plainDoubles), Items(doubles));
    EXPECT_EQ(Items<double>(obsDoubles), Items(doubles));
    // Cleared first (code 0, index -1) with the old element still there, then one append
    // (code 2) per value before it is added.
    EXPECT_EQ(heardDoubles.told, (std::vector<std::string>{"0 -1 n1", "2 -1 n0", "2 -1 n1", "2 -1 n2"}));

    const KTools::List<bool> bools{true, false};
    m.SetBools("b", bools);
    m.SetBools("ob", bools);
    EXPECT_EQ(Items(plainBools), Items(bools));
    EXPECT_EQ(Items<bool>(obsBools), Items(bools));
    EXPECT_EQ(heardBools.told, (std::vector<std::string>{"0 -1 n0", "2 -1 n0", "2 -1 n1"}));

    const KTools::List<KTools::Vec3D> vecs{KTools::Vec3D(1, 2, 3)};
    m.SetVectors("v", vecs);
    m.SetVectors("ov", vecs);
    ASSERT_EQ(plainVecs.Count(), 1);
    ASSERT_EQ(obsVecs.Count(), 1);
    EXPECT_EQ(obsVecs[0].z, 3.0);
    EXPECT_EQ(heardVecs.told, (std::vector<std::string>{"0 -1 n0", "2 -1 n0"}));

    // The entered list itself as the new values: refilled with its own old elements.
    m.SetDoubles("od", obsDoubles);
    EXPECT_EQ(Items<double>(obsDoubles), Items(doubles));
}

}  // namespace

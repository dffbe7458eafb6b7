#include "ktools/fem/named_values.hpp"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

const FemModel::Value* Stored(const FemModel::ValueDict& values, const char* name)
{
    const std::unique_ptr<FemModel::Value>* slot = values.Lookup(name);
    return slot == nullptr ? nullptr : slot->get();
}

TEST(NamedValues, ReplacingAValueKeepsOneEntry)
{
    FemModel::ValueDict values;
    FemModel::SetFloatValue(values, "ref_temp", 20.0);
    FemModel::SetFloatValue(values, "ref_temp", 25.0);
    EXPECT_EQ(values.Count(), 1);
    EXPECT_EQ(FemModel::GetFloatValue(values, "ref_temp"), 25.0);

    // Another kind under the same name replaces the value too.
    FemModel::SetIntValue(values, "label", 4);
    FemModel::SetStringValue(values, "label", "SOLID187");
    EXPECT_EQ(values.Count(), 2);
    ASSERT_NE(Stored(values, "label"), nullptr);
    EXPECT_EQ(Stored(values, "label")->TypeCode(), FemModel::kValueString);
    String out("old");
    EXPECT_EQ(&FemModel::GetStringValue(values, out, "label"), &out);
    EXPECT_TRUE(out == "SOLID187");
}

TEST(NamedValues, EverySetterMakesItsKindWithACopyOfThePayload)
{
    FemModel::ValueDict values;
    List<int> ints{1, 2, 3};
    List<double> reals{0.5, 1.5};
    List<FemModel::IFPair> pairs{{1, 0.25}, {2, 0.75}};
    List<String> texts{"a", "bb"};
    List<Vec3D> points{Vec3D(1, 2, 3), Vec3D(4, 5, 6)};
    FemModel::SetIntValue(values, "int", -7);
    FemModel::SetFloatValue(values, "float", 2.5);
    FemModel::SetStringValue(values, String("string"), String("text"));
    FemModel::SetIntListValue(values, "ints", ints);
    FemModel::SetFloatListValue(values, "reals", reals);
    FemModel::SetIFPairListValue(values, "pairs", pairs);
    FemModel::SetStringListValue(values, "texts", texts);
    FemModel::SetVec3DValue(values, "point", Vec3D(7, 8, 9));
    FemModel::SetVec3DListValue(values, "points", points);
    // The caller's containers change afterwards; the stored values must not.
    ints[0] = 100;
    reals[0] = 100.0;
    pairs[0].second = 100.0;
    texts[0] = "changed";
    points[0].x = 100.0;

    struct Case {
        const char* name;
        int typeCode;
        std::function<bool(const FemModel::Value&)> payloadMatches;
    };
    const Case cases[] = {
        {"int", 0, [](const FemModel::Value& v) { return static_cast<const FemModel::ValueInt&>(v).value == -7; }},
        {"float", 1, [](const FemModel::Value& v) { return static_cast<const FemModel::ValueFloat&>(v).value == 2.5; }},
        {"string", 2, [](const FemModel::Value& v) { return static_cast<const FemModel::ValueString&>(v).value == "text"; }},
        {"ints", 3, [](const FemModel::Value& v) {
             const auto& l = static_cast<const FemModel::ValueIntList&>(v).value;
             return l.Count() == 3 && l[0] == 1 && l[2] == 3; }},
        {"reals", 4, [](const FemModel::Value& v) {
             const auto& l = static_cast<const FemModel::ValueFloatList&>(v).value;
             return l.Count() == 2 && l[0] == 0.5 && l[1] == 1.5; }},
        {"pairs", 7, [](const FemModel::Value& v) {
             const auto& l = static_cast<const FemModel::ValueIFPairList&>(v).value;
             return l.Count() == 2 && l[0].first == 1 && l[0].second == 0.25 && l[1].second == 0.75; }},
        {"texts", 9, [](const FemModel::Value& v) {
             const auto& l = static_cast<const FemModel::ValueStringList&>(v).value;
             return l.Count() == 2 && l[0] == "a" && l[1] == "bb"; }},
        {"point", 10, [](const FemModel::Value& v) {
             return static_cast<const FemModel::ValueVec3D&>(v).value == Vec3D(7, 8, 9); }},
        {"points", 11, [](const FemModel::Value& v) {
             const auto& l = static_cast<const FemModel::ValueVec3DList&>(v).value;
             return l.Count() == 2 && l[0] == Vec3D(1, 2, 3) && l[1] == Vec3D(4, 5, 6); }},
    };
    EXPECT_EQ(values.Count(), 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FemModel::Value* stored = Stored(values, c.name);
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->TypeCode(), c.typeCode);
        EXPECT_TRUE(c.payloadMatches(*stored));

        // A clone is a separate value of the same kind and payload.
        const std::unique_ptr<FemModel::Value> clone = stored->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), stored);
        EXPECT_EQ(clone->TypeCode(), c.typeCode);
        EXPECT_TRUE(c.payloadMatches(*clone));
    }
}

TEST(NamedValues, StringFormsOfNamesAndTextsAllStore)
{
    FemModel::ValueDict values;
    FemModel::SetStringValue(values, "a", "1");
    FemModel::SetStringValue(values, "b", String("2"));
    FemModel::SetStringValue(values, String("c"), "3");
    FemModel::SetStringValue(values, String("d"), String("4"));
    FemModel::SetIntListValue(values, String("e"), List<int>{5});
    FemModel::SetStringListValue(values, String("f"), List<String>{"6"});
    String out;
    EXPECT_TRUE(FemModel::GetStringValue(values, out, "a") == "1");
    EXPECT_TRUE(FemModel::GetStringValue(values, out, "b") == "2");
    EXPECT_TRUE(FemModel::GetStringValue(values, out, "c") == "3");
    EXPECT_TRUE(FemModel::GetStringValue(values, out, "d") == "4");
    EXPECT_EQ(Stored(values, "e")->TypeCode(), FemModel::kValueIntList);
    ASSERT_NE(FemModel::GetStringListValue(values, "f"), nullptr);
    EXPECT_TRUE((*FemModel::GetStringListValue(values, "f"))[0] == "6");
    // Names compare exactly.
    EXPECT_FALSE(values.Contains("A"));
}

TEST(NamedValues, StringListGetterGivesTheStoredList)
{
    FemModel::ValueDict values;
    List<String> names{"x", "y"};
    FemModel::SetStringListValue(values, "names", names);
    names.Append("z");

    List<String>* stored = FemModel::GetStringListValue(values, "names");
    ASSERT_EQ(stored->Count(), 2);
    stored->Append("w");  // the pointer is into the value itself
    const FemModel::ValueDict& view = values;
    EXPECT_EQ(FemModel::GetStringListValue(view, "names")->Count(), 3);
}

// A getter asked for an absent name or another kind reports it and never reads the payload.
TEST(NamedValues, GettersRefuseAbsentNamesAndOtherKinds)
{
    FemModel::ValueDict values;
    FemModel::SetIntValue(values, "count", 3);
    FemModel::SetFloatValue(values, "ref_temp", 20.0);
    FemModel::SetVec3DValue(values, "dir", Vec3D(0, 0, 1));

    struct Case {
        const char* what;
        std::function<void()> call;
        const char* name;
        int expected;
        int found;  // -1: absent
    };
    String out;
    const Case cases[] = {
        {"int from float", [&] { FemModel::GetIntValue(values, "ref_temp"); }, "ref_temp", 0, 1},
        {"float from int", [&] { FemModel::GetFloatValue(values, "count"); }, "count", 1, 0},
        {"string from vec", [&] { FemModel::GetStringValue(values, out, "dir"); }, "dir", 2, 10},
        {"list from int", [&] { FemModel::GetStringListValue(values, "count"); }, "count", 9, 0},
        {"int absent", [&] { FemModel::GetIntValue(values, "none"); }, "none", 0, -1},
        {"float absent", [&] { FemModel::GetFloatValue(values, "none"); }, "none", 1, -1},
        {"string absent", [&] { FemModel::GetStringValue(values, out, "none"); }, "none", 2, -1},
        {"list absent", [&] { FemModel::GetStringListValue(values, "none"); }, "none", 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            FAIL() << "no error";
        } catch (const FemModel::ValueKindError& e) {
            EXPECT_NE(c.found, -1);
            EXPECT_TRUE(e.Name() == c.name);
            EXPECT_EQ(e.ExpectedType(), c.expected);
            EXPECT_EQ(e.FoundType(), c.found);
        } catch (const FemModel::MissingValueError& e) {
            EXPECT_EQ(c.found, -1);
            EXPECT_TRUE(e.Name() == c.name);
        }
    }
    EXPECT_TRUE(out.IsEmpty());  // a refused string getter leaves out alone
}

TEST(NamedValues, SetValueHandsOverTheObjectItself)
{
    FemModel::ValueDict values;
    auto value = std::make_unique<FemModel::ValueVec3D>(Vec3D(1, 2, 3));
    const FemModel::Value* raw = value.get();
    FemModel::SetValue(values, "axis", std::move(value));
    EXPECT_EQ(Stored(values, "axis"), raw);
}

TEST(NamedValues, RemoveValueTwiceRemovesOnce)
{
    FemModel::ValueDict values;
    FemModel::SetIntValue(values, "a", 1);
    FemModel::SetIntValue(values, "b", 2);
    FemModel::RemoveValue(values, "a");
    EXPECT_EQ(values.Count(), 1);
    EXPECT_FALSE(values.Contains("a"));
    FemModel::RemoveValue(values, "a");
    EXPECT_EQ(values.Count(), 1);
    EXPECT_EQ(FemModel::GetIntValue(values, "b"), 2);
}

TEST(NamedValues, RecordCopiesHoldSeparateEqualValues)
{
    FemModel::Node node;
    EXPECT_FALSE(node.values);
    FemModel::Node bare(node);
    EXPECT_FALSE(bare.values);  // no dictionary stays no dictionary

    FemModel::SetIntValue(node.values.Ensure(), "a", 1);
    FemModel::SetStringValue(*node.values, "b", "two");
    FemModel::SetVec3DValue(*node.values, "c", Vec3D(3, 3, 3));

    FemModel::Node copy(node);
    ASSERT_TRUE(copy.values);
    EXPECT_NE(copy.values.get(), node.values.get());
    EXPECT_EQ(copy.values->Count(), 3);
    for (const char* name : {"a", "b", "c"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(Stored(*copy.values, name), nullptr);
        EXPECT_NE(Stored(*copy.values, name), Stored(*node.values, name));
        EXPECT_EQ(Stored(*copy.values, name)->TypeCode(), Stored(*node.values, name)->TypeCode());
    }
    EXPECT_EQ(FemModel::GetIntValue(*copy.values, "a"), 1);
    String out;
    EXPECT_TRUE(FemModel::GetStringValue(*copy.values, out, "b") == "two");

    // Assignment replaces the target's own values; assigning a record without values empties it.
    FemModel::Node other;
    FemModel::SetIntValue(other.values.Ensure(), "z", 26);
    other = node;
    EXPECT_FALSE(other.values->Contains("z"));
    EXPECT_EQ(other.values->Count(), 3);
    other = bare;
    EXPECT_FALSE(other.values);
    node = node;  // self-assignment keeps the values
    EXPECT_EQ(node.values->Count(), 3);
}

TEST(NamedValues, ModelValuesCopyAddsAndReplacesButKeepsOwnNames)
{
    FemModel source;
    FemModel target;
    FemModel::SetIntValue(source.modelValues, "x", 1);
    FemModel::SetIntValue(target.modelValues, "x", 2);
    FemModel::SetIntValue(target.modelValues, "y", 3);

    target.CopyModelValuesFrom(source);

    EXPECT_EQ(target.modelValues.Count(), 2);
    EXPECT_EQ(FemModel::GetIntValue(target.modelValues, "x"), 1);
    EXPECT_EQ(FemModel::GetIntValue(target.modelValues, "y"), 3);
    EXPECT_NE(Stored(target.modelValues, "x"), Stored(source.modelValues, "x"));
    EXPECT_EQ(source.modelValues.Count(), 1);
}

}  // namespace

namespace {

// Names the packed forms are tested with; "third" shares no text with the others.
constexpr const char* kPackedInts[] = {"native_element_eset", "native_element_rc"};
constexpr FemModel::ValueDictPtr::PackedLayout kTwoIntsAndList{kPackedInts, 2, "native_node_list"};
constexpr FemModel::ValueDictPtr::PackedLayout kIntsOnly{kPackedInts, 2, nullptr};
// Layouts that hold a text: after two ints and a list, and alone (two texts under one name).
constexpr FemModel::ValueDictPtr::PackedLayout kIntsListAndText{kPackedInts, 2, "native_node_list", "element_type", "C3D20R"};
constexpr FemModel::ValueDictPtr::PackedLayout kTextOnly{nullptr, 0, nullptr, "element_type", "C3D10"};
constexpr FemModel::ValueDictPtr::PackedLayout kOtherTextOnly{nullptr, 0, nullptr, "element_type", "DC3D8"};

// name -> kind and payload of every entry, in iteration order.
std::string Describe(const FemModel::ValueDict& values)
{
    std::string text;
    for (auto it = values.Begin(); it.Valid(); it.Next()) {
        text += it.Key().CStr();
        const FemModel::Value& value = *it.Value();
        text += ":" + std::to_string(value.TypeCode()) + "=";
        if (value.TypeCode() == FemModel::kValueInt) text += std::to_string(static_cast<const FemModel::ValueInt&>(value).value);
        if (value.TypeCode() == FemModel::kValueIntList)
            for (int id : static_cast<const FemModel::ValueIntList&>(value).value) text += std::to_string(id) + ",";
        if (value.TypeCode() == FemModel::kValueString) text += static_cast<const FemModel::ValueString&>(value).value.CStr();
        text += ";";
    }
    return text;
}

}  // namespace

TEST(PackedValues, UnpackGivesTheDictionaryOfTheSameSetsInLayoutOrder)
{
    // Lists of no, few (inline) and many (heap) ids, and a layout without a list.
    const List<int> lists[] = {List<int>(), List<int>{7, 8, 9}, List<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}};
    for (const List<int>& list : lists) {
        FemModel::ValueDictPtr byHand;
        FemModel::SetIntValue(byHand.Ensure(), "native_element_eset", 3);
        FemModel::SetIntValue(*byHand, "native_element_rc", -4);
        FemModel::SetIntListValue(*byHand, "native_node_list", list);

        FemModel::ValueDictPtr packed;
        const int ints[2] = {3, -4};
        packed.SetPacked(kTwoIntsAndList, ints, list.begin(), list.Count());
        ASSERT_TRUE(packed.IsPacked());
        EXPECT_TRUE(static_cast<bool>(packed));

        // The queries answer from the packed block and leave it packed.
        int value = 0;
        EXPECT_TRUE(packed.FindInt("native_element_rc", value));
        EXPECT_EQ(value, -4);
        EXPECT_FALSE(packed.FindInt("native_node_list", value));
        EXPECT_FALSE(packed.FindInt("native_element_et", value));
        EXPECT_EQ(value, -4);
        const int* data = nullptr;
        int count = -1;
        ASSERT_TRUE(packed.FindIntList("native_node_list", data, count));
        ASSERT_EQ(count, list.Count());
        for (int i = 0; i < count; ++i) EXPECT_EQ(data[i], list[i]);
        EXPECT_FALSE(packed.FindIntList("native_element_eset", data, count));
        EXPECT_TRUE(packed.Contains("native_element_eset"));
        EXPECT_TRUE(packed.Contains(String("native_node_list").CStr()));  // by text, not by address
        EXPECT_FALSE(packed.Contains("native_element_et"));
        EXPECT_TRUE(packed.IsPacked());

        // A copy is packed as well and unpacks alike; the first dictionary access unpacks.
        const FemModel::ValueDictPtr copy(packed);
        EXPECT_TRUE(copy.IsPacked());
        EXPECT_EQ(Describe(*packed), Describe(*byHand));
        EXPECT_FALSE(packed.IsPacked());
        EXPECT_EQ(Describe(*copy), Describe(*byHand));
        EXPECT_EQ(packed->BucketCount(), byHand->BucketCount());

        // Unpacked, the queries read the dictionary.
        EXPECT_TRUE(packed.FindInt("native_element_eset", value));
        EXPECT_EQ(value, 3);
        ASSERT_TRUE(packed.FindIntList("native_node_list", data, count));
        EXPECT_EQ(count, list.Count());
    }

    FemModel::ValueDictPtr intsOnly;
    const int ints[2] = {1, 2};
    intsOnly.SetPacked(kIntsOnly, ints, nullptr, 0);
    EXPECT_FALSE(intsOnly.Contains("native_node_list"));
    FemModel::ValueDict byHand;
    FemModel::SetIntValue(byHand, "native_element_eset", 1);
    FemModel::SetIntValue(byHand, "native_element_rc", 2);
    EXPECT_EQ(Describe(*intsOnly), Describe(byHand));
}

TEST(PackedValues, ChangesGoThroughTheUnpackedDictionary)
{
    const int ints[2] = {5, 6};
    const List<int> list{11, 12};
    FemModel::ValueDictPtr values;
    values.SetPacked(kTwoIntsAndList, ints, list.begin(), list.Count());
    FemModel::SetStringValue(values.Ensure(), "native_element_etype", "ANS_186_20");
    FemModel::RemoveValue(*values, "native_element_rc");
    FemModel::ValueDict byHand;
    FemModel::SetIntValue(byHand, "native_element_eset", 5);
    FemModel::SetIntValue(byHand, "native_element_rc", 6);
    FemModel::SetIntListValue(byHand, "native_node_list", list);
    FemModel::SetStringValue(byHand, "native_element_etype", "ANS_186_20");
    FemModel::RemoveValue(byHand, "native_element_rc");
    EXPECT_FALSE(values.IsPacked());
    EXPECT_EQ(Describe(*values), Describe(byHand));

    // Packing replaces what was held; assignment, move and reset release the block.
    values.SetPacked(kIntsOnly, ints, nullptr, 0);
    EXPECT_TRUE(values.IsPacked());
    EXPECT_FALSE(values.Contains("native_element_etype"));
    FemModel::ValueDictPtr other;
    FemModel::SetIntValue(other.Ensure(), "x", 1);
    other = values;
    EXPECT_TRUE(other.IsPacked());
    FemModel::ValueDictPtr moved(std::move(other));
    EXPECT_FALSE(static_cast<bool>(other));
    EXPECT_TRUE(moved.IsPacked());
    moved = FemModel::ValueDictPtr();
    EXPECT_FALSE(static_cast<bool>(moved));
    values.Reset();
    EXPECT_FALSE(static_cast<bool>(values));
    EXPECT_EQ(values.get(), nullptr);
    int value = 0;
    EXPECT_FALSE(values.FindInt("native_element_eset", value));
    EXPECT_FALSE(values.Contains("native_element_eset"));
}

TEST(PackedValues, RecordCopiesKeepThePackedForm)
{
    FemModel model;
    FemModel::Elem* elem = model.AddElem(1, 1, FemModel::kTet4, List<int>{1, 2, 3, 4});
    const int ints[2] = {2, 9};
    elem->values.SetPacked(kTwoIntsAndList, ints, elem->nodes.begin(), elem->nodes.Count());
    const FemModel copy(model);
    const FemModel::Elem* copied = copy.elems.Lookup(1);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->values.IsPacked());
    FemModel::ValueDict byHand;
    FemModel::SetIntValue(byHand, "native_element_eset", 2);
    FemModel::SetIntValue(byHand, "native_element_rc", 9);
    FemModel::SetIntListValue(byHand, "native_node_list", List<int>{1, 2, 3, 4});
    EXPECT_EQ(Describe(*copied->values), Describe(byHand));
}

TEST(PackedValues, ALayoutTextUnpacksAfterTheIntsAndTheList)
{
    struct Case {
        const FemModel::ValueDictPtr::PackedLayout* layout;
        bool withInts;
        const char* text;
    };
    const Case cases[] = {{&kIntsListAndText, true, "C3D20R"}, {&kTextOnly, false, "C3D10"}, {&kOtherTextOnly, false, "DC3D8"}};
    const List<int> list{4, 1, 8};
    const int ints[2] = {7, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FemModel::ValueDictPtr byHand;
        byHand.Ensure();
        if (c.withInts) {
            FemModel::SetIntValue(*byHand, "native_element_eset", 7);
            FemModel::SetIntValue(*byHand, "native_element_rc", -1);
            FemModel::SetIntListValue(*byHand, "native_node_list", list);
        }
        FemModel::SetStringValue(*byHand, "element_type", c.text);

        FemModel::ValueDictPtr packed;
        FemModel::SetIntValue(packed.Ensure(), "dropped", 1);  // packing replaces what was held
        packed.SetPacked(*c.layout, c.withInts ? ints : nullptr, c.withInts ? list.begin() : nullptr,
                         c.withInts ? list.Count() : 0);
        ASSERT_TRUE(packed.IsPacked());
        const char* text = nullptr;
        ASSERT_TRUE(packed.FindString(String("element_type").CStr(), text));  // by text, not by address
        EXPECT_STREQ(text, c.text);
        EXPECT_TRUE(packed.Contains("element_type"));
        EXPECT_FALSE(packed.Contains("dropped"));
        EXPECT_FALSE(packed.FindString("native_element_eset", text));
        EXPECT_FALSE(packed.FindString("element_typ", text));
        int value = 0;
        EXPECT_FALSE(packed.FindInt("element_type", value));
        const int* data = nullptr;
        int count = 0;
        EXPECT_EQ(packed.FindIntList("native_node_list", data, count), c.withInts);
        EXPECT_EQ(packed.FindInt("native_element_eset", value), c.withInts);
        EXPECT_TRUE(packed.IsPacked());

        // Copies, assignments and moves keep the form; each unpacks to the same dictionary.
        FemModel::ValueDictPtr copy(packed);
        FemModel::ValueDictPtr assigned;
        FemModel::SetIntValue(assigned.Ensure(), "x", 1);
        assigned = copy;
        FemModel::ValueDictPtr moved(std::move(assigned));
        EXPECT_FALSE(static_cast<bool>(assigned));
        EXPECT_TRUE(copy.IsPacked());
        EXPECT_TRUE(moved.IsPacked());
        EXPECT_EQ(Describe(*packed), Describe(*byHand));
        EXPECT_FALSE(packed.IsPacked());
        EXPECT_TRUE(copy.IsPacked());  // unpacking one pointer leaves the others packed
        EXPECT_EQ(Describe(*copy), Describe(*byHand));
        EXPECT_EQ(Describe(*moved), Describe(*byHand));
        EXPECT_EQ(packed->BucketCount(), byHand->BucketCount());

        // Unpacked, the queries read the dictionary; a value of another kind is no string.
        ASSERT_TRUE(packed.FindString("element_type", text));
        EXPECT_STREQ(text, c.text);
        EXPECT_FALSE(packed.FindString("native_element_eset", text));
        FemModel::SetStringValue(*packed, "element_type", "C3D4");
        ASSERT_TRUE(packed.FindString("element_type", text));
        EXPECT_STREQ(text, "C3D4");

        moved.Reset();
        EXPECT_FALSE(static_cast<bool>(moved));
        EXPECT_FALSE(moved.FindString("element_type", text));
        EXPECT_FALSE(moved.Contains("element_type"));
    }
}

TEST(PackedValues, RecordsSharingATextLayoutCopyAndChangeApart)
{
    FemModel model;
    for (int id = 1; id <= 3; ++id) {
        FemModel::Elem* elem = model.AddElem(id, 1, FemModel::kTet4, List<int>{1, 2, 3, 4});
        elem->values.SetPacked(id == 2 ? kOtherTextOnly : kTextOnly, nullptr, nullptr, 0);
    }
    FemModel copy(model);
    FemModel::SetIntValue(copy.elems.Lookup(1)->values.Ensure(), "section_id", 5);
    model.elems.Remove(3);
    const char* expected[] = {"C3D10", "DC3D8", "C3D10"};
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const FemModel::Elem* elem = copy.elems.Lookup(id);
        ASSERT_NE(elem, nullptr);
        const char* text = nullptr;
        ASSERT_TRUE(elem->values.FindString("element_type", text));
        EXPECT_STREQ(text, expected[id - 1]);
        EXPECT_EQ(elem->values.IsPacked(), id != 1);
        if (id < 3) {
            ASSERT_TRUE(model.elems.Lookup(id)->values.FindString("element_type", text));
            EXPECT_STREQ(text, expected[id - 1]);
            EXPECT_TRUE(model.elems.Lookup(id)->values.IsPacked());
        }
    }
    EXPECT_EQ(Describe(*copy.elems.Lookup(1)->values), "element_type:2=C3D10;section_id:0=5;");
}

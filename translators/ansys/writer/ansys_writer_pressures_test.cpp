#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>
#include <string>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_pressure_transfer.hpp"
#include "translators/ansys/writer/ansys_writer_pressures.hpp"

namespace {

using AnsysMeshTest::Deck;
using AnsysMeshTest::LogCapture;
using KTools::FemModel;
using KTools::List;
using KTools::String;

FemModel::NativePress Numbers(int elemId, int face, List<double> values)
{
    FemModel::NativePress p;
    p.element = elemId;
    p.face = face;
    p.loadValues = values;
    p.uniform = true;
    return p;
}

FemModel::NativePress Table(int elemId, int face, const char* name)
{
    FemModel::NativePress p;
    p.element = elemId;
    p.face = face;
    p.flag = true;
    p.label = name;
    p.loadValues = List<double>{0.0};
    p.uniform = true;
    return p;
}

void AddBricks(FemModel& model, std::initializer_list<int> ids)
{
    for (const int id : ids) model.AddElem(id, 1, FemModel::kBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
}

TEST(AnsysPressuresOut, FaceNumbersOfClassFaces)
{
    struct Case {
        FemModel::ElemType type;
        int faces[6];
    };
    const Case cases[] = {
        {FemModel::kTet4, {2, 3, 5, 1, -1, -1}},      {FemModel::kTet10, {2, 3, 4, 1, -1, -1}},
        {FemModel::kPyramid13, {1, 4, 3, 2, 5, -1}},  {FemModel::kWedge6, {5, 2, 3, 1, 6, -1}},
        {FemModel::kBrick20, {5, 3, 1, 6, 4, 2}},     {FemModel::kTriangle6, {1, 2, 3, -1, -1, -1}},
        {FemModel::kQuad4, {1, 2, 3, 4, -1, -1}},     {FemModel::kSurfQuad8, {2, 3, 5, 1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(AnsysFaceOfClassFace(c.type, i), c.faces[i]) << i;
        EXPECT_EQ(AnsysFaceOfClassFace(c.type, 6), -1);
        EXPECT_EQ(AnsysFaceOfClassFace(c.type, -1), -1);
    }
}

// The ANSYS face written for a model face has that face's corners in the element as written
// (FaceCornerValues reads them in ANSYS's order), and reads back to the same model face.
TEST(AnsysPressuresOut, FaceNumbersNameTheModelFacesBothWays)
{
    const FemModel::ElemType types[] = {FemModel::kTet4,     FemModel::kTet10,  FemModel::kPyramid5, FemModel::kPyramid13,
                                        FemModel::kWedge6,   FemModel::kWedge15, FemModel::kBrick8,  FemModel::kBrick20};
    for (const FemModel::ElemType type : types) {
        SCOPED_TRACE(static_cast<int>(type));
        const KTools::ElemClass* elemClass = nullptr;
        ASSERT_NE(FemModel::GetSolidElemClass(type, elemClass), nullptr);
        // Node ids are the positions plus 100, and each node's value is its id.
        List<int> nodes;
        KTools::Dict<int, double> ids;
        for (int i = 0; i < elemClass->NumNodes(); ++i) {
            nodes.Append(100 + i);
            ids.Insert(100 + i, 100.0 + i);
        }
        for (int face = 0; face < elemClass->NumFaces(); ++face) {
            SCOPED_TRACE(face);
            const int ansysFace = AnsysFaceOfClassFace(type, face);
            ASSERT_GT(ansysFace, 0);
            EXPECT_EQ(ClassFaceOfAnsysFace(type, ansysFace), face);
            double values[4];
            ASSERT_TRUE(FaceCornerValues(type, ansysFace, nodes, ids, values));
            const std::set<int> written(values, values + 4);
            std::set<int> corners;
            const int* row = FemModel::GetFaceNodesOfType(type, face);
            for (int c = 0; c < FemModel::NumFaceCornersOfType(type, face); ++c) corners.insert(100 + row[c]);
            EXPECT_EQ(written, corners);
        }
    }
}

TEST(AnsysPressuresOut, NativeRecordsKeepTheAnsysSign)
{
    FemModel model;
    AddBricks(model, {1, 2, 3});
    std::ostringstream out;
    AnsysModelWriter writer(out, &model, nullptr, kAnsysWriteAnalysis);
    const List<FemModel::NativePress> records{Numbers(1, 2, {100.0, 100.0, 100.0, 100.0}),
                                              Numbers(2, 6, {-2.5, 0.0, 1.0, 3.0}),
                                              Table(3, 1, "%PTAB%"),
                                              Numbers(3, 4, {0.0, 1e-16, -1e-16, 0.0}),
                                              Numbers(1, 3, {7.0}),
                                              Numbers(9, 1, {5.0, 5.0, 5.0, 5.0})};
    LogCapture log;
    WriteNativePressures(writer, records);
    EXPECT_EQ(out.str(),
              "SFE, 1, 2, PRES,1,R5.0\n"
              "  -1.0000000e+02  -1.0000000e+02  -1.0000000e+02  -1.0000000e+02\n"
              "SFE, 2, 6, PRES,1,R5.0\n"
              "   2.5000000e+00   0.0000000e+00  -1.0000000e+00  -3.0000000e+00\n"
              "SFE, 3, 1, PRES,1,%PTAB%\n"
              "SFE, 1, 3, PRES,1,R5.0\n"
              "  -7.0000000e+00  -7.0000000e+00  -7.0000000e+00  -7.0000000e+00\n");
    EXPECT_EQ(log.TakeWarningsContaining("1 SFE pressures on elements not in the model not written"), 1);
    // The stream is back in the default notation.
    out.str("");
    out << 0.5;
    EXPECT_EQ(out.str(), "0.5");
}

TEST(AnsysPressuresOut, WrittenLinesReadBackToTheSameFacesAndValues)
{
    FemModel source;
    AddBricks(source, {1, 2, 3});
    const List<FemModel::NativePress> records{Numbers(1, 2, {-12.25, -12.25, -12.25, -12.25}),
                                              Numbers(2, 6, {1.0, 2.0, 3.0, 4.0}), Table(3, 5, "%PTAB%")};
    std::ostringstream out;
    AnsysModelWriter writer(out, &source, nullptr, kAnsysWriteAnalysis);
    WriteNativePressures(writer, records);

    Deck deck(out.str() + "SOLVE\n");
    deck.reader->mode = kAnsysReadExtraAfterOther;  // a mode that keeps the records as read
    AddBricks(deck.model, {1, 2, 3});
    ReadSfe(*deck.reader);
    deck.Next();
    EXPECT_EQ(deck.Line(), "SOLVE");
    const List<FemModel::NativePress>* read = deck.model.nativePressures.Lookup(1);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Count(), records.Count());
    for (int i = 0; i < records.Count(); ++i) {
        SCOPED_TRACE(i);
        const FemModel::NativePress& a = records[i];
        const FemModel::NativePress& b = (*read)[i];
        EXPECT_EQ(b.element, a.element);
        EXPECT_EQ(b.face, a.face);
        EXPECT_EQ(b.flag, a.flag);
        EXPECT_EQ(b.label, a.label);
        ASSERT_EQ(b.loadValues.Count(), a.loadValues.Count());
        for (int j = 0; j < a.loadValues.Count(); ++j) EXPECT_DOUBLE_EQ(b.loadValues[j], a.loadValues[j]);
    }
    EXPECT_TRUE((*read)[0].uniform);
    EXPECT_FALSE((*read)[1].uniform);
}

std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A brick20 with element 5 and a tet4 with element 6, a surface set of face keys and a condition
// on it.
struct ConditionModel {
    ConditionModel()
    {
        model.AddElem(5, 1, FemModel::kBrick20, List<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
        model.AddElem(6, 1, FemModel::kTet4, List<int>{1, 2, 3, 4});
        FemModel::IdSet* set = model.AddSurfSet(1, String("faces"));
        set->AddId(50);  // element 5, face index 0
        set->AddId(62);  // element 6, face index 2
        set->AddId(90);  // element 9 is not in the model
    }
    FemModel model;
};

TEST(AnsysPressuresOut, UniformConditionOnFaceSet)
{
    struct Case {
        int step;
        double magnitude;
        const char* expected;
    };
    const Case cases[] = {
        {2, -2.5,
         "SFE, 5, 5, PRES,1,R5.0\n   2.5000000e+00   2.5000000e+00   2.5000000e+00   2.5000000e+00\n"
         "SFE, 6, 5, PRES,1,R5.0\n   2.5000000e+00   2.5000000e+00   2.5000000e+00   2.5000000e+00\n"},
        {1, 0.0, ""},
        {2, 0.0,
         "SFE, 5, 5, PRES,1,R5.0\n   0.0000000e+00   0.0000000e+00   0.0000000e+00   0.0000000e+00\n"
         "SFE, 6, 5, PRES,1,R5.0\n   0.0000000e+00   0.0000000e+00   0.0000000e+00   0.0000000e+00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ConditionModel m;
        FemModel::BoundCond* bc = m.model.AddBoundCond(11, FemModel::BoundCond::kTargetSurfSet, 1);
        bc->value[0] = c.magnitude;
        std::ostringstream out;
        out.precision(12);
        out.setf(std::ios::scientific, std::ios::floatfield);
        AnsysModelWriter writer(out, &m.model, nullptr, kAnsysWriteAnalysis);
        writer.currentStep = c.step;
        WritePressure(writer, *bc);
        // The set's order carries no meaning: compare the sorted lines.
        EXPECT_EQ(SortedLines(out.str()), SortedLines(c.expected));
        out.str("");
        out << 0.25;
        EXPECT_EQ(out.str(), "0.25");  // default notation again, also after writing nothing
        // The precision of 7 stays for what the deck writes next: 7 significant digits.
        out.str("");
        out << 1.0 / 3.0;
        EXPECT_EQ(out.str(), "0.3333333");
    }
}

TEST(AnsysPressuresOut, TableConditionOnFaceSetAndUnwritableTargets)
{
    ConditionModel m;
    FemModel::BoundCond* table = m.model.AddBoundCond(12, FemModel::BoundCond::kTargetSurfSet, 1);
    table->tableName = "%PTAB%";
    std::ostringstream out;
    AnsysModelWriter writer(out, &m.model, nullptr, kAnsysWriteAnalysis);
    writer.currentStep = 1;
    WritePressure(writer, *table);
    const std::string text = out.str();
    EXPECT_NE(text.find("SFE, 5, 5, PRES,1,%PTAB%\n"), std::string::npos);
    EXPECT_NE(text.find("SFE, 6, 5, PRES,1,%PTAB%\n"), std::string::npos);
    EXPECT_EQ(text.size(), 2 * std::string("SFE, 5, 5, PRES,1,%PTAB%\n").size());

    struct Case {
        int type;
        int targetKind;
    };
    const Case warned[] = {{11, FemModel::BoundCond::kTargetNodeSet},
                           {11, FemModel::BoundCond::kTargetSurface},
                           {12, FemModel::BoundCond::kTargetSurface},
                           {10, FemModel::BoundCond::kTargetSurfSet}};
    for (const Case& c : warned) {
        SCOPED_TRACE(c.type * 10 + c.targetKind);
        LogCapture log;
        FemModel::BoundCond* bc = m.model.AddBoundCond(c.type, c.targetKind, 1);
        std::ostringstream none;
        AnsysModelWriter w(none, &m.model, nullptr, kAnsysWriteAnalysis);
        WritePressure(w, *bc);
        EXPECT_EQ(none.str(), "");
        EXPECT_EQ(log.TakeWarningsContaining("Pressure boundary condition on surface not written"), 1);
    }
}

TEST(AnsysPressuresOut, TableConditionOnNodeSetWritesFacesWhollyInTheSet)
{
    // Two bricks sharing the face of nodes 5 to 8; the set holds the top face of the upper brick.
    FemModel model;
    model.AddElem(1, 1, FemModel::kBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
    model.AddElem(2, 1, FemModel::kBrick8, List<int>{5, 6, 7, 8, 9, 10, 11, 12});
    FemModel::IdSet* nodes = model.AddNodeSet(3, String("top"));
    for (const int id : {9, 10, 11, 12}) nodes->AddId(id);
    FemModel::BoundCond* bc = model.AddBoundCond(12, FemModel::BoundCond::kTargetNodeSet, 3);
    bc->tableName = "%TOP%";
    const KTools::Dict<int, int> expected = model.FindFacesOfNodeSet(*nodes);
    ASSERT_EQ(expected.Count(), 1);
    const int key = expected.Begin().Key();
    ASSERT_EQ(key / 10, 2);
    std::ostringstream out;
    AnsysModelWriter writer(out, &model, nullptr, kAnsysWriteAnalysis);
    WritePressure(writer, *bc);
    EXPECT_EQ(out.str(), "SFE, 2, " + std::to_string(AnsysFaceOfClassFace(FemModel::kBrick8, key % 10)) + ", PRES,1,%TOP%\n");
}

TEST(AnsysPressuresOut, FaceCornerValuesInAnsysOrder)
{
    // Node ids are the positions plus 100; each node's value is its id.
    auto nodesOf = [](int count) {
        List<int> nodes;
        for (int i = 0; i < count; ++i) nodes.Append(100 + i);
        return nodes;
    };
    KTools::Dict<int, double> all;
    for (int i = 0; i < 20; ++i) all.Insert(100 + i, 100.0 + i);
    struct Case {
        FemModel::ElemType type;
        int nodeCount;
        int face;
        double expected[4];
    };
    const Case cases[] = {
        // tet10 corners I J K L = positions 0 1 3 2; face 1 = J I K, K again.
        {FemModel::kTet10, 10, 1, {101, 100, 103, 103}},
        // brick20 corners = positions 1 5 4 0 3 7 6 2; face 6 = M N O P = positions 3 7 6 2.
        {FemModel::kBrick20, 20, 6, {103, 107, 106, 102}},
        // wedge15 corners = positions 0 2 1 3 5 4; face 2 = I J N M = positions 0 2 5 3.
        {FemModel::kWedge15, 15, 2, {100, 102, 105, 103}},
        // pyramid13 corners = positions 3 2 1 0 4; face 3 = J K apex = positions 2 1 4, apex again.
        {FemModel::kPyramid13, 13, 3, {102, 101, 104, 104}},
        // tet4 in the brick-shaped form 0 1 3 3 2 2 2 2; face 5 = L I M P = positions 3 0 2 2.
        {FemModel::kTet4, 4, 5, {103, 100, 102, 102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        double values[4] = {-1, -1, -1, -1};
        ASSERT_TRUE(FaceCornerValues(c.type, c.face, nodesOf(c.nodeCount), all, values));
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(values[i], c.expected[i]) << i;
    }
    double values[4];
    EXPECT_FALSE(FaceCornerValues(FemModel::kTet10, 5, nodesOf(10), all, values));
    KTools::Dict<int, double> some;
    some.Insert(101, 7.0);
    ASSERT_TRUE(FaceCornerValues(FemModel::kTet10, 1, nodesOf(10), some, values));
    EXPECT_DOUBLE_EQ(values[0], 7.0);
    EXPECT_DOUBLE_EQ(values[1], 0.0);  // a corner without a value counts as 0
}

TEST(AnsysPressuresOut, NodeValueConditionWritesFacesWithValues)
{
    FemModel model;
    model.AddElem(1, 1, FemModel::kBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
    model.AddElem(2, 1, FemModel::kBrick8, List<int>{5, 6, 7, 8, 9, 10, 11, 12});
    FemModel::IdSet* nodes = model.AddNodeSet(3, String("top"));
    for (const int id : {9, 10, 11, 12}) nodes->AddId(id);
    KTools::Dict<int, double> zero;
    KTools::Dict<int, double> table;
    for (const int id : {9, 10, 11, 12}) {
        zero.Insert(id, 0.0);
        table.Insert(id, -1.0 * id);
    }
    nodes->valueTables.Append(zero);
    nodes->valueTables.Append(table);
    FemModel::BoundCond* bc = model.AddBoundCond(10, FemModel::BoundCond::kTargetNodeSet, 3);
    bc->hasTable = 1;
    bc->tableIndex = -1;  // the last table
    std::ostringstream out;
    AnsysModelWriter writer(out, &model, nullptr, kAnsysWriteAnalysis);
    WritePressure(writer, *bc);
    const std::string text = out.str();
    ASSERT_EQ(text.rfind("SFE, 2, ", 0), 0u) << text;
    // Written with the ANSYS sign: each stored -id comes out as +id, every top node once.
    for (const char* v : {"9.0000000e+00", "1.0000000e+01", "1.1000000e+01", "1.2000000e+01"})
        EXPECT_NE(text.find(v), std::string::npos) << v;
    EXPECT_EQ(text.find('-'), std::string::npos);

    bc->tableIndex = 0;  // all zero: nothing
    std::ostringstream none;
    AnsysModelWriter zeroWriter(none, &model, nullptr, kAnsysWriteAnalysis);
    WritePressure(zeroWriter, *bc);
    EXPECT_EQ(none.str(), "");
}

// The SFE records of a text, each as its four written values sorted.
std::vector<std::vector<double>> WrittenFaceValues(const std::string& text)
{
    std::vector<std::vector<double>> faces;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SFE, ", 0) != 0 || !std::getline(in, line)) continue;
        std::istringstream numbers(line);
        std::vector<double> values;
        for (double v = 0.0; numbers >> v;) values.push_back(v);
        std::sort(values.begin(), values.end());
        faces.push_back(values);
    }
    return faces;
}

// A pressure read as face values keeps its faces: written on them alone while each is still the
// face it was; a face that no longer fits makes the writer fall back to the node set's faces,
// with a word. Two stacked bricks, the node set holds every node of the upper one, so its
// faces are seven: the six of the upper brick and the top of the lower one.
TEST(AnsysPressuresOut, NodeValueConditionKeepsTheFacesItWasReadOn)
{
    FemModel model;
    model.AddElem(1, 1, FemModel::kBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
    model.AddElem(2, 1, FemModel::kBrick8, List<int>{5, 6, 7, 8, 9, 10, 11, 12});
    FemModel::IdSet* nodes = model.AddNodeSet(3, String("upper"));
    KTools::Dict<int, double> table;
    for (int id = 5; id <= 12; ++id) {
        nodes->AddId(id);
        table.Insert(id, -0.5);
    }
    nodes->valueTables.Append(table);
    // The face of the upper brick with the corners 9 to 12.
    int top = -1;
    for (int face = 0; face < 6 && top < 0; ++face) {
        const int* row = FemModel::GetFaceNodesOfType(FemModel::kBrick8, face);
        std::set<int> corners;
        for (int c = 0; c < 4; ++c) corners.insert(model.FindElem(2)->nodes[row[c]]);
        if (corners == std::set<int>{9, 10, 11, 12}) top = face;
    }
    ASSERT_GE(top, 0);
    const List<double> topFace{9, -1.0, 10, -2.0, 11, -3.0, 12, -4.0};
    struct Case {
        const char* name;
        int key;             // the face key the record is kept under
        List<double> pairs;  // node id, value
        size_t faces;        // SFE records written
        bool warned;
    };
    const Case cases[] = {
        {"the face as read", FemModel::FaceKey(2, top), topFace, 1, false},
        {"another face of the element now", FemModel::FaceKey(2, (top + 1) % 6), topFace, 7, true},
        {"an element gone", FemModel::FaceKey(7, top), topFace, 7, true},
        {"a corner outside the node set", FemModel::FaceKey(2, top), List<double>{9, -1.0, 10, -2.0, 11, -3.0, 4, -4.0},
         7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel::BoundCond* bc = model.AddBoundCond(10, FemModel::BoundCond::kTargetNodeSet, 3);
        bc->hasTable = 1;
        bc->tableIndex = 0;
        bc->realLists.Insert(c.key, c.pairs);
        LogCapture log;
        std::ostringstream out;
        AnsysModelWriter writer(out, &model, nullptr, kAnsysWriteAnalysis);
        WritePressure(writer, *bc);
        const std::vector<std::vector<double>> written = WrittenFaceValues(out.str());
        ASSERT_EQ(written.size(), c.faces) << out.str();
        if (!c.warned) EXPECT_EQ(written[0], (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
        else for (const auto& face : written) EXPECT_EQ(face, (std::vector<double>{0.5, 0.5, 0.5, 0.5}));
        EXPECT_EQ(log.Count("written on every face of its node set"), c.warned ? 1 : 0);
    }
}

}  // namespace

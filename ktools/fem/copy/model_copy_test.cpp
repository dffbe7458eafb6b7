// The model copy: a model that uses every table is copied, the source destroyed, and a walker
// written here (independent of the copy) finds every table of the copy equal and in the same
// iteration order, with every back pointer on the copy.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <map>
#include <span>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::InterpFunc;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using BoundCond = FemModel::BoundCond;
using IdSet = FemModel::IdSet;
using LoadStep = FemModel::LoadStep;
using MatProps = FemModel::MatProps;

// ----- The structural walker -----

// Writes every field of every table in iteration order, numbers exactly (17 digits). Named
// values and the three node-to-id-list maps may iterate in any order in a copy, so they are
// written sorted.
class Walker {
public:
    // Two models count as equal when their texts are equal. Back pointers are left out, since they
    // must differ between source and copy; ExpectBackPointers checks those. A field added to a
    // record has to be added here too, or a copy that forgets it goes unnoticed.
    std::string Describe(const FemModel& m)
    {
        // Drops the text of an earlier call, so one walker can describe several models in turn.
        out_.str("");
        // Seventeen significant digits are enough to tell any two different finite doubles apart.
        // The setting stays on the stream and holds for the helpers that write to it.
        out_ << std::setprecision(17);
        Table("nodes", m.nodes, [&](const FemModel::Node& n) { Node(n); });
        Table("refNodes", m.refNodes, [&](const FemModel::Node& n) { Node(n); });
        Table("elems", m.elems, [&](const FemModel::Elem& e) { Elem(e); });
        Table("otherElems", m.otherElems, [&](const FemModel::Elem& e) { Elem(e); });
        Table("materials", m.materials, [&](const MatProps& p) { Material(p); });
        Table("nodeSets", m.nodeSets, [&](const IdSet& s) { Set(s); });
        Table("elemSets", m.elemSets, [&](const IdSet& s) { Set(s); });
        Table("surfSets", m.surfSets, [&](const IdSet& s) { Set(s); });
        Table("surfaces", m.surfaces, [&](const FemModel::Surface& s) {
            out_ << s.id << ' ' << s.name.CStr() << ' ' << s.type;
            Ints(s.setIds);
            Values(s.values);
        });
        Table("sections", m.sections, [&](const FemModel::Section& s) {
            out_ << s.id << ' ' << s.material << ' ' << s.coordSys << ' ' << s.elemSet << ' ' << s.kind << ' '
                 << s.sectionValue << ' ' << s.sectionInt;
            IntMap(s.idMap);
            // Walked in the table's own order, so a copy with the same lists in another order
            // gives another text.
            for (auto it = s.pairLists.Begin(); it.Valid(); it.Next()) {
                out_ << " pl" << it.Key() << ':';
                for (const FemModel::IFPair& p : it.Value()) out_ << p.first << ',' << p.second << ';';
            }
            for (auto it = s.namedNumbers.Begin(); it.Valid(); it.Next())
                out_ << " nn" << it.Key().CStr() << '=' << it.Value();
            Values(s.values);
        });
        Table("contactPairs", m.contactPairs, [&](const FemModel::ContactPair& c) {
            out_ << c.name.CStr();
            Strings(c.mainSurfaces);
            Strings(c.mateSurfaces);
            Values(c.values);
        });
        Table("ties", m.ties, [&](const FemModel::Tie& t) {
            out_ << t.name.CStr();
            Strings(t.mainSurfaces);
            Strings(t.mateSurfaces);
            Values(t.values);
        });
        Table("coordSystems", m.coordSystems, [&](const FemModel::CoordSys& c) {
            out_ << c.id << ' ' << c.name.CStr() << ' ' << c.type;
            Vector(c.firstVector);
            Vector(c.secondVector);
            Vector(c.origin);
            Values(c.values);
        });
        Table("amplitudes", m.amplitudes, [&](const FemModel::Amplitude& a) {
            out_ << a.id << ' ' << a.name.CStr();
            for (const auto& p : a.points) out_ << ' ' << p.first << ',' << p.second;
            Values(a.values);
        });
        Table("boundConds", m.boundConds, [&](const BoundCond& b) { Condition(b); });
        Table("coupledNodeSets", m.coupledNodeSets, [&](const FemModel::CoupledNodeSet& c) {
            out_ << c.id << ' ' << c.nodeSet.CStr() << ' ' << c.lowNodeSet.CStr() << ' ' << c.highNodeSet.CStr();
            Values(c.values);
        });
        Table("equations", m.equations, [&](const FemModel::Equation& e) {
            out_ << e.id;
            Ints(e.nodes);
            Strings(e.dofs);
            Reals(e.coefficients);
            Values(e.values);
        });
        Table("rigidBodies", m.rigidBodies, [&](const FemModel::RigidBody& r) {
            out_ << r.id << ' ' << r.refNode.CStr() << ' ' << r.pinNodeSet.CStr() << ' ' << r.tieNodeSet.CStr()
                 << ' ' << r.elemSet.CStr() << ' ' << r.analyticalSurface.CStr();
            Values(r.values);
        });
        Table("couplings", m.couplings, [&](const FemModel::Coupling& c) {
            out_ << c.id << ' ' << c.name.CStr() << ' ' << c.kind << ' ' << c.refNode.CStr() << ' '
                 << c.surface.CStr() << ' ' << c.orientation.CStr();
            Values(c.values);
        });
        Table("constraints", m.constraints, [&](const FemModel::Constraint& c) {
            out_ << c.id << ' ' << c.type << ' ' << c.elemNumber;
            Ints(c.nodes);
            for (auto it = c.refPositions.Begin(); it.Valid(); it.Next()) {
                out_ << " rp" << it.Key();
                Vector(it.Value());
            }
            out_ << ' ' << c.refCoordSys << ' ' << c.refComponents.CStr() << ' ' << c.memberComponents.CStr() << ' '
                 << c.weight;
            Ints(c.secondNodes);
            out_ << ' ' << c.flag;
            IntMap(c.secondNodeMap);
            Ints(c.thirdNodes);
            Values(c.values);
        });
        // The steps are a list, not a table, so their count is written by hand and their position
        // takes the place of a key.
        out_ << "loadSteps " << m.loadSteps.Count() << '\n';
        for (const LoadStep& step : m.loadSteps) {
            Step(step);
            out_ << '\n';
        }
        Table("preTensionSections", m.preTensionSections, [&](const FemModel::PreTensionSection& p) {
            out_ << p.id << ' ' << p.surface.CStr() << ' ' << p.node.CStr() << ' ' << p.element.CStr() << ' '
                 << p.nodeIsNumber;
            Vector(p.normal);
            out_ << ' ' << p.normalGiven;
        });
        // One key holds a list of pressures. The brackets keep the records of such a list apart.
        Table("nativePressures", m.nativePressures, [&](const List<FemModel::NativePress>& list) {
            for (const FemModel::NativePress& p : list) {
                out_ << " [" << p.element << ' ' << p.face << ' ' << p.flag << ' ' << p.uniform;
                Reals(p.loadValues);
                out_ << ' ' << p.label.CStr() << ']';
            }
        });
        // The counters are compared as well, because a copy can hold equal records and still have
        // wrong counters.
        const FemModel::IdCounters& c = m.highestIds;
        out_ << "counters " << c.node << ' ' << c.elem << ' ' << c.nodeSet << ' ' << c.elemSet << ' ' << c.surfSet
             << ' ' << c.surface << ' ' << c.coordSys << ' ' << c.amplitude << ' ' << c.boundCond << ' '
             << c.material << ' ' << c.section << ' ' << c.rigidBody << ' ' << c.coupling << '\n';
        Names("nodeSetNames", m.nodeSetNames);
        Names("elemSetNames", m.elemSetNames);
        Names("surfSetNames", m.surfSetNames);
        Names("surfaceNames", m.surfaceNames);
        Names("coordSysNames", m.coordSysNames);
        Names("amplitudeNames", m.amplitudeNames);
        Names("boundCondNames", m.boundCondNames);
        Names("matNames", m.matNames);
        Names("couplingNames", m.couplingNames);
        out_ << "modelValues";
        ValueDict(m.modelValues);
        out_ << '\n';
        Table("crackFaces", m.crackFaces, [&](const FemModel::CrackFace& f) {
            out_ << f.elemId << ' ' << f.faceIndex << ' ' << f.kind;
            Ints(f.nodeIds);
        });
        SortedListMap("nodeCrackFaceMap", m.nodeCrackFaceMap);
        // The flag is part of the text: equal maps with a different flag still count as a
        // difference.
        out_ << "derivedTablesCurrent " << m.derivedTablesCurrent << '\n';
        // These two maps are of another class than nodeCrackFaceMap and go through the second
        // SortedListMap overload.
        SortedListMap("nodeElemMap", m.nodeElemMap);
        SortedListMap("nodeOtherElemMap", m.nodeOtherElemMap);
        out_ << "quarterPointNodesPlaced " << m.quarterPointNodesPlaced << '\n';
        Table("nativeNodeLists", m.nativeNodeLists, [&](const List<int>& l) { Ints(l); });
        Table("nativeElemTypes", m.nativeElemTypes, [&](int t) { out_ << t; });
        return out_.str();
    }

private:
    template <class K>
    void Key(const K& key)
    {
        // The branch must be chosen at compile time: an int key has no CStr(), so a plain if would
        // not compile.
        if constexpr (std::is_same_v<K, String>) out_ << key.CStr();
        else out_ << key;
    }

    // One line per entry, in the table's iteration order.
    template <class K, class V, class F>
    void Table(const char* title, const Dict<K, V>& table, F record)
    {
        // The count comes first, so a table that reports a wrong count shows up even when its
        // iteration looks right.
        out_ << title << ' ' << table.Count() << '\n';
        for (auto it = table.Begin(); it.Valid(); it.Next()) {
            out_ << "  ";
            Key(it.Key());
            out_ << ": ";
            // The callback writes into the same stream, between the key and the end of the line.
            record(it.Value());
            out_ << '\n';
        }
    }

    // Name tables are written in iteration order like the record tables, so they are held to the
    // source's order too.
    void Names(const char* title, const Dict<String, int>& names)
    {
        Table(title, names, [&](int id) { out_ << id; });
    }

    // Brackets and commas keep neighbouring lists apart: [1,2,] [3,] and [1,] [2,3,] hold the same
    // numbers but give different texts.
    void Ints(const List<int>& list)
    {
        out_ << " [";
        for (const int v : list) out_ << v << ',';
        out_ << ']';
    }

    void Reals(const List<double>& list)
    {
        out_ << " [";
        for (const double v : list) out_ << v << ',';
        out_ << ']';
    }

    // The comma after each entry makes even an entry without text count: a list of one such name
    // gives [,] and an empty list gives [].
    void Strings(const List<String>& list)
    {
        out_ << " [";
        for (const String& v : list) out_ << v.CStr() << ',';
        out_ << ']';
    }

    void Vector(const Vec3D& v) { out_ << " (" << v.x << ',' << v.y << ',' << v.z << ')'; }

    // Not sorted, unlike the named values: the order of these small maps must survive the copy.
    void IntMap(const Dict<int, int>& map)
    {
        out_ << " {";
        for (auto it = map.Begin(); it.Valid(); it.Next()) out_ << it.Key() << ':' << it.Value() << ',';
        out_ << '}';
    }

    // Writes the settings and the points of a function. A function without points still writes its
    // settings, so it differs from a missing one.
    void Function(const InterpFunc& f)
    {
        out_ << " f(" << f.logX << ',' << f.logY << ',' << f.mode << ':';
        for (const auto& p : f.points) out_ << p.first << '/' << p.second << ';';
        out_ << ')';
    }

    void Node(const FemModel::Node& n)
    {
        out_ << n.id;
        Vector(n.position);
        out_ << ' ' << n.coordSys;
        Values(n.values);
    }

    void Elem(const FemModel::Elem& e)
    {
        out_ << e.id << ' ' << e.section << ' ' << e.type;
        Ints(e.nodes);
        Values(e.values);
    }

    // Writes the level and then the tables of the block, the empty ones included, so a value that
    // lands in the wrong component shows as a shift.
    void Block(const MatProps::PropBlock& b)
    {
        out_ << " L" << b.level;
        for (const InterpFunc& f : b.tables) Function(f);
    }

    void Material(const MatProps& p)
    {
        out_ << p.id << ' ' << p.elasticTag.CStr() << ' ' << p.name.CStr() << ' ' << p.orientationFlags;
        Block(p.youngsModulus);
        Block(p.majorPoisson);
        Block(p.shearModulus);
        Block(p.thermalExpansion);
        out_ << ' ' << p.refTemperature;
        Block(p.thermalStrain);
        Block(p.minorPoisson);
        // The array is optional. The marker in the other branch makes "no array" differ from an
        // array of empty functions, and the null pointer is not dereferenced.
        if (p.anisotropic) {
            out_ << " aniso";
            for (const InterpFunc& f : *p.anisotropic) Function(f);
        } else {
            out_ << " no-aniso";
        }
        Function(p.density);
        Function(p.table512);
        Function(p.table1024);
        for (const double v : p.orientation) out_ << ' ' << v;
        Values(p.values);
    }

    // The model pointer of the set is not written, as its value differs between source and copy by
    // design.
    void Set(const IdSet& s)
    {
        out_ << s.id << ' ' << s.name.CStr() << ' ' << s.flags;
        IntMap(s.idTable);
        Ints(s.idList);
        // The braces separate the tables, so the same pairs spread over the tables in another way
        // give another text.
        for (const Dict<int, double>& table : s.valueTables) {
            out_ << " vt{";
            for (auto it = table.Begin(); it.Valid(); it.Next()) out_ << it.Key() << ':' << it.Value() << ',';
            out_ << '}';
        }
        Values(s.values);
    }

    void Condition(const BoundCond& b)
    {
        out_ << b.id << ' ' << b.name.CStr() << ' ' << b.type;
        for (auto it = b.vectorLists.Begin(); it.Valid(); it.Next()) {
            out_ << " vl" << it.Key() << ':';
            for (const Vec3D& v : it.Value()) Vector(v);
        }
        for (auto it = b.realLists.Begin(); it.Valid(); it.Next()) {
            out_ << " rl" << it.Key() << ':';
            Reals(it.Value());
        }
        for (const double v : b.value) out_ << ' ' << v;
        out_ << ' ' << b.tableName.CStr() << ' ' << b.components << ' ' << b.targetKind << ' ' << b.targetId << ' '
             << b.hasTable << ' ' << b.tableIndex;
        // A condition without a function is normal, and the marker keeps it apart from one whose
        // function is empty.
        if (b.function) Function(*b.function);
        else out_ << " no-function";
        Values(b.values);
    }

    // Writes the case-control fields even if caseControl is false. LoadStep's assignment leaves
    // those fields alone for such a step, so the texts agree only when the target's step held the
    // same values before, as freshly made steps do.
    void Step(const LoadStep& s)
    {
        out_ << "  " << s.name.CStr();
        Ints(s.conditionIds);
        Reals(s.conditionScales);
        out_ << " cc" << s.caseControl << ' ' << s.spcSetId << ' ' << s.loadSetId << ' ' << s.dloadSetId << ' '
             << s.initTempSetId;
        IntMap(s.spcSetIds);
        out_ << ' ' << s.loadScale;
        for (const auto& p : s.loadCombination) out_ << " lc" << p.first << ',' << p.second;
        out_ << ' ' << s.dloadScale;
        for (const auto& p : s.dloadCombination) out_ << " dc" << p.first << ',' << p.second;
        for (const FemModel::ModelChange& c : s.modelChanges) {
            out_ << " mc " << c.action.CStr() << ' ' << c.type.CStr();
            Strings(c.firstNames);
            Strings(c.secondNames);
        }
        Values(s.values);
    }

    // Sorted by key: the maps' own order is free in a copy.
    void SortedListMap(const char* title, const FemModel::IdListMap& map)
    {
        // Only the keys are sorted. The ids under a key stay in their own order, and that order is
        // compared.
        std::map<int, std::vector<int>> sorted;
        for (auto it = map.Begin(); it.Valid(); it.Next())
            sorted[it.Key()] = std::vector<int>(it.Value().begin(), it.Value().end());
        Sorted(title, sorted);
    }

    void SortedListMap(const char* title, const FemModel::NodeElemMap& map)
    {
        std::map<int, std::vector<int>> sorted;
        // The ids are copied out of the span inside the callback, so nothing here depends on how
        // long the map keeps that storage.
        map.ForEach([&](int nodeId, std::span<const int> ids) { sorted[nodeId].assign(ids.begin(), ids.end()); });
        Sorted(title, sorted);
    }

    void Sorted(const char* title, const std::map<int, std::vector<int>>& sorted)
    {
        out_ << title << ' ' << sorted.size() << '\n';
        for (const auto& [key, ids] : sorted) {
            out_ << "  " << key << ':';
            for (const int id : ids) out_ << ' ' << id;
            out_ << '\n';
        }
    }

    // Tells a record without a dictionary (no-values) from one with an empty dictionary ({}), so a
    // copy that creates an empty dictionary where the source has none is caught.
    void Values(const FemModel::ValueDictPtr& values)
    {
        if (!values) {
            out_ << " no-values";
            return;
        }
        ValueDict(*values);
    }

    // Sorted by name: the copy may iterate its named values in another order.
    void ValueDict(const FemModel::ValueDict& values)
    {
        std::map<std::string, std::string> sorted;
        for (auto it = values.Begin(); it.Valid(); it.Next()) {
            std::ostringstream v;
            // This is a new stream for each value, and the precision set on out_ does not reach
            // it. Without this line floats would be written with six digits and small differences
            // lost.
            v << std::setprecision(17);
            const FemModel::Value& value = *it.Value();
            // The type code goes in front, so an int 1 and a float 1, which print alike, still
            // differ.
            v << value.TypeCode() << '=';
            // The casts below rely on the type code naming the concrete class of the value.
            switch (value.TypeCode()) {
            case FemModel::kValueInt: v << static_cast<const FemModel::ValueInt&>(value).value; break;
            case FemModel::kValueFloat: v << static_cast<const FemModel::ValueFloat&>(value).value; break;
            case FemModel::kValueString: v << static_cast<const FemModel::ValueString&>(value).value.CStr(); break;
            case FemModel::kValueIntList:
                for (const int x : static_cast<const FemModel::ValueIntList&>(value).value) v << x << ',';
                break;
            case FemModel::kValueFloatList:
                for (const double x : static_cast<const FemModel::ValueFloatList&>(value).value) v << x << ',';
                break;
            case FemModel::kValueIFPairList:
                for (const auto& p : static_cast<const FemModel::ValueIFPairList&>(value).value)
                    v << p.first << '/' << p.second << ',';
                break;
            case FemModel::kValueStringList:
                for (const String& x : static_cast<const FemModel::ValueStringList&>(value).value) v << x.CStr() << ',';
                break;
            case FemModel::kValueVec3D: {
                const Vec3D& x = static_cast<const FemModel::ValueVec3D&>(value).value;
                v << x.x << ',' << x.y << ',' << x.z;
                break;
            }
            case FemModel::kValueVec3DList:
                for (const Vec3D& x : static_cast<const FemModel::ValueVec3DList&>(value).value)
                    v << x.x << ',' << x.y << ',' << x.z << ';';
                break;
            // A type without a case of its own writes only its code and a question mark, so
            // differences in its content go unseen. A new value type needs a case here.
            default: v << "?"; break;
            }
            sorted[it.Key().CStr()] = v.str();
        }
        out_ << " {";
        for (const auto& [name, text] : sorted) out_ << name << ':' << text << ' ';
        out_ << '}';
    }

    // Shared by the helpers, which append to it in the order Describe calls them. ValueDict
    // formats its values in streams of their own and appends the result.
    std::ostringstream out_;
};

// A new walker for each call, so no text or stream state passes from one model to the next.
std::string Describe(const FemModel& model)
{
    Walker walker;
    return walker.Describe(model);
}

// Every set, condition and load step of the model points back to it.
void ExpectBackPointers(const FemModel& model)
{
    // Pointers to the three tables, so the loop checks them in place. Copying a table here would
    // check the wrong records.
    for (const Dict<int, IdSet>* sets : {&model.nodeSets, &model.elemSets, &model.surfSets})
        for (auto it = sets->Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value().model, &model) << it.Value().name.CStr();
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value().model, &model);
    for (const LoadStep& step : model.loadSteps) EXPECT_EQ(step.model, &model);
}

// ----- A model that uses every table -----

void AddValues(FemModel::ValueDictPtr& values, int seed)
{
    // Gives the record a dictionary if it has none, then stores one value each of five types.
    FemModel::ValueDict& dict = values.Ensure();
    // The seed makes the records differ, so a copy that gives a record its neighbour's values is
    // noticed.
    FemModel::SetIntValue(dict, "i", seed);
    FemModel::SetFloatValue(dict, "f", 0.5 + seed);
    FemModel::SetStringValue(dict, "s", "text");
    FemModel::SetIntListValue(dict, "il", List<int>{seed, 2, 3});
    FemModel::SetVec3DValue(dict, "v", Vec3D(seed, 1e-7, -2.5));
}

List<String> Names(std::initializer_list<const char*> names)
{
    List<String> list;
    for (const char* n : names) list.Append(n);
    return list;
}

// Expects an empty model, since it adds fixed ids. The cracked block comes first because later
// lines refer to its nodes and elements. Several tests look for particular entries made here, such
// as material 3, condition 1, step 2 and set "U", so changes to the loops below reach them too.
void FillEveryTable(FemModel& m)
{
    KelTest::BuildCrackedBlock(m);
    m.BuildCrackFaceTable();
    // The first node and the first element in iteration order get values, whatever their ids are.
    AddValues(m.nodes.Begin().Value().values, 1);
    AddValues(m.elems.Begin().Value().values, 2);
    m.AddRefNode(9001, Vec3D(1, 2, 3));
    AddValues(m.FindRefNode(9001)->values, 3);
    m.AddOtherElem(9002, 1, List<int>{1, 2, 9001});
    m.AddOtherElem(9003, -1, List<int>{3});
    for (int i = 0; i < 40; ++i) m.nativeNodeLists.Insert(i + 1, List<int>{i, i + 1, i + 2});
    for (int i = 0; i < 40; ++i) m.nativeElemTypes.Insert(i + 1, 186 + i % 3);
    // Has to follow the last element added, so that the maps include elements 9002 and 9003.
    m.BuildNodeElemMap();

    // Materials: isotropic, orthotropic with the 21 anisotropic constants, and some more to make
    // the table grow past its inline buckets.
    for (int id = 1; id <= 15; ++id) {
        MatProps* mat = m.AddMatProps(id, String::Format("mat_%d", id));
        mat->Set(MatProps::kYoungsModulus, 0, 2.0e5 + id, 20.0);
        mat->Set(MatProps::kYoungsModulus, 0, 1.9e5 + id, 300.0);
        mat->Set(MatProps::kMajorPoisson, 0, 0.3, 20.0);
        mat->Set(MatProps::kDensity, 7.8e-9, 20.0);
        mat->Set(MatProps::kFurtherTable512, 5.0, 20.0);
        mat->Set(MatProps::kFurtherTable1024, 6.0, 20.0);
        mat->Set(MatProps::kRefTemperature, 20.0, 0.0);
        // Materials 3, 6, 9, 12 and 15 get the full set of optional data, and the other ten stay
        // without an array and without named values. Both paths of the copy are thus used.
        if (id % 3 == 0) {
            mat->Set(MatProps::kShearModulus, 2, 8.0e4, 20.0);   // orthotropic level
            for (int c = 0; c < MatProps::kAnisotropicCount; ++c)
                mat->Set(MatProps::kAnisotropic, c, 1000.0 * (c + 1) + id, 20.0);
            mat->orientationFlags = MatProps::kOwnOrientation;
            // k % 4 is 0 for k = 0, 4 and 8, the diagonal of a 3 x 3 matrix, so this writes the
            // identity.
            for (int k = 0; k < 9; ++k) mat->orientation[k] = k % 4 == 0 ? 1.0 : 0.0;
            mat->elasticTag = "abaqus_elastic";
            AddValues(mat->values, id);
        }
    }

    // Node, element and surface sets beside the cracked block's system sets: lists, ranges,
    // paired values, value tables and unions.
    IdSet* a = m.GetOrAddNodeSet("A");
    // Unsorted and with 3 given twice, so a copy that rebuilt the set by sorting its ids could
    // come out different.
    a->AddIds(List<int>{5, 3, 9, 3}, true);
    AddValues(a->values, 4);
    IdSet* b = m.GetOrAddNodeSet("B");
    b->AddRange(10, 30, 5);
    IdSet* c = m.GetOrAddNodeSet("C");
    c->AddIdValue(1, 11);
    c->AddIdValue(2, 12);
    // The list of value tables must have an entry before the next two lines may index it.
    c->valueTables.AppendDefault();
    c->valueTables[0].Insert(1, 0.25);
    c->valueTables[0].Insert(2, -0.75);
    // Defined from A and B by name, after both have been filled. The copy test later compares the
    // number of its members before and after the source is gone.
    m.DefineNodeSetFromSets("U", Names({"A", "B"}));
    for (int i = 0; i < 20; ++i) m.GetOrAddNodeSet(String::Format("extra_%d", i))->AddId(i + 1);
    m.NewElemSet("E1")->AddIds(List<int>{1, 2}, false);
    m.NewElemSet("E2")->AddId(3);
    m.DefineElemSetFromSets("EU", Names({"E1", "E2"}));
    m.NewSurfSet("S1")->AddIds(List<int>{15, 25}, false);

    // The surface is found again by its name: the contact pair, the tie, the coupling and the
    // pre-tension section below all refer to "surf_a".
    FemModel::Surface* surface = m.AddSurface(1, "surf_a", FemModel::Surface::kElementBased);
    surface->AddSetIds(List<int>{0, 1});
    AddValues(surface->values, 5);
    m.AddSurface(2, "surf_b", FemModel::Surface::kNodeBased)->AddSetId(2);

    FemModel::Section* section = m.AddSection(1);
    section->material = 3;
    section->coordSys = 1;
    section->elemSet = 0;
    section->idMap.Insert(4, 5);
    section->pairLists.Insert(1, List<FemModel::IFPair>{{1, 0.5}, {2, 1.5}});
    section->namedNumbers.Insert("thickness", 2);
    section->sectionValue = 1.25;
    section->sectionInt = 7;
    AddValues(section->values, 6);
    m.NewSection(2, 0)->kind = FemModel::Section::kInterface;

    m.SetContactPair("cp1", "surf_a", "surf_b");
    AddValues(m.contactPairs.Lookup("cp1")->values, 7);
    FemModel::Tie* tie = m.NewTie("tie1");
    tie->mainSurfaces.Append("surf_a");
    tie->mateSurfaces.Append("surf_b");

    m.AddCoordSys(1, "cs1")->type = FemModel::CoordSys::kCylindrical;
    m.AddCoordSysFromAngles(2, Vec3D(10, 20, 30));
    m.FindCoordSys(2)->origin = Vec3D(1, 1, 1);

    FemModel::Amplitude* amplitude = m.AddAmplitude(1, "ramp");
    amplitude->points.Append({0.0, 0.0});
    amplitude->points.Append({1.0, 2.0});
    amplitude->points.Append({2.0, 3.0});
    // 1.5 lies halfway between the points (1, 2) and (2, 3), which gives 2.5. The walker does not
    // write the cache, so the filled cache does not disturb the comparison.
    EXPECT_DOUBLE_EQ(amplitude->ValueAt(1.5), 2.5);   // fills the lookup cache

    // Conditions, some with function tables, some with per-id lists.
    for (int i = 0; i < 14; ++i) {
        // Even i use type 2 and odd i type 17, and the target set id runs through 1, 2 and 3.
        BoundCond* bc = m.AddBoundCond(i % 2 == 0 ? 2 : 17, BoundCond::kTargetNodeSet, 1 + i % 3,
                                       BoundCond::kX | BoundCond::kZ);
        bc->value[0] = 0.5 * i;
        bc->value[3] = -1.0;
        // Seven of the fourteen conditions own a function and the rest have none, so the copy
        // meets both a null and a filled pointer.
        if (i % 2 == 0) {
            bc->function = std::make_unique<InterpFunc>(List<double>{0.0, 1.0, 5.0}, List<double>{0.0, 1.0 + i, 2.0}, 0);
            bc->tableName = "tab";
        }
        // Holds for i = 0, 3, 6, 9 and 12. With the test above, i = 0, 6 and 12 carry both a
        // function and lists, 3 and 9 lists alone.
        if (i % 3 == 0) {
            bc->vectorLists.Insert(7, List<Vec3D>{Vec3D(1, 2, 3), Vec3D(4, 5, 6)});
            bc->realLists.Insert(8, List<double>{1.5, 2.5});
            bc->hasTable = 1;
            bc->tableIndex = 0;
            AddValues(bc->values, i);
        }
    }

    // Nine load steps (heap storage), some read from a case-control deck.
    for (int s = 0; s < 8; ++s) m.AddLoadStep();
    for (int s = 0; s < m.loadSteps.Count(); ++s) {
        LoadStep& step = m.loadSteps[s];
        step.name = String::Format("step_%d", s);
        // Steps 0 to 8 refer to conditions 1 to 9, and all of these exist.
        step.conditionIds.Append(1 + s % 14);
        step.conditionScales.Append(1.0 + s);
        // Steps 1, 3, 5 and 7. The even ones keep the default case-control fields, which the copy
        // skips; that is why their texts still agree.
        if (s % 2 == 1) {
            step.caseControl = true;
            step.spcSetId = 10 + s;
            step.loadSetId = 20 + s;
            step.dloadSetId = 30 + s;
            step.initTempSetId = 40 + s;
            step.spcSetIds.Insert(50 + s, 0);
            step.loadScale = 2.0;
            step.dloadScale = 3.0;
            step.SetLoadCombination(List<KTools::Pair<int, double>>{{1, 0.5}});
            step.SetDloadCombination(List<KTools::Pair<int, double>>{{2, 0.25}});
        }
        // Step 2 is the one step with a model change and named values, and the copy test looks at
        // its values by this index.
        if (s == 2) {
            FemModel::ModelChange change;
            change.action = "REMOVE";
            change.firstNames.Append("E1");
            change.secondNames.Append("");
            step.modelChanges.Append(change);
            AddValues(step.values, s);
        }
    }

    m.AddCoupledNodeSet(1, "A");
    m.AddCoupledNodeSet(2, "A", "B");
    FemModel::Equation equation;
    equation.id = 1;
    equation.nodes = List<int>{1, 2};
    equation.dofs = Names({"UX", "UY"});
    equation.coefficients = List<double>{1.0, -1.0};
    AddValues(equation.values, 8);
    // Inserted directly, so the key has to be given by hand and must match the record's id. The
    // table takes its own record, and the local one ends with the function.
    m.equations.Insert(1, equation);
    FemModel::RigidBody* body = m.AddRigidBody(1);
    body->refNode = "ref";
    body->tieNodeSet = "A";
    FemModel::Coupling* coupling = m.AddCoupling(1, "coup", FemModel::Coupling::kDistributing);
    coupling->surface = "surf_a";
    FemModel::Constraint* constraint = m.AddConstraint(1, FemModel::Constraint::kRbe3);
    constraint->nodes = List<int>{1};
    constraint->refPositions.Insert(1, Vec3D(0, 0, 0));
    constraint->secondNodes = List<int>{2, 3};
    constraint->secondNodeMap.Insert(2, 1);
    constraint->thirdNodes = List<int>{4};
    constraint->weight = 0.5;
    constraint->refComponents = "123";
    FemModel::PreTensionSection* bolt = m.AddPreTensionSection(1);
    bolt->surface = "surf_a";
    bolt->normal = Vec3D(0, 0, 1);
    bolt->normalGiven = true;
    FemModel::NativePress press;
    press.element = 1;
    press.face = 2;
    press.loadValues = List<double>{1.0, 1.0};
    press.uniform = true;
    press.label = "p";
    // Two equal records under one key: a copy that kept one entry for each key would lose the
    // second.
    m.nativePressures.Insert(0, List<FemModel::NativePress>{press, press});

    FemModel::SetStringValue(m.modelValues, "title", "block");
    FemModel::SetFloatValue(m.modelValues, "ref_temp", 20.0);
    m.quarterPointNodesPlaced = true;
}

// Keeps the order in which the map hands out its nodes, which the walker's sorted text hides.
// Comparing two walks therefore checks order as well as content.
std::vector<std::pair<int, std::vector<int>>> MapWalk(const FemModel::NodeElemMap& map)
{
    std::vector<std::pair<int, std::vector<int>>> walk;
    map.ForEach([&](int nodeId, std::span<const int> ids) { walk.emplace_back(nodeId, std::vector<int>(ids.begin(), ids.end())); });
    return walk;
}

// ----- Deep copy of the whole model -----

TEST(ModelCopy, EveryTableIsEqualAndInOrderAfterTheSourceIsGone)
{
    // Held by pointer, so the source can be destroyed in the middle of the test while the copy
    // lives on.
    auto source = std::make_unique<FemModel>();
    FillEveryTable(*source);
    // The fixture must really use every table, or the comparison below proves little.
    ASSERT_GE(source->loadSteps.Count(), 7);
    ASSERT_GT(source->crackFaces.Count(), 0);
    ASSERT_GT(source->nodeCrackFaceMap.Count(), 0);
    ASSERT_GT(source->nodeOtherElemMap.Count(), 0);
    ASSERT_TRUE(source->derivedTablesCurrent);
    // The node table must have outgrown its inline buckets, or the copy of heap buckets would go
    // untested.
    ASSERT_FALSE(source->nodes.HasInlineBuckets());
    // Taken before the copy, because the same text is needed again after the source has been
    // destroyed.
    const std::string expected = Describe(*source);
    const int unionCount = source->FindNodeSet("U")->Count();
    ASSERT_GT(unionCount, 0);

    auto copy = std::make_unique<FemModel>(*source);
    EXPECT_EQ(Describe(*copy), expected);
    ExpectBackPointers(*copy);
    // Nothing is shared: owned values, functions and constants live at other addresses.
    EXPECT_NE(copy->nodes.Begin().Value().values.get(), source->nodes.Begin().Value().values.get());
    // Material 3 is the first one FillEveryTable gives an anisotropic array. For a material
    // without one both pointers would be null and this check would fail.
    EXPECT_NE(copy->FindMatProps(3)->anisotropic.get(), source->FindMatProps(3)->anisotropic.get());
    EXPECT_NE(copy->boundConds.Lookup(1)->function.get(), source->boundConds.Lookup(1)->function.get());
    EXPECT_NE(copy->loadSteps[2].values.get(), source->loadSteps[2].values.get());
    EXPECT_GT(copy->nodeElemMap.Count(), 0);
    EXPECT_EQ(copy->loadSteps.Capacity(), source->loadSteps.Capacity());

    source.reset();
    // Describes the copy a second time. Data still owned by the source would be gone by now, so
    // this would read freed memory, which a run under a memory checker reports even if the text
    // happens to match.
    EXPECT_EQ(Describe(*copy), expected);
    ExpectBackPointers(*copy);
    // The copy works on its own: its sets answer through their model.
    EXPECT_EQ(copy->FindNodeSet("all_nodes")->Count(), copy->nodes.Count());
    EXPECT_EQ(copy->FindNodeSet("U")->Count(), unionCount);
    const BoundCond* first = copy->boundConds.Lookup(1);
    ASSERT_NE(first->GetNodeSet(), nullptr);
    // The condition must find its set in the copy. Had its model pointer stayed on the source, the
    // lookup would go through a destroyed model.
    EXPECT_EQ(first->GetNodeSet(), copy->FindNodeSetById(first->targetId));
}

// A model big enough that its node, element and node-to-element tables are copied beside the
// rest: every table comes out equal, the node-to-element map walks in the source's order, and
// nothing is shared.
TEST(ModelCopy, ABigModelIsCopiedWholeAndInOrder)
{
    auto source = std::make_unique<FemModel>();
    FillEveryTable(*source);
    // 22 bricks along each edge give 23 * 23 * 23 = 12167 nodes and 22 * 22 * 22 = 10648 elements,
    // 22815 in all, enough by themselves to pass the limit of 20000 at which CopyFrom starts its
    // threads.
    const FemModel block = KelTest::UnitBrickBlock(22, 22, 22);
    // Moves the ids of the block clear of those FillEveryTable has used, the highest of which are
    // in the nine thousands.
    constexpr int kOffset = 100000;
    for (auto it = block.nodes.Begin(); it.Valid(); it.Next())
        source->AddNode(kOffset + it.Key(), it.Value().position, 0);
    for (auto it = block.elems.Begin(); it.Valid(); it.Next()) {
        List<int> nodes;
        // The node references need the same shift as the nodes, or the new elements would point
        // into the cracked block.
        for (const int id : it.Value().nodes) nodes.Append(kOffset + id);
        source->AddElem(kOffset + it.Key(), 1, it.Value().type, nodes);
    }
    // The same number as kThreadedCopyFrom in CopyFrom. If that limit is raised, this one and the
    // block must grow with it; otherwise the test passes on the copy in line and no longer covers
    // the threads.
    ASSERT_GE(source->nodes.Count() + source->elems.Count(), 20000);
    // The map made by FillEveryTable knows nothing of the elements added since, so it is built
    // again before the flag is checked.
    source->BuildNodeElemMap();
    ASSERT_TRUE(source->derivedTablesCurrent);
    const std::string expected = Describe(*source);
    const std::vector<std::pair<int, std::vector<int>>> mapWalk = MapWalk(source->nodeElemMap);

    FemModel copy(*source);
    source.reset();
    EXPECT_EQ(Describe(copy), expected);
    ExpectBackPointers(copy);
    // Describe sorts this map by node, so its order needs a check of its own.
    EXPECT_EQ(MapWalk(copy.nodeElemMap), mapWalk);
    // A search by nodes on the copy, after the source is gone, must lead back to the same element.
    EXPECT_EQ(copy.FindElemWithNodes(copy.elems.Lookup(kOffset + 1)->nodes), kOffset + 1);
}

// The target starts with entries that the source lacks. One that survived the assignment would
// appear in the target's text and break the comparison.
TEST(ModelCopy, CopyOverAPopulatedModelLeavesNothingOfIt)
{
    FemModel source;
    FillEveryTable(source);
    FemModel target;
    target.AddNode(77777, Vec3D(9, 9, 9), 0);
    target.AddMatProps(99, "old");
    target.GetOrAddNodeSet("old_set");
    FemModel::SetIntValue(target.modelValues, "old", 1);
    target.AddAmplitude(5, "old_amp");

    target = source;
    EXPECT_EQ(Describe(target), Describe(source));
    ExpectBackPointers(target);

    // Copying a model onto itself changes nothing.
    const std::string before = Describe(target);
    // The same object under a second name. The assignment has to notice this and return at once:
    // CopyFrom asserts that source and target differ, and its table copy clears the target first,
    // which would empty the source as well.
    FemModel& alias = target;
    target = alias;
    EXPECT_EQ(Describe(target), before);
}

TEST(ModelCopy, DumpsOfSourceAndCopyAreByteIdentical)
{
    // The dump goes to test_model.mdl in the current directory, so the test moves to a directory
    // of its own and goes back afterwards.
    const std::filesystem::path saved = std::filesystem::current_path();
    const std::string dir = KelTest::TempDir("model_copy_dump");
    std::filesystem::current_path(dir);
    std::string sourceDump;
    std::string copyDump;
    {
        auto source = std::make_unique<FemModel>();
        FillEveryTable(*source);
        // Adds a node with known numbers, whose line is looked for at the end.
        source->AddNode(5000, Vec3D(0.1, -2.5, 1e-7), 3);
        source->DumpTestModel(FemModel::kDumpNodes | FemModel::kDumpElems);
        sourceDump = KelTest::ReadFile(dir + "/test_model.mdl");
        FemModel copy(*source);
        source.reset();
        // The first dump is deleted, so a copy that wrote no file cannot pass by having the
        // source's file read again.
        std::filesystem::remove(dir + "/test_model.mdl");
        copy.DumpTestModel(FemModel::kDumpNodes | FemModel::kDumpElems);
        copyDump = KelTest::ReadFile(dir + "/test_model.mdl");
    }
    std::filesystem::current_path(saved);
    EXPECT_EQ(copyDump, sourceDump);
    // Two empty dumps would be equal too. Finding this line shows that the nodes were written,
    // with 1e-7 in its short form.
    EXPECT_NE(sourceDump.find("\n5000 0.1 -2.5 1e-07 3\n"), std::string::npos);
}

// ----- Load steps -----

TEST(ModelCopyLoadSteps, StorageFollowsTheSourceCount)
{
    FemModel none;
    // A new model already has one load step, so the empty list has to be assigned.
    none.loadSteps = List<LoadStep>();
    const FemModel copyOfNone(none);
    // The copy must not add a default step of its own when the source has none.
    EXPECT_EQ(copyOfNone.loadSteps.Count(), 0);

    FemModel many;
    for (int i = 0; i < 7; ++i) many.AddLoadStep();   // 8 steps: heap storage of 12
    ASSERT_EQ(many.loadSteps.Count(), 8);
    FemModel target;
    target.CopyFrom(many);
    EXPECT_EQ(target.loadSteps.Count(), 8);
    EXPECT_EQ(target.loadSteps.Capacity(), many.loadSteps.Capacity());
    ExpectBackPointers(target);

    FemModel small;
    small.AddLoadStep();
    // The same target shrinks from 8 steps to 2, the default one and one added, and must give up
    // its heap storage for the inline slots.
    target.CopyFrom(small);
    EXPECT_EQ(target.loadSteps.Count(), 2);
    EXPECT_EQ(target.loadSteps.Capacity(), List<LoadStep>::kInlineCount);
    // The steps were stored anew, so their model pointers have to be set again each time.
    ExpectBackPointers(target);
}

// Copies a plain step and a case-control step onto two steps that already hold other values, and
// checks which of the old values remain.
TEST(ModelCopyLoadSteps, CaseControlIsCopiedOnlyWhenTheSourceSetsIt)
{
    FemModel source;
    source.AddLoadStep();
    LoadStep& plain = source.loadSteps[0];
    plain.name = "plain";
    LoadStep& deck = source.loadSteps[1];
    deck.caseControl = true;
    deck.spcSetId = 1;
    deck.loadSetId = 2;
    deck.dloadSetId = 3;
    deck.initTempSetId = 4;
    deck.spcSetIds.Insert(9, 0);
    deck.loadScale = 2.0;
    deck.dloadScale = 3.0;

    FemModel target;
    target.AddLoadStep();
    // Source and target both have two steps, so the copy assigns onto these records, and what the
    // assignment leaves out stays visible.
    for (LoadStep& step : target.loadSteps) {
        step.spcSetId = 70;
        step.loadScale = 7.0;
        step.dloadScale = 8.0;
        step.spcSetIds.Insert(71, 0);
        step.loadCombination.Append({72, 0.5});
        FemModel::SetIntValue(step.values.Ensure(), "old", 1);
    }
    target.CopyFrom(source);

    const LoadStep& keptOwn = target.loadSteps[0];
    EXPECT_EQ(keptOwn.name, String("plain"));
    EXPECT_FALSE(keptOwn.caseControl);
    // LoadStep's assignment copies the case-control fields only if the source's flag is set. It is
    // not set for step 0, so 70, 7.0, 8.0, the entry 71 and the combination remain.
    EXPECT_EQ(keptOwn.spcSetId, 70);
    EXPECT_EQ(keptOwn.loadScale, 7.0);
    EXPECT_EQ(keptOwn.dloadScale, 8.0);
    EXPECT_TRUE(keptOwn.spcSetIds.Contains(71));
    ASSERT_EQ(keptOwn.loadCombination.Count(), 1);
    // The named values are not part of that exception: they are copied for every step, so the old
    // dictionary disappears even here.
    EXPECT_FALSE(keptOwn.values) << "a step without values stays without them";

    const LoadStep& copied = target.loadSteps[1];
    EXPECT_TRUE(copied.caseControl);
    EXPECT_EQ(copied.spcSetId, 1);
    EXPECT_EQ(copied.loadSetId, 2);
    EXPECT_EQ(copied.dloadSetId, 3);
    EXPECT_EQ(copied.initTempSetId, 4);
    EXPECT_EQ(copied.loadScale, 2.0);
    EXPECT_EQ(copied.dloadScale, 3.0);
    // Replaced, not joined: the old entry 71 is gone and only 9 is left.
    EXPECT_EQ(copied.spcSetIds.Count(), 1);
    EXPECT_TRUE(copied.spcSetIds.Contains(9));
    // The source's list is empty, and copying it must clear the old pair (72, 0.5).
    EXPECT_EQ(copied.loadCombination.Count(), 0);
    ExpectBackPointers(target);
}

// ----- Records -----

TEST(ModelCopyRecords, ConditionFunctionFollowsTheSource)
{
    FemModel source;
    BoundCond* without = source.AddBoundCond(2, BoundCond::kTargetNode, 1);
    BoundCond* with = source.AddBoundCond(2, BoundCond::kTargetNode, 2);
    with->function = std::make_unique<InterpFunc>(List<double>{0.0, 1.0}, List<double>{3.0, 4.0}, 0);
    ASSERT_EQ(without->id, 1);
    ASSERT_EQ(with->id, 2);

    BoundCond targetRecord(*with);    // a condition that holds a table
    BoundCond plainRecord(*without);  // and one that does not
    targetRecord = *without;
    EXPECT_EQ(targetRecord.function, nullptr);
    plainRecord = *with;
    ASSERT_NE(plainRecord.function, nullptr);
    EXPECT_NE(plainRecord.function.get(), with->function.get());
    // Another address but the same content. Differs compares the functions themselves, not their
    // pointers.
    EXPECT_FALSE(plainRecord.function->Differs(*with->function));

    // The same through the whole model, where the conditions are copied as records of a table.
    const FemModel copy(source);
    EXPECT_EQ(copy.boundConds.Lookup(1)->function, nullptr);
    ASSERT_NE(copy.boundConds.Lookup(2)->function, nullptr);
    EXPECT_NE(copy.boundConds.Lookup(2)->function.get(), with->function.get());
}

TEST(ModelCopyRecords, AmplitudeCopyStartsWithAnEmptyCache)
{
    FemModel source;
    FemModel::Amplitude* amplitude = source.AddAmplitude(1, "a");
    amplitude->points.Append({0.0, 1.0});
    amplitude->points.Append({2.0, 3.0});
    // Halfway between (0, 1) and (2, 3), so the value is 2. The call also leaves interval 0 in the
    // cache, which the next line makes sure of.
    EXPECT_DOUBLE_EQ(amplitude->ValueAt(1.0), 2.0);
    ASSERT_EQ(amplitude->lastInterval, 0);

    const FemModel copy(source);
    const FemModel::Amplitude* copied = copy.amplitudes.Lookup(1);
    // The cache is not copied: interval and time are both -1, while the points come across. The
    // next ValueAt on the copy starts without the source's last position.
    EXPECT_EQ(copied->lastInterval, -1);
    EXPECT_EQ(copied->lastTime, -1.0);
    EXPECT_EQ(copied->points.Count(), 2);
}

// The source's node has no dictionary but the target's node of the same id has one. The copy must
// remove it and not merely leave it alone.
TEST(ModelCopyRecords, RecordWithoutValuesStaysWithout)
{
    FemModel source;
    source.AddNode(1, Vec3D(0, 0, 0), 0);
    FemModel target;
    target.AddNode(1, Vec3D(5, 5, 5), 0);
    FemModel::SetIntValue(target.FindNode(1)->values.Ensure(), "old", 1);
    FemModel::SetIntValue(target.modelValues, "old", 1);
    target.CopyFrom(source);
    EXPECT_FALSE(target.FindNode(1)->values);
    EXPECT_EQ(target.FindNode(1)->position.x, 0.0);
    // The model's own values are a plain dictionary and not an optional one, so they end up empty
    // instead of absent.
    EXPECT_EQ(target.modelValues.Count(), 0);
}

TEST(ModelCopyRecords, CopyBringsTheBaseSystemAndStaleMapsStayStale)
{
    FemModel source;
    source.AddNode(1, Vec3D(0, 0, 0), 0);
    // No map has been built since the node was added, so the flag is false, and the copy has to
    // keep it that way.
    ASSERT_FALSE(source.derivedTablesCurrent);
    const FemModel copy(source);
    EXPECT_EQ(copy.coordSystems.Count(), 1);
    ASSERT_NE(copy.FindCoordSys(0), nullptr);
    EXPECT_EQ(copy.FindCoordSys(0)->name, String(FemModel::kBaseCoordSysName));
    // Exactly one step: the copy constructor makes no default step beside the one it takes from
    // the source. The single system above follows the same rule.
    EXPECT_EQ(copy.loadSteps.Count(), 1);
    EXPECT_FALSE(copy.derivedTablesCurrent);
    EXPECT_EQ(copy.nodeElemMap.Count(), 0);
}

}  // namespace

namespace {

}  // namespace

// A copy shares the node-to-element maps with its source; whichever of the two clears or
// rebuilds its map afterwards gets one of its own, and the other keeps the map as it was.
TEST(ModelCopy, TheNodeToElementMapsAreSharedUntilOneModelChangesItsOwn)
{
    enum class Change { kClear, kRebuild };
    // Both kinds of change, each made once on the copy and once on the source, since either side
    // may be the first to let go of the shared map.
    const struct {
        const char* name;
        bool changeSource;
        Change change;
    } cases[] = {
        {"copy clears", false, Change::kClear},     {"source clears", true, Change::kClear},
        {"copy rebuilds", false, Change::kRebuild}, {"source rebuilds", true, Change::kRebuild},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two bricks side by side: the four nodes of the face between them are in both.
        FemModel source = KelTest::UnitBrickBlock(2, 1, 1);
        source.BuildNodeElemMap();
        // Two bricks in a row have 3 * 2 * 2 = 12 nodes.
        ASSERT_EQ(source.nodeElemMap.Count(), 12);
        int shared = 0;
        // Counts the nodes that belong to exactly two elements.
        source.nodeElemMap.ForEach([&](int, std::span<const int> ids) { shared += ids.size() == 2 ? 1 : 0; });
        ASSERT_EQ(shared, 4);
        const auto before = MapWalk(source.nodeElemMap);

        FemModel copy(source);
        // Checked before the change: if the map had been copied at once, the later checks would
        // pass without testing any sharing.
        EXPECT_TRUE(copy.nodeElemMap.SharesWith(source.nodeElemMap));
        EXPECT_TRUE(copy.derivedTablesCurrent);
        // References, so the change and the checks act on the two models themselves, with the
        // roles swapped by the case.
        FemModel& changed = c.changeSource ? source : copy;
        const FemModel& kept = c.changeSource ? copy : source;
        switch (c.change) {
        case Change::kClear: changed.nodeElemMap.Clear(); break;
        case Change::kRebuild:
            // Taking a brick away first makes the rebuilt map differ from the old one. Rebuilding
            // over the same elements could hide a write into the shared storage.
            changed.RemoveElem(changed.elems.Begin().Key());
            changed.BuildNodeElemMap();
            break;
        }
        EXPECT_FALSE(copy.nodeElemMap.SharesWith(source.nodeElemMap));
        // The model that was not touched must still walk its map in the old order with the old
        // ids.
        EXPECT_EQ(MapWalk(kept.nodeElemMap), before);
        // After a clear nothing is left; after the rebuild the remaining brick has its 8 nodes.
        EXPECT_EQ(changed.nodeElemMap.Count(), c.change == Change::kClear ? 0 : 8);
    }
}

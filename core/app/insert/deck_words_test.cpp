// The deck's words for an element, from the values each reader keeps on it: the NASTRAN card,
// the ANSYS type by its name (or its number where no name is known), the ABAQUS type; an
// element no deck named by its kind, never by the model's type number.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/app/insert/deck_words.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

using KTools::FemModel;

TEST(DeckWords, AnElementIsNamedAsItsDeckNamesIt)
{
    KelTest::InTempDir here("kel_deck_words");
    // ABAQUS: a beam and a brick as read.
    std::ofstream("beam.inp", std::ios::binary)
        << "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n5, 0., 0., 1.\n6, 1., 0., 1.\n"
           "7, 1., 1., 1.\n8, 0., 1., 1.\n9, 2., 0., 0.\n"
           "*ELEMENT, TYPE=C3D8, ELSET=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*ELEMENT, TYPE=B31, ELSET=B\n9201, 2, 9\n"
           "*MATERIAL, NAME=M\n*ELASTIC\n1., 0.3\n*SOLID SECTION, ELSET=E, MATERIAL=M\n"
           "*BEAM SECTION, ELSET=B, MATERIAL=M, SECTION=CIRC\n0.1\n";
    FemModel abaqus;
    ASSERT_TRUE(ReadAbaqusModel(abaqus, "beam.inp", 0, 0, false));
    ASSERT_TRUE(abaqus.otherElems.Contains(9201));
    EXPECT_EQ(std::string(KCore::ElementDeckWord(*abaqus.otherElems.Lookup(9201)).CStr()), "B31 9201");
    EXPECT_EQ(std::string(KCore::ElementDeckWord(*abaqus.elems.Lookup(1)).CStr()), "C3D8 1");

    // ANSYS: a shell of a type with a name, one of a number without a known name.
    struct Case {
        int ansysType;
        const char* expected;
    };
    for (const Case& c : {Case{181, "SHELL181 4013"}, Case{999, "element 4013 of type 999"}}) {
        SCOPED_TRACE(c.ansysType);
        FemModel model;
        FemModel::Elem* shell = model.AddOtherElem(4013, 1, KTools::List<int>());
        FemModel::SetIntValue(shell->values.Ensure(), "native_element_et", c.ansysType);
        FemModel::SetStringValue(shell->values.Ensure(), "native_element_etype", "ANS_181_4");
        EXPECT_EQ(std::string(KCore::ElementDeckWord(*shell).CStr()), c.expected);
    }

    // NASTRAN: the card as read.
    FemModel nastran;
    FemModel::Elem* bar = nastran.AddOtherElem(9202, 3, KTools::List<int>());
    FemModel::SetStringValue(bar->values.Ensure(), "native_element_type", "CBAR");
    EXPECT_EQ(std::string(KCore::ElementDeckWord(*bar).CStr()), "CBAR 9202");

    // No deck: the kind.
    KTools::List<int> nodes;
    for (int n = 1; n <= 20; ++n) nodes.Append(n);
    FemModel plain;
    const FemModel::Elem* brick = plain.AddElem(12, 0, FemModel::kBrick20, nodes);
    EXPECT_EQ(std::string(KCore::ElementDeckWord(*brick).CStr()), "element 12 (20-node brick)");
}

}  // namespace

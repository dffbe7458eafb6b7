/*
 * Checks the name and code lookups against tables of matching and non-matching inputs, then checks
 * what a thrown file-read error carries when caught through either of two base types.
 */
#include "records/base/model_type.hpp"

#include <string>

#include <gtest/gtest.h>

#include "records/base/file_read_error.hpp"

namespace {

TEST(ModelType, NamesAndCodesAreExactAndUpperCase)
{
    struct Case {
        const char* name;
        int code;
    };
    // Nothing is trimmed or parsed: "ANSYS " with its blank and the digit "2" both give 0.
    const Case kCases[] = {
        {"ABAQUS", 4}, {"ANSYS", 2}, {"OXBOLT", 32}, {"NASTRAN", 8}, {"SIERRA", 16},
        {"ansys", 0}, {"ANSYS ", 0}, {"Abaqus", 0}, {"UNKNOWN", 0}, {"FDB", 0}, {"", 0}, {"2", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModelTypeFromName(c.name), c.code);
    }
    // Codes match whole, not as bit flags: 3 contains the bit of 2 yet gives no name.
    const Case kNames[] = {{"ANSYS", 2}, {"ABAQUS", 4}, {"NASTRAN", 8}, {"SIERRA", 16}, {"OXBOLT", 32},
                           {"", 0}, {"", 1}, {"", 3}, {"", 64}, {"", -2}};
    for (const Case& c : kNames) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(std::string(ModelTypeName(c.code).CStr()), c.name);
    }
}

TEST(FileReadError, CarriesCode140AndTheFileName)
{
    try {
        throw KCore::FileReadError("cases/bracket.fdb");
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 140);
        EXPECT_EQ(std::string(e.Message().CStr()), "cases/bracket.fdb");
        // Catching by reference keeps the thrown type, so the cast finds it.
        EXPECT_NE(dynamic_cast<const KCore::FileReadError*>(&e), nullptr);
    }
    try {
        throw KCore::FileReadError("x.fdb");
    } catch (const KTools::ExceptBase& e) {  // the core's errors are utility-library errors too
        EXPECT_EQ(e.code, KCore::FileReadError::kCode);
    }
}

}  // namespace

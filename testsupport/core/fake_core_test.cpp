/*
 * Checks that the fake core logs calls, throws on demand and hands back preset answers. Each test
 * makes its calls through a KELCore reference and arms or inspects the same object as a FakeCore,
 * so both names share one log and one state.
 */
#include "testsupport/core/fake_core.hpp"

#include <gtest/gtest.h>

namespace {

using KelTest::FakeCore;

TEST(FakeCoreTest, CallsThroughTheCoreInterfaceAreRecordedWithTheirArguments)
{
    FakeCore fake;
    KCore::KELCore& core = fake;  // as a command reaches it
    core.ReadResponse("run1.dtp", true);
    core.ComputeCOD(0.25, false);
    core.CloseModel();
    EXPECT_EQ(fake.Ops(), (std::vector<std::string>{"ReadResponse", "ComputeCOD", "CloseModel"}));
    // Arguments are logged as text, so a bool compares as "true" and 0.25 as "0.25".
    EXPECT_EQ(fake.LastCall("ReadResponse").args, (std::vector<std::string>{"run1.dtp", "true"}));
    EXPECT_EQ(fake.LastCall("ComputeCOD").args, (std::vector<std::string>{"0.25", "false"}));
    EXPECT_TRUE(fake.LastCall("CloseModel").args.empty());
}

TEST(FakeCoreTest, AnArmedOperationThrowsTheChosenCodeOnceAfterBeingRecorded)
{
    const int codes[] = {FakeCore::kNoMeshData,        FakeCore::kNoDisplacements,     FakeCore::kSifError,
                         FakeCore::kNoSubmodelNodeMap, FakeCore::kFlawInsertOrGrowError, FakeCore::kGrowthModelError,
                         FakeCore::kKAboveKc,          FakeCore::kTemplateRadiusZero};
    // Paired by index with codes, so both arrays and the loop's bound of 8 must change together.
    const int expected[] = {151, 152, 158, 159, 165, 182, 183, 188};
    for (int i = 0; i < 8; ++i) {
        // A fresh fake per code starts the call count at zero again.
        FakeCore fake;
        KCore::KELCore& core = fake;
        fake.ThrowOn("SaveGrowthParams", codes[i], "gp.txt");
        try {
            core.SaveGrowthParams("gp.txt");
            ADD_FAILURE() << "no throw for " << expected[i];
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), expected[i]);
            EXPECT_STREQ(e.Message().CStr(), "gp.txt");
        }
        // Must precede the repeat call below, which would raise the count to 2.
        EXPECT_EQ(fake.CountOf("SaveGrowthParams"), 1);
        EXPECT_NO_THROW(core.SaveGrowthParams("gp.txt"));  // disarmed
        EXPECT_NO_THROW(core.ReadGrowthParams("gp.txt"));  // another operation never was armed
    }
}

TEST(FakeCoreTest, StateWordAndAnswersAreWhatTheTestSet)
{
    FakeCore fake;
    KCore::KELCore& core = fake;
    EXPECT_EQ(core.ModelState(), 0);
    fake.SetState(KCore::KELCore::kStateMeshLoaded | KCore::KELCore::kStateDisplacements);
    // Two separate bits, 0x10 and 0x02, combined.
    EXPECT_EQ(core.ModelState(), 0x12);
    // With no result set, the answer is false.
    EXPECT_FALSE(core.SetWorkingDirectory("/tmp"));
    fake.SetResult("SetWorkingDirectory", 1);
    EXPECT_TRUE(core.SetWorkingDirectory("/tmp"));
    EXPECT_EQ(fake.LastCall("SetWorkingDirectory").args, (std::vector<std::string>{"/tmp"}));
}

}  // namespace

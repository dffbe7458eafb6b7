#include "ktools/fem/mat_props.hpp"

#include <gtest/gtest.h>

#include "ktools/fem/named_values.hpp"
#include "testsupport/near.hpp"

namespace {

using KelTest::Near;
using KTools::FemModel;
using KTools::InterpFunc;
using KTools::String;
using MatProps = KTools::FemModel::MatProps;

TEST(MatProps, NewRecordDefaults)
{
    FemModel model;
    const MatProps* mat = model.AddMatProps(4, "steel");
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->id, 4);
    EXPECT_EQ(mat->name, String("steel"));
    EXPECT_EQ(mat->elasticTag, String(""));
    EXPECT_FALSE(mat->values);
    EXPECT_EQ(mat->orientationFlags, 0);
    EXPECT_EQ(mat->GetValue(MatProps::kRefTemperature, 0, 123.0), -1000.0);
    EXPECT_EQ(mat->GetTable(MatProps::kAnisotropic, 3), nullptr);
    EXPECT_EQ(mat->GetValue(MatProps::kAnisotropic, 3, 20.0), 0.0);
    for (const int kind : {1, 2, 4, 8, 32, 256}) {
        SCOPED_TRACE(kind);
        for (int c = 0; c < MatProps::kBlockComponentCount; ++c) {
            const InterpFunc* table = mat->GetTable(kind, c);
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->points.Count(), 0);
            EXPECT_EQ(table->cursor, -1);
            EXPECT_TRUE(table->flagByte);
        }
    }
    EXPECT_EQ(mat->youngsModulus.level, 0);
    EXPECT_EQ(mat->thermalExpansion.level, 0);
    for (double v : mat->orientation) EXPECT_EQ(v, 0.0);
}

TEST(MatProps, ValuesAreClampedAndInterpolatedOverTemperature)
{
    MatProps mat;
    mat.Set(MatProps::kYoungsModulus, 0, 200000.0, 20.0);
    EXPECT_EQ(mat.GetValue(MatProps::kYoungsModulus, 0, 500.0), 200000.0);   // the only point
    EXPECT_EQ(mat.GetValue(MatProps::kYoungsModulus, 0, -50.0), 200000.0);

    // E(T) from 200000 at 20 to 150000 at 520: linear in between, clamped outside.
    mat.Set(MatProps::kYoungsModulus, 0, 150000.0, 520.0);
    auto linear = [](double t) { return 200000.0 + (t - 20.0) * (150000.0 - 200000.0) / 500.0; };
    struct Case {
        double temperature;
        double expected;
    };
    const Case cases[] = {{-100.0, 200000.0}, {20.0, 200000.0}, {145.0, linear(145.0)},
                          {400.0, linear(400.0)}, {520.0, 150000.0}, {1e4, 150000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        EXPECT_TRUE(Near(mat.GetValue(MatProps::kYoungsModulus, 0, c.temperature), c.expected, 1e-14));
    }
    // A table switched to range mode is still read clamped.
    mat.GetTable(MatProps::kYoungsModulus, 0)->mode = InterpFunc::kRangeMode;
    EXPECT_EQ(mat.GetValue(MatProps::kYoungsModulus, 0, 1e4), 150000.0);
}

TEST(MatProps, LevelsFollowTheLatestComponent)
{
    MatProps mat;
    mat.Set(MatProps::kYoungsModulus, 1, 1.0, 0.0);
    EXPECT_EQ(mat.youngsModulus.level, MatProps::kLevelOrthotropic);
    mat.Set(MatProps::kYoungsModulus, 0, 1.0, 0.0);   // component 0 leaves it
    EXPECT_EQ(mat.youngsModulus.level, MatProps::kLevelOrthotropic);

    mat.Set(MatProps::kThermalExpansion, 5, 1e-6, 0.0);
    EXPECT_EQ(mat.thermalExpansion.level, MatProps::kLevelAnisotropic);
    mat.Set(MatProps::kThermalExpansion, 2, 1e-6, 0.0);
    EXPECT_EQ(mat.thermalExpansion.level, MatProps::kLevelOrthotropic);

    mat.Reset(MatProps::kThermalExpansion, 2);   // reset keeps the level
    EXPECT_EQ(mat.thermalExpansion.level, MatProps::kLevelOrthotropic);
    EXPECT_EQ(mat.GetTable(MatProps::kThermalExpansion, 2)->points.Count(), 0);
    EXPECT_EQ(mat.GetTable(MatProps::kThermalExpansion, 5)->points.Count(), 1);

    // Single tables have no level; the density ignores the component.
    mat.Set(MatProps::kDensity, 4, 7.85e-9, 20.0);
    EXPECT_EQ(mat.density.points.Count(), 1);
    EXPECT_EQ(mat.GetValue(MatProps::kDensity, 0, 20.0), 7.85e-9);
}

TEST(MatProps, AnisotropicArrayIsMadeOnFirstSet)
{
    MatProps mat;
    mat.Set(MatProps::kAnisotropic, 50.0, 0.0);   // the three-argument form ignores kind 64
    EXPECT_EQ(mat.anisotropic, nullptr);
    mat.Reset(MatProps::kAnisotropic, 0);         // nothing to reset, nothing made
    EXPECT_EQ(mat.anisotropic, nullptr);

    mat.Set(MatProps::kAnisotropic, 20, 123.0, 10.0);
    ASSERT_NE(mat.anisotropic, nullptr);
    for (int c = 0; c < MatProps::kAnisotropicCount; ++c)
        EXPECT_EQ(mat.GetTable(MatProps::kAnisotropic, c)->points.Count(), c == 20 ? 1 : 0) << c;
    EXPECT_EQ(mat.GetValue(MatProps::kAnisotropic, 20, 99.0), 123.0);
    mat.Reset(MatProps::kAnisotropic, 20);
    EXPECT_EQ(mat.GetTable(MatProps::kAnisotropic, 20)->points.Count(), 0);
}

TEST(MatProps, ReferenceTemperatureAndKindsWithoutTables)
{
    MatProps mat;
    mat.Set(MatProps::kRefTemperature, 25.0, 0.0);
    EXPECT_EQ(mat.GetValue(MatProps::kRefTemperature, 0, 0.0), 25.0);
    mat.Set(MatProps::kRefTemperature, 0, 99.0, 0.0);   // kind 16 has no component table
    EXPECT_EQ(mat.refTemperature, 25.0);
    mat.Reset(MatProps::kRefTemperature, 0);
    EXPECT_EQ(mat.GetValue(MatProps::kRefTemperature, 0, 0.0), -1000.0);

    EXPECT_EQ(mat.GetTable(MatProps::kRefTemperature, 0), nullptr);
    for (const int kind : {0, 3, 2048, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(mat.GetTable(kind, 0), nullptr);
        mat.Set(kind, 0, 1.0, 1.0);   // unknown kinds do nothing
        mat.Set(kind, 1.0, 1.0);
        mat.Reset(kind, 0);
    }
    const MatProps fresh;
    for (const int kind : {1, 2, 4, 8, 32, 256, 128, 512, 1024})
        EXPECT_FALSE(mat.GetTable(kind, 0)->Differs(*fresh.GetTable(kind, 0))) << kind;
}

TEST(MatProps, BlockDiffersComparesTheComponentsInUse)
{
    auto block = [](int level, double c0, double c1, double c4) {
        MatProps::PropBlock b;
        b.level = level;
        b.tables[0].points.Append({20.0, c0});
        b.tables[1].points.Append({20.0, c1});
        b.tables[4].points.Append({20.0, c4});
        return b;
    };
    MatProps::PropBlock logY = block(0, 1.0, 2.0, 3.0);
    logY.tables[0].logY = 1;
    struct Case {
        const char* name;
        MatProps::PropBlock a, b;
        bool differs;
    };
    const Case cases[] = {
        {"equal", block(0, 1.0, 2.0, 3.0), block(0, 1.0, 2.0, 3.0), false},
        {"level 0, only component 1 differs", block(0, 1.0, 2.0, 3.0), block(0, 1.0, 9.0, 3.0), false},
        {"level 1, component 1 differs", block(1, 1.0, 2.0, 3.0), block(1, 1.0, 9.0, 3.0), true},
        {"level 1, only component 4 differs", block(1, 1.0, 2.0, 3.0), block(1, 1.0, 2.0, 9.0), false},
        {"level 2, component 4 differs", block(2, 1.0, 2.0, 3.0), block(2, 1.0, 2.0, 9.0), true},
        {"component 0 differs", block(0, 1.0, 2.0, 3.0), block(0, 1.5, 2.0, 3.0), true},
        {"levels differ", block(0, 1.0, 2.0, 3.0), block(1, 1.0, 2.0, 3.0), true},
        {"log flag differs", block(0, 1.0, 2.0, 3.0), logY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatProps::BlockDiffers(c.a, c.b), c.differs);
        EXPECT_EQ(MatProps::BlockDiffers(c.b, c.a), c.differs);
    }
}

TEST(MatProps, CopyIsDeepAndComplete)
{
    MatProps source;
    source.id = 3;
    source.name = "alloy";
    source.elasticTag = "abaqus_elastic";
    source.orientationFlags = MatProps::kOwnOrientation;
    for (int i = 0; i < 9; ++i) source.orientation[i] = i + 1.0;
    source.Set(MatProps::kYoungsModulus, 2, 7.0, 1.0);
    source.Set(MatProps::kRefTemperature, 42.0, 0.0);
    source.Set(MatProps::kAnisotropic, 7, 8.0, 1.0);
    source.Set(MatProps::kDensity, 0, 9.0, 1.0);
    source.Set(MatProps::kFurtherTable512, 0, 10.0, 1.0);
    source.Set(MatProps::kFurtherTable1024, 0, 11.0, 1.0);
    FemModel::SetIntValue(source.values.Ensure(), "grade", 5);

    MatProps assigned;
    assigned.Set(MatProps::kAnisotropic, 0, 1.0, 1.0);
    assigned = source;
    const MatProps constructed(source);
    for (const MatProps* copy : {static_cast<const MatProps*>(&assigned), &constructed}) {
        EXPECT_EQ(copy->id, 3);
        EXPECT_EQ(copy->name, String("alloy"));
        EXPECT_EQ(copy->elasticTag, String("abaqus_elastic"));
        EXPECT_EQ(copy->orientationFlags, MatProps::kOwnOrientation);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(copy->orientation[i], i + 1.0);
        EXPECT_EQ(copy->youngsModulus.level, MatProps::kLevelOrthotropic);
        EXPECT_EQ(copy->GetValue(MatProps::kYoungsModulus, 2, 1.0), 7.0);
        EXPECT_EQ(copy->refTemperature, 42.0);
        ASSERT_NE(copy->anisotropic, nullptr);
        EXPECT_NE(copy->anisotropic.get(), source.anisotropic.get());
        EXPECT_EQ(copy->GetValue(MatProps::kAnisotropic, 7, 1.0), 8.0);
        EXPECT_EQ(copy->GetTable(MatProps::kAnisotropic, 0)->points.Count(), 0);
        EXPECT_EQ(copy->GetValue(MatProps::kDensity, 0, 1.0), 9.0);
        EXPECT_EQ(copy->GetValue(MatProps::kFurtherTable512, 0, 1.0), 10.0);
        // Every table is carried, so a copied model holds the same material.
        EXPECT_EQ(copy->GetValue(MatProps::kFurtherTable1024, 0, 1.0), 11.0);
        ASSERT_TRUE(copy->values);
        EXPECT_NE(copy->values.get(), source.values.get());
        EXPECT_EQ(FemModel::GetIntValue(*copy->values, "grade"), 5);
    }
    assigned.Set(MatProps::kAnisotropic, 7, 99.0, 2.0);
    EXPECT_EQ(source.GetTable(MatProps::kAnisotropic, 7)->points.Count(), 1);

    MatProps self(source);
    const MatProps& alias = self;
    self = alias;
    EXPECT_EQ(self.GetValue(MatProps::kAnisotropic, 7, 1.0), 8.0);
}

TEST(MatProps, ModelAddsKeepIdsAndNames)
{
    FemModel model;
    model.AddMatProps(5);
    ASSERT_TRUE(model.HasMatProps(5));
    EXPECT_EQ(model.FindMatProps(5)->name, String("mat_props_5"));
    EXPECT_EQ(*model.matNames.Lookup("mat_props_5"), 5);
    EXPECT_EQ(model.highestIds.material, 5);

    model.AddMatProps(2, "low");   // a lower id does not lower the counter
    EXPECT_EQ(model.highestIds.material, 5);
    model.FindMatProps(2)->Set(MatProps::kYoungsModulus, 0, 1.0, 0.0);
    const MatProps* replaced = model.AddMatProps(2, "again");   // replaces the record
    EXPECT_EQ(replaced->GetTable(MatProps::kYoungsModulus, 0)->points.Count(), 0);
    EXPECT_EQ(replaced->name, String("again"));
    EXPECT_EQ(model.materials.Count(), 2);

    const MatProps* made = model.NewMatProps("next");
    EXPECT_EQ(made->id, 6);
    EXPECT_EQ(model.highestIds.material, 6);
    EXPECT_EQ(*model.matNames.Lookup("next"), 6);
}

TEST(MatProps, NewMatPropsFromKeepsTheSourceId)
{
    FemModel other;
    MatProps* source = other.AddMatProps(7, "source");
    source->Set(MatProps::kYoungsModulus, 0, 210000.0, 20.0);

    FemModel model;
    model.AddMatProps(2);
    const MatProps* copy = model.NewMatPropsFrom("carried", *source);
    ASSERT_TRUE(model.HasMatProps(3));
    EXPECT_EQ(model.FindMatProps(3), copy);
    EXPECT_EQ(copy->id, 7);
    EXPECT_EQ(*model.matNames.Lookup("carried"), 3);
    EXPECT_EQ(copy->GetValue(MatProps::kYoungsModulus, 0, 20.0), 210000.0);
    EXPECT_EQ(model.highestIds.material, 3);

    // A record of the same model can be carried too.
    const MatProps* again = model.NewMatPropsFrom("twice", *model.FindMatProps(3));
    EXPECT_EQ(again->id, 7);
    EXPECT_EQ(again->GetValue(MatProps::kYoungsModulus, 0, 20.0), 210000.0);
    EXPECT_EQ(model.materials.Count(), 3);
}

}  // namespace

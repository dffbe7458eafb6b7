// The front-fitting parameter group played through the parser and the binding: the fit-data
// entries its apply step makes, worked out by hand from the fronts' lists and the configured
// defaults; its echo; the unknown smoothing word; and fit data off their defaults through the
// core's session record and back.
#include "kcl/params/front_fit_mixin.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/base/except.hpp"
#include "testsupport/kcl/param_group_testing.hpp"

namespace {

using Fit = FitFrontParams::FitData;
using KTools::List;
using KTools::String;
using KelTest::ParamGroupCommand;
using KelTest::PlayGroup;
using KelTest::PlayResult;

// The fit data of one statement: what Apply appended, and how the statement ended.
struct Applied {
    PlayResult play;
    List<Fit> fits;
    int runs = 0;
};

Applied ApplyStatement(KCore::KELCore& core, const std::string& statement)
{
    Applied a;
    auto command = std::make_unique<ParamGroupCommand<FitFrontParamMixin>>(
        "GrowCrack", [&](FitFrontParamMixin& group) {
            ++a.runs;
            group.Apply(core, a.fits);
        });
    a.play = PlayGroup(core, command, statement + "\n");
    return a;
}

// A configuration variable set for the scope, back to its value after it: the values are the
// process's, shared by every core.
template <class T>
class ConfigScope {
public:
    ConfigScope(KCore::KELCore& core, const char* name, T value)
        : value_(static_cast<T*>(core.ConfigVariableTable().Lookup(String(name))->value)), saved_(*value_)
    {
        *value_ = value;
    }
    ~ConfigScope() { *value_ = saved_; }
    ConfigScope(const ConfigScope&) = delete;
    ConfigScope& operator=(const ConfigScope&) = delete;

private:
    T* value_;
    T saved_;
};

// An entry written out field by field, in the record's order.
Fit Entry(int type, int order, int discardStart, int discardEnd, double extrapolateStart, double extrapolateEnd,
          int ratio, int range, bool retain, bool autoAdjust)
{
    Fit f;
    f.fitType = type;
    f.polyOrder = order;
    f.discardStart = discardStart;
    f.discardEnd = discardEnd;
    f.extrapolateStart = extrapolateStart;
    f.extrapolateEnd = extrapolateEnd;
    f.multPolyRatio = ratio;
    f.mvPolyRange = range;
    f.retainAllNodes = retain;
    f.autoAdjustFit = autoAdjust;
    f.isPartialFit = false;
    f.partialExtensionTol = 0.0;
    return f;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSame(const Fit& got, const Fit& want, const std::string& where)
{
    EXPECT_EQ(got.fitType, want.fitType) << where;
    EXPECT_EQ(got.polyOrder, want.polyOrder) << where;
    EXPECT_EQ(got.discardStart, want.discardStart) << where;
    EXPECT_EQ(got.discardEnd, want.discardEnd) << where;
    EXPECT_TRUE(SameBits(got.extrapolateStart, want.extrapolateStart)) << where << ": " << got.extrapolateStart;
    EXPECT_TRUE(SameBits(got.extrapolateEnd, want.extrapolateEnd)) << where << ": " << got.extrapolateEnd;
    EXPECT_EQ(got.multPolyRatio, want.multPolyRatio) << where;
    EXPECT_EQ(got.mvPolyRange, want.mvPolyRange) << where;
    EXPECT_EQ(got.retainAllNodes, want.retainAllNodes) << where;
    EXPECT_EQ(got.autoAdjustFit, want.autoAdjustFit) << where;
    EXPECT_EQ(got.isPartialFit, want.isPartialFit) << where;
    EXPECT_TRUE(SameBits(got.partialExtensionTol, want.partialExtensionTol)) << where;
}

void ExpectSame(const List<Fit>& got, const std::vector<Fit>& want, const std::string& where)
{
    ASSERT_EQ(got.Count(), static_cast<int>(want.size())) << where;
    for (int i = 0; i < got.Count(); ++i) ExpectSame(got[i], want[i], where + ", front " + std::to_string(i));
}

// With the configuration at its start values: smoothing 1, order 3, discard 0, extrapolation
// 2.0, ratio 5, range 5, retain false.
TEST(FitFrontParamMixin, EntriesPerFrontFromTheListsAndTheDefaults)
{
    const Fit plain = Entry(1, 3, 0, 0, 2.0, 2.0, 5, 5, false, true);
    struct Case {
        const char* statement;
        std::vector<Fit> want;
    };
    const Case cases[] = {
        {"GrowCrack()", {plain}},
        {"GrowCrack(smoothing_method=[MOVING_POLY, HERMITIAN])",
         {Entry(3, 3, 0, 0, 2.0, 2.0, 5, 5, false, true), Entry(7, 3, 0, 0, 2.0, 2.0, 5, 5, false, true)}},
        {"GrowCrack(discard=[[2], [1, 3]])",
         {Entry(1, 3, 2, 0, 2.0, 2.0, 5, 5, false, true), Entry(1, 3, 1, 3, 2.0, 2.0, 5, 5, false, true)}},
        // The moving-polynomial ranges do not count fronts, and are cut to them.
        {"GrowCrack(mv_poly_range=[4, 6, 8])", {Entry(1, 3, 0, 0, 2.0, 2.0, 5, 4, false, true)}},
        {"GrowCrack(smoothing_method=[CUBIC_SPLINE, KINK_EXTEN_POLY], mv_poly_range=[4, 6, 8])",
         {Entry(4, 3, 0, 0, 2.0, 2.0, 5, 4, false, true), Entry(0, 3, 0, 0, 2.0, 2.0, 5, 6, false, true)}},
        // An inner list of three values gives its first two.
        {"GrowCrack(extrapolate=[[1.5, 0.25, 9.0]])", {Entry(1, 3, 0, 0, 1.5, 0.25, 5, 5, false, true)}},
        {"GrowCrack(extrapolate=[[0.5], [1.0, 3.0]])",
         {Entry(1, 3, 0, 0, 0.5, 2.0, 5, 5, false, true), Entry(1, 3, 0, 0, 1.0, 3.0, 5, 5, false, true)}},
        // The longest list counts; every shorter one is filled from the defaults.
        {"GrowCrack(polynomial_order=[2], mult_poly_ratio=[4, 6], retain_all_nodes=[true, false, true])",
         {Entry(1, 2, 0, 0, 2.0, 2.0, 4, 5, true, true), Entry(1, 3, 0, 0, 2.0, 2.0, 6, 5, false, true),
          Entry(1, 3, 0, 0, 2.0, 2.0, 5, 5, true, true)}},
        {"GrowCrack(smoothing_method=[NOFIT_EXTRAP, NOFIT_NOEXTRAP, MULTIPLE_POLY, FIXED_ORDER_POLY])",
         {Entry(5, 3, 0, 0, 2.0, 2.0, 5, 5, false, true), Entry(6, 3, 0, 0, 2.0, 2.0, 5, 5, false, true),
          Entry(2, 3, 0, 0, 2.0, 2.0, 5, 5, false, true), Entry(1, 3, 0, 0, 2.0, 2.0, 5, 5, false, true)}},
        // One auto-adjust flag for all fronts.
        {"GrowCrack(polynomial_order=[2, 4], auto_adjust_fit=false)",
         {Entry(1, 2, 0, 0, 2.0, 2.0, 5, 5, false, false), Entry(1, 4, 0, 0, 2.0, 2.0, 5, 5, false, false)}},
        // The partial-fit values are taken and kept out of the entries.
        {"GrowCrack(is_partial_fit=[true], partial_extension_tol=[0.5])", {plain}},
        {"GrowCrack(is_partial_fit=[true, true, true])", {plain}},
    };
    for (const Case& c : cases) {
        KCore::KELCore core;
        const Applied a = ApplyStatement(core, c.statement);
        EXPECT_EQ(a.play.status, 0) << c.statement << '\n' << a.play.box;
        EXPECT_EQ(a.runs, 1) << c.statement;
        ExpectSame(a.fits, c.want, c.statement);
    }
}

// The configured defaults fill what the lists leave out, each from its own variable.
TEST(FitFrontParamMixin, ConfiguredDefaultsFillTheFronts)
{
    KCore::KELCore core;
    const ConfigScope<int> type(core, "FitFrontParameters.smooth_type", 7);
    const ConfigScope<int> order(core, "FitFrontParameters.poly_order", 2);
    const ConfigScope<int> discard(core, "FitFrontParameters.discard", 4);
    const ConfigScope<double> extrapolate(core, "FitFrontParameters.extrapolate", 0.75);
    const ConfigScope<int> ratio(core, "FitFrontParameters.mult_poly_ratio", 9);
    const ConfigScope<int> range(core, "FitFrontParameters.mv_poly_range", 11);
    const ConfigScope<bool> retain(core, "FitFrontParameters.retain", true);
    struct Case {
        const char* statement;
        std::vector<Fit> want;
    };
    const Case cases[] = {
        {"GrowCrack()", {Entry(7, 2, 4, 4, 0.75, 0.75, 9, 11, true, true)}},
        {"GrowCrack(discard=[[1]], extrapolate=[[3.0], [0.5, 1.5]])",
         {Entry(7, 2, 1, 4, 3.0, 0.75, 9, 11, true, true), Entry(7, 2, 4, 4, 0.5, 1.5, 9, 11, true, true)}},
        {"GrowCrack(smoothing_method=[MOVING_POLY], polynomial_order=[5, 6], retain_all_nodes=[false])",
         {Entry(3, 5, 4, 4, 0.75, 0.75, 9, 11, false, true), Entry(7, 6, 4, 4, 0.75, 0.75, 9, 11, true, true)}},
    };
    for (const Case& c : cases) {
        const Applied a = ApplyStatement(core, c.statement);
        EXPECT_EQ(a.play.status, 0) << c.statement << '\n' << a.play.box;
        ExpectSame(a.fits, c.want, c.statement);
    }
}

// An empty inner list has no value for either end: both ends take the configured default,
// and the front still counts.
TEST(FitFrontParamMixin, EmptyInnerListTakesTheDefaultAtBothEnds)
{
    KCore::KELCore core;
    const ConfigScope<int> discard(core, "FitFrontParameters.discard", 4);
    const ConfigScope<double> extrapolate(core, "FitFrontParameters.extrapolate", 0.75);
    FitFrontParamMixin group;
    group.discards = {List<int>{}, List<int>{1, 3}};
    group.extrapolates = {List<double>{}, List<double>{}, List<double>{1.5}};
    List<Fit> fits;
    group.Apply(core, fits);
    ExpectSame(fits,
               {Entry(1, 3, 4, 4, 0.75, 0.75, 5, 5, false, true), Entry(1, 3, 1, 3, 0.75, 0.75, 5, 5, false, true),
                Entry(1, 3, 4, 4, 1.5, 0.75, 5, 5, false, true)},
               "empty inner lists");

    // The same through a record.
    const Applied a = ApplyStatement(core, "GrowCrack(discard=[[], [1, 3]], extrapolate=[[], [], [1.5]])");
    EXPECT_EQ(a.play.status, 0) << a.play.box;
    ExpectSame(a.fits,
               {Entry(1, 3, 4, 4, 0.75, 0.75, 5, 5, false, true), Entry(1, 3, 1, 3, 0.75, 0.75, 5, 5, false, true),
                Entry(1, 3, 4, 4, 1.5, 0.75, 5, 5, false, true)},
               "empty inner lists played");
}

// An unknown or wrongly cased smoothing word fails the statement with 125 and the word, and
// appends nothing, not even the fronts before it.
TEST(FitFrontParamMixin, UnknownSmoothingWordIsRefused)
{
    const char* words[] = {"moving_poly", "Hermitian", "SPLINE", "MOVING_POLY "};
    for (const char* word : words) {
        KCore::KELCore core;
        FitFrontParamMixin group;
        group.smoothingMethods = {String("CUBIC_SPLINE"), String(word)};
        List<Fit> fits;
        fits.Append(Entry(2, 1, 0, 0, 0.0, 0.0, 1, 1, false, false));
        try {
            group.Apply(core, fits);
            ADD_FAILURE() << word << " was taken";
        } catch (const KTools::ExceptBase& error) {
            EXPECT_EQ(error.Code(), 125) << word;
            EXPECT_STREQ(error.Message().CStr(), word);
        }
        EXPECT_EQ(fits.Count(), 1) << word;
    }
    // Played, the word is refused at its parameter before the command runs (status 3), with
    // the words the keyword takes and the place of the word.
    KCore::KELCore core;
    const Applied a = ApplyStatement(core, "GrowCrack(smoothing_method=[moving_poly])");
    EXPECT_EQ(a.play.status, 3);
    EXPECT_NE(a.play.box.find("smoothing_method takes one of: KINK_EXTEN_POLY, FIXED_ORDER_POLY"), std::string::npos)
        << a.play.box;
    EXPECT_NE(a.play.box.find("line 1, column 11"), std::string::npos) << a.play.box;
    EXPECT_EQ(a.fits.Count(), 0);
}

// Apply adds to the list it is given; the command's reset empties the lists after a statement,
// so a statement that omits them gets the defaults again.
TEST(FitFrontParamMixin, AppendsAndStartsEachStatementAfresh)
{
    KCore::KELCore core;
    std::vector<List<Fit>> seen;
    auto command = std::make_unique<ParamGroupCommand<FitFrontParamMixin>>("GrowCrack", [&](FitFrontParamMixin& g) {
        List<Fit> fits;
        fits.Append(Entry(6, 9, 9, 9, 9.0, 9.0, 9, 9, true, false));
        g.Apply(core, fits);
        seen.push_back(fits);
    });
    const PlayResult play = PlayGroup(core, command,
                                      "GrowCrack(polynomial_order=[2, 4], discard=[[1, 1]], auto_adjust_fit=false)\n"
                                      "GrowCrack()\n");
    ASSERT_EQ(play.status, 0) << play.box;
    ASSERT_EQ(seen.size(), 2u);
    const Fit kept = Entry(6, 9, 9, 9, 9.0, 9.0, 9, 9, true, false);
    ExpectSame(seen[0],
               {kept, Entry(1, 2, 1, 1, 2.0, 2.0, 5, 5, false, false), Entry(1, 4, 0, 0, 2.0, 2.0, 5, 5, false, false)},
               "first statement");
    ExpectSame(seen[1], {kept, Entry(1, 3, 0, 0, 2.0, 2.0, 5, 5, false, true)}, "second statement");
    EXPECT_EQ(command->group.polynomialOrders.Count(), 0);
    EXPECT_EQ(command->group.discards.Count(), 0);
}

TEST(FitFrontParamMixin, EchoShowsTheListsAsGiven)
{
    FitFrontParamMixin group;
    group.smoothingMethods = {String("MOVING_POLY"), String("HERMITIAN")};
    group.polynomialOrders = {2};
    group.discards = {List<int>{2}, List<int>{1, 3}};
    group.extrapolates = {List<double>{0.5, 1.25}};
    group.mvPolyRanges = {4, 6};
    group.retainAllNodes = {true, false};
    group.autoAdjustFit = false;
    group.partialFits = {true};
    group.partialExtensionTols = {0.5};
    std::ostringstream out;
    group.Echo(out);
    EXPECT_EQ(out.str(),
              "    smoothing_method        : [MOVING_POLY,HERMITIAN]\n"
              "    polynomial_order        : [2]\n"
              "    discard                 : [[2],[1,3]]\n"
              "    extrapolate             : [[0.5,1.25]]\n"
              "    mult_poly_ratio         : []\n"
              "    mv_poly_range           : [4,6]\n"
              "    retain_all_nodes        : [1,0]\n"
              "    auto_adjust_fit         : 0\n");
}

// Fit data off their defaults, written by the core's session record, played back through the
// parser and the binding into Apply: the same entries, bit for bit.
TEST(FitFrontParamMixin, RecordedFitDataPlaysBackEqual)
{
    struct Case {
        const char* name;
        std::vector<Fit> fits;
    };
    const Case cases[] = {
        {"two fronts, every field off",
         {Entry(3, 4, 1, 2, 1.5, 3.25, 6, 7, true, false), Entry(4, 2, 0, 3, 0.1, 0.75, 5, 9, false, false)}},
        {"one front, the order only", {Entry(1, 5, 0, 0, 2.0, 2.0, 5, 5, false, true)}},
        {"three fronts, the second off",
         {Entry(1, 3, 0, 0, 2.0, 2.0, 5, 5, false, true), Entry(7, 3, 2, 0, 2.0, 1.0 / 3.0, 5, 5, true, true),
          Entry(1, 3, 0, 0, 2.0, 2.0, 5, 5, false, true)}},
    };
    for (const Case& c : cases) {
        KCore::KELCore core;
        List<Fit> fits;
        for (const Fit& f : c.fits) fits.Append(f);
        const std::string statement = KelTest::RecordedStatement(core, "GrowCrack", fits);
        const Applied a = ApplyStatement(core, statement);
        EXPECT_EQ(a.play.status, 0) << statement << a.play.box;
        ExpectSame(a.fits, c.fits, std::string(c.name) + ": " + statement);
    }
}

// The same with the configuration off its start values: what the record leaves out because it
// equals the configured default comes back from that default.
TEST(FitFrontParamMixin, RecordedFitDataPlaysBackEqualUnderOtherDefaults)
{
    KCore::KELCore core;
    const ConfigScope<int> order(core, "FitFrontParameters.poly_order", 2);
    const ConfigScope<double> extrapolate(core, "FitFrontParameters.extrapolate", 0.75);
    const ConfigScope<bool> retain(core, "FitFrontParameters.retain", true);
    const std::vector<std::vector<Fit>> cases = {
        {Entry(1, 2, 0, 0, 0.75, 0.75, 5, 5, true, true), Entry(3, 2, 0, 0, 0.75, 0.75, 5, 5, true, true)},
        {Entry(1, 2, 0, 0, 0.75, 0.75, 5, 5, false, true), Entry(1, 4, 0, 0, 0.75, 0.75, 5, 5, false, true)},
        {Entry(1, 2, 0, 0, 0.75, 2.0, 5, 5, true, true), Entry(1, 3, 0, 0, 0.75, 0.75, 5, 5, false, true)},
    };
    for (const std::vector<Fit>& want : cases) {
        List<Fit> fits;
        for (const Fit& f : want) fits.Append(f);
        const std::string statement = KelTest::RecordedStatement(core, "GrowCrack", fits);
        const Applied a = ApplyStatement(core, statement);
        EXPECT_EQ(a.play.status, 0) << statement << a.play.box;
        ExpectSame(a.fits, want, statement);
    }
}

}  // namespace

// The user hook host: loading hook files, calling hooks, checking their results, KCritical, the
// Quillon hand-over, and what a user growth model makes of it all.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/script_host.hpp"
#include "fracture/rates/user_api.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"

namespace {

using KelTest::Near;

// Puts a hook script on disk and gives its path back in the string type LoadFile takes. Writing
// loads nothing: each test decides itself when the shared host reads the file.
KTools::String HookFile(const std::string& name, const std::string& text)
{
    const std::string path = KelTest::TempDir("user_api") + "/" + name;
    KelTest::WriteFile(path, text);
    return KTools::String(path.c_str());
}

// The user model that works through on_cycles_growth_rate. Its fileName is left alone here, so
// Rate goes to the hooks of whatever file a test has loaded into the host last. The time
// counterpart used further down is made with 1 and 14.
std::unique_ptr<GrowthModelData> UserModel() { return MakeGrowthModel(0, 13, 0, 0, false, false); }

// Runs first in this file: nothing has been loaded in the process yet.
TEST(UserApi, AUserModelWithoutItsHookFileIsAnError)
{
    // UserAPI is one instance for the whole process and the later tests load files into it, so
    // this holds only while the test runs first. In another order it would stop here rather than
    // check the wrong thing.
    ASSERT_FALSE(UserAPI::Instance().IsLoaded());
    const auto model = UserModel();
    // A try block instead of EXPECT_THROW, because the exception's hook member is to be read as
    // well; ADD_FAILURE covers the case that nothing is thrown.
    try {
        model->Rate(10.0, 0.0, 0, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const GrowthModel::UserModelError& e) {
        EXPECT_EQ(e.hook, "on_cycles_growth_rate");
    }
}

// Takes the cycles hook through both ways in: by way of a growth model, which turns KCritical into
// a result, and by a direct call on the host, where it arrives as a C++ exception.
TEST(UserApi, CyclesHookEqualsTheParisLaw)
{
    UserAPI& api = UserAPI::Instance();
    ASSERT_TRUE(api.LoadFile(HookFile("paris_hooks.py",
                                      "def on_cycles_growth_rate(dK, R, T):\n"
                                      "    if dK > 50.0:\n"
                                      "        raise KCritical()\n"
                                      "    return 1e-10*dK**3\n")));
    EXPECT_EQ(api.HooksPresent(), UserAPI::kOnCyclesGrowthRate);
    EXPECT_EQ(api.HooksEnabled(), UserAPI::kOnCyclesGrowthRate);
    const auto model = UserModel();
    // All four values stay at or below 50, where the hook still returns a rate: for 20 it is 1e-10
    // * 8000 = 8e-7. Above 50 it raises KCritical.
    for (double dK : {1.0, 7.5, 20.0, 49.0}) {
        const GrowthRateResult r = model->Rate(dK, 0.1, 0, nullptr);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(Near(r.rate, 1e-10 * dK * dK * dK, 1e-15));
        // The model cannot know the hook's limit of 50 in advance, so the critical value is
        // reported as DBL_MAX; that a point is critical shows only when the hook is called.
        EXPECT_EQ(r.dKCritical, DBL_MAX);
    }
    // KCritical from the hook: the point is critical.
    const GrowthRateResult critical = model->Rate(60.0, 0.1, 0, nullptr);
    // Rate does not let the exception through. It answers with status 1 and the largest double, so
    // callers of a growth model need no handler for KCritical.
    EXPECT_EQ(critical.rate, DBL_MAX);
    EXPECT_EQ(critical.status, 1);
    double rate = 0.0;
    EXPECT_THROW(api.CyclesGrowthRate(60.0, 0.0, 20.0, rate), UserAPI::KCriticalException);
    // The next call runs normally.
    EXPECT_TRUE(api.CyclesGrowthRate(2.0, 0.0, 20.0, rate));
    EXPECT_TRUE(Near(rate, 8e-10, 1e-15));
    // Hooks of the time model are not enabled: its rate is 0.
    EXPECT_EQ(MakeGrowthModel(1, 14, 0, 0, false, false)->Rate(10.0, 0.0, 0, nullptr).rate, 0.0);
}

// The hooks return values of the wrong and the right shape in turn. A call gives false when the
// result cannot be used, and fills its output arguments when it can.
TEST(UserApi, HookResultsAreChecked)
{
    UserAPI& api = UserAPI::Instance();
    ASSERT_TRUE(api.LoadFile(HookFile("checked_hooks.py",
                                      "lim = 0.25\n"
                                      "x = 1.0\n"
                                      "_limit = 2.0\n"
                                      "mode = 'list'\n"
                                      "def on_new_point():\n"
                                      "    return [0.1, 0.0] if mode == 'list' else (1, 2)\n"
                                      "def on_kink_angle():\n"
                                      "    return lim\n"
                                      "def on_time_growth_rate(K, T):\n"
                                      "    return None if K < 0 else T\n"
                                      "def on_start_step():\n"
                                      "    return x + _limit\n")));
    double ext = 0.0, angle = 0.0;
    EXPECT_FALSE(api.NewPoint(nullptr, 0, 0, 0, ext, angle));  // a list is not the pair
    // The same hooks again, but on_new_point now returns a tuple. The load has to succeed before
    // the calls below mean anything, hence ASSERT.
    ASSERT_TRUE(api.LoadFile(HookFile("checked_hooks.py",
                                      "lim = 0.25\n"
                                      "def on_new_point():\n"
                                      "    return (1, 2)\n"
                                      "def on_kink_angle():\n"
                                      "    return lim\n"
                                      "def on_time_growth_rate(K, T):\n"
                                      "    return None if K < 0 else T\n"
                                      "def on_start_step():\n"
                                      "    return x + _limit\n")));
    EXPECT_TRUE(api.NewPoint(nullptr, 0, 0, 0, ext, angle));
    // The Python integers 1 and 2 are accepted and arrive as doubles, the extension first and the
    // angle second.
    EXPECT_EQ(ext, 1.0);
    EXPECT_EQ(angle, 2.0);
    EXPECT_TRUE(api.KinkAngle(nullptr, 0, 0, 0, angle));
    EXPECT_EQ(angle, 0.25);  // a three-letter module name is visible to the hooks
    EXPECT_FALSE(api.StartStep(nullptr, 0));  // x and _limit are not
    double rate = 0.0;
    EXPECT_FALSE(api.TimeGrowthRate(-1.0, 0.0, rate));  // None is not a scalar
    // Without a temperature the hook gets -10000.
    const GrowthRateResult r = MakeGrowthModel(1, 14, 0, 0, false, false)->Rate(5.0, 0.0, 0, nullptr);
    // For K of 0 or more the hook returns T itself, so the rate shows exactly which temperature
    // the model passed on.
    EXPECT_EQ(r.rate, -10000.0);
    GrowthPointState s;
    // The flag says that the temperature is given. With both set the hook receives 350 in place of
    // -10000 and returns it as the rate.
    s.flags = GrowthPointState::kTemperatureKnown;
    s.temperature = 350.0;
    EXPECT_EQ(MakeGrowthModel(1, 14, 0, 0, false, false)->Rate(5.0, 0.0, 0, &s).rate, 350.0);
}

// Follows the host through a good load, a replacement, two failed loads and another good one. A
// load that works replaces everything of the file before; one that fails changes only the error
// text.
TEST(UserApi, AnotherFileDropsTheNamesAndHooksOfTheFirst)
{
    UserAPI& api = UserAPI::Instance();
    ASSERT_TRUE(api.LoadFile(HookFile("first_hooks.py", "def on_kink_angle():\n    return 0.5\n")));
    double angle = 0.0;
    // Shows that the hook works before the second load, so the false below can only come from its
    // having been dropped.
    ASSERT_TRUE(api.KinkAngle(nullptr, 0, 0, 0, angle));
    ASSERT_TRUE(api.LoadFile(HookFile("second_hooks.py", "def on_end_step():\n    return None\n")));
    EXPECT_EQ(api.HooksPresent(), UserAPI::kOnEndStep);
    EXPECT_FALSE(api.KinkAngle(nullptr, 0, 0, 0, angle));
    // The name must also be gone from Python's main module. Otherwise a hook of the new file could
    // still call a function left over from the old one.
    EXPECT_FALSE(ScriptHost::MainHas("on_kink_angle"));
    // on_end_step has no result to hand over, so None counts as success here, unlike for the hooks
    // that must return a scalar.
    EXPECT_TRUE(api.EndStep(nullptr, 3));
    // A file that fails to import leaves the loaded one in place.
    EXPECT_FALSE(api.LoadFile(HookFile("broken_hooks.py", "def on_end_step(:\n")));
    // Python's own words for the failure are kept for the user: the kind, the file and the line.
    const std::string why = api.ErrorText().CStr();
    EXPECT_NE(why.find("SyntaxError"), std::string::npos) << why;
    EXPECT_NE(why.find("broken_hooks.py\", line 1"), std::string::npos) << why;
    // The broken file never took the place of second_hooks.py, whose hook still answers.
    EXPECT_TRUE(api.EndStep(nullptr, 3));
    EXPECT_FALSE(api.LoadFile("/no/such/dir/hooks.py"));
    EXPECT_NE(std::string(api.ErrorText().CStr()).find("No such file"), std::string::npos) << api.ErrorText().CStr();
    ASSERT_TRUE(api.LoadFile(HookFile("second_hooks.py", "def on_end_step():\n    return None\n")));
    // The text of the failed loads above must not outlive a load that works, or the user would be
    // shown an error that no longer applies.
    EXPECT_TRUE(api.ErrorText().IsEmpty());
}

TEST(UserApi, AHookFileNamedLikeAModuleIsTheOneRun)
{
    UserAPI& api = UserAPI::Instance();
    // The hook file bears the name of a standard module and imports that module. The import must
    // find Python's own os, with its sep and getcwd, and not the hook file itself; the hook then
    // returns 1 and otherwise 2.
    ASSERT_TRUE(api.LoadFile(HookFile("os.py",
                                      "import os as real_os\n"
                                      "def on_kink_angle():\n"
                                      "    return 1.0 if real_os.sep == '/' and hasattr(real_os, 'getcwd') else 2.0\n")));
    double angle = 0.0;
    ASSERT_TRUE(api.KinkAngle(nullptr, 0, 0, 0, angle));
    EXPECT_EQ(angle, 1.0);
    // Loading it again runs the file again.
    ASSERT_TRUE(api.LoadFile(HookFile("os.py", "def on_kink_angle():\n    return 3.0\n")));
    ASSERT_TRUE(api.KinkAngle(nullptr, 0, 0, 0, angle));
    // 3 comes only from the new text. A module kept from the first load under the same name would
    // still give 1.
    EXPECT_EQ(angle, 3.0);
}

TEST(UserApi, QuillonGetsTheRecordInANamedCapsuleOnly)
{
    UserAPI& api = UserAPI::Instance();
    // The first hook tries to replace the record with a plain Python object. The second uses Vec3D
    // and Maximize without importing them: the vector's length is 5 and the maximum lies at 0.3.
    ASSERT_TRUE(api.LoadFile(HookFile("quillon_hooks.py",
                                      "def on_kink_angle():\n"
                                      "    SetData(object(), 0, 0, 0)\n"
                                      "    return 0.0\n"
                                      "def on_start_step():\n"
                                      "    v = Vec3D(3.0, 4.0, 0.0)\n"
                                      "    x, fx = Maximize(lambda t: -(t - 0.3)**2, 0.0, 1.0)\n"
                                      "    return v.Magnitude() + x\n")));
    CrackGrowth growth;
    // Asking for step 1 also creates step 0, which is why the step count below is 2.
    growth.EnsureFront(1, 0);  // two crack steps
    api.SetCurrent(&growth, 1, 2, 3);
    EXPECT_EQ(ScriptHost::QuillonStepCount(), 2);
    int step = 0, front = 0, point = 0;
    ScriptHost::QuillonIndices(step, front, point);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(front, 2);
    EXPECT_EQ(point, 3);
    double angle = 0.0;
    // SetData must refuse an object() and raise, which makes the hook fail before it can return
    // its 0.0. Taking it for a record would mean reading foreign memory as a CrackGrowth.
    EXPECT_FALSE(api.KinkAngle(&growth, 0, 0, 0, angle));  // an object that is no such capsule
    EXPECT_TRUE(api.StartStep(&growth, 4));
    ScriptHost::QuillonIndices(step, front, point);
    // StartStep passes its own step number on to Quillon in place of the 1 set by SetCurrent
    // above.
    EXPECT_EQ(step, 4);
    EXPECT_EQ(ScriptHost::QuillonStepCount(), 0);  // let go of after the hook
}

TEST(UserApi, AKinkAngleHookReadsTheModeTwoFactorOfItsPointThroughQuillon)
{
    UserAPI& api = UserAPI::Instance();
    // GetK() without an argument reads load step 1 and GetK(2) load step 2, so load steps count
    // from 1 here. Index 0 of the result is KI and index 1 is KII.
    ASSERT_TRUE(api.LoadFile(HookFile("kink_from_k.py",
                                      "import Quillon\n"
                                      "def on_kink_angle():\n"
                                      "    return Quillon.GetK()[1]\n"
                                      "def on_cycles_growth_rate(dK, R, T):\n"
                                      "    return Quillon.GetK(2)[0] * dK\n")));
    // Two crack steps; the second's front has three points, each with its own K per load step.
    CrackGrowth growth;
    growth.EnsureFront(1, 0);
    for (int p = 0; p < 3; ++p) {
        growth.steps[1].fronts[0].points.AppendDefault();
        FrontPoint& point = growth.steps[1].fronts[0].points[-1];
        // The mask says which fields of the point are filled, so it is set along with the factors.
        point.mask = FrontPoint::kKs;
        // The added 1e-13 shows whether the full double gets through: the exact comparison below
        // would fail if the value had been rounded on its way through Python. The 99s in load step
        // 2 give away a read from the wrong load step.
        point.Ks.Append(KTools::Vec3D(10.0 + p, 0.1 * (p + 1) + 1e-13, -2.0));  // load step 1
        point.Ks.Append(KTools::Vec3D(20.0 + p, 99.0, 99.0));                  // load step 2
    }
    for (int p = 0; p < 3; ++p) {
        double angle = -1.0;
        // Only the point index changes from call to call. Each hook call must therefore see the
        // record at its own point: 0.1, 0.2 and 0.3, each plus the 1e-13.
        ASSERT_TRUE(api.KinkAngle(&growth, 1, 0, p, angle));
        EXPECT_EQ(angle, 0.1 * (p + 1) + 1e-13) << "point " << p;
    }
    // Quillon lets go of the record after each hook.
    EXPECT_EQ(ScriptHost::QuillonStepCount(), 0);
    // The rate hooks of one point, called many times after one SetCurrent, each read that point.
    api.SetCurrent(&growth, 1, 0, 2);
    // CyclesGrowthRate takes no record or indices, so the point comes from SetCurrent alone. It
    // must still be in place for the second and third call; for dK = 3 the rate is 22 * 3 = 66.
    for (double dK : {1.0, 2.0, 3.0}) {
        double rate = 0.0;
        ASSERT_TRUE(api.CyclesGrowthRate(dK, 0.0, 20.0, rate)) << dK;
        EXPECT_EQ(rate, 22.0 * dK);  // KI of point 2 at load step 2
    }
}

TEST(UserApi, AFailingInitialisationStopsEveryOtherHook)
{
    UserAPI& api = UserAPI::Instance();
    // on_kink_angle has nothing wrong with it. Its first call fails only because on_initialize has
    // to succeed before another hook may run.
    ASSERT_TRUE(api.LoadFile(HookFile("init_hooks.py",
                                      "def on_initialize():\n"
                                      "    raise ValueError('no')\n"
                                      "def on_kink_angle():\n"
                                      "    return 0.1\n")));
    double angle = 0.0;
    EXPECT_FALSE(api.KinkAngle(nullptr, 0, 0, 0, angle));
    EXPECT_FALSE(api.IsInitialised());
    api.SetExtensionFlags(8);  // on_kink_angle only
    // With the flags at 8 on_initialize is no longer enabled, so its failure does not hold back
    // the kink hook, which now returns its 0.1.
    EXPECT_TRUE(api.KinkAngle(nullptr, 0, 0, 0, angle));
    EXPECT_EQ(angle, 0.1);
}

TEST(UserApi, TheModulePathHoldsNoCurrentDirectoryAndTheInstalledModulesComeFirst)
{
    UserAPI& api = UserAPI::Instance();
    // The check runs inside the hook, because only the embedded interpreter can tell its own
    // sys.path. The directory goes into a raw string, so that backslashes in it are not read as
    // escapes. The result is 1 when all conditions hold, else 0.
    const std::string check = "import sys\n"
                              "def on_kink_angle():\n"
                              "    ok = '' not in sys.path and '.' not in sys.path\n"
                              "    ok = ok and sys.path[0] == r'" + std::string(UserAPI::ModuleDirectory().CStr()) + "'\n"
                              "    ok = ok and sys.modules['Maximize'].__file__.startswith(sys.path[0])\n"
                              "    return 1.0 if ok else 0.0\n";
    ASSERT_TRUE(api.LoadFile(HookFile("path_hooks.py", check)));
    double angle = -1.0;
    ASSERT_TRUE(api.KinkAngle(nullptr, 0, 0, 0, angle));
    EXPECT_EQ(angle, 1.0);
}

TEST(UserApi, ExtensionFlagsMapToHookBits)
{
    EXPECT_EQ(UserAPI::HooksFromExtensionFlags(1), UserAPI::kOnInitialize);
    EXPECT_EQ(UserAPI::HooksFromExtensionFlags(2), UserAPI::kOnNewPoint);
    EXPECT_EQ(UserAPI::HooksFromExtensionFlags(8), UserAPI::kOnKinkAngle);
    EXPECT_EQ(UserAPI::HooksFromExtensionFlags(16), UserAPI::kOnCyclesGrowthRate);
    EXPECT_EQ(UserAPI::HooksFromExtensionFlags(32), UserAPI::kOnTimeGrowthRate);
    EXPECT_EQ(UserAPI::HooksFromExtensionFlags(64 | 128), UserAPI::kOnStartStep | UserAPI::kOnEndStep);
    // Flag 4 stands for no hook and maps to nothing, so the flags cannot be used as hook bits
    // directly.
    EXPECT_EQ(UserAPI::HooksFromExtensionFlags(4), 0);
    // 255 sets all eight flags. Without the 4, seven hooks remain, and their bits together give
    // 127.
    EXPECT_EQ(UserAPI::HooksFromExtensionFlags(255), 127);
}

TEST(UserApi, LoadingTheModelsFileIsAnExplicitAct)
{
    const KTools::String path = HookFile("model_hooks.py", "def on_cycles_growth_rate(dK, R, T):\n    return 2e-10*dK**2\n");
    auto model = UserModel();
    // The cast holds because UserModel makes a GrowthUserModel; fileName and LoadUserFile are
    // reached through that type.
    auto& user = static_cast<GrowthUserModel&>(*model);
    // Setting the name reads nothing. Only LoadUserFile hands the file to the host, and a failure
    // there is thrown as UserModelError instead of being returned as false.
    user.fileName = path;
    user.LoadUserFile();
    EXPECT_EQ(UserAPI::Instance().FileName(), path);
    // 2e-10 * 10 squared is 2e-8, so the rate comes from the file just loaded.
    EXPECT_TRUE(Near(model->Rate(10.0, 0.0, 0, nullptr).rate, 2e-8, 1e-15));
    // A model of another hook file than the loaded one is not evaluated with the wrong hooks.
    auto other = UserModel();
    static_cast<GrowthUserModel&>(*other).fileName = "/elsewhere/hooks.py";
    EXPECT_THROW(other->Rate(10.0, 0.0, 0, nullptr), GrowthModel::UserModelError);
    user.fileName = "/no/such/hooks.py";
    EXPECT_THROW(user.LoadUserFile(), GrowthModel::UserModelError);
}

// What a failed hook call leaves for the user: Python's own account, the traceback with the
// hook's frame and source line and the exception's type and message, or what is missing.
TEST(UserApi, AFailedHookLeavesPythonsAccountOfIt)
{
    UserAPI& api = UserAPI::Instance();
    const KTools::String file = HookFile("failing_hooks.py",
                                         "def helper(v):\n"
                                         "    raise ValueError('bad value %d' % v)\n"
                                         "def on_start_step():\n"
                                         "    helper(7)\n"
                                         "def on_kink_angle():\n"
                                         "    return 'wide'\n"
                                         "def on_new_point():\n"
                                         "    int('x')\n");
    ASSERT_TRUE(api.LoadFile(file));
    const std::string path = file.CStr();
    double angle = 0.0, extension = 0.0;
    struct Case {
        const char* hook;
        // Holds the call until the loop makes it, so that hooks with different arguments fit one
        // table. The lambdas capture by reference, and the variables they use live to the end of
        // the test.
        std::function<bool()> call;
        std::string text;  // the whole account
    };
    const Case cases[] = {
        {"on_start_step", [&] { return api.StartStep(nullptr, 0); },
         "Traceback (most recent call last):\n"
         "  File \"" + path + "\", line 4, in on_start_step\n"
         "    helper(7)\n"
         "  File \"" + path + "\", line 2, in helper\n"
         "    raise ValueError('bad value %d' % v)\n"
         "ValueError: bad value 7"},
        {"on_new_point", [&] { return api.NewPoint(nullptr, 0, 0, 0, extension, angle); },
         "Traceback (most recent call last):\n"
         "  File \"" + path + "\", line 8, in on_new_point\n"
         "    int('x')\n"
         "ValueError: invalid literal for int() with base 10: 'x'"},
        {"on_kink_angle", [&] { return api.KinkAngle(nullptr, 0, 0, 0, angle); },
         "RuntimeError: on_kink_angle should return a scalar"},
        {"on_end_step", [&] { return api.EndStep(nullptr, 0); }, "on_end_step is not defined in " + path},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.call()) << c.hook;
        // The whole text is compared, not a part of it, so anything left over from the case before
        // would show as well.
        EXPECT_EQ(std::string(api.ErrorText().CStr()), c.text) << c.hook;
    }
    // A call that works leaves no account of an earlier failure behind.
    ASSERT_TRUE(api.LoadFile(HookFile("fine_hooks.py", "def on_end_step():\n    return None\n")));
    // The new file has no on_start_step, so this call fails on purpose and leaves an account for
    // the next one to clear.
    EXPECT_FALSE(api.StartStep(nullptr, 0));
    EXPECT_TRUE(api.EndStep(nullptr, 0));
    EXPECT_TRUE(api.ErrorText().IsEmpty());
}

}  // namespace

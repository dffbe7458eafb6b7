#pragma once
// The fixture of the command tests that run without a display: a temporary folder for the
// test's files (`dir`), a private home (HOME and XDG_CONFIG_HOME: the file questions save the
// settings, never into the user's), empty settings under the test's own application name, the
// program's command set installed, a toolkit application that is never opened, and the
// application object over the test's core, writing no session record files.
// Header only; the test links kel_gui_commands and kel_testsupport_fake_core.
#include <cstdlib>
#include <string>
#include <utility>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/mutate.hpp"

namespace KelTest {

template <class Core = FakeCore>
class CommandSetTest : public ::testing::Test {
protected:
    /// `tag` names the test's folders and its settings ("kel_<tag>_test").
    explicit CommandSetTest(std::string tag) : tag_(std::move(tag)) {}

    void SetUp() override
    {
        dir = TempDir(tag_);
        const std::string home = TempDir(tag_ + "_home");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ResetSettings();
        KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
        app = new FX::FXApp("kelvane", "test");
        appObject = new KelvaneObject(&core, app, settings);
        appObject->offerSessionLog = false;
    }
    void TearDown() override
    {
        delete appObject;
        appObject = nullptr;
        delete app;
        app = nullptr;
        KelApp::InstalledCommandSet() = nullptr;
    }

    /// Empty settings again, under the test's application name.
    void ResetSettings()
    {
        KTools::Settings::Instance() = KTools::Settings();
        KTools::Settings::Instance().SetAppName(("kel_" + tag_ + "_test").c_str());
    }

    Core core;
    KTools::Settings settings;
    FX::FXApp* app = nullptr;
    KelvaneObject* appObject = nullptr;
    std::string dir;

private:
    std::string tag_;
};

}  // namespace KelTest

// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pixmaps, fonts, the PDF writer and QProcess need an application object; one QGuiApplication lives for
// the whole run, on the offscreen platform unless told otherwise.
class GuiTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        App = std::make_unique<QGuiApplication>(Argc, Argv);
    }
    void TearDown() override { App.reset(); }

private:
    int Argc = 1;
    char Name[16] = "kurvilon_tests";
    char* Argv[2] = {Name, nullptr};
    std::unique_ptr<QGuiApplication> App;
};

[[maybe_unused]] const auto* const Registered = ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

} // namespace

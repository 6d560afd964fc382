#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// QProcess wants an application object; one lives for the whole run.
class ProcessEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { App = std::make_unique<QCoreApplication>(Argc, Argv); }
    void TearDown() override { App.reset(); }

  private:
    int Argc = 1;
    char Name[16] = "render_tests";
    char* Argv[2] = {Name, nullptr};
    std::unique_ptr<QCoreApplication> App;
};

[[maybe_unused]] const auto* const Registered = ::testing::AddGlobalTestEnvironment(new ProcessEnvironment);

} // namespace

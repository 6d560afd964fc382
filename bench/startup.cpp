// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up time to the first painted window, and the peak memory of that start.
//
//   kurvilon-startup [--runs N] [--] [WINDOW ARGUMENTS...]
//
// Starts itself N times (default 11) as a child that builds the window exactly as the program does and
// quits as soon as the window has been painted for the first time. The time runs from just before the
// child is spawned (so it includes exec, loading the libraries and Qt's platform set-up) to the end of the
// first paint; the child also notes when main() is entered, the application object exists, the window is
// built and show() has returned. The peak memory is the child's ru_maxrss. Prints every run, then medians.
//
// Platform as usual: QT_QPA_PLATFORM=offscreen, or an X server in DISPLAY (e.g. Xvfb).

#include "ApplicationSetup.h"
#include "QtDialogs.h"
#include "TMainform.h"

#include <QApplication>
#include <QEvent>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The child learns the parent's clock reading at spawn time through this variable.
constexpr const char* SpawnTimeVariable = "KURVILON_STARTUP_SPAWN_NS";
constexpr int DefaultRuns = 11;
constexpr const char* Usage = "Usage: kurvilon-startup [--runs N] [--] [WINDOW ARGUMENTS...]\n";

// The moments the child notes, in order; the last is the first paint.
constexpr std::array<const char*, 5> PhaseNames{"main", "application", "window built", "shown",
                                                "first paint"};
constexpr std::size_t PhaseCount = PhaseNames.size();
using Phases = std::array<double, PhaseCount>; // milliseconds since the spawn

long long MonotonicNs() {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<long long>(Now.tv_sec) * 1'000'000'000LL + Now.tv_nsec;
}

class PhaseClock {
  public:
    explicit PhaseClock(long long SpawnNs) : SpawnNs(SpawnNs) {}
    void Note() {
        if (Next < PhaseCount)
            Times[Next++] = static_cast<double>(MonotonicNs() - SpawnNs) / 1e6;
    }
    // One line of all the phases, for the parent to read.
    void Print() const {
        for (double Ms : Times)
            std::printf("%.3f ", Ms);
        std::printf("\n");
        std::fflush(stdout);
    }

  private:
    long long SpawnNs;
    Phases Times{};
    std::size_t Next = 0;
};

// Ends the child once the window's first paint round has finished: a paint event for any widget of the
// window queues the stop, which runs only after the whole round (all widgets and the flush) is done.
class FirstPaintWatch : public QObject {
  public:
    FirstPaintWatch(QWidget& Window, PhaseClock& Clock) : Window(Window), Clock(Clock) {}

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!Seen && Event->type() == QEvent::Paint && Watched->isWidgetType() &&
            static_cast<QWidget*>(Watched)->window() == &Window) {
            Seen = true;
            QMetaObject::invokeMethod(
                this, [this] { Stop(); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void Stop() {
        Clock.Note();
        Clock.Print();
        std::_Exit(0);
    }

    QWidget& Window;
    PhaseClock& Clock;
    bool Seen = false;
};

// The program's main(), with the clock's notes and the first-paint watch added.
int RunChild(int argc, char* argv[], long long SpawnNs) {
    PhaseClock Clock(SpawnNs);
    Clock.Note();
    UseJapaneseFormats();
    QApplication App(argc, argv);
    QTranslator QtTranslation;
    SetUpApplication(QtTranslation);
    Clock.Note();

    QtDialogs Dialogs;
    TMainform Window(Dialogs, App.arguments().mid(1));
    Clock.Note();
    FirstPaintWatch Watch(Window, Clock);
    App.installEventFilter(&Watch);
    Window.show();
    Clock.Note();
    return App.exec();
}

struct Run {
    bool Ok = false;
    Phases Ms{};
    long MaxRssKiB = 0;
};

// Spawns one child with the window arguments and waits for it.
Run SpawnChild(const char* Self, const std::vector<char*>& WindowArgs) {
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return {};
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
    posix_spawn_file_actions_addclose(&Actions, Pipe[1]);

    std::vector<char*> Argv{const_cast<char*>(Self)};
    Argv.insert(Argv.end(), WindowArgs.begin(), WindowArgs.end());
    Argv.push_back(nullptr);

    const long long SpawnNs = MonotonicNs();
    const std::string Setting = std::to_string(SpawnNs);
    setenv(SpawnTimeVariable, Setting.c_str(), 1);
    pid_t Child = 0;
    const int Error = posix_spawn(&Child, Self, &Actions, nullptr, Argv.data(), environ);
    unsetenv(SpawnTimeVariable);
    posix_spawn_file_actions_destroy(&Actions);
    close(Pipe[1]);
    if (Error != 0) {
        close(Pipe[0]);
        return {};
    }

    std::string Output;
    char Buffer[256];
    for (ssize_t Got; (Got = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Output.append(Buffer, static_cast<std::size_t>(Got));
    close(Pipe[0]);

    int Status = 0;
    rusage Usage{};
    if (wait4(Child, &Status, 0, &Usage) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        return {};
    Run Result;
    std::istringstream Line(Output);
    for (double& Ms : Result.Ms)
        Line >> Ms;
    Result.Ok = static_cast<bool>(Line);
    Result.MaxRssKiB = Usage.ru_maxrss;
    return Result;
}

template <typename T> T Median(std::vector<T> Values) {
    std::sort(Values.begin(), Values.end());
    const std::size_t Middle = Values.size() / 2;
    return Values.size() % 2 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (const char* Spawned = std::getenv(SpawnTimeVariable))
        return RunChild(argc, argv, std::atoll(Spawned));

    int Runs = DefaultRuns;
    std::vector<char*> WindowArgs;
    bool Options = true;
    for (int I = 1; I < argc; ++I) {
        if (Options && std::strcmp(argv[I], "--runs") == 0 && I + 1 < argc) {
            Runs = std::max(1, std::atoi(argv[++I]));
        } else if (Options && std::strcmp(argv[I], "--") == 0) {
            Options = false;
        } else if (Options && argv[I][0] == '-') {
            // An unknown option would reach the window as a file name and stop every run at its warning.
            std::fprintf(stderr, "kurvilon-startup: unknown option '%s'\n%s", argv[I], Usage);
            return 2;
        } else {
            WindowArgs.push_back(argv[I]);
        }
    }

    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("platform %s, %d runs; milliseconds since the spawn at each moment\n",
                Platform ? Platform : "(default)", Runs);
    std::printf("run   ");
    for (const char* Name : PhaseNames)
        std::printf("%13s", Name);
    std::printf("   peak RSS\n");

    std::array<std::vector<double>, PhaseCount> Times;
    std::vector<long> Peaks;
    for (int I = 0; I < Runs; ++I) {
        const Run R = SpawnChild("/proc/self/exe", WindowArgs);
        if (!R.Ok) {
            std::fprintf(stderr, "kurvilon-startup: run %d failed\n", I + 1);
            return 1;
        }
        std::printf("%3d   ", I + 1);
        for (std::size_t P = 0; P < PhaseCount; ++P) {
            std::printf("%13.1f", R.Ms[P]);
            Times[P].push_back(R.Ms[P]);
        }
        std::printf("%8ld KiB\n", R.MaxRssKiB);
        Peaks.push_back(R.MaxRssKiB);
    }
    std::printf("median");
    for (const std::vector<double>& Phase : Times)
        std::printf("%13.1f", Median(Phase));
    std::printf("%8ld KiB\n", Median(Peaks));

    const std::vector<double>& Paint = Times.back();
    std::printf("first paint: median %.1f ms (min %.1f, max %.1f); peak RSS median %ld KiB (max %ld)\n",
                Median(Paint), *std::min_element(Paint.begin(), Paint.end()),
                *std::max_element(Paint.begin(), Paint.end()), Median(Peaks),
                *std::max_element(Peaks.begin(), Peaks.end()));
    return 0;
}

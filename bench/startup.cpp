// Start-up time to the first painted window, and the peak memory of that start.
//
//   kurvilon-startup [--runs N] [WINDOW ARGUMENTS...]
//
// Starts itself N times (default 11) as a child that builds the window exactly as the program does and
// quits as soon as the window has been painted for the first time. The time runs from just before the
// child is spawned (so it includes exec, loading the libraries and Qt's platform set-up) to the end of the
// first paint. The peak memory is the child's ru_maxrss. Prints every run, then the median.
//
// Platform as usual: QT_QPA_PLATFORM=offscreen, or an X server in DISPLAY (e.g. Xvfb).

#include "QtDialogs.h"
#include "TMainform.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

long long MonotonicNs() {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<long long>(Now.tv_sec) * 1'000'000'000LL + Now.tv_nsec;
}

// Ends the child once the window's first paint round has finished: a paint event for any widget of the
// window queues the stop, which runs only after the whole round (all widgets and the flush) is done.
class FirstPaintWatch : public QObject {
  public:
    FirstPaintWatch(QWidget& Window, long long SpawnNs) : Window(Window), SpawnNs(SpawnNs) {}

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
        const double Ms = static_cast<double>(MonotonicNs() - SpawnNs) / 1e6;
        std::printf("%.3f\n", Ms);
        std::fflush(stdout);
        std::_Exit(0);
    }

    QWidget& Window;
    long long SpawnNs;
    bool Seen = false;
};

// The program's main(), with the first-paint watch installed before the window is shown.
int RunChild(int argc, char* argv[], long long SpawnNs) {
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kurvilon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kurvilon"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kurvilon"));

    QTranslator QtTranslation;
    if (QtTranslation.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&QtTranslation);

    QtDialogs Dialogs;
    TMainform Window(Dialogs, App.arguments().mid(1));
    FirstPaintWatch Watch(Window, SpawnNs);
    App.installEventFilter(&Watch);
    Window.show();
    return App.exec();
}

struct Run {
    double Ms = 0;
    long MaxRssKiB = 0;
};

// Spawns one child with the window arguments and waits for it; Ms is negative when the child failed.
Run SpawnChild(const char* Self, const std::vector<char*>& WindowArgs) {
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return {-1, 0};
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
        return {-1, 0};
    }

    std::string Output;
    char Buffer[256];
    for (ssize_t Got; (Got = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Output.append(Buffer, static_cast<std::size_t>(Got));
    close(Pipe[0]);

    int Status = 0;
    rusage Usage{};
    if (wait4(Child, &Status, 0, &Usage) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0 ||
        Output.empty())
        return {-1, 0};
    return {std::strtod(Output.c_str(), nullptr), Usage.ru_maxrss};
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
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--runs") == 0 && I + 1 < argc)
            Runs = std::max(1, std::atoi(argv[++I]));
        else
            WindowArgs.push_back(argv[I]);
    }

    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("platform %s, %d runs\n", Platform ? Platform : "(default)", Runs);
    std::vector<double> Times;
    std::vector<long> Peaks;
    for (int I = 0; I < Runs; ++I) {
        const Run R = SpawnChild("/proc/self/exe", WindowArgs);
        if (R.Ms < 0) {
            std::fprintf(stderr, "kurvilon-startup: run %d failed\n", I + 1);
            return 1;
        }
        std::printf("run %2d: %8.1f ms to first paint, peak RSS %6ld KiB\n", I + 1, R.Ms, R.MaxRssKiB);
        Times.push_back(R.Ms);
        Peaks.push_back(R.MaxRssKiB);
    }
    std::printf("median: %.1f ms to first paint (min %.1f, max %.1f), peak RSS %ld KiB (max %ld)\n",
                Median(Times), *std::min_element(Times.begin(), Times.end()),
                *std::max_element(Times.begin(), Times.end()), Median(Peaks),
                *std::max_element(Peaks.begin(), Peaks.end()));
    return 0;
}

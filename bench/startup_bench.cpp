// Time from starting a process to its window being up, on Qt's offscreen platform:
//
//   BM_BareWindow    a Qt Widgets program that shows one empty main window (the floor)
//   BM_MainWindow    the program itself on a data folder made by `quillmere-cli init`,
//                    ended as soon as its main window is shown (QUILLMERE_QUIT_WHEN_SHOWN)
//
// Every iteration is a new process, so each one pays for the table key derivation, the
// library loading and the window building. Compare the medians:
//   bench_startup --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>
#include <string>

namespace {

const std::string kBinaryDir = QUILLMERE_BINARY_DIR;

std::string selfPath()
{
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return {};
    return self;
}

int bareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Wall time per process, and its processor time (all threads, user and system) as a counter:
// on a busy machine the wall time also holds the waiting for a core.
void runEach(benchmark::State& state, const std::string& command)
{
    const double before = childrenCpuMs();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
    state.counters["process_cpu_ms"] = (childrenCpuMs() - before) / double(state.iterations());
}

void BM_BareWindow(benchmark::State& state)
{
    runEach(state, "QT_QPA_PLATFORM=offscreen '" + selfPath() + "' --bare-window");
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_MainWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/data";
    if (std::system(("'" + kBinaryDir + "/src/cli/quillmere-cli' init --data-folder '" + folder + "' > /dev/null").c_str())
        != 0) {
        state.SkipWithError("cannot make the data folder");
        return;
    }
    // The program's settings and lock go to a folder of their own, away from the user's.
    const std::string env = "QT_QPA_PLATFORM=offscreen QUILLMERE_QUIT_WHEN_SHOWN=1 XDG_CONFIG_HOME='"
                            + dir.path().toStdString() + "/config' XDG_RUNTIME_DIR='" + dir.path().toStdString() + "' ";
    runEach(state, env + "'" + kBinaryDir + "/src/app/quillmere' '" + folder + "'");
}
BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare-window")
        return bareWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

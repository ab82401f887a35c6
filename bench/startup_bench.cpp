// SPDX-License-Identifier: GPL-3.0-or-later
// Time from starting a process to its window being up, on Qt's offscreen platform:
//
//   BM_BareWindow    a Qt Widgets program that shows one empty main window (the floor)
//   BM_MainWindow    the program itself on a data folder made by `quillmere-cli init`,
//                    ended as soon as its main window is shown (QUILLMERE_QUIT_WHEN_SHOWN)
//
//   BM_MainAgainstBareWindow  both in turn, with the ratio of their medians
//
// Every iteration is a new process, so each one pays for the table key derivation, the
// library loading and the window building. Compare the medians:
//   bench_startup --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>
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

// The program on a data folder of its own, with its settings and lock away from the user's.
class MainWindowCommand {
public:
    MainWindowCommand()
    {
        const std::string folder = dir_.path().toStdString() + "/data";
        if (std::system(
                ("'" + kBinaryDir + "/src/cli/quillmere-cli' init --data-folder '" + folder + "' > /dev/null").c_str())
            != 0)
            return;
        command_ = "QT_QPA_PLATFORM=offscreen QUILLMERE_QUIT_WHEN_SHOWN=1 XDG_CONFIG_HOME='" + dir_.path().toStdString()
                   + "/config' XDG_RUNTIME_DIR='" + dir_.path().toStdString() + "' '" + kBinaryDir + "/src/app/quillmere' '"
                   + folder + "'";
    }
    const std::string& command() const { return command_; }

private:
    QTemporaryDir dir_;
    std::string command_;
};

void BM_MainWindow(benchmark::State& state)
{
    const MainWindowCommand main;
    if (main.command().empty()) {
        state.SkipWithError("cannot make the data folder");
        return;
    }
    runEach(state, main.command());
}
BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

double wallMs(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Both processes in turn, in random order each round, so that a change of load on the machine
// falls on both alike. The time is the main window's; the counters give both medians and
// their ratio.
void BM_MainAgainstBareWindow(benchmark::State& state)
{
    const MainWindowCommand main;
    if (main.command().empty()) {
        state.SkipWithError("cannot make the data folder");
        return;
    }
    const std::string bare = "QT_QPA_PLATFORM=offscreen '" + selfPath() + "' --bare-window";
    std::mt19937 random(20261214);
    std::vector<double> bareMs;
    std::vector<double> mainMs;
    for (auto _ : state) {
        const bool bareFirst = random() % 2 == 0;
        double b = bareFirst ? wallMs(bare) : 0;
        const double m = wallMs(main.command());
        if (!bareFirst)
            b = wallMs(bare);
        if (b < 0 || m < 0) {
            state.SkipWithError("a process failed");
            return;
        }
        bareMs.push_back(b);
        mainMs.push_back(m);
        state.SetIterationTime(m / 1e3);
    }
    state.counters["bare_ms"] = median(bareMs);
    state.counters["main_ms"] = median(mainMs);
    state.counters["ratio"] = median(mainMs) / median(bareMs);
}
BENCHMARK(BM_MainAgainstBareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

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

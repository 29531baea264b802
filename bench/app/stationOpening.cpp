// Opening a generated station of 20,000 registers in the desktop application until
// its first screen is shown (loaded, started, its window painted, offscreen),
// against `korval-station check` of the same file (loaded into a bare model) in the
// same run: at most 1.5x, in the processor time of the whole process (the
// runtime's threads included, whatever else the machine runs), wall time for the
// record.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/mainWindow.h"
#include "app/screenView.h"
#include "benchHome.h"
#include "log/plog.h"
#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "station/station.h"
#include "station/stationDocument.h"
#include "users/security.h"

namespace {

using namespace korval;

constexpr int registerCount = 20000;
constexpr int screenIndicators = 200;
constexpr double ratioTarget = 1.5;

// Says yes to every question: closing the station between rounds is confirmed.
class agreeingOperator final : public goperatorInterface {
public:
    gmessageAnswer messageBox(std::string_view, gmessageButtons buttons, gmessageIcon) override {
        return buttons == gmessageButtons::YesNo || buttons == gmessageButtons::YesNoCancel ? gmessageAnswer::Yes
                                                                                            : gmessageAnswer::Ok;
    }
};

std::string registerName(int r) {
    char name[16];
    std::snprintf(name, sizeof name, "REG_%05d", r);
    return name;
}

// The four register classes in turn, then a screen of the first registers'
// indicators and labels, then a second screen.
std::string stationText() {
    static const char* const words[] = {"BISTATE_REG", "DIGITAL_REG", "ANALOG_REG", "STRING_REG"};
    static const char* const levels[] = {"ALARM", "STATUS", "ALARM", "NONE"};
    std::string out = "# Benchmark station: generated, not for use.\n\n";
    for (int r = 0; r < registerCount; ++r) {
        out += std::string(words[r % 4]) + " " + registerName(r) + "\n  TITLE \"Supervised point " +
               std::to_string(r) + "\"\n  LEVEL " + levels[r % 4] + "\nEND\n\n";
    }
    out += "SCREEN OVERVIEW\n  TITLE \"Overview\"\n  SHOW YES\n  BOUNDS 0, 0, 1279, 799\n  BACKGROUND C0-C0-C0\n";
    for (int i = 0; i < screenIndicators; ++i) {
        const int x = (i % 20) * 64, y = (i / 20) * 80;
        const std::string name = registerName(i * 4);
        out += "  LABEL\n    REGISTER " + name + "\n    BOUNDS " + std::to_string(x) + ", " + std::to_string(y) + ", " +
               std::to_string(x + 60) + ", " + std::to_string(y + 20) + "\n  END\n";
        out += "  BISTATE_IND ELLIPSE\n    REGISTER " + name + "\n    BOUNDS " + std::to_string(x + 10) + ", " +
               std::to_string(y + 24) + ", " + std::to_string(x + 50) + ", " + std::to_string(y + 64) +
               "\n    ON_STATE\n      FILL_STYLE COLOR, FF-00-00\n    END\n"
               "    OFF_STATE\n      FILL_STYLE COLOR, 00-C0-00\n    END\n  END\n";
    }
    out += "END\n\nSCREEN DETAIL\n  BOUNDS 0, 0, 639, 479\nEND\n";
    return out;
}

struct benchDesktop {
    std::filesystem::path home = bench::makeBenchHome();
    std::filesystem::path file = home / "large.stn";
    agreeingOperator ui;
    gnullEventSink events;
    gsettingsStore machine{home / "machine.settings"};
    gsettingsStore user{home / "user.settings"};
    plog log{ui};
    gsecurity security{gsecurityServices{ui, log, machine, home / "users"}};
};

benchDesktop* fixture = nullptr;

struct spent {
    double processor = 0, wall = 0;
};

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs step, answering what it took.
template <class Step>
spent measured(Step step) {
    QElapsedTimer wall;
    wall.start();
    const double before = processorSeconds();
    step();
    return {processorSeconds() - before, double(wall.nsecsElapsed()) / 1e9};
}

void check() {
    gstation station({fixture->ui, fixture->events, fixture->machine});
    if (openStation(station, fixture->file.string()).code != gloadCode::ok) {
        std::fprintf(stderr, "generated station does not load\n");
        std::exit(1);
    }
}

// From the open command to the first screen's window painted.
void open(gmainWindow& window) {
    if (window.openStation(QString::fromStdString(fixture->file.string())) != gopenResult::opened) {
        std::fprintf(stderr, "generated station does not open\n");
        std::exit(1);
    }
    QApplication::processEvents();
    window.repaint();
}

double median(std::vector<spent> values, double spent::*part) {
    std::sort(values.begin(), values.end(), [part](const spent& a, const spent& b) { return a.*part < b.*part; });
    return values[values.size() / 2].*part;
}

// Each round checks the file, then opens it in the window and closes it again;
// the ratio is of the medians.
void openToFirstScreen(benchmark::State& state) {
    gdesktopContext context{fixture->ui, fixture->machine, fixture->user, fixture->log, &fixture->security, nullptr,
                            {},          100,              {},            std::chrono::milliseconds(10000)};
    gmainWindow window(context);
    window.resize(1400, 950);
    window.show();
    std::vector<spent> checks, opens;
    for (auto _ : state) {
        checks.push_back(measured(check));
        opens.push_back(measured([&] { open(window); }));
        state.PauseTiming();
        window.closeStation(gclosing::stationOnly);
        state.ResumeTiming();
    }
    const double checkTime = median(checks, &spent::processor), openTime = median(opens, &spent::processor);
    state.counters["checkMs"] = checkTime * 1000;
    state.counters["openMs"] = openTime * 1000;
    state.counters["ratio"] = openTime / checkTime;
    state.counters["ofTarget"] = openTime / checkTime / ratioTarget;
    state.counters["wallRatio"] = median(opens, &spent::wall) / median(checks, &spent::wall);
}

}  // namespace

BENCHMARK(openToFirstScreen)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchDesktop b;
    std::ofstream(b.file, std::ios::binary) << stationText();
    b.log.open((b.home / "events.log").string());
    fixture = &b;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Painting a 1920 x 1080 screen of 2,000 objects and 300 indicators offscreen: a
// full repaint in steady state (target under 8 ms a frame); a blink tick with the 300 indicators
// blinking, which repaints only their areas (time and painted area); and an idle
// view with them blinking every second (target under 2% of one core).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "app/blinkClock.h"
#include "app/screenPainter.h"
#include "app/screenView.h"
#include "benchHome.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "station/screen.h"
#include "station/station.h"
#include "users/security.h"
#include "users/securitySettings.h"

namespace {

using namespace korval;

// The screen's bounds are written inclusive, as 0 to 1919 and 0 to 1079, so they match this
// full-repaint rectangle exactly.
constexpr int screenWidth = 1920, screenHeight = 1080;
constexpr int objectCount = 2000, indicatorCount = 300;
// Each target is reported as an ofTarget counter: measured over target, so a value above 1 misses
// it.
constexpr double frameTargetMs = 8.0;
constexpr double idleTargetPercent = 2.0;

// The settings store is declared before the privilege levels built from it and before the station
// handed to it, so it outlives both.
struct benchScreen {
    std::filesystem::path home;
    std::unique_ptr<gsettingsStore> settings;
    gconsoleOperator ui;
    gnullEventSink events;
    std::unique_ptr<gstation> station;
    std::unique_ptr<gprivilegeLevels> levels;
    gscreen* screen = nullptr;
};

// main sets this after setUp and before the benchmarks run; every benchmark reads the screen
// through it.
benchScreen* fixture = nullptr;

// The six colours are used in turn: object 7 takes index 1.
std::string colour(int i) {
    static const char* colours[] = {"FF-00-00", "00-FF-00", "00-00-FF", "FF-FF-00", "C0-C0-C0", "33-66-99"};
    return colours[i % 6];
}

// Objects on a grid of 50 x 40 cells of 38 x 27 pixels, each kind in turn.
void writeObject(std::ofstream& out, int i) {
    // Object 123 sits in column 23 and row 2, so its box runs from (874, 54) to (908, 77). The
    // last of the 2,000 objects, in row 39, ends at y 1076, inside the 1080 rows.
    const int x = (i % 50) * 38, y = (i / 50) * 27;
    const std::string box = std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(x + 34) + ", " +
                            std::to_string(y + 23);
    // The five kinds in turn: filled rectangle, patterned ellipse, dashed line, text, and
    // patterned rectangle with a dotted outline. The default case is reached only when i % 5 is 4,
    // so its pattern number is always 4.
    switch (i % 5) {
        case 0: out << "  RECTANGLE\n    BOUNDS " << box << "\n    FILL_STYLE COLOR, " << colour(i) << "\n"; break;
        case 1: out << "  ELLIPSE\n    BOUNDS " << box << "\n    FILL_STYLE PATTERN, " << i % 22 << ", "
                    << colour(i) << ", 00-00-00\n    LINE_STYLE SOLID, 1, FF-FF-FF\n"; break;
        case 2: out << "  LINE\n    POINTS " << box << "\n    LINE_STYLE DASHED, 1, " << colour(i) << "\n"; break;
        case 3: out << "  TEXT\n    BOUNDS " << box << "\n    STYLE HELVETICA, NORMAL, 8, LEFT, " << colour(i)
                    << "\n    TEXT \"T" << i << "\"\n"; break;
        default: out << "  RECTANGLE\n    BOUNDS " << box << "\n    FILL_STYLE COLOR PATTERN, " << i % 5
                     << "\n    LINE_STYLE DOTTED, 1, " << colour(i) << "\n"; break;
    }
    out << "  END\n";
}

void writeIndicator(std::ofstream& out, int i) {
    // Indicator i lies inside object i's cell, offset by 8 and 4 pixels: a 20 x 16 box within the
    // 34 x 23 box. The 300 indicators fill the first six rows.
    const int x = (i % 50) * 38 + 8, y = (i / 50) * 27 + 4;
    // Each indicator is bound to register R<i> and has its own look for the on, off and blink
    // states.
    out << "  BISTATE_IND RECTANGLE\n    REGISTER R" << i << "\n    BOUNDS " << x << ", " << y << ", " << x + 20
        << ", " << y + 16 << "\n    ON_STATE\n      FILL_STYLE COLOR, FF-00-00\n    END\n"
        << "    OFF_STATE\n      FILL_STYLE COLOR, 00-C0-00\n    END\n"
        << "    BLINK_STATE\n      FILL_STYLE PATTERN, 3, FF-00-00, 00-00-00\n    END\n  END\n";
}

void setUp(benchScreen& b) {
    b.home = bench::makeBenchHome();
    b.settings = std::make_unique<gsettingsStore>(b.home / "machine.settings");
    b.station = std::make_unique<gstation>(gstationServices{b.ui, b.events, *b.settings});
    const auto file = b.home / "screen.stn";
    {
        std::ofstream out(file, std::ios::binary);
        // One register per indicator, each named as the indicator refers to it, written before the
        // screen.
        for (int i = 0; i < indicatorCount; ++i) out << "BISTATE_REG R" << i << "\n  LEVEL ALARM\nEND\n";
        out << "SCREEN BIG\n  BOUNDS 0, 0, " << screenWidth - 1 << ", " << screenHeight - 1
            << "\n  BACKGROUND 20-20-30\n";
        for (int i = 0; i < objectCount; ++i) writeObject(out, i);
        for (int i = 0; i < indicatorCount; ++i) writeIndicator(out, i);
        out << "END\n";
    }
    if (b.station->loadStation(file.string()).code != gloadCode::ok) {
        std::fprintf(stderr, "generated station does not load\n");
        std::exit(1);
    }
    // The screen is found by the name it was written under.
    b.screen = b.station->screens().find(gstr("BIG"));
    b.levels = std::make_unique<gprivilegeLevels>(*b.settings);
}

// Every indicator's register in unacknowledged alarm: all 300 blink.
void raiseAll(benchScreen& b) {
    // Run once before each blink benchmark, so blinkingAreas has all 300 indicators to report.
    b.station->registers().forEach([](gregister& reg) { reg.getBistateSupplement()->setValue(true, true); });
}

// Reads the given processor-time clock and returns it in seconds; for example, 2 s and 500,000,000
// ns give 2.5.
double processorSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// In processor time: what the frame costs this thread, whatever else the machine runs.
void fullRepaint(benchmark::State& state) {
    // The painting goes into this image, so no window or display is involved.
    QImage image(screenWidth, screenHeight, QImage::Format_RGB32);
    const gpaintState paint{1, *fixture->levels, gblinkPhase::on};
    // The first frame of a process loads the faces, shapes the glyphs and makes
    // the tools each style needs; the target is for a frame once they are there.
    {
        QPainter painter(&image);
        paintScreen(painter, *fixture->screen, paint, QRect(0, 0, screenWidth, screenHeight));
    }
    // The thread's processor time covers every iteration; dividing by the iteration count gives
    // one frame. For example, 0.4 s over 100 frames is 4 ms, and an ofTarget of 0.5.
    const double before = processorSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        QPainter painter(&image);
        paintScreen(painter, *fixture->screen, paint, QRect(0, 0, screenWidth, screenHeight));
    }
    const double frameMs = (processorSeconds(CLOCK_THREAD_CPUTIME_ID) - before) * 1000 / double(state.iterations());
    state.counters["frameMs"] = frameMs;
    state.counters["ofTarget"] = frameMs / frameTargetMs;
}

void blinkTick(benchmark::State& state) {
    raiseAll(*fixture);
    QImage image(screenWidth, screenHeight, QImage::Format_RGB32);
    gblinkPhase phase = gblinkPhase::on;
    int64_t painted = 0;
    const double before = processorSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        // The phase alternates so that each tick paints the other blink look, as a real blink
        // would.
        phase = phase == gblinkPhase::on ? gblinkPhase::off : gblinkPhase::on;
        const gpaintState paint{1, *fixture->levels, phase};
        QRegion blinking;
        // Reset on every tick, so the counter reports the area of the last tick only, summed over
        // the areas as listed.
        painted = 0;
        for (const QRect& area : blinkingAreas(*fixture->screen, paint)) {
            blinking += area;
            painted += int64_t(area.width()) * area.height();
        }
        QPainter painter(&image);
        // Only the union of the blinking areas is repainted; everything outside it is clipped
        // away.
        paintScreen(painter, *fixture->screen, paint, blinking);
    }
    state.counters["tickMs"] = (processorSeconds(CLOCK_THREAD_CPUTIME_ID) - before) * 1000 / double(state.iterations());
    state.counters["paintedPixels"] = double(painted);
    // The painted share of the screen. If each area were 20 x 16, the 300 would cover 96,000 of
    // 2,073,600 pixels, about 0.046.
    state.counters["ofScreen"] = double(painted) / (double(screenWidth) * screenHeight);
}

// A view of the screen at rest, its 300 indicators blinking every second: the
// processor time it takes over the wall time, in percent of one core.
void idleBlinkingView(benchmark::State& state) {
    raiseAll(*fixture);
    gnullEventSink events;
    gsecurity security({fixture->ui, events, *fixture->settings, fixture->home / "users"});
    // Given 1000, matching the blink every second described above.
    CBlinkClock clock(1000);
    CScreenView view(*fixture->screen, CViewServices{clock, security, nullptr, fixture->ui});
    // The view is smaller than the 1920 x 1080 screen, so it shows only part of it.
    view.resize(1280, 800);
    view.show();
    double percent = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double before = processorSeconds(CLOCK_PROCESS_CPUTIME_ID);
        QEventLoop idle;
        // The loop runs idle for 3 seconds. The whole process's processor time over wall time
        // gives the percent of one core: 0.03 s over 3 s is 1%, and an ofTarget of 0.5.
        QTimer::singleShot(3000, &idle, &QEventLoop::quit);
        idle.exec();
        percent = 100.0 * (processorSeconds(CLOCK_PROCESS_CPUTIME_ID) - before) / (double(wall.elapsed()) / 1000.0);
    }
    state.counters["corePercent"] = percent;
    state.counters["ofTarget"] = percent / idleTargetPercent;
}

}  // namespace

BENCHMARK(fullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(blinkTick)->Unit(benchmark::kMillisecond);
// One iteration gives a single 3-second idle window.
BENCHMARK(idleBlinkingView)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Without a display, and with no platform chosen, Qt is set to paint offscreen, so the
    // benchmark also runs on a headless machine.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchScreen b;
    setUp(b);
    fixture = &b;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

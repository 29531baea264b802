// korval render: options, register values, and the PNG file.
#include "app/screenRender.h"

#include <QGuiApplication>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "app/screenPainter.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/register.h"
#include "registers/stringSupplement.h"
#include "station/loadReport.h"
#include "station/screen.h"
#include "station/stationDocument.h"
#include "users/securitySettings.h"

namespace korval {

namespace {

// Printed alone for --help, and after the error for wrong words.
constexpr const char* renderUsage =
    "usage: korval render STATION OUT.png [--screen NAME] [--level N] [--set REGISTER=VALUE]...\n"
    "                     [--phase on|off] [--images LIBRARY]\n"
    "Draws one screen of the station (the first by default) to a PNG file of the\n"
    "screen's full size, as the level in force N (1 by default) sees it, after giving\n"
    "the registers their values, in the blink phase given (on by default), with the\n"
    "images of LIBRARY instead of the configured image library. A station that does\n"
    "not load exits with its loader code.\n";

template <class Number>
bool readNumber(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    // from_chars must consume the whole text: "12x" fails because stop is not end, "" fails on the
    // empty test, and "+5" fails because from_chars takes no leading plus sign.
    auto [stop, fault] = std::from_chars(text.data(), end, out);
    return fault == std::errc() && stop == end && !text.empty();
}

bool readOption(const std::string& word, const std::string& value, grenderOptions& options, std::string& error) {
    if (word == "--screen") {
        options.screen = value;
    } else if (word == "--level") {
        // A value outside 0 to 4, or one that is not a whole number, stops parsing with this
        // message.
        if (!readNumber(value, options.level) || options.level < 0 || options.level > 4) {
            error = "--level takes a level from 0 to 4, not \"" + value + "\"";
            return false;
        }
    } else if (word == "--set") {
        const size_t equals = value.find('=');
        // An '=' at position 0 would leave an empty register name; an empty value after the '=' is
        // allowed, and only a string register then takes it.
        if (equals == std::string::npos || equals == 0) {
            error = "--set takes REGISTER=VALUE, not \"" + value + "\"";
            return false;
        }
        // The split is at the first '=', so "S=a=b" gives register S the value "a=b".
        options.values.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else if (word == "--phase") {
        if (value != "on" && value != "off") {
            error = "--phase takes on or off, not \"" + value + "\"";
            return false;
        }
        options.phase = value == "on" ? gblinkPhase::on : gblinkPhase::off;
    } else if (word == "--images") {
        options.images = value;
    } else {
        error = "unknown option \"" + word + "\"";
        return false;
    }
    return true;
}

bool readBistate(const std::string& value, bool& on) {
    // ON and OFF match in any case ("on", "Off"); digits must be exactly 1 or 0.
    if (value == "1" || strcasecmp(value.c_str(), "ON") == 0) {
        on = true;
    } else if (value == "0" || strcasecmp(value.c_str(), "OFF") == 0) {
        on = false;
    } else {
        return false;
    }
    return true;
}

// Without a display the offscreen platform draws: rendering needs fonts, not windows.
void chooseOffscreenWithoutDisplay() {
    // A platform chosen in the environment wins; the variable only matters when set before the
    // QGuiApplication is built, which runRender does after this call.
    if (std::getenv("QT_QPA_PLATFORM")) return;
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

gscreen* chosenScreen(gstation& station, const grenderOptions& options) {
    // An empty name picks the first screen; a name that finds nothing gives null, which render
    // reports.
    if (options.screen.empty()) return firstScreen(station);
    return station.screens().find(gstr(options.screen));
}

int render(const grenderOptions& options) {
    gconsoleOperator console;
    gnullEventSink events;
    gsettingsStore machine = gsettingsStore::openMachine();
    // The services are handed to the station's constructor, so the library opener cannot name the
    // station yet; it reads it through opened, which is set just after construction.
    gstation* opened = nullptr;
    gstationServices services{console, events, machine};
    if (options.images) {
        services.openImageLibrary = [&] { return opened->images().openFile(*options.images, false); };
    }
    gstation station(services);
    opened = &station;
    const gloadOutcome outcome = openStation(station, options.station);
    // A failed load is printed and its code becomes the exit status.
    if (outcome.code != gloadCode::ok) {
        printOutcome(options.station, outcome);
        return static_cast<int>(outcome.code);
    }
    // Values are stored in the order given, so a later --set of the same register wins; the first
    // one that fails stops the render.
    for (const auto& [name, value] : options.values) {
        std::string error;
        if (!setRegisterValue(station, name, value, error)) {
            std::fprintf(stderr, "korval render: %s\n", error.c_str());
            return renderBadUsage;
        }
    }
    gscreen* screen = chosenScreen(station, options);
    if (!screen) {
        std::fprintf(stderr, "korval render: %s has no screen %s\n", options.station.c_str(),
                     options.screen.empty() ? "at all" : ("named \"" + options.screen + "\"").c_str());
        return renderBadUsage;
    }
    // The operation levels come from the machine settings store opened above, not from the station
    // file.
    const gprivilegeLevels levels(machine);
    const QImage image = renderScreen(*screen, gpaintState{options.level, levels, options.phase});
    if (!image.save(QString::fromStdString(options.output), "PNG")) {
        std::fprintf(stderr, "korval render: cannot write %s\n", options.output.c_str());
        return renderCannotWrite;
    }
    return 0;
}

}  // namespace

std::optional<grenderOptions> parseRenderOptions(const std::vector<std::string>& words, std::string& error) {
    grenderOptions options;
    std::vector<std::string> files;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // rfind at 0 is a starts-with test: any word not starting with "--" is a file, while the
        // word after an option is taken as its value even when it starts with "--".
        if (word.rfind("--", 0) != 0) {
            files.push_back(word);
            continue;
        }
        // An option as the last word has no value to take.
        if (i + 1 >= words.size()) {
            error = word + " needs a value";
            return std::nullopt;
        }
        if (!readOption(word, words[++i], options, error)) return std::nullopt;
    }
    // Exactly two file words: the station, then the output.
    if (files.size() != 2) {
        error = "STATION and OUT.png are needed, and nothing else";
        return std::nullopt;
    }
    options.station = files[0];
    options.output = files[1];
    return options;
}

bool setRegisterValue(gstation& station, const std::string& name, const std::string& value, std::string& error) {
    gregister* reg = station.registers().find(gstr(name));
    // A register without a supplement has no value to set and is reported as unknown.
    if (!reg || !reg->supplement()) {
        error = "no register named \"" + name + "\"";
        return false;
    }
    bool on = false;
    int32_t whole = 0;
    double number = 0;
    // A value its class cannot read breaks out of the switch to the shared error below, as does a
    // class code not listed.
    switch (reg->supplement()->classCode()) {
        case classBistate:
            if (!readBistate(value, on)) break;
            reg->getBistateSupplement()->setValue(on, true);
            return true;
        case classDigital:
            if (!readNumber(value, whole)) break;
            reg->getDigitalSupplement()->store(whole);
            return true;
        case classAnalog:
            if (!readNumber(value, number)) break;
            reg->getAnalogSupplement()->store(number);
            return true;
        case classString: reg->getStringSupplement()->store(gstr(value)); return true;
    }
    error = "register \"" + name + "\" does not take the value \"" + value + "\"";
    return false;
}

int runRender(int argc, char** argv) {
    // argv[0] and argv[1] ("render") are skipped, so argc must be at least 2.
    std::vector<std::string> words(argv + 2, argv + argc);
    for (const std::string& word : words) {
        // Help wins wherever it appears, even as an option's value such as "--screen --help".
        if (word == "--help" || word == "-h") {
            std::fputs(renderUsage, stdout);
            return 0;
        }
    }
    std::string error;
    const std::optional<grenderOptions> options = parseRenderOptions(words, error);
    if (!options) {
        std::fprintf(stderr, "korval render: %s\n%s", error.c_str(), renderUsage);
        return renderBadUsage;
    }
    // A caller that runs an application already (the tests) draws in it.
    std::optional<QGuiApplication> application;
    // The application lives in the optional until render returns, since drawing text needs it.
    if (!QCoreApplication::instance()) {
        chooseOffscreenWithoutDisplay();
        application.emplace(argc, argv);
    }
    return render(*options);
}

}  // namespace korval

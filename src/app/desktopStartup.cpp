// Starting the desktop application in the order of its start-up steps, running it,
// and ending it.
#include "app/desktopStartup.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/desktopOperator.h"
#include "app/mainWindow.h"
#include "app/singleInstance.h"
#include "log/logSettings.h"
#include "log/logStartup.h"
#include "log/plog.h"
#include "log/soundPlayer.h"
#include "platform/korvalPaths.h"
#include "platform/settingsStore.h"
#include "users/security.h"

namespace korval {

namespace {

// The exit status runDesktop returns when parseOptions refuses the command line, --help included.
constexpr int usageStatus = 64;

// What the command line gave: the station to open once started, made absolute against the current
// folder, and the port redirects in the order typed.
struct gdesktopOptions {
    QString station;  // absolute, or empty
    glineRedirects lines;
};

void printUsage(FILE* to) {
    std::fputs("usage: korval [--device PORT=PATH]... [STATION]\n"
               "       korval render STATION OUT.png [options]\n", to);
}

// Nothing when the command line is wrong (the usage was printed).
std::optional<gdesktopOptions> parseOptions(const QStringList& arguments) {
    gdesktopOptions options;
    // Index 0 is the program's own path, so reading starts at 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // --device takes the next argument as PORT=PATH; a --device with nothing after it fails
        // this test, then the next one (it starts with '-'), and prints the usage.
        if (argument == QLatin1String("--device") && i + 1 < arguments.size()) {
            const QString redirect = arguments[++i];
            const qsizetype equals = redirect.indexOf(QLatin1Char('='));
            if (equals <= 0) break;
            // Example: "--device P1=/dev/ttyS0" adds the pair ("P1", "/dev/ttyS0"); everything
            // after the first '=' is the path.
            options.lines.emplace_back(redirect.left(equals).toStdString(), redirect.mid(equals + 1).toStdString());
        } else if (!argument.startsWith(QLatin1Char('-')) && options.station.isEmpty()) {
            // Only the first argument not starting with '-' is the station; a second one fails
            // this test and prints the usage.
            options.station = QFileInfo(argument).absoluteFilePath();
        } else {
            // --help is the only refusal printed on standard output; an unknown option or a second
            // station goes to standard error. Both end with usageStatus.
            printUsage(argument == QLatin1String("--help") ? stdout : stderr);
            return std::nullopt;
        }
    }
    return options;
}

// Opens the chooser on proposed and keeps the answer as the machine store's LogFile, where the
// next startEventLog attempt reads it. False, with nothing written, when the operator cancels.
bool chooseLogFile(gsettingsStore& machine, const glogFileChooser& choose, const std::string& proposed) {
    const std::string chosen = choose(proposed);
    if (chosen.empty()) return false;
    machine.writeText(logSettingsKey, "LogFile", chosen);
    return true;
}

// The users: what a screen shows depends on the level in force. Without them the
// program ends, having told the operator why.
std::unique_ptr<gsecurity> openSecurity(goperatorInterface& ui, plog& log, gsettingsStore& machine) {
    // gsecurity's constructor reports unreadable users as a runtime_error; the operator sees why,
    // and the null result makes runDesktop end with status 1.
    try {
        return std::make_unique<gsecurity>(gsecurityServices{ui, log, machine});
    } catch (const std::runtime_error& e) {
        ui.messageBox(std::string("Les utilisateurs n'ont pas pu être lus : ") + e.what(), gmessageButtons::Ok,
                      gmessageIcon::Error);
        return nullptr;
    }
}

gscreenSize screenOf(const QWidget& window) {
    // Falls back to the primary screen while the window is on none, and to 1024 x 768 when there
    // is no screen at all.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    return {size.width(), size.height()};
}

void bringToFront(gmainWindow& window) {
    // A minimized window is restored first, so that raising it makes it visible.
    if (window.isMinimized()) window.showNormal();
    window.raise();
    window.activateWindow();
}

}  // namespace

bool startDesktopLog(plog& log, gsettingsStore& machine, const gsettingsStore& user, goperatorInterface& ui,
                     const glogFileChooser& choose) {
    const auto configured = machine.readText(logSettingsKey, "LogFile");
    // An absent or empty LogFile counts as unset: the operator is told, then offered the default
    // file; cancelling ends start-up.
    if (!configured || configured->empty()) {
        ui.messageBox(noLogFileMessage, gmessageButtons::Ok, gmessageIcon::Information);
        if (!chooseLogFile(machine, choose, defaultLogFile().string())) return false;
    }
    // Tries until the log opens or the operator cancels; after each failure the chooser proposes
    // the path that failed.
    for (;;) {
        const glogOpening opening = startEventLog(log, machine, user, ui);
        if (opening) return true;
        // A file another program holds is no more usable than one that cannot be opened.
        if (opening.outcome == glogOpenOutcome::inUse) {
            ui.messageBox(cannotOpenLogMessage, gmessageButtons::Ok, gmessageIcon::Error);
        }
        if (!chooseLogFile(machine, choose, opening.path)) return false;
    }
}

int runDesktop(int argc, char** argv) {
    // The QApplication must exist before any widget or dialog, and parseOptions reads its
    // arguments() list.
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("K.O.R.V.A.L."));
    application.setDesktopFileName(QStringLiteral("korval"));
    const std::optional<gdesktopOptions> options = parseOptions(application.arguments());
    if (!options) return usageStatus;
    try {
        gsingleInstance instance(QString::fromStdString(runtimeFolder().string()));
        // Only the first instance goes on: a handed-over station ends this process with 0, a lock
        // holder that does not answer ends it with 1.
        switch (instance.claim(options->station)) {
        case ginstanceRole::first: break;
        case ginstanceRole::handedOver: return 0;
        case ginstanceRole::unreachable:
            std::fputs("korval: another instance holds the lock but does not answer\n", stderr);
            return 1;
        }
        gsettingsStore machine = gsettingsStore::openMachine();
        gsettingsStore user = gsettingsStore::openUser();
        gdesktopOperator ui;
        plog log(ui);
        gsoundPlayer sounds(user, machine);
        std::unique_ptr<gsecurity> security;  // outlives the window, which listens to it
        // The context holds references to ui, the stores, log and the options' lines, all declared
        // before the window so they outlive it; sounds are played with no default sound.
        gdesktopContext context{ui,
                                machine,
                                user,
                                log,
                                nullptr,
                                [&sounds](gsoundEvent event) { sounds.playEvent(event, gdefaultSound::none); },
                                gdesktopSettings::read(user),
                                glogSettings::read(machine, user).logWindowSize,
                                options->lines,
                                std::chrono::seconds(10)};

        gmainWindow window(context);
        ui.setParent(&window);
        // Placement is restored against the window's screen before it is shown, and saved against
        // the same screen once the event loop ends.
        window.restorePlacement(screenOf(window));
        window.show();
        // DontConfirmOverwrite because an existing log file is meant to be reused; a cancelled
        // dialog gives an empty string, which chooseLogFile takes as cancelling.
        const glogFileChooser choose = [&window](const std::string& proposed) {
            return QFileDialog::getSaveFileName(&window, QStringLiteral("Choisir le fichier de journal"),
                                                QString::fromStdString(proposed),
                                                QStringLiteral("Fichiers de journal (*.log);;Tous (*)"), nullptr,
                                                QFileDialog::DontConfirmOverwrite)
                .toStdString();
        };
        // The log starts after the window is shown, so its dialogs have a parent, and before the
        // users, which are given the log.
        if (!startDesktopLog(log, machine, user, ui, choose)) return 1;
        security = openSecurity(ui, log, machine);
        if (!security) return 1;
        window.setSecurity(security.get());
        // A later instance's request raises this window and, when it named a station, opens it
        // here.
        QObject::connect(&instance, &gsingleInstance::activationAsked, &window, [&window](const QString& file) {
            bringToFront(window);
            if (!file.isEmpty()) window.openStation(file);
        });
        if (!options->station.isEmpty()) window.openStation(options->station);
        const int status = application.exec();
        // The window still exists here, so its placement is saved and the log flushed before the
        // locals are destroyed.
        window.savePlacement(screenOf(window));
        log.flush();
        return status;
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "korval: %s\n", e.what());
        return 1;
    }
}

}  // namespace korval

// The program menu, rebuilt as it opens from the station's programs and the
// running thread tasks.
#include "app/programMenu.h"

#include <algorithm>
#include <future>
#include <vector>

#include "app/gstrText.h"
#include "app/screenView.h"
#include "platform/operatorInterface.h"
#include "runtime/operatorOperations.h"
#include "scl/program.h"
#include "scl/sclThreadTask.h"
#include "station/station.h"

namespace korval {

namespace {

// The name a program is shown by, as its tasks are.
QString shownName(const gprogram& program) {
    return qstringOf(program.title().isEmpty() ? program.name() : program.title());
}

}  // namespace

CProgramMenu::CProgramMenu(gprogramMenuServices services, QAction* showConsole, QWidget* parent)
    : QMenu(QStringLiteral("&Programmes"), parent), services_(std::move(services)), showConsole_(showConsole) {
    // Rebuilding on every aboutToShow keeps the entries and their ticks current each time the menu
    // opens; the constructor's own call fills the menu before its first opening.
    connect(this, &QMenu::aboutToShow, this, &CProgramMenu::refresh);
    refresh();
}

void CProgramMenu::refresh() {
    // Every entry is dropped and built again, which is why the console action is added back at the
    // end on each rebuild.
    clear();
    std::vector<const gprogram*> offered;
    if (gstation* station = services_.station()) {
        station->programs().forEach([&offered](const gprogram& program) {
            // Only defined programs marked for the menu are offered; with no station loaded the
            // list stays empty and the disabled placeholder is shown instead.
            if (program.isDefined() && program.inMenu()) offered.push_back(&program);
        });
    }
    std::sort(offered.begin(), offered.end(), [](const gprogram* a, const gprogram* b) {
        return alphabeticallyBefore(shownName(*a), shownName(*b));
    });
    // The running names are read once per rebuild; an entry is ticked when any running name equals
    // its shown name, e.g. a program titled "Purge" is ticked while a task named "Purge" runs.
    std::vector<gstr> running = sclThreadTasks::runningNames();
    for (const gprogram* program : offered) {
        const QString name = shownName(*program);
        // A single & would mark a keyboard mnemonic, so each one is doubled to show it as text:
        // "A&B" becomes "A&&B".
        QAction* entry = addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setObjectName(qstringOf(program->name()));
        entry->setCheckable(true);
        entry->setChecked(std::any_of(running.begin(), running.end(),
                                      [&name](const gstr& runningName) { return qstringOf(runningName) == name; }));
        // The slot keeps the program's name rather than a pointer, and start finds the program
        // again by that name when the entry is triggered.
        const gstr programName = program->name();
        connect(entry, &QAction::triggered, this, [this, programName] { start(programName); });
    }
    if (offered.empty()) addAction(QStringLiteral("(aucun programme)"))->setEnabled(false);
    addSeparator();
    addAction(showConsole_);
}

void CProgramMenu::start(const gstr& name) {
    gstation* station = services_.station();
    goperatorOperations* operations = services_.operations();
    // Without a station or operator operations the entry does nothing.
    if (!station || !operations) return;
    const gprogram* program = station->programs().find(name);
    if (!program) return;
    // The returned outcome is waited for here before the operator is told of a refusal.
    const goperationOutcome outcome = operations->startProgram(goperationSource::local(), *program).get();
    // An empty refusal text means the start was accepted, and then no box is shown.
    const QString refused = refusalText(outcome, shownName(*program));
    if (!refused.isEmpty()) services_.ui.messageBox(refused.toStdString(), gmessageButtons::Ok, gmessageIcon::Error);
}

}  // namespace korval

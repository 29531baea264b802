// The programs' consoles and boxes: each call posted to the user-interface thread,
// the program's thread waiting for the operator's answer where there is one.
#include "app/programConsoles.h"

#include <QFontDatabase>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <utility>

#include "app/gstrText.h"
#include "app/scriptDialog.h"

namespace korval {

namespace {

// What the console keeps of a program that prints without end.
constexpr int consoleLines = 5000;
// The suffix is added to a tab's title when no running task has that program name.
constexpr const char* endedSuffix = " (terminé)";

// A task is known by its address, which keys running_ and kept_ until taskEnded is called.
std::uintptr_t identityOf(const sclTask& task) { return reinterpret_cast<std::uintptr_t>(&task); }

QString shownName(const sclTask& task) { return qstringOf(task.programName()); }

// A box shows the text without the line feed that closed the console's last line.
QString boxText(const gstr& text) {
    // Every leading line feed is removed, so "\n\nFin" shows as "Fin".
    QString shown = qstringOf(text);
    while (shown.startsWith(QLatin1Char('\n'))) shown.remove(0, 1);
    return shown;
}

}  // namespace

CProgramConsoles::CProgramConsoles(QWidget* parent)
    : QDockWidget(QStringLiteral("Console des programmes"), parent), owner_(parent), tabs_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("programConsoles"));
    tabs_->setTabsClosable(true);
    tabs_->setDocumentMode(true);
    // Closing a tab deletes its console later. A later print from the same program opens a new
    // tab.
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        QWidget* console = tabs_->widget(index);
        tabs_->removeTab(index);
        console->deleteLater();
    });
    setWidget(tabs_);
    hide();  // until a program prints
}

CProgramConsoles::~CProgramConsoles() {
    // closing_ is shared with every waiting ask(), so a program thread still waiting sees the
    // flag, stops waiting and takes its give-up value even after this window is gone.
    closing_->store(true);
    for (auto& [task, dialog] : kept_) {
        if (dialog) dialog->deleteLater();
    }
}

// The program's thread ------------------------------------------------------------

int32_t CProgramConsoles::ask(opener open, int32_t giveUp) {
    // The answer is shared by the posted opener and the waiting thread, so it stays alive
    // whichever side finishes first.
    auto answer = std::make_shared<gpendingAnswer>();
    // A QPointer reads null once the box is deleted, so the close below does nothing on a box that
    // is already gone.
    auto shown = std::make_shared<QPointer<QWidget>>();  // touched on the interface thread only
    QMetaObject::invokeMethod(
        this, [open = std::move(open), answer, shown] { *shown = open(answer); }, Qt::QueuedConnection);
    const std::shared_ptr<std::atomic<bool>> closing = closing_;
    // wait() returns no value when its condition stops the wait: the window is closing, or the
    // task is forced to end. In that case the program gets giveUp.
    if (const std::optional<int32_t> given =
            answer->wait([&closing] { return closing->load() || sclThreadTasks::forcedToEnd(); })) {
        return *given;
    }
    // This is queued after the opener, so the box exists when it runs. It is not posted while the
    // window is being destroyed.
    if (!closing->load()) {
        QMetaObject::invokeMethod(
            this, [shown] { if (*shown) (*shown)->close(); }, Qt::QueuedConnection);
    }
    return giveUp;
}

// Printed text goes to the console without waiting. The other kinds become a box that holds the
// program's thread until the operator answers.
void CProgramConsoles::print(const sclTask& task, sclPrintKind kind, const gstr& text) {
    const QString program = shownName(task);
    const taskId id = identityOf(task);
    if (kind == sclPrintKind::print) {
        const QString shown = qstringOf(text);
        QMetaObject::invokeMethod(
            this,
            [this, id, program, shown] {
                seen(id, program);
                QPlainTextEdit* console = consoleFor(program);
                console->moveCursor(QTextCursor::End);
                // Each text ends a line; the line feed that starts the next one may
                // have gone to a box in between.
                const bool newLine = !console->document()->isEmpty() && !shown.startsWith(QLatin1Char('\n'));
                console->insertPlainText(newLine ? QLatin1Char('\n') + shown : shown);
                console->ensureCursorVisible();
            },
            Qt::QueuedConnection);
        return;
    }
    const QString shown = boxText(text);
    const QMessageBox::Icon icon = kind == sclPrintKind::error ? QMessageBox::Critical : QMessageBox::Information;
    // The answer is ignored: the program only waits until the box is closed.
    ask(
        [this, id, icon, program, shown](const std::shared_ptr<gpendingAnswer>& answer) {
            seen(id, program);
            return messageBox(icon, program, shown, boxButtons::ok, answer);
        },
        0);
}

bool CProgramConsoles::confirm(const sclTask& task, sclQuestionStyle style, const gstr& question) {
    const QString program = shownName(task);
    const QString shown = boxText(question);
    const taskId id = identityOf(task);
    // Only the agree button (Oui or OK) returns 1. Non, Annuler, closing the box or giving up all
    // give 0, so the result is false.
    const boxButtons buttons = style == sclQuestionStyle::ask ? boxButtons::yesNo : boxButtons::okCancel;
    return ask(
               [this, id, buttons, program, shown](const std::shared_ptr<gpendingAnswer>& answer) {
                   seen(id, program);
                   return messageBox(QMessageBox::Question, program, shown, buttons, answer);
               },
               0) == 1;
}

bool CProgramConsoles::input(const sclTask& task, const gstr& prompt, gstr& value) {
    const QString program = shownName(task);
    const QString shown = boxText(prompt);
    const QString current = qstringOf(value);
    const taskId id = identityOf(task);
    // typed is set on the interface thread before give(), so after ask() returns 1 the program's
    // thread reads the finished text.
    auto typed = std::make_shared<QString>();  // written before the answer is given
    const int32_t accepted = ask(
        [this, id, program, shown, current, typed](const std::shared_ptr<gpendingAnswer>& answer) {
            seen(id, program);
            auto* box = new QInputDialog(owner_);
            box->setWindowTitle(program);
            box->setLabelText(shown);
            box->setTextValue(current);
            box->setOkButtonText(QStringLiteral("OK"));
            box->setCancelButtonText(QStringLiteral("Annuler"));
            connect(box, &QDialog::finished, this, [box, typed, answer](int result) {
                if (result == QDialog::Accepted) *typed = box->textValue();
                answer->give(result == QDialog::Accepted ? 1 : 0);
                box->deleteLater();
            });
            box->show();
            return box;
        },
        0);
    // When the input is cancelled or given up, value is left unchanged.
    if (accepted != 1) return false;
    value = gstrOf(*typed);
    return true;
}

int32_t CProgramConsoles::dialog(const sclTask& task, gdialogForm& form) {
    const QString program = shownName(task);
    const taskId id = identityOf(task);
    // The dialog edits a copy of the form. The copy goes back into form only when form.confirms
    // accepts the result.
    auto entries = std::make_shared<gdialogForm>(form);  // the operator's, before the answer is given
    const int32_t result = ask(
        [this, id, program, entries](const std::shared_ptr<gpendingAnswer>& answer) {
            // openDialog runs before seen because seen closes any kept dialog. openDialog first
            // takes out of kept_ the dialog it reuses, or closes the one it replaces.
            CScriptDialog* shown = openDialog(id, entries, answer);
            seen(id, program);
            return shown;
        },
        gdialogEndProgram);
    if (form.confirms(result)) form = *entries;
    return result;
}

void CProgramConsoles::reportError(const sclTask& task, const sclError& error) {
    const QString program = shownName(task);
    const QString text = qstringOf(sclErrorReportText(task, error));
    const taskId id = identityOf(task);
    // Nobody waits for it: the program has ended.
    QMetaObject::invokeMethod(
        this,
        [this, id, program, text] {
            seen(id, program);
            // A new answer that nobody waits for keeps messageBox's finished handler working
            // without holding any thread.
            messageBox(QMessageBox::Critical, program, text, boxButtons::ok, std::make_shared<gpendingAnswer>());
        },
        Qt::QueuedConnection);
}

void CProgramConsoles::taskEnded(const sclTask& task) {
    const taskId id = identityOf(task);
    // The end is queued behind everything the task posted before it, so its boxes and prints are
    // handled first.
    QMetaObject::invokeMethod(this, [this, id] { ended(id); }, Qt::QueuedConnection);
}

// The user-interface thread ---------------------------------------------------------

QPlainTextEdit* CProgramConsoles::consoleOf(const QString& program) const {
    for (int index = 0; index < tabs_->count(); ++index) {
        // Consoles are found by the program's name, so tasks of the same program share one tab.
        if (tabs_->widget(index)->objectName() == program) return static_cast<QPlainTextEdit*>(tabs_->widget(index));
    }
    return nullptr;
}

QPlainTextEdit* CProgramConsoles::consoleFor(const QString& program) {
    QPlainTextEdit* console = consoleOf(program);
    if (!console) {
        console = new QPlainTextEdit(tabs_);
        console->setObjectName(program);
        console->setReadOnly(true);
        // Past 5000 lines the oldest ones are dropped.
        console->setMaximumBlockCount(consoleLines);
        console->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        tabs_->addTab(console, program);
        retitle(program);
    }
    tabs_->setCurrentWidget(console);
    if (!isVisible()) show();
    return console;
}

void CProgramConsoles::seen(taskId task, const QString& program) {
    // emplace inserts only a task not seen before, so the tab loses its suffix on the task's first
    // call and is not retitled again.
    if (running_.emplace(task, program).second) retitle(program);
    closeKept(task);  // the program went on past its dialog's check
}

void CProgramConsoles::ended(taskId task) {
    closeKept(task);
    const auto known = running_.find(task);
    // A task that never printed or asked is not in running_, so there is nothing to retitle.
    if (known == running_.end()) return;
    const QString program = known->second;
    running_.erase(known);
    retitle(program);
}

void CProgramConsoles::closeKept(taskId task) {
    const auto kept = kept_.find(task);
    if (kept == kept_.end()) return;
    if (CScriptDialog* dialog = kept->second) {
        // Disconnecting first keeps close() from firing the finished handler, which would answer a
        // request that has already been answered and delete the dialog a second time.
        dialog->disconnect(this);
        dialog->close();
        dialog->deleteLater();
    }
    kept_.erase(kept);
}

void CProgramConsoles::retitle(const QString& program) {
    QPlainTextEdit* console = consoleOf(program);
    if (!console) return;
    bool running = false;
    // A tab counts as running while any task with that program name is still known.
    for (const auto& [task, name] : running_) running = running || name == program;
    tabs_->setTabText(tabs_->indexOf(console), running ? program : program + QString::fromUtf8(endedSuffix));
}

QWidget* CProgramConsoles::messageBox(QMessageBox::Icon icon, const QString& program, const QString& text,
                                      boxButtons buttons, const std::shared_ptr<gpendingAnswer>& answer) {
    auto* box = new QMessageBox(icon, program, text, QMessageBox::NoButton, owner_);
    // Program boxes are non-modal, so they do not block the rest of the window while the program
    // waits.
    box->setWindowModality(Qt::NonModal);
    QPushButton* agree = nullptr;
    switch (buttons) {
    case boxButtons::ok: agree = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole); break;
    case boxButtons::yesNo:
        agree = box->addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
        box->setEscapeButton(box->addButton(QStringLiteral("Non"), QMessageBox::NoRole));
        break;
    case boxButtons::okCancel:
        agree = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box->setEscapeButton(box->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole));
        break;
    }
    box->setDefaultButton(agree);
    connect(box, &QDialog::finished, this, [box, agree, answer] {
        // Only the agree button gives 1. Escape, the other button or closing the box gives 0.
        answer->give(box->clickedButton() == agree ? 1 : 0);
        box->deleteLater();
    });
    box->show();
    return box;
}

CScriptDialog* CProgramConsoles::openDialog(taskId task, const std::shared_ptr<gdialogForm>& entries,
                                            const std::shared_ptr<gpendingAnswer>& answer) {
    // Sent back by its check: the window still on the screen takes the values.
    CScriptDialog* dialog = nullptr;
    const auto kept = kept_.find(task);
    // A kept dialog is reused only when the returned form marks a wrong control and has the same
    // controls. Otherwise a new dialog replaces it.
    if (kept != kept_.end() && kept->second && entries->wrongControl && kept->second->sameControls(*entries)) {
        dialog = kept->second;
        kept_.erase(kept);
        // Dropping the old handlers keeps them from answering the new request, since they hold the
        // previous answer.
        dialog->disconnect(this);
        dialog->reload(*entries);
    } else {
        closeKept(task);
        dialog = new CScriptDialog(*entries, owner_);
    }
    connect(dialog, &QDialog::finished, this, [dialog, answer](int result) {
        answer->give(result);
        dialog->deleteLater();
    });
    // A confirmed dialog stays on the screen and is kept for keepForCheck ms. The program's check
    // can then send it back for reuse, move on and have seen() close it, or let the timer close
    // it.
    connect(dialog, &CScriptDialog::confirmed, this, [this, task, dialog, entries, answer](int32_t result) {
        *entries = dialog->form();
        kept_[task] = dialog;
        QTimer::singleShot(keepForCheck, dialog, [this, task, dialog] {
            const auto still = kept_.find(task);
            // The timer closes the dialog only if it is still the one kept for the task. A newer
            // dialog for the same task is left alone.
            if (still != kept_.end() && still->second == dialog) closeKept(task);
        });
        // The answer is given after kept_ is set, so the program's next dialog call finds the
        // window it may reuse.
        answer->give(result);
    });
    dialog->show();
    dialog->activateWindow();
    return dialog;
}

}  // namespace korval

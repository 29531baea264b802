// CProgramConsoles: where the station's programs talk to the operator on the
// desktop: a dock with a console tab per program (PRINT), message boxes for INFO
// and ERRMSG and for their errors, the INPUT, ASK and CONFIRM questions, and the
// dialogs programs build (CScriptDialog).
//
// DESIGN
// Threads: the programs call from their own threads, several at once; the dock and
// every box live on the user-interface thread. A call only posts its work to that
// thread: PRINT returns at once; a box, question or dialog is opened there without
// a nested event loop, and the program's thread waits (gpendingAnswer) until the
// operator answers. The window therefore never waits for a program, and the boxes
// are not modal: the operator goes on working the station while a program asks.
// A waiting program gives up (declined; a dialog ends the program) when programs
// are forced to end or the dock goes, and its box is closed.
// Order: calls of one task arrive on the interface thread in the order it made
// them (one queue), its end (taskEnded) last.
// A dialog confirmed with a check subroutine to run stays on the screen, disabled,
// for keepForCheck: when the program sends it back with a control in error
// (DLGERROR) the same window comes back to life with the focus on that control;
// otherwise it closes.
#pragma once

#include <QDockWidget>
#include <QMessageBox>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "app/pendingAnswer.h"
#include "scl/sclThreadTask.h"

class QPlainTextEdit;
class QTabWidget;

namespace korval {

class CScriptDialog;

class CProgramConsoles final : public QDockWidget, public sclThreadConsole {
    Q_OBJECT
public:
    // parent: the window the boxes and dialogs stand over.
    explicit CProgramConsoles(QWidget* parent);
    ~CProgramConsoles() override;

    // sclThreadConsole: from the programs' threads.
    void print(const sclTask& task, sclPrintKind kind, const gstr& text) override;
    bool confirm(const sclTask& task, sclQuestionStyle style, const gstr& question) override;
    bool input(const sclTask& task, const gstr& prompt, gstr& value) override;
    int32_t dialog(const sclTask& task, gdialogForm& form) override;
    void reportError(const sclTask& task, const sclError& error) override;
    void taskEnded(const sclTask& task) override;

    // User-interface thread: the console of a program by its shown name (null when
    // it printed nothing yet), and the tab titles.
    QPlainTextEdit* consoleOf(const QString& program) const;
    QTabWidget* tabs() const { return tabs_; }

    static constexpr std::chrono::milliseconds keepForCheck{500};

private:
    using taskId = std::uintptr_t;
    using opener = std::function<QWidget*(const std::shared_ptr<gpendingAnswer>&)>;

    // Opens a box with open on the interface thread and waits for its answer;
    // giveUp when programs are forced to end or the dock goes.
    int32_t ask(opener open, int32_t giveUp);
    // Interface thread.
    QPlainTextEdit* consoleFor(const QString& program);
    void seen(taskId task, const QString& program);
    void ended(taskId task);
    void closeKept(taskId task);
    void retitle(const QString& program);
    enum class boxButtons { ok, yesNo, okCancel };
    // Answers 1 for OK or Oui, 0 otherwise.
    QWidget* messageBox(QMessageBox::Icon icon, const QString& program, const QString& text, boxButtons buttons,
                        const std::shared_ptr<gpendingAnswer>& answer);
    CScriptDialog* openDialog(taskId task, const std::shared_ptr<gdialogForm>& form,
                              const std::shared_ptr<gpendingAnswer>& answer);

    QPointer<QWidget> owner_;
    QTabWidget* tabs_;
    std::shared_ptr<std::atomic<bool>> closing_ = std::make_shared<std::atomic<bool>>(false);
    std::map<taskId, QString> running_;                 // tasks that talked, by their shown name
    std::map<taskId, QPointer<CScriptDialog>> kept_;    // confirmed, their check running
};

}  // namespace korval

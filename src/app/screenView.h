// CScreenView: one screen of the loaded station in a scrolling window: painted in
// the screen's coordinates, blinking with the shared blink clock, following its
// registers live, and offering the register menu, whose operations go through the
// station's operator operations as the local keyboard.
//
// Design: the view paints on the user-interface thread only. The processing queue
// tells it of indicator changes through the screen's watcher (indicatorChanged):
// the area is added to a list under a lock, and the first area of a batch posts
// one queued call that repaints the list's areas on the view's thread. A blink
// tick repaints the areas of the blinking indicators. An operation's outcome is
// awaited by a timer on the view's thread, never by blocking it.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <mutex>
#include <vector>

#include "app/registerMenu.h"
#include "app/screenPainter.h"
#include "runtime/operatorOperations.h"
#include "scl/program.h"
#include "station/screen.h"

namespace korval {

class CBlinkClock;
class gsecurity;
class goperatorInterface;

struct CViewServices {
    CBlinkClock& blink;
    // The level in force and the operations' levels.
    gsecurity& security;
    // Null while the station does not run: the register items are then disabled.
    goperatorOperations* operations = nullptr;
    // The register dialogs' messages and questions, and a refusal before one opens.
    goperatorInterface& ui;
};

class CScreenView final : public QAbstractScrollArea, private gscreenWatcher {
    Q_OBJECT

public:
    CScreenView(gscreen& screen, CViewServices services, QWidget* parent = nullptr);
    ~CScreenView() override;

    gscreen& screen() const { return screen_; }
    // The screen's full size: what "Taille automatique" fits the window to.
    QSize screenSize() const { return screenArea(screen_).size(); }
    QSize sizeHint() const override;
    gpaintState paintState() const;
    // The whole screen as drawn now, for the capture and printing.
    QImage captureImage() const;
    // "Capturer écran": the screen's image to the clipboard.
    void copyToClipboard() const;
    // Repaints everything: the level in force or the screen changed.
    void refresh();
    // The register menu at pos (viewport coordinates), as the right button opens it.
    void openRegisterMenu(QPoint pos);
    // Carries out an item of the menu: a command of the view or its window, or an
    // operation on a register (asking its values first), whose refusal is shown
    // once the operation answered.
    void runViewCommand(CViewCommand command);
    void runRegisterOperation(const gregisterMenuItem& item);

    // Where the view is scrolled to, in pixels from the screen's left and top.
    QPoint scrollPosition() const { return -viewportOrigin(); }
    // A left click at pos (viewport coordinates): the control under it, if any,
    // does what it declares.
    void clickAt(QPoint pos);

signals:
    // A command of the menu that the window holding the view carries out.
    void commandRequested(korval::CViewCommand command);
    // A control was clicked: a SCREEN control asks for its screen in this view's
    // window, a PROGRAM control for its program to run.
    void screenRequested(korval::gscreen* screen);
    void programRequested(korval::gprogram* program);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void indicatorChanged(const gindicator& indicator) override;
    void repaintChanges();
    void repaintBlinking();
    void updateScrollBars();
    void storeScrollPosition();
    // Screen coordinates to the viewport's and back.
    QPoint viewportOrigin() const;
    QRect toViewport(const QRect& area) const;
    void awaitOutcome(goperatorOperations::outcome outcome, const QString& registerName);

    gscreen& screen_;
    CViewServices services_;
    std::mutex changesLock_;
    std::vector<QRect> changes_;  // under changesLock_; screen coordinates
    bool scrollRestored_ = false;  // the screen's scroll position was taken on the first show
};

// The operator's message for an operation that did not happen; empty when none is
// due (done, declined, nothing to change).
QString refusalText(goperationOutcome outcome, const QString& registerName);

}  // namespace korval

// The screen view: painting, scrolling, live changes, blinking and the register menu.
#include "app/screenView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <chrono>

#include "app/blinkClock.h"
#include "app/outcomeNotice.h"
#include "app/registerCommands.h"
#include "app/screenControls.h"
#include "registers/register.h"
#include "station/screenIndicators.h"
#include "users/security.h"
#include "users/userMessages.h"

namespace korval {

namespace {

// Where the keyboard opens the menu: the client area's corner plus 5 pixels.
constexpr QPoint keyboardMenuOffset(5, 5);

// The register's log title, read as UTF-8, names it in refusal messages.
QString nameOf(const gregister& reg) {
    const gstr name = reg.logTitle();
    return QString::fromUtf8(name.view().data(), qsizetype(name.view().size()));
}

}  // namespace

// Outcomes that need no notice (done, declined, unchanged) give an empty text; the others give the
// message shown to the operator.
QString refusalText(goperationOutcome outcome, const QString& registerName) {
    switch (outcome) {
        case goperationOutcome::done:
        case goperationOutcome::declined:
        case goperationOutcome::unchanged: return {};
        case goperationOutcome::notPermitted: return QString::fromUtf8(userMessage::notPermitted.text);
        case goperationOutcome::notOffered:
            return QString("La station n'offre pas cette opération pour %1.").arg(registerName);
        case goperationOutcome::wrongClass:
            return QString("Cette opération ne s'applique pas à %1.").arg(registerName);
        case goperationOutcome::sameRawValue: return "Un autre point de calibration a déjà cette valeur brute.";
        case goperationOutcome::noSuchPoint: return "Aucun point de calibration n'a cette valeur brute.";
        case goperationOutcome::invalidValue: return "La valeur entrée n'est pas valide.";
        case goperationOutcome::stopped: return "La station est arrêtée.";
    }
    // Reached only by a value outside the listed outcomes.
    return {};
}

CScreenView::CScreenView(gscreen& screen, CViewServices services, QWidget* parent)
    : QAbstractScrollArea(parent), screen_(screen), services_(services) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills every pixel it is given, around the screen with the button face and on it
    // through paintScreen's background, so Qt need not erase first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    updateScrollBars();
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CScreenView::storeScrollPosition);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CScreenView::storeScrollPosition);
    connect(&services_.blink, &CBlinkClock::ticked, this, &CScreenView::repaintBlinking);
    // Paired with removeWatcher in the destructor; from here indicatorChanged may be called.
    screen_.addWatcher(*this);
    // Woken so that a screen whose indicators already blink starts the ticks.
    services_.blink.wake();
}

CScreenView::~CScreenView() {
    // After this no change is told to the view; calls already posted die with it.
    screen_.removeWatcher(*this);
}

QSize CScreenView::sizeHint() const {
    // The frame is on both sides, hence twice its width in each direction.
    const int frame = 2 * frameWidth();
    return screenSize() + QSize(frame, frame);
}

gpaintState CScreenView::paintState() const {
    // Read afresh on each call, so painting and hit tests follow the current sign-on and blink
    // phase.
    return {services_.security.status().levelInForce, services_.security.levels(), services_.blink.phase()};
}

QImage CScreenView::captureImage() const { return renderScreen(screen_, paintState()); }

void CScreenView::copyToClipboard() const { QApplication::clipboard()->setImage(captureImage()); }

void CScreenView::refresh() {
    updateScrollBars();
    viewport()->update();
    services_.blink.wake();
}

QPoint CScreenView::viewportOrigin() const {
    return QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

QRect CScreenView::toViewport(const QRect& area) const {
    // Screen to viewport: with the screen's corner at (100, 50) and the view scrolled 20 right,
    // screen point (100, 50) lands at (-20, 0).
    return area.translated(viewportOrigin() - screenArea(screen_).topLeft());
}

void CScreenView::updateScrollBars() {
    const QSize screen = screenSize();
    const QSize page = viewport()->size();
    // A screen narrower than the viewport gets range 0 and cannot scroll; a 641-wide screen in a
    // 500-wide viewport scrolls 0 to 141.
    horizontalScrollBar()->setRange(0, qMax(0, screen.width() - page.width()));
    verticalScrollBar()->setRange(0, qMax(0, screen.height() - page.height()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setPageStep(page.height());
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
}

void CScreenView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // A resize may clamp the scroll values, so the kept position is stored again.
    storeScrollPosition();
}

// A view opens where the screen was last scrolled to, once it has the size it is
// shown at; until then its scroll bars say nothing of the screen.
void CScreenView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // The kept position is restored once per view, at its first show.
    if (scrollRestored_) return;
    updateScrollBars();
    const gscrollPosition kept = screen_.scrollPosition();
    // setValue clamps to the range just set, so a kept position beyond the screen's current size
    // ends at its edge.
    horizontalScrollBar()->setValue(kept.x);
    verticalScrollBar()->setValue(kept.y);
    // The valueChanged calls from the setValue lines were ignored while the flag was false;
    // storing now records the clamped values.
    scrollRestored_ = true;
    storeScrollPosition();
}

void CScreenView::storeScrollPosition() {
    // Before the first show the scroll bars still read 0, which would overwrite the kept position.
    if (!scrollRestored_) return;
    screen_.setScrollPosition({horizontalScrollBar()->value(), verticalScrollBar()->value()});
}

// The palette changed: the area around the screen takes the new button face.
void CScreenView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) viewport()->update();
}

void CScreenView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A click acts on release of the left button; other buttons go to the base class.
        clickAt(event->position().toPoint());
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CScreenView::clickAt(QPoint pos) {
    // The inverse of toViewport: viewport pixel to screen coordinates.
    const QPoint point = pos - viewportOrigin() + screenArea(screen_).topLeft();
    const gscreenControl* control = controlAt(screen_, point, paintState());
    if (!control) return;
    const gcontrolTarget target = targetOf(*control);
    if (target.screen) emit screenRequested(target.screen);
    if (target.program) emit programRequested(target.program);
}

// Outside the screen: the button face, and a one-pixel frame just around the screen.
void CScreenView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect shown = toViewport(screenArea(screen_));
    // Only the exposed part outside the screen is filled here; the screen's own part is left to
    // paintScreen.
    const QRegion outside = QRegion(event->rect()) - QRegion(shown);
    for (const QRect& part : outside) painter.fillRect(part, palette().button());
    painter.setPen(palette().color(QPalette::WindowText));
    // drawRect with a one-pixel pen reaches one pixel past right and bottom, so moving only left
    // and top out by one puts the frame one pixel outside each side.
    painter.drawRect(shown.adjusted(-1, -1, 0, 0));
    painter.translate(viewportOrigin() - screenArea(screen_).topLeft());
    // The translate above maps screen to viewport; the update region is moved the other way so
    // paintScreen gets it in screen coordinates.
    const QPoint toScreen = screenArea(screen_).topLeft() - viewportOrigin();
    paintScreen(painter, screen_, paintState(), event->region().translated(toScreen));
}

void CScreenView::indicatorChanged(const gindicator& indicator) {
    // The area is worked out before the lock is taken; changesLock_ guards changes_ between this
    // and repaintChanges.
    const QRect area = objectArea(indicator);
    std::lock_guard lock(changesLock_);
    changes_.push_back(area);
    // Only the first pending change posts a repaint; three changes before the event loop runs give
    // one queued call that repaints all three areas.
    if (changes_.size() == 1) QMetaObject::invokeMethod(this, &CScreenView::repaintChanges, Qt::QueuedConnection);
}

void CScreenView::repaintChanges() {
    std::vector<QRect> changes;
    {
        std::lock_guard lock(changesLock_);
        // Swapping under the lock empties changes_, so the next change posts a new call; the
        // updates then run without the lock held.
        changes.swap(changes_);
    }
    for (const QRect& area : changes) viewport()->update(toViewport(area));
    // The change may have started a blink.
    services_.blink.wake();
}

void CScreenView::repaintBlinking() {
    const std::vector<QRect> blinking = blinkingAreas(screen_, paintState());
    // With nothing blinking the clock is not told of blinking.
    if (blinking.empty()) return;
    services_.blink.noteBlinking();
    QRegion region;
    for (const QRect& area : blinking) region += toViewport(area);
    viewport()->update(region);
}

void CScreenView::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu opens near the client area's corner, not at the mouse.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->pos() : keyboardMenuOffset;
    openRegisterMenu(at);
}

void CScreenView::keyPressEvent(QKeyEvent* event) {
    // Only Shift alone with F10 opens it; Ctrl+Shift+F10 goes to the base class.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        openRegisterMenu(keyboardMenuOffset);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CScreenView::openRegisterMenu(QPoint pos) {
    const QPoint point = pos - viewportOrigin() + screenArea(screen_).topLeft();
    const std::vector<gregister*> registers = registersAt(screen_, point, paintState());
    QMenu menu(this);
    // The view commands come first, in their enumeration order.
    for (int command = 0; command < viewCommandCount; ++command) {
        QAction* action = menu.addAction(viewCommandText(CViewCommand(command)));
        connect(action, &QAction::triggered, this, [this, command] { runViewCommand(CViewCommand(command)); });
    }
    int group = -1;
    for (const gregisterMenuItem& item : registerMenuItems(registers)) {
        // group starts at -1, so the first register's items are set off from the view commands,
        // and each new register index adds a separator.
        if (item.registerIndex != group) menu.addSeparator();
        group = item.registerIndex;
        QAction* action = menu.addAction(item.text);
        action->setData(item.command);
        // Without operations the register items are shown but cannot be chosen.
        action->setEnabled(services_.operations != nullptr);
        connect(action, &QAction::triggered, this, [this, item] { runRegisterOperation(item); });
    }
    menu.exec(viewport()->mapToGlobal(pos));
}

void CScreenView::runViewCommand(CViewCommand command) {
    if (command == CViewCommand::captureScreen) {
        copyToClipboard();
    } else if (command == CViewCommand::acknowledgeAlarms && services_.operations) {
        awaitOutcome(services_.operations->acknowledgeScreen(goperationSource::local(), screen_), QString());
    } else {
        emit commandRequested(command);
    }
}

void CScreenView::runRegisterOperation(const gregisterMenuItem& item) {
    if (!services_.operations) return;
    runRegisterCommand(*this, item, *services_.operations, services_.ui,
                       [this, name = nameOf(*item.target)](goperatorOperations::outcome outcome) {
                           awaitOutcome(std::move(outcome), name);
                       });
}

void CScreenView::awaitOutcome(goperatorOperations::outcome outcome, const QString& registerName) {
    // An empty registerName is passed for the screen-wide acknowledgement.
    noticeOutcome(this, services_.ui, std::move(outcome), registerName);
}

}  // namespace korval

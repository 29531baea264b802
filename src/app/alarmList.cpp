// The alarm list: its entries read from the station, its filter, and the dock
// window that shows them.
#include "app/alarmList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

#include "app/outcomeNotice.h"
#include "registers/register.h"
#include "runtime/operatorOperations.h"
#include "station/station.h"

namespace korval {

namespace {

// The timer period; a hidden list skips the reread.
constexpr int refreshPeriodMs = 500;
// Column indices, in the same order as the header labels set in the constructor.
enum column { timeColumn, stationColumn, nameColumn, stateColumn, acknowledgedColumn };

// Takes the view's bytes with its explicit length, so it does not stop at the first null byte.
QString fromGstr(const gstr& text) { return QString::fromUtf8(text.view().data(), qsizetype(text.view().size())); }

}  // namespace

// Every state other than alarm is shown as latched.
QString alarmStateText(galarmState state) {
    return state == galarmState::alarm ? QStringLiteral("En alarme") : QStringLiteral("Verrouillée");
}

// An empty text passes every entry; otherwise the text must appear, ignoring case, in the register
// name or the station name, and then the state must match as well.
bool galarmFilter::matches(const galarmEntry& entry) const {
    if (!text.isEmpty() && !entry.name.contains(text, Qt::CaseInsensitive) &&
        !entry.station.contains(text, Qt::CaseInsensitive)) {
        return false;
    }
    switch (state) {  // ORDER FILTERS
        case galarmFilterState::any: return true;
        case galarmFilterState::alarm: return entry.state == galarmState::alarm;
        case galarmFilterState::latched: return entry.state == galarmState::latched;
        case galarmFilterState::unacknowledged: return !entry.acknowledged;
        case galarmFilterState::acknowledged: return entry.acknowledged;
    }
    // Reached only when state holds a value outside the listed enumerators, and such a state
    // passes every entry.
    return true;
}

// Takes registers of level 3 or more whose abnormal state is shown. The time comes from since, or
// is now for a register not yet in it. Entries are sorted newest first, with ties by name: two
// alarms at 10:00:05 named B and A list as A, then B.
std::vector<galarmEntry> alarmEntries(gstation& station, const QString& stationName,
                                      const std::unordered_map<const gregister*, QDateTime>& since) {
    std::vector<galarmEntry> entries;
    const QDateTime now = QDateTime::currentDateTime();
    station.registers().forEach([&](gregister& r) {
        if (r.level() < 3 || !r.abnormalShown()) return;
        const auto known = since.find(&r);
        entries.push_back({&r, known != since.end() ? known->second : now, stationName, fromGstr(r.logTitle()),
                           r.condition() == gcondition::abnormal ? galarmState::alarm : galarmState::latched,
                           r.acknowledged()});
    });
    std::sort(entries.begin(), entries.end(), [](const galarmEntry& a, const galarmEntry& b) {
        return a.since != b.since ? a.since > b.since : a.name < b.name;
    });
    return entries;
}

galarmList::galarmList(galarmListServices services, QWidget* parent)
    : QDockWidget(QStringLiteral("Liste des alarmes"), parent), services_(std::move(services)),
      text_(new QLineEdit), state_(new QComboBox), acknowledge_(new QPushButton(QStringLiteral("&Acquitter"))),
      rows_(new QTreeWidget) {
    setObjectName(QStringLiteral("alarmList"));
    text_->setPlaceholderText(QStringLiteral("Filtrer par nom..."));
    text_->setClearButtonEnabled(true);
    // ORDER FILTERS
    state_->addItems({QStringLiteral("Tous les états"), QStringLiteral("En alarme"), QStringLiteral("Verrouillées"),
                      QStringLiteral("Non acquittées"), QStringLiteral("Acquittées")});
    // The labels follow the order of the column enum.
    rows_->setHeaderLabels({QStringLiteral("Heure"), QStringLiteral("Station"), QStringLiteral("Registre"),
                            QStringLiteral("État"), QStringLiteral("Acquittée")});
    rows_->setRootIsDecorated(false);
    rows_->setUniformRowHeights(true);
    rows_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rows_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    rows_->setMinimumWidth(460);

    auto* controls = new QHBoxLayout;
    controls->addWidget(text_, 1);
    controls->addWidget(state_);
    controls->addWidget(acknowledge_);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(controls);
    layout->addWidget(rows_);
    setWidget(body);

    // Editing either filter only refilters all_; nothing is read again from the station.
    connect(text_, &QLineEdit::textChanged, this, &galarmList::rebuild);
    connect(state_, &QComboBox::currentIndexChanged, this, &galarmList::rebuild);
    connect(acknowledge_, &QPushButton::clicked, this, &galarmList::acknowledgeSelected);
    connect(rows_, &QTreeWidget::itemSelectionChanged, this,
            [this] { acknowledge_->setEnabled(!rows_->selectedItems().isEmpty()); });
    // Rows are built in the order of shown_, so a row index is also a shown_ index.
    connect(rows_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const int row = rows_->indexOfTopLevelItem(item);
        if (row >= 0 && size_t(row) < shown_.size()) emit showRegisterRequested(shown_[size_t(row)].target);
    });
    auto* timer = new QTimer(this);
    // Hidden, the list reads nothing on its own: it is read again as it shows.
    connect(timer, &QTimer::timeout, this, [this] {
        if (isVisible()) refresh();
    });
    // A dock that just became visible is read at once instead of waiting for the next tick.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) refresh();
    });
    timer->start(refreshPeriodMs);
    acknowledge_->setEnabled(false);
    refresh();
}

// The recorded time survives only if the next refresh still lists this register.
void galarmList::alarmRaised(const gregister* raised, const QDateTime& at) {
    since_[raised] = at;
    refresh();
}

void galarmList::refresh() {
    gstation* station = services_.station();
    // since_ is keyed by register pointers of the previous station, so it is emptied when the
    // station changes.
    if (station != lastStation_) {
        since_.clear();
        lastStation_ = station;
    }
    // With no station, the list shows no entries.
    std::vector<galarmEntry> entries = station ? alarmEntries(*station, services_.stationName(), since_)
                                               : std::vector<galarmEntry>();
    // Registers out of alarm forget their time: a new alarm is a new entry.
    std::unordered_map<const gregister*, QDateTime> kept;
    for (const galarmEntry& entry : entries) kept.emplace(entry.target, entry.since);
    since_ = std::move(kept);
    // When nothing changed, the rows are not rebuilt, so the selection and scroll position stay as
    // they are.
    if (entries == all_) return;
    all_ = std::move(entries);
    rebuild();
}

void galarmList::setFilter(const galarmFilter& filter) {
    text_->setText(filter.text);
    // The combo index and the filter state share one order, so one casts directly to the other.
    state_->setCurrentIndex(static_cast<int>(filter.state));
    rebuild();
}

galarmFilter galarmList::filterOfControls() const {
    // An empty combo reports -1, which is clamped to 0, the first state.
    return {text_->text(), static_cast<galarmFilterState>(std::max(state_->currentIndex(), 0))};
}

void galarmList::rebuild() {
    // The selection is kept by register pointer because rows_->clear() below destroys the items.
    std::unordered_set<const gregister*> selected;
    for (QTreeWidgetItem* item : rows_->selectedItems()) {
        const int row = rows_->indexOfTopLevelItem(item);
        if (row >= 0 && size_t(row) < shown_.size()) selected.insert(shown_[size_t(row)].target);
    }
    const galarmFilter filter = filterOfControls();
    shown_.clear();
    std::copy_if(all_.begin(), all_.end(), std::back_inserter(shown_),
                 [&filter](const galarmEntry& entry) { return filter.matches(entry); });
    rows_->clear();
    for (const galarmEntry& entry : shown_) {
        // Passing rows_ appends the item as a top-level row owned by the tree.
        auto* item = new QTreeWidgetItem(rows_);
        item->setText(timeColumn, entry.since.toString(QStringLiteral("dd/MM HH:mm:ss")));
        item->setText(stationColumn, entry.station);
        item->setText(nameColumn, entry.name);
        item->setText(stateColumn, alarmStateText(entry.state));
        item->setText(acknowledgedColumn, entry.acknowledged ? QStringLiteral("Oui") : QStringLiteral("Non"));
        // Unacknowledged entries are drawn in red in every column.
        if (!entry.acknowledged) {
            for (int c = 0; c < rows_->columnCount(); ++c) item->setForeground(c, QColor(0xC0, 0, 0));
        }
        item->setSelected(selected.count(entry.target) != 0);
    }
    // Computed again here because the rows and their selection were replaced.
    acknowledge_->setEnabled(!rows_->selectedItems().isEmpty());
}

// Does nothing without an operations service; otherwise each selected row is acknowledged on its
// own, with a notice naming its register.
void galarmList::acknowledgeSelected() {
    goperatorOperations* operations = services_.operations();
    if (!operations) return;
    for (QTreeWidgetItem* item : rows_->selectedItems()) {
        const int row = rows_->indexOfTopLevelItem(item);
        // Rows without a matching shown_ entry are skipped.
        if (row < 0 || size_t(row) >= shown_.size()) continue;
        const galarmEntry& entry = shown_[size_t(row)];
        noticeOutcome(this, services_.ui, operations->acknowledge(goperationSource::local(), *entry.target), entry.name);
    }
}

}  // namespace korval

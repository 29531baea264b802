// The log bar's list: a ring of the last lines, newest at the bottom.
#include "app/logBar.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "log/loggedEvent.h"

namespace korval {

// The date ends at the first space, and the time ends at the first " - ". For example, "D T -
// text" splits into "D", "T" and "text".
glogBarLine splitLogLine(const QString& line) {
    const qsizetype dateEnd = line.indexOf(QLatin1Char(' '));
    const qsizetype timeEnd = line.indexOf(QLatin1String(" - "));
    // When there is no space, the line starts with a space, or no " - " follows the date with at
    // least one character between them, the whole line goes in the text column.
    if (dateEnd <= 0 || timeEnd <= dateEnd + 1) return {{}, {}, line};
    return {line.left(dateEnd), line.mid(dateEnd + 1, timeEnd - dateEnd - 1), line.mid(timeEnd + 3)};
}

QColor logTypeColour(int32_t type) {
    // Each type is looked up through its colour letter. Any letter not listed here, N included, is
    // black.
    switch (colourLetter(type)) {
    case 'R': return QColor(0xC0, 0x00, 0x00);
    case 'G': return QColor(0x00, 0x80, 0x00);
    case 'Y': return QColor(0x80, 0x80, 0x00);
    case 'B': return QColor(0x00, 0x00, 0xC0);
    case 'C': return QColor(0x00, 0x80, 0x80);
    case 'M': return QColor(0x80, 0x00, 0x80);
    default: return QColor(Qt::black);
    }
}

glogBar::glogBar(int capacity, QWidget* parent)
    : QDockWidget(QStringLiteral("Journal"), parent), capacity_(std::max(capacity, 1)), list_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("logBar"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Heure"), QString()});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    setWidget(list_);
}

void glogBar::addLine(std::string_view line, int32_t type) {
    // The text is copied into a QString owned by the queued lambda, because the caller's
    // string_view may not live until the call runs.
    QString copy = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    // A queued call makes append run on the bar's own thread, whichever thread addLine was called
    // from.
    QMetaObject::invokeMethod(this, [this, copy = std::move(copy), type] { append(copy, type); }, Qt::QueuedConnection);
}

void glogBar::setCapacity(int capacity) {
    // Lowering the capacity removes rows from the top, the oldest first, until the count fits.
    // Raising it keeps every row.
    capacity_ = std::max(capacity, 1);
    while (list_->topLevelItemCount() > capacity_) delete list_->takeTopLevelItem(0);
}

void glogBar::append(const QString& line, int32_t type) {
    // When the ring is full the oldest line gives its place, and the list scrolls
    // up by one; otherwise only the new row is added.
    if (list_->topLevelItemCount() >= capacity_) delete list_->takeTopLevelItem(0);
    const glogBarLine parts = splitLogLine(line);
    auto* item = new QTreeWidgetItem({parts.date, parts.time, parts.text});
    const QColor colour = logTypeColour(type);
    // All three columns share the type's colour; colourAt reads it back from the text column.
    for (int column = 0; column < 3; ++column) item->setForeground(column, colour);
    list_->addTopLevelItem(item);
    list_->scrollToItem(item);
}

int glogBar::lineCount() const { return list_->topLevelItemCount(); }

glogBarLine glogBar::lineAt(int row) const {
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    // A row out of range gives an empty line rather than failing.
    return item ? glogBarLine{item->text(0), item->text(1), item->text(2)} : glogBarLine{};
}

QColor glogBar::colourAt(int row) const {
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    return item ? item->foreground(2).color() : QColor();
}

}  // namespace korval

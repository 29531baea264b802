// The calibration dialog.
#include "app/calibrationDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace korval {

namespace {

// Up to ten significant digits, for example 2.5 gives "2.5".
QString numberText(double number) { return QString::number(number, 'g', 10); }

}  // namespace

CCalibrationDialog::CCalibrationDialog(goperatorOperations& operations, gregister& target,
                                       const goperatorOperations::calibrationView& now, goperatorInterface& ui,
                                       QWidget* parent)
    : CRegisterDialog(QStringLiteral("Calibrer"), operations, target, ui, parent), points_(new QTableWidget(this)) {
    addNote(registerName());
    // With no reading, a dash stands for the raw value; the calibrated value shows either way.
    const QString reading = now.reading ? numberText(*now.reading) : QStringLiteral("—");
    addRow(QStringLiteral("Valeur actuelle :"),
           new QLabel(QStringLiteral("%1 brut, %2 calibré").arg(reading, numberText(now.value)), this));
    points_->setObjectName(QStringLiteral("points"));
    points_->setColumnCount(2);
    points_->setHorizontalHeaderLabels({QStringLiteral("brut"), QStringLiteral("calibré")});
    points_->setSelectionBehavior(QAbstractItemView::SelectRows);
    points_->setSelectionMode(QAbstractItemView::SingleSelection);
    points_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    points_->verticalHeader()->hide();
    points_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // kept_ receives each point's raw value in table row order, so a row index names the same
    // point in both.
    for (const gregisterCalibrationPoint& point : now.calibration.points()) {
        const int row = points_->rowCount();
        points_->insertRow(row);
        points_->setItem(row, 0, new QTableWidgetItem(numberText(point.x)));
        points_->setItem(row, 1, new QTableWidgetItem(numberText(point.y)));
        kept_.push_back(point.x);
    }
    addRow(QStringLiteral("Points :"), points_);
    auto* remove = new QPushButton(QStringLiteral("&Supprimer le point"), this);
    remove->setObjectName(QStringLiteral("removePoint"));
    connect(remove, &QPushButton::clicked, this, &CCalibrationDialog::removeSelectedPoint);
    addRow({}, remove);
    // The raw box starts on the current reading, so typing only a new value calibrates the reading
    // now shown. With no reading, it starts empty.
    raw_ = addLine(QStringLiteral("Valeur brute :"), QStringLiteral("raw"), now.reading ? numberText(*now.reading) : QString());
    value_ = addLine(QStringLiteral("Nouvelle valeur :"), QStringLiteral("value"));
}

void CCalibrationDialog::removeSelectedPoint() {
    const int row = points_->currentRow();
    // With no selection, currentRow is -1 and nothing happens.
    if (row < 0 || row >= int(kept_.size())) return;
    // Only the raw value is recorded here; nothing is posted until apply confirms.
    removed_.push_back(kept_[size_t(row)]);
    kept_.erase(kept_.begin() + row);
    points_->removeRow(row);
}

bool CCalibrationDialog::apply() {
    const bool adding = !value_->text().trimmed().isEmpty();
    // With nothing typed and nothing deleted, the dialog closes with nothing confirmed or posted.
    if (!adding && removed_.empty()) return true;
    std::optional<double> value, raw;
    if (adding) {
        value = typedNumber(value_->text());
        // The new value is checked before the raw value, so when both are wrong only the new-value
        // message shows, with the focus box passed to refuse.
        if (!value) return refuse(newValueNotANumber, value_);
        raw = typedNumber(raw_->text());
        if (!raw) return refuse(rawValueNotANumber, raw_);
    }
    if (!confirmChanges()) return false;
    const goperationSource local = goperationSource::local();
    // Deletions are posted first. A point deleted and typed again at the same raw value is no
    // longer in kept_, so it is inserted after its removal.
    for (double gone : removed_) posted(operations_.removePoint(local, target_, gone));
    if (adding) {
        // An exact match on raw value replaces that point's calibrated value and keeps its raw
        // value; otherwise a point is inserted. For example, with points at 0 and 100, raw 100 and
        // value 50 replace the second point.
        const bool exists = std::find(kept_.begin(), kept_.end(), *raw) != kept_.end();
        posted(exists ? operations_.replacePoint(local, target_, *raw, *raw, *value)
                      : operations_.insertPoint(local, target_, *raw, *value));
    }
    return true;
}

}  // namespace korval

// A program's dialog: its rows in declaration order, the values shown and taken
// back, and the confirming buttons that refuse what the program would refuse.
#include "app/scriptDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "app/gstrText.h"

namespace korval {

namespace {

using kind = gdialogControlKind;

constexpr int fieldColumn = 1;
constexpr int columns = 2;  // caption, field with the text after it
constexpr int listRowsShown = 8;
constexpr std::size_t addedOkButton = std::numeric_limits<std::size_t>::max();

QString qtext(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

bool isButton(kind k) { return k == kind::button || k == kind::leaveButton || k == kind::cancelButton; }
// Every kind declared from list to optionalSortedList counts as a list, so this depends on the
// order of gdialogControlKind.
bool isList(kind k) { return k >= kind::list && k <= kind::optionalSortedList; }
bool isMenu(kind k) { return k == kind::menu || k == kind::optionalMenu; }
bool isSorted(kind k) { return k == kind::sortedList || k == kind::optionalSortedList; }
bool isPassword(kind k) { return k == kind::passwordEdit || k == kind::optionalPasswordEdit; }
bool isNumberField(kind k) { return k == kind::numberEdit || k == kind::integerEdit; }

// A number as the operator reads and types it: the decimal point or comma both do.
QString numberText(double value, kind k) {
    // Integer fields show no decimals (2.6 shows as "3"); other numbers keep up to 15 significant
    // digits, so 0.1 shows as "0.1".
    return k == kind::integerEdit ? QString::number(value, 'f', 0) : QString::number(value, 'g', 15);
}

std::optional<double> numberOf(QString text) {
    bool ok = false;
    // " 3,5 " reads as 3.5. Empty text, text that is not a number, infinity and NaN give no value,
    // so the entry is refused.
    const double value = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The number from 1 of the button at control among the button and leave-button
// controls (cancel buttons do not count: they answer 0).
int32_t buttonNumber(const gdialogForm& form, std::size_t control) {
    if (control == addedOkButton) return 1;
    // Counts the button and leave-button controls up to and including control. For controls
    // [button, cancelButton, leaveButton], the leave button is number 2.
    return int32_t(std::count_if(form.controls.begin(), form.controls.begin() + std::ptrdiff_t(control) + 1,
                                 [](const gdialogControl& c) {
                                     return c.kind == kind::button || c.kind == kind::leaveButton;
                                 }));
}

QList<QRadioButton*> radioButtonsOf(QWidget* group) {
    // The radios are the group's own children, in the order they were created, which is the order
    // of the items.
    return group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

CScriptDialog::CScriptDialog(const gdialogForm& form, QWidget* parent)
    : QDialog(parent), form_(form), widgets_(form.controls.size(), nullptr) {
    setWindowTitle(form_.title.empty() ? QStringLiteral("K.O.R.V.A.L.") : qtext(form_.title));
    buildRows();
    showValues();
    if (form_.wrongControl) focusControl(*form_.wrongControl);
}

void CScriptDialog::buildRows() {
    auto* grid = new QGridLayout(this);
    int row = 0;
    QHBoxLayout* buttonRow = nullptr;  // the row the last button went to, while buttons follow
    // Consecutive buttons go into one row that starts with a stretch, so they sit on the right.
    // Any other control resets buttonRow, so later buttons start a new row.
    auto addButton = [&](const QString& label, std::size_t control) {
        if (!buttonRow) {
            buttonRow = new QHBoxLayout;
            buttonRow->addStretch();
            grid->addLayout(buttonRow, row++, 0, 1, columns);
        }
        auto* button = new QPushButton(label, this);
        // Only a button set as default answers Enter. Without this, the focused button would take
        // Enter too.
        button->setAutoDefault(false);
        buttonRow->addWidget(button);
        // The lambda captures the control's index, or addedOkButton, so pressed knows which
        // control it was.
        connect(button, &QPushButton::clicked, this, [this, control] { pressed(control); });
        return button;
    };
    bool anyButton = false, anyConfirming = false;
    for (std::size_t i = 0; i < form_.controls.size(); ++i) {
        const gdialogControl& control = form_.controls[i];
        const QString label = qtext(control.label);
        if (isButton(control.kind)) {
            QPushButton* button = addButton(label, i);
            // Enter presses the first confirming button.
            if (control.kind == kind::button && !anyConfirming) button->setDefault(true);
            anyConfirming = anyConfirming || control.kind == kind::button;
            // Cancel buttons do not count here, so a form with only cancel buttons still gets the
            // added "OK".
            anyButton = anyButton || control.kind != kind::cancelButton;
            widgets_[i] = button;
            continue;
        }
        buttonRow = nullptr;
        QWidget* field = nullptr;
        switch (control.kind) {
        case kind::text: grid->addWidget(new QLabel(label, this), row++, 0, 1, columns); continue;
        case kind::line: {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            grid->addWidget(line, row++, 0, 1, columns);
            continue;
        }
        case kind::checkBox: {
            field = new QCheckBox(label, this);
            grid->addWidget(field, row++, 0, 1, columns);
            widgets_[i] = field;
            continue;
        }
        // The QButtonGroup makes the radios exclusive. The group box is the stored widget, and its
        // radios are found again through radioButtonsOf.
        case kind::radioGroup:
        case kind::optionalRadioGroup: {
            auto* group = new QGroupBox(label, this);
            auto* buttons = new QVBoxLayout(group);
            auto* exclusive = new QButtonGroup(group);
            for (const std::string& item : control.items) {
                auto* radio = new QRadioButton(qtext(item), group);
                exclusive->addButton(radio);
                buttons->addWidget(radio);
            }
            grid->addWidget(group, row++, 0, 1, columns);
            widgets_[i] = group;
            continue;
        }
        default: break;
        }
        if (isList(control.kind)) {
            auto* list = new QListWidget(this);
            // A sorted list shows its items alphabetically, but each entry keeps its declaration
            // position from 1. For items ["b","a"], row 0 is "a" with 2 and row 1 is "b" with 1.
            // stable_sort keeps equal items in declaration order.
            std::vector<std::size_t> order(control.items.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            if (isSorted(control.kind)) {
                std::stable_sort(order.begin(), order.end(), [&control](std::size_t a, std::size_t b) {
                    return alphabeticallyBefore(qtext(control.items[a]), qtext(control.items[b]));
                });
            }
            for (std::size_t item : order) {
                auto* entry = new QListWidgetItem(qtext(control.items[item]), list);
                entry->setData(Qt::UserRole, int(item + 1));
            }
            // Tall enough for a few items, scrolling beyond listRowsShown.
            const int rows = std::clamp(int(control.items.size()), 2, listRowsShown);
            const int rowHeight = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
            list->setFixedHeight(rows * rowHeight + 2 * list->frameWidth() + 4);
            field = list;
        } else if (isMenu(control.kind)) {
            auto* menu = new QComboBox(this);
            // An optional menu starts with a blank entry whose data is 0, meaning no choice.
            if (control.kind == kind::optionalMenu) menu->addItem(QString(), 0);
            for (std::size_t item = 0; item < control.items.size(); ++item) {
                menu->addItem(qtext(control.items[item]), int(item + 1));
            }
            field = menu;
        } else {
            auto* edit = new QLineEdit(this);
            if (isPassword(control.kind)) edit->setEchoMode(QLineEdit::Password);
            // The limit is capped at 32767, the largest length QLineEdit allows.
            if (control.limit > 0) edit->setMaxLength(int(std::min<uint32_t>(control.limit, 32767)));
            if (control.width > 0) {
                const QFontMetrics metrics(edit->font());
                // The width counts digit widths, plus 12 pixels for the frame and margins.
                edit->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('0')) * int(control.width) + 12);
            }
            field = edit;
        }
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        // A list is taller than one line, so its caption sits at the top of its cell.
        grid->addWidget(caption, row, 0, isList(control.kind) ? Qt::AlignTop : Qt::Alignment());
        // The text after a field (a unit, a hint) stands right beside it.
        auto* cell = new QHBoxLayout;
        cell->addWidget(field);
        if (!control.after.empty()) cell->addWidget(new QLabel(qtext(control.after), this));
        // A field with a fixed width gets a stretch after it, so it stays on the left instead of
        // being centred in the cell.
        if (control.width > 0) cell->addStretch();
        grid->addLayout(cell, row, fieldColumn);
        ++row;
        widgets_[i] = field;
    }
    if (!anyButton) {
        // A form with only cancel buttons may end with an open button row, so "OK" is put on a row
        // of its own.
        buttonRow = nullptr;
        addButton(QStringLiteral("OK"), addedOkButton)->setDefault(true);
    }
}

void CScriptDialog::showValues() {
    for (std::size_t i = 0; i < form_.controls.size(); ++i) {
        const gdialogControl& control = form_.controls[i];
        QWidget* widget = widgets_[i];
        if (!widget) continue;
        // For lists, menus and radio groups, the value is the item's position from 1, truncated to
        // an int; 0 means nothing chosen.
        const auto position = int(control.value.number);
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            box->setChecked(control.value.number != 0);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(isNumberField(control.kind) ? numberText(control.value.number, control.kind)
                                                      : qtext(control.value.text));
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            // Without this clearing, an earlier selection would stay after a reload. A position of
            // 0, or one matching no entry, leaves nothing selected.
            list->clearSelection();
            list->setCurrentRow(-1);
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->data(Qt::UserRole).toInt() == position) list->setCurrentRow(row);
            }
        } else if (auto* menu = qobject_cast<QComboBox*>(widget)) {
            // findData gives -1 when no entry carries the position, which leaves the menu with no
            // current entry. Position 0 selects the blank entry of an optional menu.
            menu->setCurrentIndex(menu->findData(position));
        } else if (qobject_cast<QGroupBox*>(widget)) {
            const QList<QRadioButton*> radios = radioButtonsOf(widget);
            for (int item = 0; item < radios.size(); ++item) radios[item]->setChecked(item + 1 == position);
        }
    }
}

std::optional<std::size_t> CScriptDialog::takeEntries() {
    // Only the first unreadable number is remembered. Every other entry is still written into
    // form_.
    std::optional<std::size_t> unreadable;
    for (std::size_t i = 0; i < form_.controls.size(); ++i) {
        gdialogValue& value = form_.controls[i].value;
        QWidget* widget = widgets_[i];
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            value.number = box->isChecked() ? 1 : 0;
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (!isNumberField(form_.controls[i].kind)) {
                value.text = edit->text().toStdString();
            } else if (const std::optional<double> number = numberOf(edit->text())) {
                value.number = *number;
            } else if (!unreadable) {
                unreadable = i;
            }
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            const QListWidgetItem* chosen = list->currentItem();
            // A current item that is no longer selected counts as no choice.
            value.number = chosen && chosen->isSelected() ? chosen->data(Qt::UserRole).toInt() : 0;
        } else if (auto* menu = qobject_cast<QComboBox*>(widget)) {
            value.number = menu->currentIndex() < 0 ? 0 : menu->currentData().toInt();
        } else if (widget && qobject_cast<QGroupBox*>(widget)) {
            const QList<QRadioButton*> radios = radioButtonsOf(widget);
            const auto checked = std::find_if(radios.begin(), radios.end(), [](QRadioButton* r) { return r->isChecked(); });
            // An unchecked group gives 0. Otherwise the value is the checked radio's position from
            // 1.
            value.number = checked == radios.end() ? 0 : double(checked - radios.begin() + 1);
        }
    }
    // When every number reads, the form's own check decides which control, if any, is refused.
    return unreadable ? unreadable : form_.invalidControl();
}

void CScriptDialog::pressed(std::size_t control) {
    // Cancel buttons end the dialog with QDialog's rejected result, 0, without reading the
    // entries.
    if (control != addedOkButton && form_.controls[control].kind == kind::cancelButton) {
        reject();
        return;
    }
    const int32_t number = buttonNumber(form_, control);
    if (control == addedOkButton || form_.controls[control].kind == kind::button) {
        // takeEntries writes into form_ directly, so the form as shown is kept aside and put back
        // when an entry is refused.
        const gdialogForm shown = form_;
        if (const std::optional<std::size_t> wrong = takeEntries()) {
            form_ = shown;  // the program gets nothing of a refused entry
            QApplication::beep();
            focusControl(*wrong);
            return;
        }
        // The dialog stays disabled until reload or done, so the operator cannot confirm twice
        // while the program checks the entries.
        setEnabled(false);
        emit confirmed(number);
        return;
    }
    // A leave button ends the dialog with its number without taking the entries, so form() keeps
    // the values it was shown with.
    done(number);
}

bool CScriptDialog::sameControls(const gdialogForm& form) const {
    // Values are not compared, only the layout. A different number of controls makes the forms
    // differ.
    return std::equal(form.controls.begin(), form.controls.end(), form_.controls.begin(), form_.controls.end(),
                      [](const gdialogControl& a, const gdialogControl& b) {
                          return a.kind == b.kind && a.label == b.label && a.items == b.items;
                      });
}

void CScriptDialog::reload(const gdialogForm& form) {
    form_ = form;
    setEnabled(true);
    showValues();
    if (form_.wrongControl) focusControl(*form_.wrongControl);
}

void CScriptDialog::focusControl(std::size_t control) {
    // An index out of range, or a text or line, has no widget, so the focus stays where it is.
    QWidget* widget = control < widgets_.size() ? widgets_[control] : nullptr;
    if (!widget) return;
    if (qobject_cast<QGroupBox*>(widget)) {
        const QList<QRadioButton*> radios = radioButtonsOf(widget);
        const auto checked = std::find_if(radios.begin(), radios.end(), [](QRadioButton* r) { return r->isChecked(); });
        // In a radio group, the checked radio gets the focus, or the first radio when none is
        // checked.
        if (checked != radios.end()) widget = *checked;
        else if (!radios.isEmpty()) widget = radios.front();
    }
    widget->setFocus(Qt::OtherFocusReason);
    // The whole text is selected so that typing replaces the refused entry.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

QWidget* CScriptDialog::controlWidget(std::size_t control) const {
    return control < widgets_.size() ? widgets_[control] : nullptr;
}

}  // namespace korval

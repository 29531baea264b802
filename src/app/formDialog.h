// CFormDialog: the frame the desktop's small dialogs share: labelled fields in a
// form above OK and Cancel. OK applies; the dialog closes only once the change was
// taken. Messages and questions go through the operator interface, as the core's do.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <optional>
#include <string_view>

class QFormLayout;

namespace korval {

class goperatorInterface;
struct guserChange;

class CFormDialog : public QDialog {
    Q_OBJECT
public:
    CFormDialog(const QString& title, goperatorInterface& ui, QWidget* parent);
    // Closes when apply() answers true.
    void accept() override;

protected:
    virtual bool apply() = 0;

    // A field under objectName, so that tests and accessibility find it.
    QLineEdit* addLine(const QString& label, const QString& objectName, const QString& text = {},
                       QLineEdit::EchoMode mode = QLineEdit::Normal);
    void addRow(const QString& label, QWidget* field);
    // A widget across the form's width (a group of controls, pages).
    void addWide(QWidget* widget);
    void addNote(const QString& text);
    // What a refusal leaves in the field at fault: a secret is typed again, a
    // number is corrected.
    enum class faultMark { cleared, selected };
    // Shows text as a warning, then focuses field when given, emptied or selected;
    // false, for apply to answer.
    bool refuse(std::string_view text, QLineEdit* field = nullptr, faultMark mark = faultMark::cleared);
    // The operator's Yes to question.
    bool confirm(const QString& question);
    // True when change was done; else its message is shown (refuse).
    bool done(const guserChange& change, QLineEdit* field = nullptr);

    goperatorInterface& ui_;

private:
    QFormLayout* form_;
};

// A number as the operator types it, with a point or a comma; empty when the text
// is not a finite number.
std::optional<double> typedNumber(const QString& text);

}  // namespace korval

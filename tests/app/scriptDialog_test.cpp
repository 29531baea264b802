// A program's dialog on its own: a confirming button refuses what the program
// would refuse (the focus going to the control at fault) and takes the rest; leave
// and cancel buttons answer without taking anything.
#include "app/scriptDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include "dialogScreenshot.h"

namespace korval {
namespace {

using kind = gdialogControlKind;

// Builds a control of kind k labelled Champ with the given items; its other fields keep
// gdialogControl's defaults.
gdialogControl control(kind k, std::vector<std::string> items = {}) {
    gdialogControl made;
    made.kind = k;
    made.label = "Champ";
    made.items = std::move(items);
    return made;
}

struct refusalCase {
    const char* name;
    gdialogControl field;
    QString typed;  // for an edit; empty leaves it as it is
    bool refused;
    // Lets gtest print the case name rather than the structure's bytes when a case fails.
    friend void PrintTo(const refusalCase& c, std::ostream* out) { *out << c.name; }
};

class scriptDialogRefusal : public ::testing::TestWithParam<refusalCase> {};

// Control 0 is the field, 1 the confirming button.
TEST_P(scriptDialogRefusal, keepsTheDialogOpenOnTheFieldAtFault) {
    // The button is clicked with the field as typed or left. A refused case emits no confirmed,
    // stays enabled and puts focus on the field or inside it. An accepted case emits confirmed
    // once and leaves the dialog disabled.
    const refusalCase& c = GetParam();
    gdialogForm form;
    form.controls = {c.field, control(kind::button)};
    form.controls[1].label = "OK";
    CScriptDialog dialog(form);
    dialog.show();
    if (auto* edit = qobject_cast<QLineEdit*>(dialog.controlWidget(0)); edit && !c.typed.isEmpty()) {
        edit->setText(c.typed);
    }
    QSignalSpy confirmed(&dialog, &CScriptDialog::confirmed);
    qobject_cast<QPushButton*>(dialog.controlWidget(1))->click();
    EXPECT_EQ(confirmed.count(), c.refused ? 0 : 1);
    EXPECT_EQ(dialog.isEnabled(), c.refused) << "disabled while the program checks";
    if (c.refused) {
        QWidget* field = dialog.controlWidget(0);  // a radio group: its first button
        EXPECT_TRUE(dialog.focusWidget() == field || field->isAncestorOf(dialog.focusWidget()));
    }
}

// An integer edit accepting lower..upper inclusive: 10 passes, while 0 and 11 are refused.
gdialogControl bounded(double lower, double upper) {
    gdialogControl made = control(kind::integerEdit);
    made.lower = lower;
    made.upper = upper;
    return made;
}

// A string edit whose limit counts bytes: "éé" is 4 bytes in UTF-8 and exceeds 3, while "abc" is
// exactly 3.
gdialogControl limited(uint32_t limit) {
    gdialogControl made = control(kind::stringEdit);
    made.limit = limit;
    return made;
}

// Each required kind is refused when empty or unchosen, and its optional counterpart is accepted.
// A number edit also takes a comma as the decimal mark, and an integer edit refuses 2.5.
INSTANTIATE_TEST_SUITE_P(fields, scriptDialogRefusal, ::testing::Values(
    refusalCase{"emptyString", control(kind::stringEdit), {}, true},
    refusalCase{"emptyOptionalString", control(kind::optionalStringEdit), {}, false},
    refusalCase{"emptyPassword", control(kind::passwordEdit), {}, true},
    refusalCase{"typedPassword", control(kind::passwordEdit), "x", false},
    refusalCase{"moreBytesThanItsLimit", limited(3), "éé", true},
    refusalCase{"withinItsLimit", limited(3), "abc", false},
    refusalCase{"notANumber", control(kind::numberEdit), "douze", true},
    refusalCase{"decimalComma", control(kind::numberEdit), "2,5", false},
    refusalCase{"integerNotWhole", bounded(1, 10), "2.5", true},
    refusalCase{"integerBelowBounds", bounded(1, 10), "0", true},
    refusalCase{"integerAboveBounds", bounded(1, 10), "11", true},
    refusalCase{"integerWithin", bounded(1, 10), "10", false},
    refusalCase{"noItemChosen", control(kind::list, {"a", "b"}), {}, true},
    refusalCase{"noOptionalItem", control(kind::optionalSortedList, {"a"}), {}, false},
    refusalCase{"noMenuChoice", control(kind::menu, {"a"}), {}, true},
    refusalCase{"noOptionalMenuChoice", control(kind::optionalMenu, {"a"}), {}, false},
    refusalCase{"noRadioChosen", control(kind::radioGroup, {"a", "b"}), {}, true},
    refusalCase{"noOptionalRadio", control(kind::optionalRadioGroup, {"a"}), {}, false}
));

// The leave button finishes with 2 and the cancel button with 0. In both cases the typed text is
// not taken, so the form still holds "avant".
TEST(scriptDialog, leaveAndCancelButtonsAnswerWithoutTakingTheEntries) {
    gdialogForm form;
    form.title = "Choix";
    form.controls = {control(kind::stringEdit), control(kind::button), control(kind::leaveButton),
                     control(kind::cancelButton)};
    form.controls[0].value.text = "avant";
    // Each pair is a button's control index and the result the dialog must finish with.
    for (const auto& [button, result] : {std::pair{2, 2}, std::pair{3, 0}}) {
        CScriptDialog dialog(form);
        dialog.show();
        qobject_cast<QLineEdit*>(dialog.controlWidget(0))->setText(QStringLiteral("après"));
        QSignalSpy finished(&dialog, &QDialog::finished);
        qobject_cast<QPushButton*>(dialog.controlWidget(std::size_t(button)))->click();
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), result);
        EXPECT_EQ(dialog.form().controls[0].value.text, "avant");
    }
}

// The sorted list shows "âne" first, yet choosing it stores 2, its place in the order given. Menu
// value 2 selects "vert", and index 0 is the empty choice, which stores 0.
TEST(scriptDialog, aChosenItemCountsInTheOrderGivenAndTheValuesComeBackOnReload) {
    gdialogForm form;
    form.controls = {control(kind::sortedList, {"zèbre", "âne"}), control(kind::optionalMenu, {"rouge", "vert"}),
                     control(kind::integerEdit)};
    form.controls[1].value.number = 2;
    form.controls[2].value.number = 12;
    CScriptDialog dialog(form);
    dialog.show();
    auto* menu = qobject_cast<QComboBox*>(dialog.controlWidget(1));
    EXPECT_EQ(menu->currentText(), QStringLiteral("vert"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.controlWidget(2))->text(), QStringLiteral("12"));
    qobject_cast<QListWidget*>(dialog.controlWidget(0))->setCurrentRow(0);  // âne, given second
    menu->setCurrentIndex(0);                                                // the empty choice
    QSignalSpy confirmed(&dialog, &CScriptDialog::confirmed);
    dialog.findChild<QPushButton*>()->click();  // the OK a dialog without buttons gets
    ASSERT_EQ(confirmed.count(), 1);
    // The OK added to a dialog without buttons confirms with 1.
    EXPECT_EQ(confirmed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(dialog.form().controls[0].value.number, 2);
    EXPECT_EQ(dialog.form().controls[1].value.number, 0);

    // reload takes a form with the same controls, as the program returns after checking.
    // wrongControl 2 moves focus to the integer edit, the new value 3 is shown, and the dialog is
    // enabled again.
    gdialogForm checked = dialog.form();
    checked.controls[2].value.number = 3;
    checked.wrongControl = 2;
    ASSERT_TRUE(dialog.sameControls(checked));
    dialog.reload(checked);
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.controlWidget(2))->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.focusWidget(), dialog.controlWidget(2));
    test::saveDialogScreenshot(dialog, QStringLiteral("program-dialog-reloaded"));
}

}  // namespace
}  // namespace korval

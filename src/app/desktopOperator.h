// The desktop's answer to the core's questions: message boxes over the main
// window. Worker threads (programs, the polling engine) may ask too: their question
// is carried to the user-interface thread, and they wait for the answer there.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/operatorInterface.h"

namespace korval {

class gdesktopOperator final : public goperatorInterface {
public:
    // parent: the window the boxes belong to; may be set later or be null.
    explicit gdesktopOperator(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    gmessageAnswer messageBox(std::string_view text, gmessageButtons buttons, gmessageIcon icon) override;

private:
    gmessageAnswer askHere(const QString& text, gmessageButtons buttons, gmessageIcon icon);

    QPointer<QWidget> parent_;
};

}  // namespace korval

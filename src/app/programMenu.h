// CProgramMenu: the "&Programmes" menu: the station's programs declared IN_MENU,
// in the order of their shown names, each started from it through the operator
// operations (ControlLevel) and ticked while it runs; then the programs' console.
#pragma once

#include <QMenu>
#include <functional>

#include "foundation/gstr.h"

namespace korval {

class goperatorInterface;
class goperatorOperations;
class gstation;

struct gprogramMenuServices {
    std::function<gstation*()> station;  // null: no station loaded
    std::function<goperatorOperations*()> operations;
    goperatorInterface& ui;  // tells the operator why a start was refused
};

class CProgramMenu final : public QMenu {
    Q_OBJECT
public:
    // showConsole: the action that shows the console dock.
    CProgramMenu(gprogramMenuServices services, QAction* showConsole, QWidget* parent);

    // Lists the programs again with their running state; done as the menu opens.
    void refresh();

private:
    void start(const gstr& name);

    gprogramMenuServices services_;
    QAction* showConsole_;
};

}  // namespace korval

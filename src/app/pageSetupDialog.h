// The page setup dialog ("Mise en page"): margins, fit to page, centring and
// orientation of printed screens.
#pragma once

#include "app/printLayout.h"

class QWidget;

namespace korval {

// Shows setup for editing; true when the operator confirmed, setup then changed.
bool editPageSetup(QWidget* parent, gpageSetup& setup);

}  // namespace korval

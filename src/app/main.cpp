// korval: the operator's desktop application.
#include "app/desktopStartup.h"

int main(int argc, char** argv) { return korval::runDesktop(argc, argv); }

// korval: the operator's desktop application.
//   korval render STATION OUT.png [OPTIONS]   one screen to a PNG file (screenRender.h)
//   korval [--device PORT=PATH]... [STATION]  the desktop (desktopStartup.h)
#include <cstring>

#include "app/desktopStartup.h"
#include "app/screenRender.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "render") == 0) return korval::runRender(argc, argv);
    return korval::runDesktop(argc, argv);
}

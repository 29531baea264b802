// korval: the operator's desktop application.
//   korval render STATION OUT.png [OPTIONS]   one screen to a PNG file (screenRender.h)
#include <cstdio>
#include <cstring>

#include "app/screenRender.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "render") == 0) return korval::runRender(argc, argv);
    std::fputs("usage: korval render STATION OUT.png [OPTIONS]   (korval render --help)\n", stderr);
    return korval::renderBadUsage;
}

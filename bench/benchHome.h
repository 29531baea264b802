// benchHome: a fresh KORVAL_HOME for one benchmark program, in the temporary
// folder, so that a benchmark never reads or writes the machine's real settings.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace korval::bench {

// Makes the folder and points KORVAL_HOME at it; a benchmark that cannot have one
// cannot run, so the program ends.
inline std::filesystem::path makeBenchHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korval-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    setenv("KORVAL_HOME", pattern.c_str(), 1);
    return pattern;
}

}  // namespace korval::bench

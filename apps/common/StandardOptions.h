#pragma once

// --help and --version, answered the same way by every program: before anything else runs (so
// the window programs need no display for them), on standard output, with status 0. The manual
// pages are made from these texts by help2man, which reads "PROGRAM VERSION" as the first line
// of --version and the "Usage:" line, a one-line summary and the indented option lists of --help.

#include <cstring>
#include <iostream>
#include <optional>

#include "chess/Version.h"

namespace chess::app {

// The lines every --help ends its option list with.
inline constexpr char STANDARD_OPTIONS_HELP[] = "  -h, --help     print this help and exit\n"
                                                "      --version  print the version and exit\n";

// Answers --help (or -h) and --version wherever they stand before a "--". `help` is the whole
// text --help prints. Returns the exit status when one of them was answered, else nothing, and
// the program goes on to read its arguments.
inline std::optional<int> answerStandardOptions(
    int argc, char** argv, const char* program, const char* help)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << help << std::flush;
            return std::cout ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << program << ' ' << VERSION << '\n' << std::flush;
            return std::cout ? 0 : 1;
        }
    }
    return std::nullopt;
}

} // namespace chess::app

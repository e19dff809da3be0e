#pragma once

// --help and --version, answered the same way by every program: before anything else runs (so
// the window programs need no display for them), on standard output, with status 0. The manual
// pages are made from these texts by help2man, which reads "PROGRAM VERSION" as the first line
// of --version and the "Usage:" line, a one-line summary and the indented option lists of --help.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "chess/Version.h"

namespace chess::app {

// The lines every --help ends its option list with.
inline constexpr char STANDARD_OPTIONS_HELP[] = "  -h, --help     print this help and exit\n"
                                                "      --version  print the version and exit\n";

// Writes `text` straight to descriptor 1, past every buffer, so that a failure is seen here
// and only here. Returns the exit status: 1 with one line on standard error when the text
// cannot be written (a full device, a closed output), as the programs report any failed write.
inline int answerOnStandardOutput(const char* program, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            // A reader that went away is ended quietly by SIGPIPE, or here when it is ignored.
            if (error != EPIPE)
                std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program,
                    std::strerror(error));
            return 1;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Answers --help (or -h) and --version wherever they stand before a "--". `help` is the whole
// text --help prints. Returns the exit status when one of them was answered, else nothing, and
// the program goes on to read its arguments.
inline std::optional<int> answerStandardOptions(
    int argc, char** argv, const char* program, const char* help)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return answerOnStandardOutput(program, help);
        if (std::strcmp(argv[i], "--version") == 0)
            return answerOnStandardOutput(
                program, std::string(program) + ' ' + std::string(VERSION) + '\n');
    }
    return std::nullopt;
}

} // namespace chess::app

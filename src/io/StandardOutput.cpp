#include "io/StandardOutput.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <streambuf>
#include <unistd.h>

namespace chess::io {

namespace {

    const char* g_program = "";
    std::function<void()> g_onFailure; // set before any thread starts, then only read
    std::atomic<int> g_error { 0 };

    // Remembers the first failure; errno still holds the reason of the call that just failed.
    // Returns whether it was the first.
    bool noteFailure()
    {
        int expected = 0;
        const int error = errno != 0 ? errno : EIO;
        return g_error.compare_exchange_strong(expected, error);
    }

    void noteWriteFailure()
    {
        if (noteFailure() && g_onFailure)
            g_onFailure();
    }

    // std::cout's buffer: none of its own, every write forwarded to stdout, whose lock keeps
    // writes from several threads whole, as the library's own stdio-synchronised buffer does.
    class CheckedStdout : public std::streambuf
    {
    protected:
        int_type overflow(int_type c) override
        {
            if (traits_type::eq_int_type(c, traits_type::eof()))
                return traits_type::not_eof(c);
            errno = 0;
            if (std::putc(traits_type::to_char_type(c), stdout) == EOF) {
                noteWriteFailure();
                return traits_type::eof();
            }
            return c;
        }

        std::streamsize xsputn(const char* text, std::streamsize count) override
        {
            errno = 0;
            const std::size_t written
                = std::fwrite(text, 1, static_cast<std::size_t>(count), stdout);
            if (written < static_cast<std::size_t>(count))
                noteWriteFailure();
            return static_cast<std::streamsize>(written);
        }

        int sync() override
        {
            errno = 0;
            if (std::fflush(stdout) != 0) {
                noteWriteFailure();
                return -1;
            }
            return 0;
        }
    };

    void holdClosedDescriptors()
    {
        // open() takes the lowest free descriptor, so going up from 0 fills exactly the closed
        // ones. Input is held write-only and the outputs read-only: every use still fails.
        for (int fd = 0; fd <= 2; ++fd) {
            if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
                open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        }
    }

    void checkAtExit()
    {
        std::cout.flush();
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            noteFailure();
        const int error = g_error.load();
        if (error == 0)
            return;
        if (error != EPIPE)
            std::fprintf(stderr, "%s: cannot write to standard output: %s\n", g_program,
                std::strerror(error));
        // Only the exit status is left to change, and exit() may not be called again from one
        // of its own handlers.
        _exit(EXIT_FAILURE);
    }

} // namespace

void watchStandardOutput(const char* program, std::function<void()> onFailure)
{
    g_program = program;
    g_onFailure = std::move(onFailure);
    holdClosedDescriptors();
    // Never deleted: the library flushes std::cout once more after every static object of
    // this program is gone.
    std::cout.rdbuf(new CheckedStdout);
    std::atexit(checkAtExit);
}

int outputError()
{
    return g_error.load();
}

} // namespace chess::io

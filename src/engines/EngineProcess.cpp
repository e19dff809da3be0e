/*
 * Runs an engine as a child process and talks to it over two pipes, one line at a time. start
 * makes the pipes, spawns the program as the leader of a new process group, makes its input
 * non-blocking and starts a reader thread. readLoop turns the child's output into lines and push
 * queues them under m_mutex, where next takes them, waking on the condition variable when a line
 * arrives, the output ends or interrupt is called. finish tears down in a fixed order: close
 * input, wait, signal, reap, release and wake the reader, join it, then close the remaining
 * descriptors; reap's status is kept under m_reapMutex.
 */
#include "engines/EngineProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets the host's environment as it is.
extern char** environ;

namespace chess::engines {

namespace {

    // Resets the descriptor to -1 so that a second call does nothing; finish and send rely on -1
    // meaning closed.
    void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    // A poll timeout for the deadline, rounded up because duration_cast truncates: with 2.4 ms
    // left the count is 2 and 3 is returned, so poll never wakes before the deadline. It is capped
    // at a million milliseconds to fit an int, and 0 means the deadline has passed, which send
    // treats as giving up.
    int millisecondsUntil(EngineClock::time_point deadline)
    {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - EngineClock::now())
                  .count();
        if (left <= 0)
            return 0;
        return left > 1'000'000 ? 1'000'000 : static_cast<int>(left) + 1;
    }

    // write() to a pipe whose reader is gone raises SIGPIPE, which would end the host. The
    // signal is blocked on this thread around the write and a pending one taken away, so the
    // write just fails with EPIPE; other threads and the process's handlers are left alone.
    ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size)
    {
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        // Signals of one kind merge while pending, so a SIGPIPE that was already pending could not
        // be told apart from the write's own; in that case it is left for the host.
        const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
        sigset_t old;
        pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
        const ssize_t written = ::write(fd, data, size);
        // Saved because sigtimedwait and pthread_sigmask may change errno; it is restored just
        // before returning, so callers see the write's error.
        const int writeError = errno;
        if (written < 0 && writeError == EPIPE && !wasPending) {
            const timespec none {};
            // A zero timeout takes the SIGPIPE the failed write raised without waiting for
            // anything; EINTR retries.
            while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {}
        }
        // With the old mask back, a SIGPIPE that was pending before the write is delivered as
        // usual.
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        errno = writeError;
        return written;
    }

} // namespace

std::unique_ptr<EngineProcess> EngineProcess::start(
    const EngineCommand& command, std::string& error)
{
    if (command.program.empty()) {
        error = "no program given";
        return nullptr;
    }
    int input[2];
    int output[2];
    // Close-on-exec keeps the host's copies of these ends out of other programs it starts, so the
    // engine sees end of input when finish closes m_toChild. dup2 gives the child's copies on 0
    // and 1 no close-on-exec flag, so they survive the exec.
    if (pipe2(input, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        ::close(input[0]);
        ::close(input[1]);
        return nullptr;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end of the input pipe becomes the child's standard input and the write end of the
    // output pipe its standard output.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that finish reaches what it starts; the default signal
    // dispositions and an empty mask whatever the host has set for itself.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 makes the child's group id equal to its pid, which is why finish can signal -m_pid
    // to reach the whole group.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const std::string& arg : command.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, hence strerror(spawned)
    // below; a program name without a slash is looked up on PATH.
    const int spawned
        = posix_spawnp(&pid, command.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input[0]);
    ::close(output[1]);
    if (spawned != 0) {
        error = std::strerror(spawned);
        ::close(input[1]);
        ::close(output[0]);
        return nullptr;
    }

    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<EngineProcess> process(new EngineProcess());
    process->m_pid = pid;
    process->m_toChild = input[1];
    process->m_fromChild = output[0];
    // The writer never blocks on an engine that does not read: send polls with its deadline.
    fcntl(process->m_toChild, F_SETFL, fcntl(process->m_toChild, F_GETFL) | O_NONBLOCK);
    if (pipe2(process->m_wake, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        // The child already runs, so it is ended at once: zero grace means one reap attempt, then
        // SIGTERM, then SIGKILL and a blocking reap. No reader thread has been started, so there
        // is nothing to join.
        process->finish(std::chrono::milliseconds(0));
        return nullptr;
    }
    // The thread holds a raw pointer; finish, which the destructor also calls, joins it before the
    // object goes.
    process->m_reader = std::thread([raw = process.get()] { raw->readLoop(); });
    return process;
}

EngineProcess::~EngineProcess()
{
    // Up to 200 ms for the engine to quit and another 200 ms after SIGTERM before SIGKILL.
    finish(std::chrono::milliseconds(200));
}

bool EngineProcess::send(std::string_view line, EngineClock::time_point deadline)
{
    // After finish the descriptor is -1, so a send then fails at once.
    if (m_toChild < 0)
        return false;
    std::string text(line);
    text += '\n';
    std::size_t done = 0;
    // A non-blocking pipe that is nearly full may take only part of the text, so the rest is
    // written in further rounds.
    while (done < text.size()) {
        const ssize_t written
            = writeWithoutSigpipe(m_toChild, text.data() + done, text.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // The pipe is full: wait for room until the deadline. A poll timeout gives false; any
        // other poll result retries the write, which then reports the pipe's real state.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out { m_toChild, POLLOUT, 0 };
            const int timeout = millisecondsUntil(deadline);
            if (timeout == 0 || ::poll(&out, 1, timeout) == 0)
                return false;
            continue;
        }
        // EPIPE (the engine is gone), a zero-byte write and every other error end the send.
        return false;
    }
    return true;
}

EngineProcess::Wait EngineProcess::next(Line& line, EngineClock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    // woken is true when the predicate held on return, and false when only the deadline ended the
    // wait.
    const bool woken = m_changed.wait_until(
        lock, deadline, [this] { return m_interrupted || !m_lines.empty() || m_ended; });
    // An interrupt wins over queued lines and is taken once: the following next() waits normally.
    if (m_interrupted) {
        m_interrupted = false;
        return Wait::INTERRUPTED;
    }
    if (!m_lines.empty()) {
        line = std::move(m_lines.front());
        m_lines.pop_front();
        // push may be blocked on a full queue; taking a line makes room.
        m_changed.notify_all(); // the reader may wait for room
        return Wait::LINE;
    }
    // With no interrupt and no line, a true predicate can only mean the output ended.
    return woken ? Wait::END : Wait::TIMEOUT;
}

void EngineProcess::interrupt()
{
    std::lock_guard lock(m_mutex);
    m_interrupted = true;
    m_changed.notify_all();
}

void EngineProcess::clearInterrupt()
{
    std::lock_guard lock(m_mutex);
    m_interrupted = false;
}

bool EngineProcess::push(Line line)
{
    std::unique_lock lock(m_mutex);
    // The reader stops here while MAX_QUEUED_LINES lines are queued; m_closing, set by finish,
    // releases it.
    m_changed.wait(lock, [this] { return m_closing || m_lines.size() < MAX_QUEUED_LINES; });
    if (m_closing)
        return false;
    m_lines.push_back(std::move(line));
    m_changed.notify_all();
    return true;
}

void EngineProcess::readLoop()
{
    Line current;
    bool skipping = false; // the rest of an overlong line
    char buffer[4096];
    for (;;) {
        // Polling the wake pipe as well lets finish stop the reader even while the engine's output
        // stays open.
        pollfd fds[2] = { { m_fromChild, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The wake pipe is checked before any data, so finishing wins over reading more.
        if (fds[1].revents != 0)
            break;
        const ssize_t count = ::read(m_fromChild, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero is end of file; any other error ends the reading too.
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                // Lines ending in CR LF lose the carriage return as well.
                if (!current.text.empty() && current.text.back() == '\r')
                    current.text.pop_back();
                // False means finish has begun; the reader stops at once and drops the line.
                if (!push(std::move(current)))
                    return;
                current = Line();
                skipping = false;
            } else if (skipping) {
                continue;
            } else if (current.text.size() >= MAX_LINE) {
                current.overlong = true;
                skipping = true;
            } else {
                current.text += c;
            }
        }
    }
    // A last line without its line break still counts.
    if (!current.text.empty() || current.overlong)
        push(std::move(current));
    // m_ended is set only after the last line is queued, so next reports END only once every line
    // has been taken.
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

bool EngineProcess::reap(bool block)
{
    // A child is reaped once; later calls only report it.
    if (m_reaped)
        return true;
    int status = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    // ECHILD means there is no such child left to wait for; it counts as reaped with status 0,
    // which exitText reads as "exited with status 0".
    if (done == m_pid || (done < 0 && errno == ECHILD)) {
        m_reaped = true;
        m_status = done == m_pid ? status : 0;
    }
    return m_reaped;
}

bool EngineProcess::hasExited()
{
    std::lock_guard lock(m_reapMutex);
    // With no child started, the process never counts as exited.
    return m_pid > 0 && reap(false);
}

std::string EngineProcess::exitText()
{
    std::lock_guard lock(m_reapMutex);
    // Empty while the child still runs, or when there was none.
    if (m_pid <= 0 || !reap(false))
        return "";
    if (WIFEXITED(m_status))
        return "exited with status " + std::to_string(WEXITSTATUS(m_status));
    if (WIFSIGNALED(m_status))
        return "killed by signal " + std::to_string(WTERMSIG(m_status));
    return "ended";
}

void EngineProcess::finish(std::chrono::milliseconds grace)
{
    // m_finished is read and written on the client thread only, so it needs no lock.
    if (m_finished)
        return;
    m_finished = true;
    closeFd(m_toChild); // end of input: most engines quit on it
    if (m_pid > 0) {
        std::lock_guard lock(m_reapMutex);
        // waitpid has no timeout, so the wait polls every 2 ms until `within` has passed.
        const auto waitExit = [this](std::chrono::milliseconds within) {
            const auto until = EngineClock::now() + within;
            while (!reap(false)) {
                if (EngineClock::now() >= until)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return true;
        };
        // At most twice the grace before SIGKILL; the blocking reap after it returns promptly
        // because SIGKILL cannot be caught.
        if (!waitExit(grace)) {
            ::kill(-m_pid, SIGTERM);
            if (!waitExit(grace)) {
                ::kill(-m_pid, SIGKILL);
                reap(true);
            }
        }
        // Whatever the engine started and left in its group goes with it.
        ::kill(-m_pid, SIGKILL);
    }
    {
        // Setting m_closing under the lock releases a push blocked on a full queue, so the reader
        // gets back to poll and sees the wake byte.
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_changed.notify_all();
    }
    // One byte into a fresh pipe; the reader only needs its poll to report the pipe as ready.
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = writeWithoutSigpipe(m_wake[1], &byte, 1);
    }
    // The reader is joined before the descriptors it polls are closed, so it never uses a closed
    // or reused one.
    if (m_reader.joinable())
        m_reader.join();
    closeFd(m_fromChild);
    closeFd(m_wake[0]);
    closeFd(m_wake[1]);
}

} // namespace chess::engines

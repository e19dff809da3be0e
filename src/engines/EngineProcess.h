#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace chess::engines {

using EngineClock = std::chrono::steady_clock;

// How to start an engine: the program (a path, or a name looked up on PATH) and its arguments.
struct EngineCommand
{
    std::string program;
    std::vector<std::string> args;

    bool operator==(const EngineCommand&) const = default;
};

// One engine program running as a child process, spoken to line by line through two pipes; its
// standard error goes to /dev/null. The child leads a process group of its own, so that ending
// it also ends whatever it started (a wrapper script's engine).
//
// A reader thread splits the output into lines and queues them. Both are bounded: a line longer
// than MAX_LINE is cut there and marked overlong (the rest of it is skipped), and a full queue
// holds the reader back until the client takes lines, so an engine that floods its output
// cannot make the host's memory grow.
//
// Threads: one client thread calls send, next and finish; interrupt may come from any thread.
// The destructor finishes the process if the client has not (no child is left behind, and the
// child is always reaped).
class EngineProcess
{
public:
    static constexpr std::size_t MAX_LINE = 32 * 1024;
    static constexpr std::size_t MAX_QUEUED_LINES = 1024;

    struct Line
    {
        std::string text; // without the line break (and a carriage return before it)
        bool overlong = false; // cut at MAX_LINE
    };

    enum class Wait
    {
        LINE, // a line was taken
        END, // the engine closed its output (it ended or crashed) and every line was taken
        TIMEOUT, // the deadline passed
        INTERRUPTED // interrupt() was called
    };

    // Starts the program; nullptr and a one-line `error` (the reason: "No such file or
    // directory") when it cannot be started.
    static std::unique_ptr<EngineProcess> start(const EngineCommand& command, std::string& error);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes `line` and a line break. False when the engine no longer reads (it has ended, or
    // has not taken its input before `deadline`: a hung engine cannot block the writer).
    bool send(std::string_view line, EngineClock::time_point deadline);
    // The next line into `line`, waiting until `deadline` at the most.
    Wait next(Line& line, EngineClock::time_point deadline);
    // Makes the next() in progress, or the next one to come, return INTERRUPTED at once.
    // Any thread.
    void interrupt();
    // Forgets an interrupt that no next() has taken.
    void clearInterrupt();

    // Ends the process: closes its input (the engine was sent its quit command before, if it
    // speaks one) and waits `grace` for it to exit, then asks it to terminate (SIGTERM to its
    // process group), waits `grace` again, then kills it (SIGKILL). Reaps the child and stops
    // the reader. Idempotent.
    void finish(std::chrono::milliseconds grace);
    // Whether the process has exited (reaps it if so); false until then.
    bool hasExited();
    // How the process ended, for a message: "exited with status 1", "killed by signal 11";
    // empty while it runs.
    std::string exitText();

    pid_t pid() const { return m_pid; }

private:
    EngineProcess() = default;
    void readLoop();
    // Queues a finished line; waits while the queue is full. False when the process is closing.
    bool push(Line line);
    // waitpid without waiting; records the status. With m_reapMutex.
    bool reap(bool block);

    pid_t m_pid = -1;
    int m_toChild = -1; // the write end of the engine's input; closed by finish
    int m_fromChild = -1; // the read end of its output, read by the reader thread only
    int m_wake[2] = { -1, -1 }; // wakes the reader when the process is finished
    std::thread m_reader;
    bool m_finished = false; // finish has run (client thread only)

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_changed;
    std::deque<Line> m_lines;
    bool m_ended = false; // the reader has seen the end of the output
    bool m_closing = false; // finish has begun: the reader drops what it reads
    bool m_interrupted = false;

    std::mutex m_reapMutex; // guards everything below
    bool m_reaped = false;
    int m_status = 0;
};

} // namespace chess::engines

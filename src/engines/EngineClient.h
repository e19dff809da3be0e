#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Move.h"
#include "engines/EngineInfo.h"
#include "engines/EngineProcess.h"

namespace chess {
class Board;
}

namespace chess::engines {

// How long an engine is given beyond what it is asked for. The defaults suit a window; tests
// on slow machines pass larger ones.
struct EngineTimeouts
{
    std::chrono::milliseconds handshake { 5000 }; // uciok, or xboard's done=1
    std::chrono::milliseconds featuresPending { 30000 }; // after xboard's done=0
    std::chrono::milliseconds grace { 2000 }; // past a search's time; for isready, ping
    std::chrono::milliseconds depthOnly { 60000 }; // a search limited by depth alone
    std::chrono::milliseconds quit { 500 }; // between quit, SIGTERM and SIGKILL
};

// The position as an engine is told it: where the board started and the moves since.
struct EnginePosition
{
    BoardKind kind = BoardKind::STANDARD;
    bool fromStart = true; // the board's usual starting setup
    std::string fen; // the set-up position
    std::vector<std::string> moves; // "e2e4", "e7e8q", a castle as the king's move

    static EnginePosition of(const Board& board);
};

// A chess engine program spoken to through UCI or xboard: its handshake, its settings, a move
// for a position and a stream of analysis. Made by start() or probe(); the destructor quits
// the engine and leaves no process behind.
//
// Threads: one thread at a time calls the client (a game's turn thread, an analysis thread);
// interrupt() may come from any thread and makes the call waiting on the engine return soon.
// Every wait has a deadline: nothing here blocks on an engine for longer.
//
// After a failure that leaves the engine's state unknown (a crash, no answer, garbage) the
// client is broken: every later request fails at once with that failure.
class EngineClient
{
public:
    // A search's outcome: the engine's move (legal on the board it was asked about), or why
    // there is none.
    struct Answer
    {
        std::optional<Move> move;
        std::string text; // the move as the engine wrote it
        std::optional<EngineFailure> failure;
    };

    // The next report of an analysis: a line of thoughts, nothing yet (the deadline passed),
    // the end of the search (the engine stopped on its own: a mate found, a depth reached), or
    // a failure.
    struct AnalysisEvent
    {
        std::optional<AnalysisLine> line;
        bool finished = false;
        std::optional<EngineFailure> failure;
    };

    // Starts the program and runs the handshake of `protocol`.
    static std::unique_ptr<EngineClient> start(const EngineCommand& command, Protocol protocol,
        const EngineTimeouts& timeouts, EngineFailure& failure);
    // Which protocol the program speaks: UCI, then xboard; each handshake within
    // `timeouts.handshake`. The engine is quit before this returns.
    static std::optional<EngineInfo> probe(
        const EngineCommand& command, const EngineTimeouts& timeouts, EngineFailure& failure);

    virtual ~EngineClient();
    EngineClient(const EngineClient&) = delete;
    EngineClient& operator=(const EngineClient&) = delete;

    const EngineInfo& info() const { return m_info; }
    // Whatever broke the client, if anything did.
    const std::optional<EngineFailure>& broken() const { return m_broken; }
    pid_t pid() const { return m_process->pid(); }

    // Between searches. A button takes no value. The engine is not asked whether it took it.
    virtual void setOption(const std::string& name, const std::string& value) = 0;
    // A new game on `kind` (UNSUPPORTED when the engine does not play that board).
    [[nodiscard]] virtual std::optional<EngineFailure> newGame(BoardKind kind) = 0;
    // The engine's move in `board`'s position, within `limits`. The move is checked against
    // the board's legal moves; `board` is only read.
    [[nodiscard]] Answer bestMove(Board& board, const SearchLimits& limits);

    // Starts analysing `board`'s position with up to `lines` best lines (UCI MultiPV; xboard
    // gives one). Then pollAnalysis until stopAnalysis.
    [[nodiscard]] virtual std::optional<EngineFailure> startAnalysis(const Board& board, int lines)
        = 0;
    [[nodiscard]] virtual AnalysisEvent pollAnalysis(EngineClock::time_point deadline) = 0;
    // Ends the analysis and waits (the grace period at most) until the engine has.
    virtual void stopAnalysis() = 0;

    // Called with each line of thoughts the engine shows while it searches for a move, on the
    // searching thread. Set between searches.
    void setThinkingListener(std::function<void(const AnalysisLine&)> listener)
    {
        m_thinking = std::move(listener);
    }

    // Makes the wait in progress (or the next to begin) give up: bestMove stops the search
    // and returns STOPPED; pollAnalysis returns nothing. Any thread.
    void interrupt() { m_process->interrupt(); }
    // Forgets an interrupt no wait has taken: before a request that it was not meant for.
    void clearInterrupt() { m_process->clearInterrupt(); }
    // Quits the engine: its quit command, then SIGTERM and SIGKILL after the grace periods.
    void quit();

protected:
    EngineClient(
        std::unique_ptr<EngineProcess> process, EngineInfo info, const EngineTimeouts& timeouts);

    // The protocol's part of bestMove: sends the position and the search, then waits for the
    // move text; a failure otherwise.
    virtual Answer search(const Board& board, const SearchLimits& limits) = 0;

    // Sends a line; on failure breaks the client (CRASH) and returns false.
    bool send(const std::string& line);
    // The next line that is not garbage, until `deadline`. A failure (CRASH, TIMEOUT, GARBAGE)
    // breaks the client, but a TIMEOUT does not when `mayTimeOut`; an interrupt is returned as
    // STOPPED without breaking it.
    std::optional<EngineFailure> nextLine(
        std::string& line, EngineClock::time_point deadline, bool mayTimeOut = false);
    // Waits (the grace period at most) for a line that starts with `words` ("readyok",
    // "pong 3"), dropping others; false, with the client broken, when none comes. `what` names
    // the answer for the message.
    bool awaitLine(std::string_view words, const char* what);
    // Breaks the client with `failure` and returns it.
    EngineFailure fail(EngineFailure failure);
    // The deadline for an answer to a search within `limits` by `side`.
    EngineClock::time_point searchDeadline(const SearchLimits& limits, Side side) const;

    std::unique_ptr<EngineProcess> m_process;
    EngineInfo m_info;
    const EngineTimeouts m_timeouts;
    std::optional<EngineFailure> m_broken;
    std::function<void(const AnalysisLine&)> m_thinking;
};

} // namespace chess::engines

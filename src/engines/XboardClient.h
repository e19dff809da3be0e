#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/EngineClient.h"

namespace chess::engines {

// The client side of the xboard protocol (version 2): "xboard" and "protover 2", the engine's
// features answered with accepted or rejected; "new", "variant", "force", "setboard" and the
// moves for a position, "level"/"time"/"otim" or "st" and "go" for a move; "analyze" with
// thinking output for analysis. The engine's game is kept in step with the board it is asked
// about: the moves since the last request are sent, or the game is set up anew. See
// EngineClient.
class XboardClient : public EngineClient
{
public:
    // Runs the handshake on a started process; nullptr and `failure` when it fails.
    static std::unique_ptr<EngineClient> handshake(std::unique_ptr<EngineProcess> process,
        const EngineCommand& command, const EngineTimeouts& timeouts, EngineFailure& failure);

    void setOption(const std::string& name, const std::string& value) override;
    [[nodiscard]] std::optional<EngineFailure> newGame(BoardKind kind) override;
    [[nodiscard]] std::optional<EngineFailure> startAnalysis(
        const Board& board, int lines) override;
    [[nodiscard]] AnalysisEvent pollAnalysis(EngineClock::time_point deadline) override;
    void stopAnalysis() override;

protected:
    Answer search(const Board& board, const SearchLimits& limits) override;

private:
    using EngineClient::EngineClient;

    std::optional<EngineFailure> runHandshake();
    // Takes one feature and answers accepted or rejected; done=1 sets `done`, done=0 `pending`.
    void feature(const std::string& name, const std::string& value, bool& done, bool& pending);
    // Brings the engine's game to the board's position, in force mode.
    std::optional<EngineFailure> syncPosition(const Board& board);
    // Sends ping and waits for its pong (when the engine has ping), so that what the engine
    // wrote before is dropped.
    bool synchronise();
    std::string moveCommand(const std::string& move) const;

    bool m_ping = false;
    bool m_setboard = false;
    bool m_usermove = false;
    int m_pingCount = 0;
    // The engine's game: its board and start, and the moves it has been told or made; no game
    // while m_kind is empty (a stop or a failure may have left it anywhere).
    std::optional<BoardKind> m_kind;
    std::string m_startFen;
    bool m_fromStart = true;
    std::vector<std::string> m_moves;
    bool m_analysing = false;
};

} // namespace chess::engines

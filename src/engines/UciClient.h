#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engines/EngineClient.h"

namespace chess::engines {

// The client side of UCI: "uci" and its id, option and uciok lines; UCI_Variant for the board;
// "position" and "go" for a move; "go infinite" with MultiPV for analysis. See EngineClient.
class UciClient : public EngineClient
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
    // A new game on the board's kind unless one is under way; sends the position.
    std::optional<EngineFailure> sendPosition(const Board& board);
    // "isready", then waits for "readyok".
    bool isReady();
    // Sets MultiPV when the engine has it and it differs.
    void setLines(int lines);

    std::vector<std::string> m_variants; // UCI_Variant's choices
    std::optional<BoardKind> m_kind; // the board of the game under way
    int m_lines = 1;
    bool m_analysing = false;
};

} // namespace chess::engines

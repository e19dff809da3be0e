#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "protocols/Brain.h"
#include "protocols/LineOutput.h"
#include "protocols/Protocol.h"
#include "protocols/SearchThread.h"

namespace chess::protocols {

// The xboard protocol, version 2: the engine keeps the game itself, takes the host's moves one at
// a time and answers "move ..." when it is its side's turn, announcing a game the rules have ended
// with a result line.
//
// Threads: handle runs on the reader thread; the search thread plays its move into the game when
// it finishes. m_mutex guards the game and the search number; the reader holds it while it
// handles a command, but lets it go before it stops and joins a search (cancelSearch), since the
// ending search may be waiting for it to play its move.
class XboardProtocol : public Protocol
{
public:
    XboardProtocol(Brain& brain, LineOutput& out, EngineIdentity identity);
    ~XboardProtocol() override;

    bool handle(const std::vector<std::string_view>& words) override;
    void reject(std::string_view reason) override;
    void finish() override;

private:
    using Millis = std::chrono::milliseconds;

    // Stops the running search and drops its move.
    void cancelSearch();
    // The rest run with m_mutex held.
    void error(std::string_view kind, const std::vector<std::string_view>& words);
    void features();
    void newGame(BoardKind kind);
    // Replaces the game by the position of a FEN of the current variant's board.
    void setBoard(const std::string& fen);
    void userMove(std::string_view text, Clock::time_point received);
    void takeBack(int moves, const std::vector<std::string_view>& words);
    bool level(const std::vector<std::string_view>& words);
    // Starts a search if it is the engine's turn in a game still running.
    void think(Clock::time_point received);
    // Plays the engine's move of search number `id` unless that search has been cancelled.
    void finished(const SearchResult& result, std::uint64_t id);
    // The result line, when the position on the board ends the game by the rules; whether the
    // game is over (announced now or before).
    bool announceEnd();

    Brain& m_brain;
    LineOutput& m_out;
    const EngineIdentity m_identity;

    std::mutex m_mutex; // guards everything below but m_search
    BoardKind m_kind = BoardKind::STANDARD;
    std::unique_ptr<Board> m_board;
    std::optional<Side> m_engineSide = Side::BLACK; // absent in force mode
    bool m_gameOver = false;
    bool m_post = false;
    std::uint64_t m_searchId = 0; // the search whose move is wanted
    int m_movesPerSession = 0; // 0: the base time is for the whole game
    Millis m_base { 0 };
    Millis m_increment { 0 };
    std::optional<Millis> m_moveTime; // st
    std::optional<int> m_depth; // sd
    std::optional<Millis> m_ownTime; // time

    SearchThread m_search; // last, so that it is joined before the rest goes
};

} // namespace chess::protocols

#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "protocols/Brain.h"
#include "protocols/LineOutput.h"
#include "protocols/Protocol.h"
#include "protocols/SearchThread.h"

namespace chess::protocols {

// The UCI protocol: the host sends the whole position before every search and the engine answers
// "bestmove". Beside the brain's options it offers UCI_Variant (chess or gothic).
//
// Threads: handle runs on the reader thread, which owns the position and the options; the search
// thread writes the thinking lines and the best move. The two share only whether the search has
// answered and the held best move of an infinite search, behind m_mutex.
class UciProtocol : public Protocol
{
public:
    UciProtocol(Brain& brain, LineOutput& out, EngineIdentity identity);
    ~UciProtocol() override;

    bool handle(const std::vector<std::string_view>& words) override;
    void reject(std::string_view reason) override;
    void finish() override;

private:
    void error(const std::string& text);
    void identify();
    void setOption(const std::vector<std::string_view>& words);
    void position(const std::vector<std::string_view>& words);
    void go(const std::vector<std::string_view>& words);
    void stop();
    // `inCheck`: the side to move was in check when the search began.
    void finished(const SearchResult& result, bool inCheck);

    Brain& m_brain;
    LineOutput& m_out;
    const EngineIdentity m_identity;
    BoardKind m_kind = BoardKind::STANDARD;
    std::unique_ptr<Board> m_board;
    // The last 'position' was refused: m_board is not the host's game, so go answers "bestmove
    // 0000" until a position is accepted. Read and written by the command thread only.
    bool m_positionRefused = false;

    // Whether a search has not yet answered; it may still be ending when it has.
    bool searching();
    // Whether no search is running: true at once when none is, after waiting for a search the
    // host has stopped to answer (a host may send go right after stop), false while a search
    // runs that was not stopped.
    bool settled();

    std::mutex m_mutex; // guards the four below
    bool m_searching = false;
    // An infinite or pondering search keeps its best move until the host says stop.
    bool m_holding = false;
    bool m_stopRequested = false;
    std::optional<std::string> m_heldBestMove;

    SearchThread m_search; // last, so that it is joined before the rest goes
};

} // namespace chess::protocols

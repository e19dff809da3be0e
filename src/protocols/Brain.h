#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/Board.h"
#include "core/Move.h"
#include "core/Score.h"

namespace chess::protocols {

using Clock = std::chrono::steady_clock;

// What one search may spend. Every limit is optional; a search without any runs to the brain's
// own full depth, or until it is stopped.
struct SearchLimits
{
    std::optional<int> depth; // at most this many plies
    std::optional<std::uint64_t> nodes; // about this many positions
    // When the host will stop the search; a brain may use it to skip a depth it cannot finish.
    std::optional<Clock::time_point> deadline;
};

// One finished depth, for the protocols' thinking output.
struct SearchInfo
{
    int depth = 0;
    // For the side to move.
    Score score;
    std::uint64_t nodes = 0; // since the search began
    std::chrono::milliseconds time {}; // since the search began
    std::vector<Move> pv; // the line the score belongs to, first move first; may hold one move
};

struct SearchResult
{
    // Absent only when the side to move has no legal move.
    std::optional<Move> best;
    // The deepest finished depth; depth 0 when the search was stopped before any finished.
    SearchInfo info;
};

// A setting a brain offers to the protocols, which list it in their own form (UCI "option
// name ... type spin ...", xboard "feature option=...").
struct EngineOption
{
    enum class Type
    {
        SPIN,
        CHECK,
        COMBO,
        STRING,
        FILE, // a string naming a file; UCI shows it as a string
    };
    std::string name;
    Type type = Type::SPIN;
    std::string defaultValue;
    int min = 0; // SPIN only
    int max = 0;
    std::vector<std::string> choices; // COMBO only
};

// The contract between the protocols and a computer player: search a position within limits,
// report each finished depth, stop when told, and return the best move found. The protocols
// own one brain for the whole session and never call it from two threads at once: options are
// set only between searches, and a search runs on the protocols' search thread while the
// reader thread may only request a stop.
class Brain
{
public:
    using Progress = std::function<void(const SearchInfo&)>;

    virtual ~Brain() = default;

    // The settings this brain offers, with their defaults. Names are unique and contain no "=".
    virtual std::vector<EngineOption> options() const = 0;
    // Sets one of them; absent on success, else a one-line reason, and the old value stays.
    virtual std::optional<std::string> setOption(std::string_view name, std::string_view value) = 0;
    // A new game begins: forget anything learned from the last one.
    virtual void newGame() {}

    // Searches `board` (the brain's own copy) for `side` to move. Calls `progress` on this thread
    // after each finished depth, returns once the limits are reached, and returns within 50 ms
    // once a stop is requested on `stop`, with the best move of the deepest finished depth (or,
    // when none has finished, some legal move). Returns no move only when `side` has no legal move.
    virtual SearchResult search(std::unique_ptr<Board> board, Side side, const SearchLimits& limits,
        std::stop_token stop, const Progress& progress)
        = 0;
};

} // namespace chess::protocols

/*
 * Runs the two commands that drive the strong search: think searches one position and prints its
 * best move, score, depth, nodes, time and principal variation, and duel plays a series of games
 * between two levels and tallies them. Both read their options through Options and turn level
 * names into a Level with levelOption and into search bounds with levelLimits. Duel wraps each
 * level in a Contender, which holds either a classic Minimax player (standard level) or its own
 * StrongSearch. playGame then drives one game by asking the side to move's Contender for a move
 * until a rule or the move cap ends it.
 */
#include <chrono>
#include <iostream>
#include <set>

#include "Commands.h"
#include "Options.h"
#include "ai/Minimax.h"
#include "ai/strong/Evaluator.h"
#include "ai/strong/Level.h"
#include "ai/strong/SearchBoard.h"
#include "ai/strong/StrongSearch.h"
#include "boards/BoardFactory.h"
#include "boards/Notation.h"

namespace chess::tool {

namespace {

    using namespace ai::strong;

    // The largest --threads value either command accepts.
    constexpr long long MAX_THREADS = 1024;

    // An absent option gives fallback, but a present name that levelFromName does not know is a
    // UsageError, so a misspelt level stops the command instead of quietly searching at the
    // default.
    Level levelOption(const Options& options, const std::string& name, Level fallback)
    {
        const std::optional<std::string> text = options.get(name);
        if (!text)
            return fallback;
        const std::optional<Level> level = levelFromName(*text);
        if (!level)
            throw UsageError(
                "unknown level '" + *text + "' (standard, easy, medium, hard or strongest)");
        return *level;
    }

    // Joins the moves with single spaces and no leading or trailing space; an empty pv gives an
    // empty string, so the output line is then just "pv: ".
    std::string pvText(const std::vector<MoveCode>& pv)
    {
        std::string text;
        for (const MoveCode m : pv) {
            if (!text.empty())
                text += ' ';
            text += SearchBoard::text(m);
        }
        return text;
    }

} // namespace

// Refuses the standard level because this command only drives StrongSearch; without explicit
// bounds it searches under the limits that levelLimits derives from the level and seed.
int thinkCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(
        args, { "variant", "moves", "level", "depth", "nodes", "movetime", "threads", "seed" });
    if (!options.operands().empty())
        throw UsageError("unexpected argument '" + options.operands().front() + "'");
    std::unique_ptr<Board> board = options.position();
    const Level level = levelOption(options, "level", Level::STRONGEST);
    if (level == Level::STANDARD)
        throw UsageError("think searches with the strong levels; 'search' runs the standard one");
    // Seed defaults to 1, so two runs with the same options get the same seed unless --seed
    // differs.
    const auto seed = static_cast<std::uint64_t>(options.integer("seed", 1, 0, INT64_MAX));
    Limits limits = levelLimits(level, seed);
    // Explicit bounds replace the level's time: a fixed depth or node count repeats exactly.
    if (options.get("depth") || options.get("nodes") || options.get("movetime")) {
        // Any one explicit bound discards all of the level's limits: with only --depth 6, movetime
        // and nodes take their defaults of 0 and depth becomes 6; soft and hard time always get
        // the same value here.
        limits.softMillis = options.integer("movetime", 0, 0, INT32_MAX);
        limits.hardMillis = limits.softMillis;
        // Depth is kept below MAX_PLY.
        limits.depth = static_cast<int>(options.integer("depth", 0, 0, MAX_PLY - 1));
        limits.nodes = static_cast<std::uint64_t>(options.integer("nodes", 0, 0, INT64_MAX));
    }
    const Side side = sideToMove(*board);
    // from yields nothing for a board the strong search cannot represent, which is reported as a
    // usage error rather than searched.
    const std::optional<SearchBoard> root = SearchBoard::from(*board, side);
    if (!root)
        throw UsageError("the strong search cannot hold this board");
    StrongSearch search(64);
    search.setThreads(static_cast<int>(options.integer("threads", 1, 1, MAX_THREADS)));
    const SearchResult result = search.search(*root, limits);
    out << "best: " << SearchBoard::text(result.move) << '\n';
    out << "score: " << StrongSearch::scoreText(result.info.score) << '\n';
    out << "depth: " << result.info.depth << '\n';
    out << "nodes: " << result.info.nodes << '\n';
    out << "time: " << result.info.millis << " ms\n";
    out << "pv: " << pvText(result.info.pv) << '\n';
    return 0;
}

namespace {

    // One side of a duel: the classic player or the strong search at a level.
    class Contender
    {
    public:
        // The standard level builds a console-less Minimax with the given worker count, and choose
        // then uses it; every other level searches with m_search. m_search gets the thread count
        // in both cases.
        Contender(Level level, int threads, std::int64_t movetime)
            : m_level(level)
            , m_movetime(movetime)
            , m_search(16)
        {
            if (level == Level::STANDARD) {
                m_standard = std::make_unique<ai::Minimax>(nullptr);
                m_standard->setConsole(nullptr);
                m_standard->setWorkerCount(threads);
            }
            m_search.setThreads(threads);
        }

        // Returns nullopt when the strong search cannot represent the board; the standard player
        // is handed board.copy() instead of the board itself.
        std::optional<Move> choose(Board& board, Side side, std::uint64_t seed)
        {
            if (m_standard) {
                m_standard->setSeed(seed);
                return m_standard->think(board.copy(), side).move;
            }
            const std::optional<SearchBoard> root = SearchBoard::from(board, side);
            if (!root)
                return std::nullopt;
            Limits limits = levelLimits(m_level, seed);
            // --movetime replaces the level's time only when the level sets no node bound, with a
            // hard limit of twice the soft one: --movetime 500 gives 500 soft and 1000 hard.
            if (m_movetime > 0 && limits.nodes == 0) {
                limits.softMillis = m_movetime;
                limits.hardMillis = m_movetime * 2;
            }
            const SearchResult result = m_search.search(*root, limits);
            // Translates the search's MoveCode back into a rules Move for this board and side.
            return SearchBoard::toRulesMove(board, side, result.move);
        }

        // Clears the strong search between games, so nothing it kept from one game carries into
        // the next.
        void newGame() { m_search.clear(); }

    private:
        Level m_level;
        std::int64_t m_movetime;
        StrongSearch m_search;
        // Null for strong levels; whether it is set is what selects the branch in choose.
        std::unique_ptr<ai::Minimax> m_standard;
    };

    // +1 White wins, -1 Black wins, 0 draw.
    int playGame(BoardKind kind, Contender& white, Contender& black, int maxMoves,
        std::uint64_t seed, std::string& line, std::string& reason)
    {
        std::unique_ptr<Board> board = BoardFactory::create(kind);
        std::vector<std::uint64_t> keys;
        Side side = Side::WHITE;
        // Each pass checks, for the side to move and in this order, checkmate, stalemate, the
        // fifty-move clock, insufficient material, repetition and the move cap, and only then asks
        // for a move.
        for (int ply = 0;; ++ply) {
            const std::optional<SearchBoard> now = SearchBoard::from(*board, side);
            if (board->checkmate(side)) {
                reason = "checkmate";
                // The side to move is mated, so the other side wins: White mated returns -1.
                return side == Side::WHITE ? -1 : 1;
            }
            if (board->stalemate(side)) {
                reason = "stalemate";
                return 0;
            }
            // These three rules need a SearchBoard, so they are skipped for positions from cannot
            // hold; halfmoveClock 100 means fifty moves by each side.
            if (now && now->halfmoveClock() >= 100) {
                reason = "fifty moves";
                return 0;
            }
            if (now && insufficientMaterial(*now)) {
                reason = "insufficient material";
                return 0;
            }
            // keys holds earlier positions' keys; the current one is counted before it is pushed,
            // so two earlier matches make this the third occurrence.
            if (now) {
                int seen = 0;
                for (const std::uint64_t k : keys)
                    seen += k == now->key();
                if (seen >= 2) {
                    reason = "threefold repetition";
                    return 0;
                }
                keys.push_back(now->key());
            }
            // ply counts half-moves, so the default 150 moves stops a game at ply 300.
            if (ply >= 2 * maxMoves) {
                reason = "move cap";
                return 0;
            }
            Contender& mover = side == Side::WHITE ? white : black;
            const std::optional<Move> move
                = mover.choose(*board, side, seed + static_cast<std::uint64_t>(ply));
            // A contender that produces no move loses, scored the same way as checkmate.
            if (!move) {
                reason = "no move";
                return side == Side::WHITE ? -1 : 1;
            }
            if (!line.empty())
                line += ' ';
            line += moveText(*move);
            board->move(*move);
            side = Piece::opposite(side);
        }
    }

} // namespace

// Results go to out per game, a running tally goes to standard error, and the final +W =D -L line
// is from the first level's view.
int duelCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(args,
        { "variant", "first", "second", "games", "max-moves", "movetime", "threads", "seed" });
    if (!options.operands().empty())
        throw UsageError("unexpected argument '" + options.operands().front() + "'");
    const std::string variant = options.get("variant").value_or("standard");
    const std::optional<BoardKind> kind = BoardFactory::kindFromName(variant);
    // The EMPTY kind is a name kindFromName knows but not a board to duel on.
    if (!kind || *kind == BoardKind::EMPTY)
        throw UsageError("unknown variant '" + variant + "' (standard or gothic)");
    const Level first = levelOption(options, "first", Level::STRONGEST);
    const Level second = levelOption(options, "second", Level::STANDARD);
    const int games = static_cast<int>(options.integer("games", 2, 1, 100000));
    const int maxMoves = static_cast<int>(options.integer("max-moves", 150, 1, 100000));
    const int threads = static_cast<int>(options.integer("threads", 1, 1, MAX_THREADS));
    const std::int64_t movetime = options.integer("movetime", 0, 0, INT32_MAX);
    const auto seed = static_cast<std::uint64_t>(options.integer("seed", 1, 0, INT64_MAX));

    // Contenders are built once and reused across games; newGame resets their searches before each
    // game.
    Contender a(first, threads, movetime);
    Contender b(second, threads, movetime);
    int wins = 0;
    int draws = 0;
    int losses = 0;
    for (int game = 1; game <= games; ++game) {
        // Colours alternate: the first level has White in odd games.
        const bool firstWhite = game % 2 == 1;
        a.newGame();
        b.newGame();
        std::string line;
        std::string reason;
        // Each game's seed is seed*1000003 + game*7919 in wrapping unsigned arithmetic: seed 1,
        // game 2 gives 1000003 + 15838 = 1015841.
        const int result = playGame(*kind, firstWhite ? a : b, firstWhite ? b : a, maxMoves,
            seed * 1000003 + static_cast<std::uint64_t>(game) * 7919, line, reason);
        // playGame scores from White's view, so it is negated when the first level had Black: a
        // Black win (-1) in game 2 counts as +1 for the first.
        const int forFirst = firstWhite ? result : -result;
        wins += forFirst > 0;
        draws += forFirst == 0;
        losses += forFirst < 0;
        out << "game " << game << " (" << (firstWhite ? "first" : "second") << " White): "
            << (result > 0          ? "1-0"
                       : result < 0 ? "0-1"
                                    : "1/2-1/2")
            << " " << reason << '\n';
        out << "  " << line << '\n' << std::flush;
        // std::endl flushes the tally, so progress shows while a long duel runs.
        std::cerr << "game " << game << ": +" << wins << " =" << draws << " -" << losses
                  << std::endl;
    }
    out << "first " << settingsOf(first).name << ", second " << settingsOf(second).name << ": +"
        << wins << " =" << draws << " -" << losses << '\n';
    return 0;
}

} // namespace chess::tool

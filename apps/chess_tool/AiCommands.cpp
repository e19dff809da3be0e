/*
 * The chess-tool commands that run the classic Minimax player. eval prints one side's evaluation
 * terms for a position, and search runs one search from the side to move. selfplay plays games
 * between two fresh players and can write them to a PGN file, and bench times a fixed suite of
 * positions at a fixed depth. makePlayer builds every searching player from the "default"
 * configuration, with --depth and --threads applied. selfplay waits on a GameWatcher listener,
 * which ends a game at the move cap and wakes the waiting thread; it then joins the game before it
 * reads the game's board and outcome.
 */
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>

#include "Commands.h"
#include "Options.h"
#include "ai/BenchSuite.h"
#include "ai/Minimax.h"
#include "ai/NumberText.h"
#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "core/Game.h"
#include "core/GameListener.h"
#include "formats/Pgn.h"
#include "formats/Quote.h"
#include "io/StandardOutput.h"

namespace chess::tool {

namespace {

    using ai::Minimax;
    using ai::numberText;

    // The upper bound accepted for --depth.
    constexpr long long MAX_DEPTH = 12;
    // The upper bound accepted for --threads.
    constexpr long long MAX_THREADS = 1024;
    // Replaces the configuration's depth for every bench position.
    constexpr int BENCH_DEPTH = 4;
    // Every bench position is searched with the same shuffle, so one worker gives a fixed count.
    constexpr std::uint64_t BENCH_SEED = 20240229;

    // These commands take only options. The first bare argument is reported, and so is a lone
    // "--", which Options counts as an operand.
    void requireNoOperands(const Options& options)
    {
        if (!options.operands().empty())
            throw UsageError("unexpected argument '" + options.operands().front() + "'");
    }

    // The default configuration, with the depth replaced when asked.
    std::unique_ptr<Minimax> makePlayer(const Options& options)
    {
        // Starts from the "default" configuration. A given --depth must be from 1 to MAX_DEPTH,
        // and it replaces the "depth" key as text, like the other properties.
        ai::Properties props = Minimax::getConfig("default");
        if (options.get("depth"))
            props["depth"] = std::to_string(options.integer("depth", 0, 1, MAX_DEPTH));
        auto player = std::make_unique<Minimax>(nullptr, props);
        player->setConsole(nullptr);
        // Without --threads the worker count passed is the fallback 0; an explicit value must be
        // from 1 to MAX_THREADS.
        player->setWorkerCount(static_cast<int>(options.integer("threads", 0, 1, MAX_THREADS)));
        return player;
    }

    // An empty result prints as "none".
    std::string moveOrNone(const std::optional<Move>& move)
    {
        return move ? moveText(*move) : "none";
    }

} // namespace

// Requires --side, exactly "white" or "black". It prints the material, safety and mobility terms
// and the total for that side, each through numberText.
int evalCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(args, { "variant", "moves", "side" });
    requireNoOperands(options);
    const std::optional<std::string> sideName = options.get("side");
    if (!sideName)
        throw UsageError("eval needs --side white|black");
    if (*sideName != "white" && *sideName != "black")
        throw UsageError("bad --side '" + *sideName + "' (white or black)");
    const Side side = *sideName == "white" ? Side::WHITE : Side::BLACK;
    // The classic player's terms on its own rules, queen-only promotions, as it searches (the
    // moves played may under-promote).
    std::unique_ptr<Board> board = options.position()->copy(Promotions::QUEEN);

    // This player only supplies the piece values and weights for the Evaluation below; it never
    // searches here.
    const Minimax player(nullptr, Minimax::getConfig("default"));
    const ai::Evaluation evaluation(player.getValues(), player.getWeights(), side);
    out << "material: " << numberText(evaluation.materialValue(*board)) << '\n';
    out << "safety: " << numberText(evaluation.kingInsafetyValue(*board)) << '\n';
    out << "mobility: " << numberText(evaluation.mobilityValue(*board)) << '\n';
    out << "total: " << numberText(evaluation.valuate(*board)) << '\n';
    return 0;
}

// Builds the --fen or --variant position after --moves and searches it for the side to move. It
// prints the move, score, node count and seconds that the player reports.
int searchCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(args, { "variant", "moves", "depth", "threads", "seed" });
    requireNoOperands(options);
    std::unique_ptr<Board> board = options.position();
    std::unique_ptr<Minimax> player = makePlayer(options);
    // --seed accepts 0 to INT64_MAX and fixes the player's shuffle; without it, the player keeps
    // its own seeding.
    if (options.get("seed"))
        player->setSeed(static_cast<std::uint64_t>(options.integer("seed", 0, 0, INT64_MAX)));

    // Read before the board is moved into think below, after which it must not be touched.
    const Side side = sideToMove(*board);
    const Minimax::Result result = player->think(std::move(board), side);
    out << "best: " << moveOrNone(result.move) << '\n';
    out << "score: " << numberText(result.score) << '\n';
    out << "nodes: " << result.nodes << '\n';
    out << "time: " << numberText(result.seconds) << '\n';
    return 0;
}

namespace {

    // Ends a game after a number of moves and wakes whoever waits for the game to stop.
    class GameWatcher : public GameListener
    {
    public:
        // A watcher serves one game: its flags are never reset.
        explicit GameWatcher(int maxMoves)
            : m_maxMoves(maxMoves)
        {}

        // The cap test comes before the done test. So a game the cap ended is flagged capped
        // before m_stopped lets any waiter go.
        void gameEvent(Game& game) override
        {
            if (!game.isDone() && game.getBoard().moveCount() >= m_maxMoves) {
                game.end();
                std::lock_guard lock(m_mutex);
                m_capped = true;
            }
            if (game.isDone()) {
                std::lock_guard lock(m_mutex);
                m_stopped = true;
                m_changed.notify_all();
            }
        }

        // True when the move cap ended the game.
        bool waitUntilStopped()
        {
            std::unique_lock lock(m_mutex);
            // The predicate covers spurious wakeups and a game that stopped before the wait began.
            m_changed.wait(lock, [this] { return m_stopped; });
            // Read under the same lock as m_stopped, so a cap set before the stop is always seen.
            return m_capped;
        }

    private:
        // Compared with the board's moveCount; a game that is not done is ended once it reaches
        // this.
        const int m_maxMoves;
        std::mutex m_mutex;
        std::condition_variable m_changed;
        // Set when a game event finds the game done; it is what the waiter waits for.
        bool m_stopped = false;
        // Set only when this watcher itself ended the game.
        bool m_capped = false;
    };

    // Selfplay's --pgn file, written a whole game at a time. A failed write (a full disk) cuts
    // the file back to the end of its last complete game.
    class GameFile
    {
    public:
        // Creates or truncates the file with mode 0666 less the umask, and marks it close-on-exec
        // so no started program inherits it. A failed open leaves m_fd at -1, which isOpen
        // reports.
        explicit GameFile(const std::string& path)
            : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
        {}
        ~GameFile()
        {
            // Skips a failed open and a descriptor that close() has already given up.
            if (m_fd >= 0)
                ::close(m_fd);
        }
        // Not copyable: two copies would close the same descriptor.
        GameFile(const GameFile&) = delete;
        GameFile& operator=(const GameFile&) = delete;

        bool isOpen() const { return m_fd >= 0; }

        // The reason when the text could not be written whole.
        std::optional<std::string> append(std::string_view text)
        {
            // write may take only part of the text, so the loop goes on until all of it is
            // written; an interrupted write is retried.
            while (!text.empty()) {
                const ssize_t written = ::write(m_fd, text.data(), text.size());
                if (written < 0 && errno == EINTR)
                    continue;
                // A zero return is treated as EIO, so the loop cannot spin without progress.
                if (written <= 0) {
                    const int error = written < 0 ? errno : EIO;
                    // Fails harmlessly on what is not a regular file (/dev/full).
                    [[maybe_unused]] const int cut = ::ftruncate(m_fd, m_complete);
                    return std::strerror(error);
                }
                // Drops the bytes already written and counts them in m_size.
                text.remove_prefix(static_cast<std::size_t>(written));
                m_size += written;
            }
            // The cut point moves only after the whole text is written. For example, games of 900
            // and 1100 bytes give m_complete 900 and then 2000; a failure halfway through the
            // second cuts the file back to 900.
            m_complete = m_size;
            return std::nullopt;
        }

        // The reason when closing reports a failed write (a network file system).
        std::optional<std::string> close()
        {
            // The descriptor is taken first, so the destructor never closes it a second time,
            // whatever close returns.
            const int fd = std::exchange(m_fd, -1);
            // An interrupted close is not reported as a failure; the descriptor is given up either
            // way.
            if (::close(fd) != 0 && errno != EINTR)
                return std::strerror(errno);
            return std::nullopt;
        }

    private:
        int m_fd;
        // Bytes this object has written, counted from the truncated start of the file.
        off_t m_size = 0;
        off_t m_complete = 0; // the size after the last whole game
    };

} // namespace

// Plays --games games (1 to 1000000, default 1), each between two newly made players. It prints
// each game's moves and result, and appends the game to --pgn when given. It returns 1 when the
// PGN or standard output cannot be written.
int selfplayCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(
        args, { "variant", "games", "max-moves", "depth", "threads", "seed", "pgn" });
    requireNoOperands(options);
    const std::string variant = options.get("variant").value_or("standard");
    const std::optional<BoardKind> kind = BoardFactory::kindFromName(variant);
    // kindFromName can yield EMPTY, which is refused just like an unknown name.
    if (!kind || *kind == BoardKind::EMPTY)
        throw UsageError("unknown variant '" + variant + "' (standard or gothic)");
    const int games = static_cast<int>(options.integer("games", 1, 1, 1000000));
    // --max-moves defaults to 200; the watcher ends a game once its move count reaches this.
    const int maxMoves = static_cast<int>(options.integer("max-moves", 200, 1, 1000000));
    std::optional<std::uint64_t> seed;
    if (options.get("seed"))
        seed = static_cast<std::uint64_t>(options.integer("seed", 0, 0, INT64_MAX));
    const std::optional<std::string> pgnPath = options.get("pgn");
    std::optional<GameFile> pgn;
    if (pgnPath) {
        // Opened before the first game, so an unwritable path is a usage error while nothing has
        // been printed yet.
        pgn.emplace(*pgnPath);
        if (!pgn->isOpen())
            throw UsageError("cannot write '" + *pgnPath + "'");
    }
    // Ends the run at the first failed write of the PGN: what it holds stays whole.
    auto cannotWrite = [&](const std::string& reason) {
        // The game lines are flushed first, so they come out before the error line.
        out.flush();
        std::cerr << "chess-tool: cannot write '" << formats::oneLine(*pgnPath) << "': " << reason
                  << std::endl;
        return 1;
    };

    for (int number = 1; number <= games; ++number) {
        // Both players are made anew for each game, so nothing a player keeps outlasts one game.
        std::shared_ptr<Minimax> white = makePlayer(options);
        std::shared_ptr<Minimax> black = makePlayer(options);
        if (seed) {
            // Seeds differ for each game and side: with --seed 7, game 1 gives White 9 and Black
            // 10, and game 2 gives White 11 and Black 12.
            white->setSeed(*seed + 2 * static_cast<std::uint64_t>(number));
            black->setSeed(*seed + 2 * static_cast<std::uint64_t>(number) + 1);
        }
        GameWatcher watcher(maxMoves);
        const std::shared_ptr<Game> game
            = Game::create(nullptr, BoardFactory::create(*kind), white, black);
        // Added before begin, so the watcher sees every event of the game.
        game->addListener(&watcher);
        game->begin();
        // Blocks until the watcher sees the game done; the return value says whether the move cap
        // ended it.
        const bool capped = watcher.waitUntilStopped();
        // Waits for the game to finish its work before its board and outcome are read, and before
        // the local watcher goes out of scope.
        game->join();

        std::string line;
        for (const Move& move : game->getBoard().history()) {
            if (!line.empty())
                line += ' ';
            line += moveText(move);
        }
        const std::optional<Outcome> outcome = game->getOutcome();
        // A capped game, or one without an outcome, reads "unfinished"; the PGN token is "*" in
        // the same cases.
        const std::string result
            = capped || !outcome ? "unfinished" : std::string(outcome->statusText());
        out << "game " << number << ": " << line << '\n';
        out << "result: " << result << " (" << game->getBoard().moveCount() << " moves)\n";
        if (pgn) {
            // --depth only labels the players here. It is taken as text, and "4" is used when the
            // option is absent.
            const std::string depth = options.get("depth").value_or("4");
            const std::vector<formats::PgnTag> tags = { { "Event", "chess-tool selfplay" },
                { "Round", std::to_string(number) }, { "White", "Minimax depth " + depth },
                { "Black", "Minimax depth " + depth } };
            const std::string token
                = capped || !outcome ? std::string("*") : std::string(outcome->resultToken());
            // Each game is appended whole, followed by a blank line. On failure the file already
            // ends at the previous game, and the run stops with 1.
            if (auto error = pgn->append(formats::writePgn(game->getBoard(), tags, token) + '\n'))
                return cannotWrite(*error);
        }
        out.flush(); // each game's lines as soon as it ends, even into a pipe
        // Checked after the flush, so a closed pipe stops the run once the current game is done.
        if (io::outputError() != 0)
            return 1; // standard output is gone: playing on would only cost time
    }
    if (pgn) {
        // close can report a write failure that the writes themselves did not; it is reported the
        // same way.
        if (auto error = pgn->close())
            return cannotWrite(*error);
    }
    return 0;
}

// Searches each bench position at BENCH_DEPTH with BENCH_SEED and the --threads worker count. It
// prints the best move, nodes and wall time for each position, then the totals and nodes per
// second.
int benchCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(args, { "threads" });
    requireNoOperands(options);
    const int threads = static_cast<int>(options.integer("threads", 0, 1, MAX_THREADS));
    std::uint64_t totalNodes = 0;
    double totalSeconds = 0.0;
    for (const ai::BenchPosition& position : ai::benchSuite()) {
        std::string error;
        // Rebuilds the position from its kind and move list. A failure means the suite itself is
        // wrong, so it is a logic_error rather than a usage error.
        std::unique_ptr<Board> board = replay(position.kind, position.moves, error);
        if (!board)
            throw std::logic_error(std::string("bench position ") + position.name + ": " + error);
        ai::Properties props = Minimax::getConfig("default");
        props["depth"] = std::to_string(BENCH_DEPTH);
        // A new player for each position, configured like makePlayer but with the fixed depth and
        // seed.
        Minimax player(nullptr, props);
        player.setConsole(nullptr);
        player.setWorkerCount(threads);
        player.setSeed(BENCH_SEED);

        const Side side = sideToMove(*board);
        // The wall time is measured here around think, whereas search prints the seconds the
        // player reports.
        const auto start = std::chrono::steady_clock::now();
        const Minimax::Result result = player.think(std::move(board), side);
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out << position.name << ": best " << moveOrNone(result.move) << " nodes " << result.nodes
            << " time " << numberText(seconds) << '\n';
        totalNodes += result.nodes;
        totalSeconds += seconds;
    }
    out << "nodes: " << totalNodes << '\n';
    out << "time: " << numberText(totalSeconds) << '\n';
    // For example, 2000000 nodes in 4.0 seconds prints "nps: 500000".
    out << "nps: " << static_cast<std::uint64_t>(static_cast<double>(totalNodes) / totalSeconds)
        << '\n';
    return 0;
}

} // namespace chess::tool

#include "ai/Minimax.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ai/FastSearch.h"
#include "ai/NumberText.h"
#include "ai/Search.h"
#include "core/Board.h"
#include "core/Game.h"
#include "core/StatusDisplay.h"
#include "fast/MoveGen.h"

namespace chess::ai {

namespace {

    constexpr double NEGATIVE_INFINITY = -std::numeric_limits<double>::infinity();

    // The order in which a table's piece values are read.
    constexpr std::array<PieceKind, PIECE_KIND_COUNT> KINDS
        = { PieceKind::PAWN, PieceKind::KNIGHT, PieceKind::BISHOP, PieceKind::ROOK,
              PieceKind::QUEEN, PieceKind::KING, PieceKind::CHANCELLOR, PieceKind::ARCHBISHOP };

    // Truncates toward zero into the 32-bit range; not a number gives 0.
    int toDepth(double value)
    {
        if (std::isnan(value))
            return 0;
        if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
            return std::numeric_limits<std::int32_t>::max();
        if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<int>(value);
    }

    std::int64_t wallClockMillis()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }

} // namespace

Minimax::Minimax(StatusDisplay* statusBar)
    : Minimax(statusBar, getConfig("default"))
{}

Minimax::Minimax(StatusDisplay* statusBar, Properties props)
    : m_progress(statusBar)
    , m_config(std::move(props))
    , m_console(&std::cout)
    , m_random(std::random_device {}())
{
    for (const PieceKind kind : KINDS)
        m_values[static_cast<std::size_t>(kind)] = requireNumber(m_config, kindName(kind));
    m_maxDepth = toDepth(requireNumber(m_config, "depth"));
    m_weights.material = requireNumber(m_config, "material");
    m_weights.safety = requireNumber(m_config, "safety");
    m_weights.mobility = requireNumber(m_config, "mobility");
    // The search counts the depth down to exactly 0; from below 1 it would never get there.
    if (m_maxDepth < 1) {
        throw ConfigError(
            "configuration key 'depth' must be at least 1, not " + std::to_string(m_maxDepth));
    }
}

Minimax::~Minimax() = default;

Properties Minimax::getConfig(std::string_view name)
{
    Properties table;
    const std::string path = std::string(name) + ".properties";
    if (const std::optional<std::string_view> text = findResource(path))
        readProperties(*text, table);
    else
        std::cout << "Failed to find configuration: " << path << std::endl;
    return table;
}

void Minimax::setGame(Game* game)
{
    m_game = game;
}

void Minimax::setBoard(Board& board)
{
    std::lock_guard lock(m_mutex);
    m_board = &board;
}

void Minimax::setWorkerCount(int count)
{
    m_workerCount = count;
}

void Minimax::setSeed(std::uint64_t seed)
{
    m_random.seed(seed);
}

void Minimax::setConsole(std::ostream* console)
{
    m_console = console;
}

void Minimax::stop()
{
    m_stop.store(true, std::memory_order_relaxed);
}

void Minimax::setActive(std::unique_ptr<Board> board, Side side, TurnId turn)
{
    const Result result = playTurn(std::move(board), side, turn, {});
    // Without a legal move there is nothing to answer; the game never asks for one.
    if (result.move && m_game)
        m_game->move(*result.move, turn);
}

Minimax::Result Minimax::think(std::unique_ptr<Board> board, Side side, std::stop_token stopToken)
{
    return playTurn(std::move(board), side, std::nullopt, std::move(stopToken));
}

bool Minimax::isWanted() const
{
    return !m_turn || !m_game || m_game->isCurrentTurn(*m_turn);
}

Minimax::Result Minimax::playTurn(
    std::unique_ptr<Board> board, Side side, std::optional<TurnId> turn, std::stop_token stopToken)
{
    std::lock_guard turnLock(m_turnMutex);
    Result result;
    // Lowered before the game is asked whether it still wants the turn: an end or undo after
    // that question raises it again.
    m_stop.store(false, std::memory_order_relaxed);
    // Runs at once when the stop was requested before.
    const std::stop_callback onStop(stopToken, [this] { stop(); });
    // Written before the workers start and only read while they run.
    m_turn = turn;
    if (!isWanted()) {
        result.stopped = true;
        return result; // overtaken before it began: nothing to search or show
    }
    std::optional<Move> firstTaken;
    {
        std::lock_guard lock(m_mutex);
        // The classic player searches the classic rules, queen-only promotions, whatever the
        // game allows: its moves stay legal there, and its choices and figures stay as pinned.
        m_turnBoard = board->promotions() == Promotions::QUEEN ? std::move(board)
                                                               : board->copy(Promotions::QUEEN);
        m_board = m_turnBoard.get();
        m_side = side;
        m_moves.emplace(m_turnBoard->allMoves(side, true));
        m_moves->shuffle(m_random);
        if (const Move* first = m_moves->peek())
            firstTaken = *first;
        if (m_progress) {
            m_progress->setValue(0);
            m_progress->setMaximum(static_cast<int>(m_moves->size()) - 1);
            m_progress->setStatus("Thinking ...");
        }
        m_startTime = wallClockMillis();
        m_selected.reset();
        m_bestScore = NEGATIVE_INFINITY;
        m_cutShort = false;
        m_sharedBound.store(NEGATIVE_INFINITY, std::memory_order_relaxed);
    }

    const int k = m_workerCount > 0
        ? m_workerCount
        : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    if (m_console)
        *m_console << "AI using " << k << " threads." << std::endl;

    std::vector<std::uint64_t> nodes(static_cast<std::size_t>(k), 0);
    {
        std::vector<std::thread> threads;
        threads.reserve(static_cast<std::size_t>(k));
        for (std::size_t i = 0; i < static_cast<std::size_t>(k); ++i)
            threads.emplace_back([this, &nodes, i] { nodes[i] = run(); });
        for (std::thread& thread : threads)
            thread.join();
    }

    const double seconds = static_cast<double>(wallClockMillis() - m_startTime) / MILLI;
    if (m_console)
        *m_console << "Took " << numberText(seconds) << " seconds." << std::endl;

    std::lock_guard lock(m_mutex);
    result.move = m_selected ? m_selected : firstTaken;
    result.score = m_bestScore;
    result.stopped = m_cutShort;
    for (const std::uint64_t n : nodes)
        result.nodes += n;
    result.seconds = seconds;
    result.workers = k;
    return result;
}

std::optional<Move> Minimax::getNextMove()
{
    const bool wanted = isWanted(); // asks the game, so not under this player's lock
    std::lock_guard lock(m_mutex);
    if (!wanted || m_stop.load(std::memory_order_relaxed)) {
        m_cutShort = m_cutShort || !m_moves->isEmpty();
        m_moves->clear();
    }
    if (m_moves->isEmpty())
        return std::nullopt;
    if (m_progress)
        m_progress->setValue(m_progress->getValue() + 1);
    return m_moves->pop();
}

void Minimax::report(const Move& move, double score)
{
    std::lock_guard lock(m_mutex);
    if (!m_selected || score > m_bestScore) {
        m_bestScore = score;
        m_sharedBound.store(score, std::memory_order_relaxed);
        m_selected = move;
    }
}

double Minimax::readBestScore()
{
    std::lock_guard lock(m_mutex);
    return m_bestScore;
}

std::uint64_t Minimax::run()
{
    // A worker ends quietly rather than let an exception (out of memory) end the process; the
    // moves it did not search are simply not considered.
    try {
        if (fast::supportsBoard(m_turnBoard->getWidth(), m_turnBoard->getHeight()))
            return runCompact();
        std::unique_ptr<Board> board = m_turnBoard->copy();
        const Evaluation evaluation(m_values, m_weights, m_side);
        Search search(*board, evaluation, &m_stop);
        const Side opponent = Piece::opposite(m_side);
        while (std::optional<Move> move = getNextMove()) {
            board->move(*move);
            const double bound = readBestScore();
            const double v = search.search(m_maxDepth - 1, opponent, NEGATIVE_INFINITY, -bound);
            board->undo();
            if (search.stopped()) {
                std::lock_guard lock(m_mutex);
                m_cutShort = true;
                break;
            }
            report(*move, -v);
        }
        return search.nodes();
    } catch (const std::exception& error) {
        std::cerr << "search worker failed: " << error.what() << std::endl;
        return 0;
    }
}

std::uint64_t Minimax::runCompact()
{
    // The worker's own compact copy of the turn board, which every worker only reads.
    fast::CodeBoard board(*m_turnBoard);
    std::vector<fast::CompactMove> rootMoves;
    fast::legalMoves(board, m_side, rootMoves);
    const Evaluation evaluation(m_values, m_weights, m_side);
    FastSearch search(board, evaluation, &m_stop);
    search.shareBound(&m_sharedBound, m_side);
    const Side opponent = Piece::opposite(m_side);
    while (std::optional<Move> move = getNextMove()) {
        // The queue holds the same position's legal moves, so each has its compact form.
        const auto compact = std::find_if(rootMoves.begin(), rootMoves.end(),
            [&](const fast::CompactMove& m) { return fast::toMove(board, m).sameActions(*move); });
        if (compact == rootMoves.end())
            throw std::logic_error("root move " + move->toString() + " not found");
        board.make(*compact);
        const double bound = readBestScore();
        const double v = search.search(m_maxDepth - 1, opponent, NEGATIVE_INFINITY, -bound);
        board.unmake();
        if (search.stopped()) {
            std::lock_guard lock(m_mutex);
            m_cutShort = true;
            break;
        }
        report(*move, -v);
    }
    return search.nodes();
}

} // namespace chess::ai

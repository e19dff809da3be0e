/*
 * Runs a multithreaded alpha-beta search over a SearchBoard and turns its scores and clock
 * readings into the forms the player needs. StrongSearch::search starts one helper thread per
 * extra worker and runs worker 0 on the calling thread. Each Worker copies the root board, and all
 * workers share one transposition table, a stop flag and a node sum through Shared. Inside a
 * worker, control goes run, then rootSearch, then search, then quiesce. Every node counts towards
 * poll, which raises the shared stop flag when a limit is reached; once the flag is up, each level
 * returns 0 and its callers drop the result. Only worker 0's result is returned.
 */
#include "ai/strong/StrongSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

#include "ai/strong/Evaluator.h"
#include "ai/strong/Weights.h"

namespace chess::ai::strong {

namespace {

    // One above MATE, so -INF is below every mate score and marks a best score before any move has
    // been searched.
    constexpr int INF = MATE + 1;
    // A score beyond which the game counts as decided for the level's random choice.
    constexpr int DECIDED = 400;
    using Clock = std::chrono::steady_clock;
    using PM = PackedMove;

    // What the threads of one search share. The limits and start are written before the
    // threads start; the flag and the node sum are atomic.
    struct Shared
    {
        Shared(TransTable& t, std::atomic<bool>& s)
            : table(t)
            , stop(s)
        {}

        // The table and the flag belong to StrongSearch; they outlive the helper threads because
        // search joins them before it returns.
        TransTable& table;
        std::atomic<bool>& stop;
        // The sum of the nodes each worker has reported through poll; it trails each worker's own
        // count by less than one poll interval.
        std::atomic<std::uint64_t> nodes { 0 };
        Limits limits;
        Clock::time_point start;
        std::function<bool()> wanted; // asked by the main thread only

        // Milliseconds since start; start is written before any helper thread exists, so every
        // thread may read it.
        std::int64_t elapsed() const
        {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                .count();
        }
    };

    // The middle-game material weight of the piece's kind; the index is the kind minus one, so the
    // kind bits must not be zero.
    int value(std::uint8_t code)
    {
        return WEIGHTS.material[static_cast<std::size_t>((code & SquareCode::KIND_MASK) - 1)].mg;
    }

    // A promotion's place among the captures: a queen's first, the others after the captures
    // of the pieces they are worth.
    int promotionBonus(MoveCode m)
    {
        // A queen sorts above every capture. Any other kind gets half of what capturing that kind
        // earns (16 against 32 times its value), so it comes after those captures.
        const PieceKind kind = PM::promotion(m);
        return kind == PieceKind::QUEEN ? 900 * 32 : value(SquareCode::of(kind, Side::WHITE)) * 16;
    }

    // Late-move reductions by depth and move number.
    struct Reductions
    {
        // Rows are depths and columns are move numbers, both capped at 63; row 0 and column 0 stay
        // 0.
        std::array<std::array<std::uint8_t, 64>, 64> table {};
        Reductions()
        {
            // For depth 8 and move 10: ln 8 × ln 10 / 2.25 ≈ 2.079 × 2.303 / 2.25 ≈ 2.13, plus 0.5
            // truncates to a reduction of 2.
            for (std::size_t d = 1; d < 64; ++d)
                for (std::size_t m = 1; m < 64; ++m)
                    table[d][m] = static_cast<std::uint8_t>(0.5
                        + std::log(static_cast<double>(d)) * std::log(static_cast<double>(m))
                            / 2.25);
        }
        int at(int depth, int move) const
        {
            return table[static_cast<std::size_t>(std::min(depth, 63))]
                        [static_cast<std::size_t>(std::min(move, 63))];
        }
    };

    // Built once, on the first call; C++ initialises a function-local static exactly once even
    // when workers on several threads call this at the same time.
    const Reductions& reductions()
    {
        static const Reductions r;
        return r;
    }

    // Mate scores are stored as distances from this node rather than from the root: MATE-9 found
    // at ply 5 is stored as MATE-4, and fromTable at ply 3 reads it back as MATE-7.
    int toTable(int score, int ply)
    {
        return score >= MATE_BOUND ? score + ply : score <= -MATE_BOUND ? score - ply : score;
    }
    int fromTable(int score, int ply)
    {
        return score >= MATE_BOUND ? score - ply : score <= -MATE_BOUND ? score + ply : score;
    }

    // One thread's search on its own board.
    class Worker
    {
    public:
        // The board copy lets make and unmake run without touching other threads. The history
        // table holds one int per side, origin and destination: 2 × 256 × 256 entries.
        Worker(const SearchBoard& root, Shared& shared, int id)
            : m_board(root)
            , m_shared(shared)
            , m_id(id)
            , m_history(2 * SearchBoard::CELLS * SearchBoard::CELLS, 0)
        {
            const std::uint64_t cap = shared.limits.nodes;
            // With a node cap, each worker polls every 1/64 of it, clamped to 1 to 1024, so a
            // small cap is overshot by little; a cap of 10000 polls every 156 nodes.
            m_pollInterval = cap == 0 ? 1024 : std::clamp<std::uint64_t>(cap / 64, 1, 1024);
        }

        // Iterative deepening; the main thread (id 0) reports and keeps the result.
        SearchResult run(const std::function<void(const SearchInfo&)>& progress);

    private:
        struct RootMove
        {
            MoveCode move;
            int score;
            bool exact = false; // not merely a bound: only these take part in a random choice
        };

        int rootSearch(int depth, int alpha, int beta);
        int search(int alpha, int beta, int depth, int ply, bool allowNull);
        int quiesce(int alpha, int beta, int ply);
        void poll();
        // A relaxed load is enough: only the flag's value is used, and every result produced after
        // the stop is discarded.
        bool stopped() const { return m_shared.stop.load(std::memory_order_relaxed); }
        void scoreMoves(const MoveCode* moves, int* scores, int count, MoveCode hashMove, int ply);
        // Reads the side to move, so it must be called at the node where m is generated, before m
        // is made.
        int& history(MoveCode m)
        {
            return m_history[static_cast<std::size_t>(
                (m_board.toMove() * SearchBoard::CELLS + PM::from(m)) * SearchBoard::CELLS
                + PM::to(m))];
        }
        // Row ply of the triangular table holds the line from ply onwards. It takes m and then the
        // child's line from row ply+1, whose length the child set on entry, or left at ply+1 for a
        // leaf.
        void updatePv(int ply, MoveCode m)
        {
            auto& line = m_pv[static_cast<std::size_t>(ply)];
            const auto& next = m_pv[static_cast<std::size_t>(ply + 1)];
            line[static_cast<std::size_t>(ply)] = m;
            const int end = m_pvLength[static_cast<std::size_t>(ply + 1)];
            for (int i = ply + 1; i < end; ++i)
                line[static_cast<std::size_t>(i)] = next[static_cast<std::size_t>(i)];
            m_pvLength[static_cast<std::size_t>(ply)] = std::max(end, ply + 1);
        }
        // Whether the side to move is in check with no legal move. It stops at the first move that
        // make accepts; it is used only to let a mate on the fiftieth move stand.
        bool mated()
        {
            if (!m_board.inCheck())
                return false;
            std::array<MoveCode, SearchBoard::MAX_MOVES> moves;
            const int count = m_board.generate(moves.data(), false);
            for (int i = 0; i < count; ++i) {
                if (m_board.make(moves[static_cast<std::size_t>(i)])) {
                    m_board.unmake();
                    return false;
                }
            }
            return true;
        }
        // Whether the side has a piece other than pawns and its king; null-move pruning is skipped
        // for a side without one.
        bool hasPieces(int side) const
        {
            for (int i = 0; i < m_board.pieceCount(side); ++i) {
                const PieceKind k = SquareCode::kindOf(m_board.at(m_board.pieceCell(side, i)));
                if (k != PieceKind::PAWN && k != PieceKind::KING)
                    return true;
            }
            return false;
        }

        SearchBoard m_board;
        Shared& m_shared;
        const int m_id;
        std::uint64_t m_nodes = 0;
        std::uint64_t m_reported = 0;
        std::uint64_t m_pollInterval = 1024;
        std::vector<int> m_history;
        std::array<std::array<MoveCode, 2>, MAX_PLY + 1> m_killers {};
        std::array<std::array<MoveCode, MAX_PLY + 1>, MAX_PLY + 1> m_pv {};
        std::array<int, MAX_PLY + 1> m_pvLength {};
        std::vector<RootMove> m_root;
        std::vector<RootMove> m_lastRoot; // the root scores of the last completed iteration
    };

    // Adds this worker's nodes since its last poll to the shared sum. It raises the stop flag at
    // the node cap or the hard time, and, on worker 0 only, when wanted() returns false.
    void Worker::poll()
    {
        const std::uint64_t fresh = m_nodes - m_reported;
        m_reported = m_nodes;
        const std::uint64_t total
            = m_shared.nodes.fetch_add(fresh, std::memory_order_relaxed) + fresh;
        const Limits& l = m_shared.limits;
        if ((l.nodes != 0 && total >= l.nodes)
            || (l.hardMillis != 0 && m_shared.elapsed() >= l.hardMillis)
            || (m_id == 0 && m_shared.wanted && !m_shared.wanted()))
            m_shared.stop.store(true, std::memory_order_relaxed);
    }

    // Ranks, from high to low: the table move (2^30), captures and promotions (2^28 plus victim
    // value × 32 minus attacker value / 8), the two killers, then the history score. The history
    // update keeps history scores near ±16384, well below 2^27.
    void Worker::scoreMoves(
        const MoveCode* moves, int* scores, int count, MoveCode hashMove, int ply)
    {
        const auto& killers = m_killers[static_cast<std::size_t>(ply)];
        for (int i = 0; i < count; ++i) {
            const MoveCode m = moves[i];
            int s;
            if (m == hashMove)
                s = 1 << 30;
            else if (m_board.isCapture(m)) {
                // An en passant destination is empty, so its victim is taken to be a pawn.
                const std::uint8_t victim = PM::flag(m) == PM::PASSANT
                    ? SquareCode::of(PieceKind::PAWN, Side::WHITE)
                    : m_board.at(PM::to(m));
                s = (1 << 28) + value(victim) * 32 - value(m_board.at(PM::from(m))) / 8;
                if (PM::flag(m) == PM::PROMOTE)
                    s += promotionBonus(m);
            } else if (PM::flag(m) == PM::PROMOTE)
                s = (1 << 28) + promotionBonus(m);
            else if (m == killers[0])
                s = (1 << 27) + 1;
            else if (m == killers[1])
                s = 1 << 27;
            else
                s = history(m);
            scores[i] = s;
        }
    }

    // Brings the best remaining move to position i.
    void pickNext(MoveCode* moves, int* scores, int i, int count)
    {
        int best = i;
        for (int j = i + 1; j < count; ++j) {
            if (scores[j] > scores[best])
                best = j;
        }
        std::swap(moves[i], moves[best]);
        std::swap(scores[i], scores[best]);
    }

    int Worker::quiesce(int alpha, int beta, int ply)
    {
        // Quiescence never extends the principal line; this length makes the parent copy nothing
        // from here.
        m_pvLength[static_cast<std::size_t>(ply)] = ply;
        if (++m_nodes % m_pollInterval == 0)
            poll();
        // The 0 after a stop is never used: every caller checks stopped() after the call returns.
        if (stopped())
            return 0;
        if (ply >= MAX_PLY)
            return evaluate(m_board);
        const bool inCheck = m_board.inCheck();
        int best = -INF;
        if (!inCheck) {
            // Standing pat: the side to move may decline every capture, so its static evaluation
            // is a lower bound.
            best = evaluate(m_board);
            if (best >= beta)
                return best;
            alpha = std::max(alpha, best);
        }
        std::array<MoveCode, SearchBoard::MAX_MOVES> moves;
        std::array<int, SearchBoard::MAX_MOVES> scores;
        // In check, every move is generated, so that a position with no way out can be scored as
        // mate.
        const int count = m_board.generate(moves.data(), !inCheck);
        scoreMoves(moves.data(), scores.data(), count, 0, ply);
        const int them = m_board.toMove() ^ 1;
        int legal = 0;
        for (int i = 0; i < count; ++i) {
            pickNext(moves.data(), scores.data(), i, count);
            const MoveCode m = moves[static_cast<std::size_t>(i)];
            if (!inCheck && PM::flag(m) != PM::PROMOTE) {
                const std::uint8_t victim = m_board.at(PM::to(m));
                // Promotions are excluded above, so an empty destination here can only be en
                // passant, which wins a pawn.
                const int gain = victim == SquareCode::EMPTY
                    ? value(SquareCode::of(PieceKind::PAWN, Side::WHITE))
                    : value(victim);
                // Hopeless or losing captures: even the piece taken cannot lift the score, or
                // a defended piece is taken with a more valuable one.
                if (best + gain + 200 <= alpha)
                    continue;
                // For example, a queen taking a pawn whose cell the opponent attacks is skipped;
                // the attack is tested before the move is made.
                if (value(m_board.at(PM::from(m))) > gain + 50 && m_board.attacked(PM::to(m), them))
                    continue;
            }
            if (!m_board.make(m))
                continue;
            ++legal;
            const int score = -quiesce(-beta, -alpha, ply + 1);
            m_board.unmake();
            if (stopped())
                return 0;
            if (score > best) {
                best = score;
                if (score > alpha) {
                    alpha = score;
                    if (alpha >= beta)
                        break;
                }
            }
        }
        // Mate is found only in check: out of check, only captures were tried, so having no legal
        // move proves nothing.
        if (inCheck && legal == 0)
            return -MATE + ply;
        return best;
    }

    // Negamax with a null-window search for every move after the first, using the table, null-move
    // pruning, futility and late-move pruning and reductions; scores are for the side to move.
    int Worker::search(int alpha, int beta, int depth, int ply, bool allowNull)
    {
        m_pvLength[static_cast<std::size_t>(ply)] = ply;
        if (++m_nodes % m_pollInterval == 0)
            poll();
        if (stopped())
            return 0;
        if (ply >= MAX_PLY)
            return evaluate(m_board);
        // The draw rules: a repetition (once is enough inside the search) or fifty moves, unless
        // the move that completed them mated.
        if (m_board.repeated()
            || (m_board.halfmoveClock() >= SearchBoard::FIFTY_MOVE_PLIES && !mated()))
            return 0;
        // Mate-distance bounds: at ply 3 the side to move cannot do worse than being mated now
        // (-MATE+3), so a window that lies wholly beyond that ends at once.
        alpha = std::max(alpha, -MATE + ply);
        beta = std::min(beta, MATE - ply - 1);
        if (alpha >= beta)
            return alpha;
        const bool inCheck = m_board.inCheck();
        // A check extension: the node is searched one ply deeper and never drops into quiescence
        // while in check.
        if (inCheck)
            ++depth;
        if (depth <= 0)
            return quiesce(alpha, beta, ply);
        const bool pvNode = beta - alpha > 1;

        TransTable::Hit hit;
        MoveCode hashMove = 0;
        if (m_shared.table.probe(m_board.key(), hit)) {
            hashMove = hit.move;
            const int s = fromTable(hit.score, ply);
            // Table cutoffs are taken outside principal-line nodes only, so the principal line is
            // always searched in full.
            if (!pvNode && hit.depth >= depth
                && (hit.bound == TransTable::EXACT || (hit.bound == TransTable::LOWER && s >= beta)
                    || (hit.bound == TransTable::UPPER && s <= alpha)))
                return s;
        }

        const int us = m_board.toMove();
        const int staticEval = inCheck ? -INF : evaluate(m_board);
        if (!pvNode && !inCheck) {
            // Reverse futility: at depth 2, static eval 400 and beta 150, 400 - 220 = 180 still
            // reaches beta, so the node returns at once.
            if (depth <= 3 && staticEval - 110 * depth >= beta && std::abs(beta) < MATE_BOUND)
                return staticEval;
            if (allowNull && depth >= 2 && staticEval >= beta && hasPieces(us)) {
                // At depth 8 with the evaluation 250 above beta, r = 2 + 2 + 1 = 5, leaving a
                // depth 2 search after the null move.
                const int r = 2 + depth / 4 + (staticEval - beta > 200 ? 1 : 0);
                m_board.makeNull();
                const int s = -search(-beta, -beta + 1, depth - 1 - r, ply + 1, false);
                m_board.unmakeNull();
                if (stopped())
                    return 0;
                if (s >= beta)
                    return s >= MATE_BOUND ? beta : s;
            }
        }
        // Without a table move in a principal line, a shallower search finds one.
        if (pvNode && hashMove == 0 && depth >= 5) {
            // Only its effect on the table matters: its score is dropped and the table is probed
            // again for the move it stored.
            search(alpha, beta, depth - 3, ply, false);
            if (stopped())
                return 0;
            if (m_shared.table.probe(m_board.key(), hit))
                hashMove = hit.move;
        }

        std::array<MoveCode, SearchBoard::MAX_MOVES> moves;
        std::array<int, SearchBoard::MAX_MOVES> scores;
        std::array<MoveCode, SearchBoard::MAX_MOVES> quietsTried;
        int quietCount = 0;
        const int count = m_board.generate(moves.data(), false);
        scoreMoves(moves.data(), scores.data(), count, hashMove, ply);
        const auto& killers = m_killers[static_cast<std::size_t>(ply)];

        const int originalAlpha = alpha;
        int best = -INF;
        MoveCode bestMove = 0;
        int legal = 0;
        for (int i = 0; i < count; ++i) {
            pickNext(moves.data(), scores.data(), i, count);
            const MoveCode m = moves[static_cast<std::size_t>(i)];
            // A rook or a bishop does what a queen does and less, but for stalemate: left to
            // the root, which tries every promotion.
            if (PM::flag(m) == PM::PROMOTE
                && (PM::promotion(m) == PieceKind::ROOK || PM::promotion(m) == PieceKind::BISHOP))
                continue;
            const bool quiet = !m_board.isCapture(m) && PM::flag(m) != PM::PROMOTE;
            // Pruning waits for one legal move and for a best score above the mated range, so a
            // node is never left with no move or with only a mated score.
            if (!pvNode && !inCheck && quiet && legal > 0 && best > -MATE_BOUND) {
                // Futility and late-move pruning of quiet moves near the leaves.
                if (depth <= 2 && staticEval + 120 * depth <= alpha)
                    continue;
                // Late-move pruning allows 6 quiet moves at depth 1, 12 at depth 2 and 22 at depth
                // 3.
                if (depth <= 3 && quietCount >= 4 + depth * depth * 2)
                    continue;
            }
            // make has already taken back a move that exposes the king, so nothing needs undoing
            // here.
            if (!m_board.make(m))
                continue;
            ++legal;
            if (quiet)
                quietsTried[static_cast<std::size_t>(quietCount++)] = m;
            const bool givesCheck = m_board.inCheck();
            const int newDepth = depth - 1;
            int score;
            // The first legal move gets the full window; later moves get a null window with a
            // possible reduction, then a full-depth null window, then the full window, each only
            // while the previous search beat alpha.
            if (legal == 1) {
                score = -search(-beta, -alpha, newDepth, ply + 1, true);
            } else {
                int r = 0;
                if (depth >= 3 && quiet && !inCheck && !givesCheck && legal > 3) {
                    r = reductions().at(depth, legal);
                    if (pvNode)
                        --r;
                    if (m == killers[0] || m == killers[1])
                        --r;
                    // Depth 3 or more makes newDepth at least 2, so the reduced search keeps at
                    // least one ply.
                    r = std::clamp(r, 0, newDepth - 1);
                }
                score = -search(-alpha - 1, -alpha, newDepth - r, ply + 1, true);
                if (score > alpha && r > 0)
                    score = -search(-alpha - 1, -alpha, newDepth, ply + 1, true);
                if (score > alpha && score < beta)
                    score = -search(-beta, -alpha, newDepth, ply + 1, true);
            }
            m_board.unmake();
            if (stopped())
                return 0;
            if (score > best) {
                best = score;
                bestMove = m;
                if (score > alpha) {
                    alpha = score;
                    updatePv(ply, m);
                    if (alpha >= beta) {
                        // On a quiet cutoff, the move becomes the first killer and its history
                        // rises while the other quiet moves tried lose. At depth 5 the bonus is
                        // 25, adding 800 minus h × 25 / 512; that pull towards zero keeps scores
                        // near ±16384.
                        if (quiet) {
                            auto& k = m_killers[static_cast<std::size_t>(ply)];
                            if (k[0] != m) {
                                k[1] = k[0];
                                k[0] = m;
                            }
                            const int bonus = std::min(depth * depth, 400);
                            for (int q = 0; q < quietCount; ++q) {
                                int& h = history(quietsTried[static_cast<std::size_t>(q)]);
                                const int b = quietsTried[static_cast<std::size_t>(q)] == m
                                    ? bonus
                                    : -bonus;
                                h += b * 32 - h * std::abs(b) / 512;
                            }
                        }
                        break;
                    }
                }
            }
        }
        // With no legal move the node is mated, scored by its ply so that quicker mates score
        // higher, or stalemated, a draw.
        if (legal == 0)
            return inCheck ? -MATE + ply : 0;
        // Stored from the side to move's view and ply-adjusted; the bound says whether best is
        // exact or only a limit set by the window.
        const TransTable::Bound bound = best >= beta ? TransTable::LOWER
            : best > originalAlpha                   ? TransTable::EXACT
                                                     : TransTable::UPPER;
        m_shared.table.store(m_board.key(), bestMove, toTable(best, ply), depth, bound);
        return best;
    }

    // Searches the root moves in their current order, the first with the full window. It returns
    // the best score, or -INF if stopped before the first move finished.
    int Worker::rootSearch(int depth, int alpha, int beta)
    {
        const int margin = m_shared.limits.margin;
        const int rootAlpha = alpha;
        int best = -INF;
        std::size_t bestIndex = 0;
        m_pvLength[0] = 0;
        for (std::size_t i = 0; i < m_root.size(); ++i) {
            const MoveCode m = m_root[i].move;
            // Every root move was checked legal in run, so make's result is not needed.
            m_board.make(m);
            ++m_nodes;
            // With a margin, every move within it of the best gets an exact score.
            const int floor = margin > 0 ? std::max(rootAlpha, best - margin) : alpha;
            int score;
            if (i == 0) {
                score = -search(-beta, -alpha, depth - 1, 1, true);
            } else {
                score = -search(-floor - 1, -floor, depth - 1, 1, true);
                if (score > floor && score < beta)
                    score = -search(-beta, -floor, depth - 1, 1, true);
            }
            m_board.unmake();
            // The interrupted move keeps its score from the previous iteration.
            if (stopped())
                break;
            m_root[i].score = score;
            m_root[i].exact = (i == 0 || score > floor) && score < beta;
            if (score > best) {
                best = score;
                bestIndex = i;
                m_pv[0][0] = m;
                const int end = m_pvLength[1];
                for (int p = 1; p < end; ++p)
                    m_pv[0][static_cast<std::size_t>(p)] = m_pv[1][static_cast<std::size_t>(p)];
                m_pvLength[0] = std::max(end, 1);
                if (score > alpha)
                    alpha = score;
                if (alpha >= beta)
                    break;
            }
        }
        // The best first, then the rest by score; unsearched moves keep their order after them.
        if (best > -INF) {
            std::rotate(m_root.begin(), m_root.begin() + static_cast<long>(bestIndex),
                m_root.begin() + static_cast<long>(bestIndex) + 1);
        }
        return best;
    }

    // The root list holds only legal moves, ordered by table move and capture scores. Each
    // iteration reorders it, and m_lastRoot keeps the scores of the last completed one.
    SearchResult Worker::run(const std::function<void(const SearchInfo&)>& progress)
    {
        SearchResult result;
        std::array<MoveCode, SearchBoard::MAX_MOVES> moves;
        std::array<int, SearchBoard::MAX_MOVES> scores;
        const int count = m_board.generate(moves.data(), false);
        TransTable::Hit hit;
        const MoveCode hashMove = m_shared.table.probe(m_board.key(), hit) ? hit.move : 0;
        scoreMoves(moves.data(), scores.data(), count, hashMove, 0);
        for (int i = 0; i < count; ++i) {
            pickNext(moves.data(), scores.data(), i, count);
            if (m_board.make(moves[static_cast<std::size_t>(i)])) {
                m_board.unmake();
                m_root.push_back({ moves[static_cast<std::size_t>(i)], -INF });
            }
        }
        if (m_root.empty())
            return result;
        // Returned as it stands if the search stops before the first iteration completes.
        result.move = m_root.front().move;

        const Limits& limits = m_shared.limits;
        const int maxDepth = limits.depth > 0 ? std::min(limits.depth, MAX_PLY - 1) : MAX_PLY - 1;
        int previous = 0;
        // Odd-numbered workers start one ply deeper, so helper threads fill the table at other
        // depths.
        for (int depth = 1 + (m_id % 2); depth <= maxDepth; ++depth) {
            int alpha = -INF;
            int beta = INF;
            int window = 25;
            // An aspiration window: a previous score of 30 searches [5, 55]. With a margin the
            // window stays full, so every near-best score is exact.
            if (depth >= 5 && limits.margin == 0 && std::abs(previous) < MATE_BOUND) {
                alpha = previous - window;
                beta = previous + window;
            }
            int score;
            for (;;) {
                score = rootSearch(depth, alpha, beta);
                if (stopped())
                    break;
                // Failing low from [5, 55] gives alpha = 5 - 75 = -70 and beta = (-70 + 55) / 2 =
                // -7; failing high raises only beta.
                if (score <= alpha) {
                    alpha = std::max(-INF, alpha - window * 3);
                    beta = (alpha + beta) / 2;
                } else if (score >= beta) {
                    beta = std::min(INF, beta + window * 3);
                } else {
                    break;
                }
                window *= 3;
                // The window grows 25, 75, 225, 675, 2025: from the fourth failure on, the search
                // runs with the full window.
                if (window > 1000) {
                    alpha = -INF;
                    beta = INF;
                }
            }
            const bool complete = !stopped();
            // A move that beat the others in an interrupted iteration is still the best known.
            if (complete || (score > -INF && m_pvLength[0] > 0 && score > alpha)) {
                result.move = m_root.front().move;
                result.info.depth = complete ? depth : depth - 1;
                result.info.score = score;
                result.info.pv.assign(m_pv[0].begin(), m_pv[0].begin() + m_pvLength[0]);
            }
            if (!complete)
                break;
            previous = score;
            m_lastRoot = m_root;
            if (m_id == 0) {
                poll();
                result.info.nodes = m_shared.nodes.load(std::memory_order_relaxed);
                result.info.millis = m_shared.elapsed();
                if (progress)
                    progress(result.info);
                // Deepening stops once half the soft time is used, when the next iteration would
                // seldom finish within it.
                if (limits.softMillis != 0 && result.info.millis * 2 >= limits.softMillis)
                    break;
                // A mate found and proven: deeper searches cannot change it.
                if (std::abs(score) >= MATE_BOUND && depth > 2 * (MATE - std::abs(score)) + 2)
                    break;
                // With one legal move and a time limit, no further iteration is needed.
                if (m_root.size() == 1 && limits.softMillis != 0)
                    break;
            }
        }
        // The level's random choice uses the last completed iteration, drawing only among moves
        // whose scores are exact and within the margin of the best.
        int top = -INF;
        for (const RootMove& r : m_lastRoot)
            top = std::max(top, r.score);
        // The imperfection plays in open positions only: a clearly won or lost game is played
        // straight, or a lower level would never finish off a won game.
        if (limits.margin > 0 && !m_lastRoot.empty() && std::abs(top) < DECIDED) {
            std::vector<MoveCode> near;
            for (const RootMove& r : m_lastRoot) {
                if (r.exact && r.score >= top - limits.margin)
                    near.push_back(r.move);
            }
            if (near.empty())
                return result;
            // Seeded from the limits, so the same seed and scores pick the same move.
            std::mt19937_64 random(limits.seed);
            const MoveCode pick
                = near[std::uniform_int_distribution<std::size_t>(0, near.size() - 1)(random)];
            if (pick != result.move) {
                result.move = pick;
                result.info.pv.assign(1, pick);
                for (const RootMove& r : m_lastRoot) {
                    if (r.move == pick)
                        result.info.score = r.score;
                }
            }
        }
        return result;
    }

} // namespace

// The table is sized in megabytes and kept between searches.
StrongSearch::StrongSearch(std::size_t hashMegabytes)
    : m_table(hashMegabytes)
{}

void StrongSearch::setThreads(int threads)
{
    m_threads = std::max(1, threads);
}

// Resets the stop flag and ages the table, then runs the helpers and worker 0. Only worker 0 calls
// progress and wanted; the node and time totals are read after every thread has ended.
SearchResult StrongSearch::search(const SearchBoard& root, const Limits& limits,
    const std::function<void(const SearchInfo&)>& progress, const std::function<bool()>& wanted)
{
    m_stop.store(false);
    m_table.age();
    Shared shared(m_table, m_stop);
    shared.limits = limits;
    shared.start = Clock::now();
    shared.wanted = wanted;
    SearchResult result;
    {
        std::vector<std::jthread> helpers;
        for (int id = 1; id < m_threads; ++id) {
            // The references to root and shared stay valid because the jthreads are joined when
            // this block ends.
            helpers.emplace_back([&root, &shared, id] {
                try {
                    auto worker = std::make_unique<Worker>(root, shared, id);
                    worker->run({});
                } catch (const std::exception&) {
                    // A helper that cannot run (out of memory) only leaves the others to it.
                }
            });
        }
        auto main = std::make_unique<Worker>(root, shared, 0);
        result = main->run(progress);
        // Raising the flag after worker 0 returns stops the helpers; without it, the join at the
        // end of the block would wait for their own limits.
        m_stop.store(true);
    }
    result.info.nodes = shared.nodes.load();
    result.info.millis = shared.elapsed();
    return result;
}

// With 60000 ms left, no increment and no moves-to-go count: usable 59900, share 1996, allot 1996,
// hard limit min(5988, 14975) = 5988 ms, soft limit 1996 ms.
void StrongSearch::budget(
    Limits& limits, std::int64_t remaining, std::int64_t increment, int movesToGo)
{
    // Keep a reserve for the answer to travel; never plan on more than a quarter of the clock.
    const std::int64_t usable = std::max<std::int64_t>(remaining - 100, 10);
    const std::int64_t share = movesToGo > 0 ? usable / std::min(movesToGo + 1, 50) : usable / 30;
    const std::int64_t allot = share + increment * 3 / 4;
    limits.hardMillis = std::max<std::int64_t>(1, std::min(allot * 3, usable / 4 + increment / 2));
    limits.softMillis = std::max<std::int64_t>(1, std::min(allot, limits.hardMillis));
}

// MATE-1, a mate delivered at ply 1, becomes mate in (1 + 1) / 2 = 1; -MATE+2 becomes -(2 / 2),
// mated in 1.
Score StrongSearch::score(int searchScore)
{
    // The winner mates on an odd ply, the loser is mated on an even one.
    if (searchScore >= MATE_BOUND)
        return Score::mate((MATE - searchScore + 1) / 2);
    if (searchScore <= -MATE_BOUND)
        return Score::mate(-((MATE + searchScore) / 2));
    return Score::cp(searchScore);
}

} // namespace chess::ai::strong

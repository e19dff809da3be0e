/*
 * Checks the alpha-beta Search against a plain negamax written here, on standard and gothic
 * boards. Each test builds a Board, an Evaluation owned by one side and a Search over that board.
 * It then compares the returned value and the count from nodes(), and uses Snapshot to check that
 * the board's picture, move count and per-square move counters come back unchanged. The cases
 * cover depth zero, positions with no legal move, an empty window, full and narrow windows, and a
 * stop flag whose first check comes after STOP_POLL_INTERVAL nodes.
 */
#include "ai/Search.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include <gtest/gtest.h>

#include "Diagram.h"
#include "RandomPositions.h"
#include "ai/Evaluation.h"

namespace chess::ai {
namespace {

    using test::diagram;
    using test::picture;

    // Every Evaluation in these tests shares these piece values and weights, so each comparison
    // pits two searches over identical leaf scores.
    const PieceValues VALUES = { 1.0, 3.0, 3.0, 5.0, 9.0, 1000.0, 8.5, 6.0 };
    const Weights WEIGHTS = { 1.0, 0.15, 0.01 };
    // Serves both as the open window bound and as the value of a node with no legal move.
    constexpr double INF = std::numeric_limits<double>::infinity();

    // Negamax without pruning over the legal move lists, leaves scored for `evaluation`'s side.
    double negamax(Board& board, const Evaluation& evaluation, int depth, Side side)
    {
        // The leaf is returned as the evaluation gives it, without flipping for `side`; Search is
        // expected to score leaves the same way, and the tests try both owners.
        if (depth == 0)
            return evaluation.valuate(board);
        // With no legal move the loop never runs and -INF comes back, for mate and stalemate
        // alike.
        double best = -INF;
        const MoveList moves = board.allMoves(side, true);
        for (const Move& move : moves) {
            board.move(move);
            // Negating the child's value turns it into this side's view. Every move is searched,
            // so this is the exact value the pruned search must reproduce.
            best = std::max(best, -negamax(board, evaluation, depth - 1, Piece::opposite(side)));
            // Undoing after each child lets the next move start from the same position, and leaves
            // the board as found for the Snapshot checks that follow.
            board.undo();
        }
        return best;
    }

    // Everything a search must leave as it found it.
    struct Snapshot
    {
        std::string squares;
        int moves;
        // One entry per square, row by row from y = 0, with -1 for an empty square; this catches
        // an undo that puts a piece back but leaves its counter changed.
        std::vector<int> counters;

        explicit Snapshot(const Board& board)
            : squares(picture(board))
            , moves(board.moveCount())
        {
            for (int y = 0; y < board.getHeight(); ++y) {
                for (int x = 0; x < board.getWidth(); ++x) {
                    const Piece* p = board.getPiece(Position(x, y));
                    counters.push_back(p ? p->moveCounter() : -1);
                }
            }
        }
        // Compares all three fields member by member.
        bool operator==(const Snapshot&) const = default;
    };

    // The window here has alpha above beta, and depth zero still returns the bare evaluation and
    // counts only the root.
    TEST(Search, DepthZeroOnlyEvaluates)
    {
        auto board = BoardFactory::create(BoardKind::STANDARD);
        // One White move is played first, so Black is to move and the position is not the start.
        board->move(*board->allMoves(Side::WHITE, true).peek());
        const Evaluation evaluation(VALUES, WEIGHTS, Side::WHITE);
        Search search(*board, evaluation);
        // Whatever the window, even an empty one.
        EXPECT_EQ(search.search(0, Side::BLACK, 5.0, -5.0), evaluation.valuate(*board));
        EXPECT_EQ(search.nodes(), 1u);
    }

    TEST(Search, NoLegalMoveReturnsAlphaForMateAndStalemate)
    {
        // Black to move in both: a king on h8 mated by a queen on g7 guarded from f6, and
        // stalemated by a queen on f7 with the king on g6.
        const char* const positions[] = {
            ".......k/......Q./.....K../......../......../......../......../........", // mate
            ".......k/.....Q../......K./......../......../......../......../........", // stalemate
        };
        for (const char* rows : positions) {
            const auto board = diagram(rows);
            ASSERT_TRUE(board->allMoves(Side::BLACK, true).isEmpty()) << rows;
            const Evaluation evaluation(VALUES, WEIGHTS, Side::WHITE);
            Search search(*board, evaluation);
            for (const int depth : { 1, 2, 3 }) {
                // With no move the search returns alpha, so mate and stalemate are not told apart:
                // -INF with a full window, -1.5 with a window opening at -1.5, at every depth.
                EXPECT_EQ(search.search(depth, Side::BLACK, -INF, INF), -INF);
                EXPECT_EQ(search.search(depth, Side::BLACK, -1.5, 7.0), -1.5);
            }
        }
    }

    // With alpha equal to beta there is no room for a better value, so at depth 1 the search must
    // stop after its first child.
    TEST(Search, AnEmptyWindowSearchesOnlyTheFirstMove)
    {
        auto board = BoardFactory::create(BoardKind::STANDARD);
        const Evaluation evaluation(VALUES, WEIGHTS, Side::WHITE);
        Search search(*board, evaluation);
        search.search(1, Side::WHITE, 0.0, 0.0);
        EXPECT_EQ(search.nodes(), 2u); // this node and its first child
    }

    // The pruned search gives the exact negamax value with a full window, at odd and even depths,
    // and leaves the board exactly as it found it, cut-offs or not.
    TEST(Search, MatchesPlainNegamaxAndRestoresTheBoard)
    {
        const struct
        {
            BoardKind kind;
            const char* moves;
        } cases[] = {
            { BoardKind::STANDARD, "" },
            { BoardKind::STANDARD, "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5" },
            { BoardKind::STANDARD, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5" },
            { BoardKind::GOTHIC, "e2e4 e7e5 i1h3" },
        };
        // The cases cover the start, a queen out after an exchange, a position after castling, and
        // a gothic position after a move from i1.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.moves);
            std::unique_ptr<Board> board = test::position(c.kind, c.moves);
            ASSERT_TRUE(board);
            // The side to move comes from the replayed line; searching for the other side would
            // score moves that are not legal here.
            const Side toMove = sideToMove(*board);
            for (const Side own : { Side::WHITE, Side::BLACK }) {
                const Evaluation evaluation(VALUES, WEIGHTS, own);
                for (const int depth : { 1, 2, 3 }) {
                    const Snapshot before(*board);
                    Search search(*board, evaluation);
                    // The values must be exactly equal, with no tolerance, so any drift in how the
                    // pruned search combines leaf values fails.
                    EXPECT_EQ(search.search(depth, toMove, -INF, INF),
                        negamax(*board, evaluation, depth, toMove))
                        << "depth " << depth;
                    EXPECT_TRUE(Snapshot(*board) == before);
                    // A narrow window cuts off early and still restores everything.
                    search.search(depth, toMove, -0.05, 0.05);
                    EXPECT_TRUE(Snapshot(*board) == before);
                }
            }
        }
    }

    // A lowered flag changes nothing; a raised one is seen at the first look, and the search
    // unwinds with every move undone and stays stopped.
    TEST(Search, StopFlagEndsTheSearchAndRestoresTheBoard)
    {
        std::unique_ptr<Board> board = test::position(BoardKind::GOTHIC, "e2e4 e7e5 i1h3");
        ASSERT_TRUE(board);
        const Evaluation evaluation(VALUES, WEIGHTS, Side::BLACK);
        Search plain(*board, evaluation);
        const double value = plain.search(3, Side::BLACK, -INF, INF);
        // A search smaller than one poll interval would never look at the flag, and the checks
        // below would prove nothing.
        ASSERT_GT(plain.nodes(), Search::STOP_POLL_INTERVAL);

        std::atomic<bool> flag { false };
        Search watched(*board, evaluation, &flag);
        // A flag that is present but lowered must not change the value or the node count.
        EXPECT_EQ(watched.search(3, Side::BLACK, -INF, INF), value);
        EXPECT_EQ(watched.nodes(), plain.nodes());
        EXPECT_FALSE(watched.stopped());

        // Raised before the search begins, so the first check ends it after exactly
        // STOP_POLL_INTERVAL nodes; the value it returns is not checked.
        flag = true;
        const Snapshot before(*board);
        Search stopped(*board, evaluation, &flag);
        stopped.search(3, Side::BLACK, -INF, INF);
        EXPECT_TRUE(stopped.stopped());
        EXPECT_EQ(stopped.nodes(), Search::STOP_POLL_INTERVAL);
        EXPECT_TRUE(Snapshot(*board) == before);
    }

} // namespace
} // namespace chess::ai

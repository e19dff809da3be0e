/*
 * Checks the compact search against the plain search and its shared bound against an unshared run.
 * The first test searches several standard and Gothic positions at depths 1 to 3, from both
 * evaluation sides and with four windows. Each search must give the same value and node count as
 * the plain search and leave its board as it found it. The second test searches each root move at
 * depth 3 with an atomic bound set to several values. A bound left at the root's alpha must change
 * nothing; a higher one may only narrow the result.
 */
#include "ai/FastSearch.h"

#include <limits>

#include <gtest/gtest.h>

#include "RandomPositions.h"
#include "ai/Evaluation.h"
#include "ai/Search.h"
#include "fast/MoveGen.h"

namespace chess::ai {
namespace {

    const PieceValues VALUES = { 1.0, 3.0, 3.0, 5.0, 9.0, 1000.0, 8.5, 6.0 };
    const Weights WEIGHTS = { 1.0, 0.15, 0.01 };
    constexpr double INF = std::numeric_limits<double>::infinity();

    // The compact search gives the plain search's value and node count for every window, and
    // leaves its board as it found it.
    TEST(FastSearch, MatchesThePlainSearch)
    {
        const struct
        {
            BoardKind kind;
            const char* moves;
        } cases[] = {
            { BoardKind::STANDARD, "" },
            { BoardKind::STANDARD, "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5" },
            { BoardKind::STANDARD, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5" },
            { BoardKind::STANDARD, "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6" },
            { BoardKind::GOTHIC, "e2e4 e7e5 i1h3" },
        };
        // The windows are full, narrow around zero, inverted with alpha above beta, and wholly
        // below -1.0.
        const struct
        {
            double alpha;
            double beta;
        } windows[] = { { -INF, INF }, { -0.05, 0.05 }, { 0.3, 0.2 }, { -INF, -1.0 } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.moves);
            std::unique_ptr<Board> board = test::position(c.kind, c.moves);
            ASSERT_TRUE(board);
            // The side to move stays fixed while the evaluation's own side changes, so both signs
            // of the score are compared.
            const Side toMove = sideToMove(*board);
            for (const Side own : { Side::WHITE, Side::BLACK }) {
                const Evaluation evaluation(VALUES, WEIGHTS, own);
                for (const int depth : { 1, 2, 3 }) {
                    for (const auto& w : windows) {
                        Search plain(*board, evaluation);
                        // Each window gets a fresh compact board, so no search inherits another's
                        // changes.
                        fast::CodeBoard codes(*board);
                        const double before = evaluation.valuate(codes);
                        FastSearch search(codes, evaluation);
                        EXPECT_EQ(search.search(depth, toMove, w.alpha, w.beta),
                            plain.search(depth, toMove, w.alpha, w.beta))
                            << "depth " << depth << ", window " << w.alpha << " " << w.beta;
                        EXPECT_EQ(search.nodes(), plain.nodes());
                        EXPECT_EQ(codes.depth(), 0);
                        EXPECT_EQ(evaluation.valuate(codes), before);
                    }
                }
            }
        }
    }

    // A bound that other workers have not raised leaves the search as it was. One raised after
    // the root move's window was set only narrows the windows below: a root move better than
    // the new bound still gets its exact score, a worse one a score no better than the bound.
    TEST(FastSearch, SharedBoundOnlyNarrowsTheWindow)
    {
        for (const char* moves : { "e2e4 d7d5 e4d5 d8d5 b1c3", "d2d4 e7e5 d4e5 f7f6" }) {
            std::unique_ptr<Board> board = test::position(BoardKind::STANDARD, moves);
            const Side side = sideToMove(*board);
            const Side opponent = Piece::opposite(side);
            const Evaluation evaluation(VALUES, WEIGHTS, side);
            fast::CodeBoard codes(*board);
            std::vector<fast::CompactMove> roots;
            fast::legalMoves(codes, side, roots);
            for (const fast::CompactMove& root : roots) {
                codes.make(root);
                FastSearch open(codes, evaluation);
                // Negating the opponent's score gives the root move's value for the side to move.
                const double exact = -open.search(3, opponent, -INF, INF);
                // Setting the root's alpha one below the exact score keeps the exact score
                // reachable, e.g. exact 0.4 gives passed -0.6 and the window (-INF, 0.6).
                const double passed = exact - 1.0;
                FastSearch unshared(codes, evaluation);
                const double plain = -unshared.search(3, opponent, -INF, -passed);
                // With exact 0.4 the bounds are -0.6 (unraised), -0.1 (below exact), 0.4 (equal)
                // and 1.4 (above).
                for (const double raised : { passed, exact - 0.5, exact, exact + 1.0 }) {
                    const std::atomic<double> shared(raised);
                    FastSearch narrowed(codes, evaluation);
                    narrowed.shareBound(&shared, side);
                    const double score = -narrowed.search(3, opponent, -INF, -passed);
                    if (raised == passed) {
                        EXPECT_EQ(score, plain);
                        EXPECT_EQ(narrowed.nodes(), unshared.nodes());
                    }
                    // A bound below exact leaves the exact score; from exact upward the move may
                    // only fail low, scoring at most the bound.
                    if (raised < exact)
                        EXPECT_EQ(score, exact) << moves << ", bound " << raised;
                    else
                        EXPECT_LE(score, raised) << moves << ", bound " << raised;
                }
                // Restores the root position before the next root move is made.
                codes.unmake();
            }
        }
    }

} // namespace
} // namespace chess::ai

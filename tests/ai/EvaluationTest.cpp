/*
 * Tests the position evaluation: material, king exposure and mobility, each seen from the
 * evaluating side, and their weighted sum valuate. Besides fixed positions, it plays random games
 * and checks that the faster paths agree with the plain Board terms and rules: the Mailbox move
 * count, the search's move generation and the compact CodeBoard kept by make. sameBits compares
 * raw representations, so a sum equal in value but rounded differently, or of the other zero sign,
 * fails.
 */
#include "ai/Evaluation.h"

#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Diagram.h"
#include "MoveTexts.h"
#include "RandomPositions.h"
#include "ai/Mailbox.h"
#include "ai/Search.h"
#include "fast/MoveGen.h"

namespace chess::ai {
namespace {

    using test::diagram;

    // PieceValues in the order of the PieceValues literal in ConfigTest, Pawn to Archbishop.
    // Weights are material, safety, mobility, as the later weighted sums use them.
    const PieceValues VALUES = { 1.0, 3.0, 3.0, 5.0, 9.0, 1000.0, 8.5, 6.0 };
    const Weights WEIGHTS = { 1.0, 0.15, 0.01 };
    constexpr double INF = std::numeric_limits<double>::infinity();

    Evaluation evaluationFor(Side side)
    {
        return Evaluation(VALUES, WEIGHTS, side);
    }

    bool sameBits(double a, double b)
    {
        // memcmp compares raw bits: 0.0 and -0.0 differ, and NaNs with the same bits match, unlike
        // ==.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    TEST(Evaluation, StartingPositionsAreBalanced)
    {
        // Both starting positions are symmetric, so every term is zero from either side. Standard
        // gives White 20 first moves and Gothic 28.
        for (const BoardKind kind : { BoardKind::STANDARD, BoardKind::GOTHIC }) {
            std::unique_ptr<Board> board = BoardFactory::create(kind);
            for (const Side side : { Side::WHITE, Side::BLACK }) {
                const Evaluation e = evaluationFor(side);
                EXPECT_EQ(e.materialValue(*board), 0.0);
                EXPECT_EQ(e.kingInsafetyValue(*board), 0.0);
                EXPECT_EQ(e.mobilityValue(*board), 0.0);
                EXPECT_EQ(e.valuate(*board), 0.0);
            }
            EXPECT_EQ(board->allMoves(Side::WHITE, false).size(),
                kind == BoardKind::STANDARD ? 20u : 28u);
        }
    }

    TEST(Evaluation, MaterialIsSeenFromThePlayersSide)
    {
        // White has an extra queen; the rest is even.
        const auto board = diagram("....k.../pppppppp/......../......../......../......../PPPPPPPP/"
                                   "...QK...");
        // materialValue applies no weight: the extra queen counts 9.0 for White and -9.0 for
        // Black.
        EXPECT_EQ(evaluationFor(Side::WHITE).materialValue(*board), 9.0);
        EXPECT_EQ(evaluationFor(Side::BLACK).materialValue(*board), -9.0);
    }

    // The count takes squares along the eight queen lines from the king, stops before an own piece
    // and includes a first enemy piece. d4 alone reaches 27 squares, a1 7+7+7 = 21, a king walled
    // by own pawns 0, and one enemy neighbour 1.
    TEST(Evaluation, KingExposureCountsQueenLinesFromTheKing)
    {
        const struct
        {
            const char* name;
            const char* rows;
            double white;
        } cases[] = {
            { "lone king on d4",
                "......../......../......../......../...K..../......../......../........", 27 },
            { "walled in by own pieces",
                "......../......../......../..PPP.../..PKP.../..PPP.../......../........", 0 },
            { "enemy neighbour counts one on its line",
                "......../......../......../..PPP.../..PKp.../..PPP.../......../........", 1 },
            { "corner king, lines to the far edges",
                "......../......../......../......../......../......../......../K.......", 21 },
        };
        for (const auto& c : cases) {
            const auto board = diagram(c.rows);
            EXPECT_EQ(Evaluation::kingInsafetyValue(*board, Side::WHITE), c.white) << c.name;
            // No black king: the exposure term is +infinity for White and -infinity for Black.
            EXPECT_EQ(Evaluation::kingInsafetyValue(*board, Side::BLACK), INF) << c.name;
            EXPECT_EQ(evaluationFor(Side::WHITE).kingInsafetyValue(*board), INF) << c.name;
            EXPECT_EQ(evaluationFor(Side::BLACK).kingInsafetyValue(*board), -INF) << c.name;
        }
    }

    TEST(Evaluation, MobilityCountsMovesWithoutTheCheckTest)
    {
        // The pinned rook's moves count, castling does not.
        const auto board = diagram("....k.../....r.../......../......../......../......../......../"
                                   "R...KR.R");
        // Mobility is White's pseudo-legal move count minus Black's. allMoves(…, false) skips the
        // check test, so the pinned rook's moves count.
        EXPECT_EQ(evaluationFor(Side::WHITE).mobilityValue(*board),
            static_cast<double>(board->allMoves(Side::WHITE, false).size())
                - static_cast<double>(board->allMoves(Side::BLACK, false).size()));
    }

    // Over random games on both boards: the snapshot's counts agree with the move generator, the
    // snapshot evaluation with the plain terms bit for bit, and the search's trial-free generation,
    // filtered by check, with the legal move list.
    TEST(Evaluation, FastPathsAgreeWithTheRulesOnRandomGames)
    {
        for (const BoardKind kind : { BoardKind::STANDARD, BoardKind::GOTHIC }) {
            int castles = 0;
            test::forEachRandomPosition(
                kind, 10, 150, 11,
                [&](Board& position) {
                    Board* board = &position;
                    SCOPED_TRACE(board->moveCount());
                    for (const Side side : { Side::WHITE, Side::BLACK }) {
                        Mailbox mailbox;
                        // The mailbox's pseudo-legal count must equal the board's, for each side
                        // of each position.
                        mailbox.load(*board, VALUES);
                        ASSERT_EQ(mailbox.countMoves(side),
                            static_cast<int>(board->allMoves(side, false).size()));

                        const Evaluation e = evaluationFor(side);
                        // The terms are weighted and summed in this order. valuate must match bit
                        // for bit, so it must add in the same order.
                        const double plain = e.materialValue(*board) * WEIGHTS.material
                            + e.kingInsafetyValue(*board) * WEIGHTS.safety
                            + e.mobilityValue(*board) * WEIGHTS.mobility;
                        ASSERT_TRUE(sameBits(e.valuate(*board), plain));

                        const Evaluation evaluation = evaluationFor(side);
                        Search search(*board, evaluation);
                        MoveList candidates(*board, false);
                        search.generate(side, candidates);
                        std::vector<std::string> legal;
                        // Each candidate is played, kept if it leaves the mover out of check, and
                        // undone. The kept list must equal the legal move list in the same order.
                        for (const Move& move : candidates) {
                            board->move(move);
                            if (!board->check(side))
                                legal.push_back(moveText(move));
                            board->undo();
                            // A castle shows as a two-part move whose second part relocates a
                            // piece.
                            castles += move.length() == 2 && move.getNext()->isRelocate();
                        }
                        ASSERT_EQ(legal, test::texts(board->allMoves(side, true)));
                    }
                },
                Promotions::QUEEN); // the classic player's rules
            // Ensures the castling branch was reached at least once per board kind.
            EXPECT_GT(castles, 0) << "random play should have offered castles";
        }
    }

    // The compact board's evaluation (bit sets kept by make and unmake, material counted kind by
    // kind) gives the board's bits, along random games played on both, for whole-numbered values
    // and for values whose sums round (added in scan order then).
    TEST(Evaluation, CompactBoardAgreesBitForBitOverRandomGames)
    {
        // Non-integer values make sums round, so the order of addition shows in the bits.
        const PieceValues rounding = { 0.1, 2.9, 3.3, 4.7, 9.1, 1e6, 8.3, 6.7 };
        for (const BoardKind kind : { BoardKind::STANDARD, BoardKind::GOTHIC }) {
            std::mt19937 random(23);
            for (int game = 0; game < 4; ++game) {
                std::unique_ptr<Board> board = BoardFactory::create(kind, Promotions::QUEEN);
                fast::CodeBoard codes(*board);
                std::vector<fast::CompactMove> moves;
                // At most 160 plies, stopping when the side to move has no legal move. Each
                // position, the start included, is checked before the next move.
                for (int ply = 0; ply < 160; ++ply) {
                    for (const PieceValues& values : { VALUES, rounding }) {
                        for (const Side side : { Side::WHITE, Side::BLACK }) {
                            const Evaluation e(values, WEIGHTS, side);
                            ASSERT_TRUE(sameBits(e.valuate(codes), e.valuate(*board)))
                                << test::picture(*board) << " after " << ply << " plies";
                        }
                    }
                    const Side side = sideToMove(*board);
                    fast::legalMoves(codes, side, moves);
                    if (moves.empty())
                        break;
                    // The same random legal move goes to both boards, through toMove on the Board
                    // and make on the codes, so they stay in step.
                    const fast::CompactMove move = moves[random() % moves.size()];
                    board->move(fast::toMove(codes, move));
                    codes.make(move);
                }
            }
        }
    }

    // Widths other than the two boards' take the snapshot's general path; rows wider than eight
    // squares are read in two pieces; a board of more than eight rows has no bit sets.
    TEST(Evaluation, SnapshotAgreesWithThePlainTermsOnOtherBoardSizes)
    {
        // Widths 5, 9 and 12 take the general path, and 9 and 12 exceed eight squares per row. The
        // last diagram is eight wide but ten rows tall.
        const char* const cases[] = {
            "..k../.p.p./..N../P...Q/R.K.B",
            "...r..k../pp.....pp/..n....../....Q..b./..B....../PP....PPP/R...K..NR",
            "r....c..a..k/pppp..pppppp/....N......./..Q.....B.../PPPP..PPPPPP/R.A..K.C...R",
            "r...k..r/pppp.ppp/......../....p.../......../......../...P..../......../PPP.PPPP/"
            "R...K..R",
        };
        for (const char* rows : cases) {
            SCOPED_TRACE(rows);
            const auto board = diagram(rows);
            for (const Side side : { Side::WHITE, Side::BLACK }) {
                Mailbox mailbox;
                mailbox.load(*board, VALUES);
                EXPECT_EQ(mailbox.countMoves(side),
                    static_cast<int>(board->allMoves(side, false).size()));
                const Evaluation e = evaluationFor(side);
                const double plain = e.materialValue(*board) * WEIGHTS.material
                    + e.kingInsafetyValue(*board) * WEIGHTS.safety
                    + e.mobilityValue(*board) * WEIGHTS.mobility;
                EXPECT_TRUE(sameBits(e.valuate(*board), plain));
                // A CodeBoard built straight from the diagram must also give the plain sum.
                EXPECT_TRUE(sameBits(e.valuate(fast::CodeBoard(*board)), plain));
            }
        }
    }

} // namespace
} // namespace chess::ai

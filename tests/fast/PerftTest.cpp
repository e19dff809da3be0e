/*
 * Checks the compact-board perft walk in fast::Perft against the rules board's own perft. Each
 * case builds a board, either by replaying coordinate moves with replay or by reading a FEN with
 * boardFromFen. It then counts leaf nodes to a fixed depth with fast::Perft::count and with the
 * free perft function, and expects a tabled count or two equal results. The first test also wraps
 * each board in a CodeBoard and checks that its depth is back to zero after counting, so every
 * move the walk made on it was taken back.
 */
#include "boards/Perft.h"

#include <gtest/gtest.h>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "fast/FastPerft.h"
#include "formats/Fen.h"

namespace chess::fast {
namespace {

    // The rules' perft table, counted on compact boards: the same leaves, the board untouched.
    TEST(FastPerft, MatchesTheRulesCounts)
    {
        // One table row: a starting kind, a space-separated line of coordinate moves replayed from
        // that start, the perft depth, and the expected number of leaves.
        struct Case
        {
            const char* name;
            BoardKind kind;
            const char* moves;
            int depth;
            std::uint64_t nodes;
        };
        // Depth 0 counts the root itself, so the first row expects 1. In the checkmate row, d1h5
        // leaves Black mated with no legal move, so depth 3 reaches no leaves and the count is 0.
        const Case cases[] = {
            { "standard start", BoardKind::STANDARD, "", 0, 1 },
            { "standard start", BoardKind::STANDARD, "", 5, 4'865'609 },
            { "gothic start", BoardKind::GOTHIC, "", 4, 808'984 },
            { "en passant", BoardKind::STANDARD, "e2e4 a7a6 e4e5 d7d5", 3, 24'166 },
            { "check evasions", BoardKind::STANDARD, "e2e4 d7d5 f1b5", 3, 3'980 },
            { "checkmate", BoardKind::STANDARD, "e2e4 f7f6 d2d4 g7g5 d1h5", 3, 0 },
            { "castling both ways", BoardKind::STANDARD, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3 f8c5",
                4, 1'672'184 },
            { "long castle", BoardKind::STANDARD,
                "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 d2d4 c7c6 g1f3 c8g4 f1e2 e7e6 e1g1 b8d7 c1f4 e8c8",
                3, 72'306 },
            { "promotions", BoardKind::STANDARD, "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6", 2,
                743 },
        };
        // One Perft object serves every row, while each row builds its own board from its move
        // line.
        Perft perft;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", depth " + std::to_string(c.depth));
            std::string error;
            // Promotions::QUEEN gives a board that offers only queen promotions, so the 743 of the
            // promotions row is a queen-only count.
            auto board = replay(c.kind, c.moves, error, Promotions::QUEEN);
            ASSERT_TRUE(board) << error;
            EXPECT_EQ(perft.count(*board, sideToMove(*board), c.depth), c.nodes);
            // The CodeBoard is built from the rules board and walked separately, and it must find
            // the same leaves.
            CodeBoard codes(*board);
            EXPECT_EQ(perft.count(codes, sideToMove(*board), c.depth), c.nodes);
            // Depth 0 after the walk means the count undid every move it made on the CodeBoard.
            EXPECT_EQ(codes.depth(), 0);
        }
    }

    // Positions rich in promotions, counted with every promotion (the counts the reference engines
    // give, checked by the reference_perft test) and queen-only (the classic rules, as before
    // every promotion existed): the compact walk and the rules walk agree on both.
    TEST(FastPerft, CountsEveryPromotionOrTheQueenOnly)
    {
        // A FEN, a depth, the leaf count when every promotion piece is offered, and the count when
        // only the queen is.
        struct Case
        {
            const char* fen;
            int depth;
            std::uint64_t all;
            std::uint64_t queen;
        };
        // The third row, a lone white pawn on a7 searched to depth 4, gives 1,329 leaves with
        // under-promotions and 553 with the queen only.
        const Case cases[] = {
            { "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62'379, 54'007 },
            { "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3, 9'483, 3'253 },
            { "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 4, 1'329, 553 },
            { "r3k3/1P4P1/8/8/8/8/1p4p1/R3K3 w Qq - 0 1", 3, 8'419, 3'095 },
            { "r1bqckab1r/pPpppppp1p/10/10/10/10/P1PPPPPPpP/RNBQCKAB1R w KQkq - 0 1", 3, 81'611,
                29'819 },
            { "n1n7/PPPk6/10/10/10/10/5Kpppp/6N1N1 b - - 0 1", 3, 29'579, 4'456 },
            { "3r5k/4P5/10/10/10/10/5p4/K9 w - - 0 1", 3, 1'909, 469 },
        };
        Perft fast;
        for (const Case& c : cases) {
            // Each FEN is read once per promotion setting, since boardFromFen fixes the promotion
            // set on the board it builds.
            for (const Promotions promotions : { Promotions::ALL, Promotions::QUEEN }) {
                const bool all = promotions == Promotions::ALL;
                SCOPED_TRACE(std::string(c.fen) + (all ? ", every promotion" : ", queen only"));
                auto board = formats::boardFromFen(c.fen, promotions);
                ASSERT_TRUE(board) << board.error().message;
                const Side side = sideToMove(**board);
                const std::uint64_t expected = all ? c.all : c.queen;
                EXPECT_EQ(fast.count(**board, side, c.depth), expected);
                // The free perft function walks the rules board and must agree with the compact
                // walk on the same board.
                EXPECT_EQ(perft(**board, side, c.depth), expected);
                // A copy keeps the board's promotions, or takes the ones it is given.
                EXPECT_EQ(perft(*(*board)->copy(), side, c.depth), expected);
                // copy(other) swaps the promotion set, so the expectation switches column: a board
                // read with ALL and copied with QUEEN must give c.queen.
                const Promotions other = all ? Promotions::QUEEN : Promotions::ALL;
                EXPECT_EQ(fast.count(*(*board)->copy(other), side, c.depth), all ? c.queen : c.all);
            }
        }
    }

    // Deep enough for promotions, castles and en passant under both kinds of legality test.
    TEST(FastPerft, AgreesWithThePlainWalkFromPlayedPositions)
    {
        // Played lines rather than FENs. The second line ends in b7a8n, an under-promotion to a
        // knight, and the third plays on the 10x8 Gothic board.
        const struct
        {
            BoardKind kind;
            const char* moves;
        } cases[] = {
            { BoardKind::STANDARD, "e2e4 d7d5 e4d5 c7c6 d5c6 d8d2 e1d2 e8d8 c6b7 g8f6" },
            { BoardKind::STANDARD, "e2e4 d7d5 e4d5 c7c6 d5c6 d8d2 e1d2 e8d8 c6b7 g8f6 b7a8n" },
            { BoardKind::GOTHIC, "e2e4 f7f5 e4f5 d7d6 d1h5 g8f7" },
        };
        Perft fast;
        for (const auto& c : cases) {
            std::string error;
            // No table is needed here: depth 3 is compared between the two walks on the same
            // board.
            auto board = replay(c.kind, c.moves, error);
            ASSERT_TRUE(board) << error;
            const Side side = sideToMove(*board);
            EXPECT_EQ(fast.count(*board, side, 3), perft(*board, side, 3)) << c.moves;
        }
    }

} // namespace
} // namespace chess::fast

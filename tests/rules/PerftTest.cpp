/*
 * Checks the perft node counts of the move generator against fixed reference numbers. Each case
 * replays a move text onto a fresh board of a given kind and promotion setting. It then counts the
 * leaf positions at a given depth for the side to move. After the count, the board must have the
 * same move count as a plain replay of the text and keep its promotion setting, so the search has
 * to undo every move it makes. The deep cases share the same runner and stay disabled by default.
 */
#include "boards/Perft.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"

namespace chess {
namespace {

    struct PerftCase
    {
        const char* name;
        BoardKind kind;
        const char* moves;
        int depth;
        std::uint64_t nodes;
        // Defaults to queen-only promotion, so a case names the setting only when it differs.
        Promotions promotions = Promotions::QUEEN;
    };

    void expectCounts(const PerftCase* begin, const PerftCase* end)
    {
        for (const PerftCase* c = begin; c != end; ++c) {
            // Tags each failure with the case name and depth, since several cases share a name.
            SCOPED_TRACE(std::string(c->name) + ", depth " + std::to_string(c->depth));
            std::string error;
            auto board = replay(c->kind, c->moves, error, c->promotions);
            ASSERT_TRUE(board) << error;
            // Counts from whichever side is to move after the replay.
            EXPECT_EQ(perft(*board, sideToMove(*board), c->depth), c->nodes);
            // The search must undo everything: the move count matches a second replay of the same
            // text made with the default promotion setting.
            EXPECT_EQ(board->moveCount(), replay(c->kind, c->moves, error)->moveCount());
            // The promotion setting also survives the search unchanged.
            EXPECT_EQ(board->promotions(), c->promotions);
        }
    }

    // Published counts for the starting positions, and counts from move sequences that reach en
    // passant, castling, check and promotion, cross-checked with an independent engine: on
    // queen-only boards (the classic rules) with the under-promotions taken out of the
    // reference's count, and with every promotion exactly as the reference counts.
    TEST(Perft, MatchesReferenceCounts)
    {
        // The checkmate case expects 0 because the side to move has no legal move, so no leaf is
        // reached. Four plies from the start allow no promotion, so "every start" equals the
        // queen-only 197,281.
        const PerftCase cases[] = {
            { "standard start", BoardKind::STANDARD, "", 1, 20 },
            { "standard start", BoardKind::STANDARD, "", 2, 400 },
            { "standard start", BoardKind::STANDARD, "", 3, 8'902 },
            { "standard start", BoardKind::STANDARD, "", 4, 197'281 },
            { "gothic start", BoardKind::GOTHIC, "", 1, 28 },
            { "gothic start", BoardKind::GOTHIC, "", 2, 784 },
            { "gothic start", BoardKind::GOTHIC, "", 3, 25'283 },
            { "en passant", BoardKind::STANDARD, "e2e4 a7a6 e4e5 d7d5", 3, 24'166 },
            { "check evasions", BoardKind::STANDARD, "e2e4 d7d5 f1b5", 3, 3'980 },
            { "checkmate", BoardKind::STANDARD, "e2e4 f7f6 d2d4 g7g5 d1h5", 3, 0 },
            { "castled kings", BoardKind::STANDARD,
                "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3 f8c5 e1g1 d7d6 c1g5 c8g4 b1c3 d8d7", 3,
                67'159 },
            { "long castle", BoardKind::STANDARD,
                "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 d2d4 c7c6 g1f3 c8g4 f1e2 e7e6 e1g1 b8d7 c1f4 e8c8",
                3, 72'306 },
            { "promotions", BoardKind::STANDARD, "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6", 2,
                743 },
            { "every promotion", BoardKind::STANDARD, "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6", 2,
                890, Promotions::ALL },
            { "every promotion, gothic", BoardKind::GOTHIC,
                "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6", 2, 1'580, Promotions::ALL },
            { "every start", BoardKind::STANDARD, "", 4, 197'281, Promotions::ALL },
        };
        expectCounts(std::begin(cases), std::end(cases));
    }

    // Seconds in a release build; run by the "slow" ctest entry only.
    TEST(Perft, DISABLED_DeepCounts)
    {
        // Same runner as above, one ply deeper; gtest skips DISABLED_ tests unless they are asked
        // for explicitly.
        const PerftCase cases[] = {
            { "standard start", BoardKind::STANDARD, "", 5, 4'865'609 },
            { "gothic start", BoardKind::GOTHIC, "", 4, 808'984 },
            { "castling both ways", BoardKind::STANDARD, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3 f8c5",
                4, 1'672'184 },
        };
        expectCounts(std::begin(cases), std::end(cases));
    }

} // namespace
} // namespace chess

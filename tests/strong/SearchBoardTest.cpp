#include "ai/strong/SearchBoard.h"

#include <gtest/gtest.h>

#include "Diagram.h"
#include "FenPerftTable.h"
#include "RandomPositions.h"
#include "boards/Perft.h"
#include "boards/PositionKey.h"
#include "formats/Fen.h"

namespace chess::ai::strong {
namespace {

    using test::diagram;

    // Leaf count over the strong board's own moves; checks on every node that make and unmake
    // keep the key in step with a fresh one.
    std::uint64_t perft(SearchBoard& board, int depth)
    {
        if (depth == 0)
            return 1;
        std::array<MoveCode, SearchBoard::MAX_MOVES> moves;
        const int count = board.generate(moves.data(), false);
        std::uint64_t leaves = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t key = board.key();
            if (!board.make(moves[static_cast<std::size_t>(i)]))
                continue;
            leaves += perft(board, depth - 1);
            board.unmake();
            EXPECT_EQ(board.key(), key);
        }
        return leaves;
    }

    // The strong board must play exactly the rules board's game: same leaf counts, castling,
    // en passant, double advances of unmoved pawns and the promotions its board allows included.
    TEST(SearchBoard, PerftMatchesTheRules)
    {
        struct Case
        {
            const char* name;
            std::function<std::unique_ptr<Board>()> make;
            Side side;
            int depth;
        };
        const Case cases[] = {
            { "standard start", [] { return BoardFactory::create(BoardKind::STANDARD); },
                Side::WHITE, 4 },
            { "gothic start", [] { return BoardFactory::create(BoardKind::GOTHIC); }, Side::WHITE,
                3 },
            { "castling both ways, checks through",
                [] {
                    return diagram(
                        "r...k..r/ppp..ppp/...b..../..q.B.../..Q.b.../...B..../PPP..PPP/R...K..R");
                },
                Side::WHITE, 3 },
            { "promotions and captures onto the last row",
                [] {
                    return diagram(
                        "n.r...k./.P..P.../......../......../......../......../..p...p./.K.R...N");
                },
                Side::BLACK, 3 },
            { "the same, queen-only",
                [] {
                    return diagram(
                        "n.r...k./.P..P.../......../......../......../......../..p...p./.K.R...N")
                        ->copy(Promotions::QUEEN);
                },
                Side::BLACK, 3 },
            { "gothic promotions to compounds",
                [] {
                    return test::position(
                        BoardKind::GOTHIC, "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6");
                },
                Side::WHITE, 3 },
            { "gothic castling with compounds",
                [] {
                    return diagram("r....k...r/pppa..cppp/........../........../........../"
                                   "........../PPPA..CPPP/R....K...R");
                },
                Side::WHITE, 3 },
            { "en passant after a double advance",
                [] { return test::position(BoardKind::STANDARD, "e2e4 a7a6 e4e5 d7d5"); },
                Side::WHITE, 3 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::unique_ptr<Board> board = c.make();
            std::optional<SearchBoard> fast = SearchBoard::from(*board, c.side);
            ASSERT_TRUE(fast);
            EXPECT_EQ(perft(*fast, c.depth), chess::perft(*board, c.side, c.depth));
        }
    }

    // The shared FEN table: castling rights, the en passant square and the halfmove clock
    // reach this board from the set-up record alone, with no move played.
    TEST(SearchBoard, PerftMatchesTheFenTable)
    {
        for (const test::FenPerft& c : test::FEN_PERFT) {
            for (const Promotions promotions : { Promotions::ALL, Promotions::QUEEN }) {
                const bool all = promotions == Promotions::ALL;
                SCOPED_TRACE(std::string(c.fen) + ", depth " + std::to_string(c.depth)
                    + (all ? ", every promotion" : ", queen only"));
                formats::Result<std::unique_ptr<Board>> board
                    = formats::boardFromFen(c.fen, promotions);
                ASSERT_TRUE(board);
                std::optional<SearchBoard> fast
                    = SearchBoard::from(**board, (*board)->sideToMove());
                ASSERT_TRUE(fast);
                EXPECT_EQ(fast->halfmoveClock(), chess::halfmoveClock(**board));
                EXPECT_EQ(perft(*fast, c.depth), all ? c.all : c.queen);
            }
        }
    }

    TEST(SearchBoard, PerftMatchesTheRulesAlongRandomGames)
    {
        for (const BoardKind kind : { BoardKind::STANDARD, BoardKind::GOTHIC }) {
            test::forEachRandomPosition(kind, 3, 160, 7, [](Board& board) {
                const Side side = sideToMove(board);
                std::optional<SearchBoard> fast = SearchBoard::from(board, side);
                ASSERT_TRUE(fast);
                ASSERT_EQ(perft(*fast, 2), chess::perft(board, side, 2)) << test::picture(board);
            });
        }
    }

    // The key depends on the position only, not on the way there.
    TEST(SearchBoard, KeyFollowsThePositionAndRepetitionsAreSeen)
    {
        std::unique_ptr<Board> a = test::position(BoardKind::STANDARD, "g1f3 g8f6 f3g1 f6g8");
        std::unique_ptr<Board> b = BoardFactory::create(BoardKind::STANDARD);
        const std::optional<SearchBoard> there = SearchBoard::from(*a, Side::WHITE);
        const std::optional<SearchBoard> start = SearchBoard::from(*b, Side::WHITE);
        ASSERT_TRUE(there && start);
        EXPECT_EQ(there->key(), start->key());
        EXPECT_TRUE(there->repeated());
        EXPECT_FALSE(start->repeated());
        EXPECT_EQ(there->halfmoveClock(), 4);
        // The board handed over is left as it was.
        EXPECT_EQ(a->moveCount(), 4);

        // A king that moved and came back has lost castling: another position.
        std::unique_ptr<Board> c
            = test::position(BoardKind::STANDARD, "e2e4 e7e5 e1e2 e8e7 e2e1 e7e8");
        std::unique_ptr<Board> d = test::position(BoardKind::STANDARD, "e2e4 e7e5");
        EXPECT_NE(
            SearchBoard::from(*c, Side::WHITE)->key(), SearchBoard::from(*d, Side::WHITE)->key());
    }

    // A set-up position crowded with compound pieces has more moves than a game ever reaches;
    // the list stops at its capacity instead of writing past it.
    TEST(SearchBoard, ACrowdedBoardFitsItsMoveList)
    {
        std::unique_ptr<Board> board = diagram("k.C.C.C.C./.C.C.C.C.C/C.C.C.C.C./.C.C.C.C.C/"
                                               "C.C.C.C.C./.C.C.C.C.C/C.C.C.C.C./.C.C.C.C.K");
        std::optional<SearchBoard> fast = SearchBoard::from(*board, Side::WHITE);
        ASSERT_TRUE(fast);
        std::array<MoveCode, SearchBoard::MAX_MOVES + 1> moves {};
        const MoveCode guard = moves.back();
        const int count = fast->generate(moves.data(), false);
        EXPECT_GT(count, 256);
        EXPECT_LE(count, SearchBoard::MAX_MOVES);
        EXPECT_EQ(moves.back(), guard);
    }

} // namespace
} // namespace chess::ai::strong

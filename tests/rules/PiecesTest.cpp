/*
 * Tests the moves each piece kind lists and the order it lists them in, on positions given as
 * diagrams or reached by replaying move text. Most tests compare movesOf, the moves of the piece
 * on one square as coordinate text, against an expected list. By default that list is filtered for
 * legality, and passing false lists the unfiltered moves. Pawn tests cover pushes, captures, en
 * passant timing and the promotion kinds a board allows. King tests cover step order and castling
 * on both the standard and the ten-file Gothic board, including undo bringing a castle back.
 */
#include <gtest/gtest.h>

#include "Diagram.h"
#include "MoveTexts.h"
#include "boards/Gothic.h"
#include "boards/Notation.h"
#include "boards/StandardBoard.h"
#include "pieces/PieceFactory.h"

namespace chess {
namespace {

    using test::diagram;
    using test::movesOf;
    using Texts = std::vector<std::string>;

    // The moves one piece lists, in order, in a position given as a diagram.
    struct MovesCase
    {
        const char* name;
        const char* position;
        Position square;
        Texts moves;
    };

    // Takes the array by reference so N is deduced; each case gets a fresh board from its diagram.
    template <std::size_t N> void expectMoves(const MovesCase (&cases)[N])
    {
        for (const MovesCase& c : cases) {
            SCOPED_TRACE(c.name);
            auto board = diagram(c.position);
            EXPECT_EQ(movesOf(*board, c.square), c.moves);
        }
    }

    TEST(Movers, LinesAndJumpsInTheirFixedOrder)
    {
        // Lines are walked one at a time, each to its end or first blocker. A rook on a1 lists
        // rank 1 before the a-file, and sliding and jumping hybrids list lines before jumps.
        const MovesCase cases[] = {
            { "rook in a corner",
                "......../......../......../......../......../......../......../R.......", { 0, 0 },
                { "a1b1", "a1c1", "a1d1", "a1e1", "a1f1", "a1g1", "a1h1", "a1a2", "a1a3", "a1a4",
                    "a1a5", "a1a6", "a1a7", "a1a8" } },
            { "rook walled in by its own side", "..../..../P.../RP..", { 0, 0 }, {} },
            { "a line ends on the first enemy", "..../.p../..../...B", { 3, 0 },
                { "d1c2", "d1b3" } },
            { "knight in a corner",
                "......../......../......../......../......../......../......../N.......", { 0, 0 },
                { "a1b3", "a1c2" } },
            { "knight in the centre",
                "......../......../......../......../...N..../......../......../........", { 3, 3 },
                { "d4e6", "d4f5", "d4b5", "d4b3", "d4f3", "d4e2", "d4c2", "d4c6" } },
            { "queen: rook lines first", "..../.Q../..../....", { 1, 2 },
                { "b3a3", "b3c3", "b3d3", "b3b2", "b3b1", "b3b4", "b3a2", "b3c4", "b3a4", "b3c2",
                    "b3d1" } },
            { "chancellor: rook lines, then jumps", "..../..../..../C...", { 0, 0 },
                { "a1b1", "a1c1", "a1d1", "a1a2", "a1a3", "a1a4", "a1b3", "a1c2" } },
            { "archbishop: bishop lines, then jumps", "..../..../..../A...", { 0, 0 },
                { "a1b2", "a1c3", "a1d4", "a1b3", "a1c2" } },
        };
        expectMoves(cases);
    }

    TEST(Movers, PinnedRookKeepsToItsFile)
    {
        auto board
            = diagram("....r.../......../......../......../....R.../......../......../....K...");
        // The white rook on e4 is pinned against its king on e1 by the rook on e8, so only e-file
        // moves stay, down first and then up to the capture on e8.
        EXPECT_EQ(movesOf(*board, Position(4, 3)),
            (Texts { "e4e3", "e4e2", "e4e5", "e4e6", "e4e7", "e4e8" }));
        // Unfiltered, the rook has 6 file moves plus a4 to d4 (4) and f4 to h4 (3), 13 in all.
        EXPECT_EQ(movesOf(*board, Position(4, 3), false).size(), 13u);
    }

    TEST(Movers, BlockingSquareBeyondAnIllegalOneIsStillFound)
    {
        // The bishop's first square on its line leaves the check open; the second blocks it.
        auto board
            = diagram("....r.../......../......../......../......../......../......../..B.K...");
        // The bishop's first square toward e3 is d2, which does not block the e-file check, yet
        // scanning goes on to find e3.
        EXPECT_EQ(movesOf(*board, Position(2, 0)), (Texts { "c1e3" }));
    }

    TEST(PieceFactory, MakesKindsByTheirExactNames)
    {
        auto queen = PieceFactory::create("Queen", Side::BLACK);
        ASSERT_TRUE(queen);
        EXPECT_EQ(queen->kind(), PieceKind::QUEEN);
        EXPECT_EQ(queen->getSide(), Side::BLACK);
        auto knight = PieceFactory::create("Knight", Side::WHITE);
        ASSERT_TRUE(knight);
        EXPECT_EQ(knight->kind(), PieceKind::KNIGHT);
        // Names must match exactly, case included, or no piece is made.
        EXPECT_FALSE(PieceFactory::create("Pawnn", Side::WHITE));
        EXPECT_FALSE(PieceFactory::create("queen", Side::WHITE));
        EXPECT_FALSE(PieceFactory::create("", Side::WHITE));
    }

    TEST(Pawn, AdvancesCapturesAndPromotions)
    {
        // Promotions list queen, rook, bishop and knight for each destination, pushes before
        // captures.
        const MovesCase cases[] = {
            { "single then double",
                "k......./......../......../......../......../......../....P.../K.......", { 4, 1 },
                { "e2e3", "e2e4" } },
            { "blocked ahead",
                "k......./......../......../......../......../....n.../....P.../K.......", { 4, 1 },
                {} },
            { "captures only enemies",
                "k......./......../......../......../......../...p.N../....P.../K.......", { 4, 1 },
                { "e2e3", "e2e4", "e2d3" } },
            { "black advances down",
                "k......./....p.../......../......../......../......../......../K.......", { 4, 6 },
                { "e7e6", "e7e5" } },
            { "promotion, also by capture",
                "k..r..../....P.../......../......../......../......../......../K.......", { 4, 6 },
                { "e7e8q", "e7e8r", "e7e8b", "e7e8n", "e7d8q", "e7d8r", "e7d8b", "e7d8n" } },
            { "double advance alone blocks a rank check",
                "k......./......../......../......../r......K/......../.P....../........", { 1, 1 },
                { "b2b4" } },
            { "edge pawn",
                "k......./......../......../......../......../.p....../P......./K.......", { 0, 1 },
                { "a2a3", "a2a4", "a2b3" } },
        };
        expectMoves(cases);
    }

    // The kinds come from the board: the queen alone on a queen-only board, and the chancellor and
    // archbishop too on the Gothic board. The promoted piece moves as its kind from then on.
    TEST(Pawn, PromotesToTheKindsItsBoardAllows)
    {
        std::string error;
        const char* line = "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6";
        // Queen-only setting: each promoting move appears once, as the queen.
        auto queenOnly = replay(BoardKind::STANDARD, line, error, Promotions::QUEEN);
        ASSERT_TRUE(queenOnly) << error;
        EXPECT_EQ(movesOf(*queenOnly, Position(1, 6)), (Texts { "b7b8q", "b7a8q" }));
        auto gothic = replay(BoardKind::GOTHIC, line, error);
        ASSERT_TRUE(gothic) << error;
        // The Gothic board adds the chancellor (c) and archbishop (a) after the four standard
        // kinds.
        EXPECT_EQ(movesOf(*gothic, Position(1, 6)),
            (Texts { "b7b8q", "b7b8r", "b7b8b", "b7b8n", "b7b8c", "b7b8a", "b7a8q", "b7a8r",
                "b7a8b", "b7a8n", "b7a8c", "b7a8a" }));

        // The default setting on the standard board allows the knight, since this replay succeeds
        // while the queen-only replay of the same text fails.
        auto board = replay(BoardKind::STANDARD, std::string(line) + " b7a8n", error);
        ASSERT_TRUE(board) << error;
        const Piece* knight = board->getPiece(Position(0, 7));
        ASSERT_NE(knight, nullptr);
        EXPECT_EQ(knight->kind(), PieceKind::KNIGHT);
        // The promoted knight on a8 now moves as a knight.
        EXPECT_EQ(movesOf(*board, Position(0, 7)), (Texts { "a8c7", "a8b6" }));
        // Undo turns the knight back into the pawn on b7 and restores the rook it took on a8.
        board->undo();
        EXPECT_EQ(board->getPiece(Position(1, 6))->kind(), PieceKind::PAWN);
        EXPECT_EQ(board->getPiece(Position(0, 7))->kind(), PieceKind::ROOK);
        EXPECT_EQ(
            replay(BoardKind::STANDARD, std::string(line) + " b7a8n", error, Promotions::QUEEN),
            nullptr);
        // b7a8n is the ninth move in the text, hence ply 9.
        EXPECT_EQ(error, "illegal move 'b7a8n' at ply 9");
    }

    TEST(Pawn, EnPassantOnlyRightAfterTheDoubleAdvance)
    {
        std::string error;
        auto board = replay(BoardKind::STANDARD, "e2e4 a7a6 e4e5 d7d5", error);
        ASSERT_TRUE(board) << error;
        // e5d6 is the en passant capture of the pawn that just arrived on d5.
        EXPECT_EQ(movesOf(*board, Position(4, 4)), (Texts { "e5e6", "e5d6" }));
        const Move* passant
            = board->getPiece(Position(4, 4))->getMoves(true).getMoveByDest(Position(3, 5));
        ASSERT_NE(passant, nullptr);

        // Here d5 was played before e4e5, so it is not the last move and no en passant is listed.
        board = replay(BoardKind::STANDARD, "e2e4 d7d5 e4e5 a7a6", error);
        EXPECT_EQ(movesOf(*board, Position(4, 4)), (Texts { "e5e6" }));
        // One full move later the right has lapsed.
        board = replay(BoardKind::STANDARD, "e2e4 a7a6 e4e5 d7d5 g1f3 a6a5", error);
        EXPECT_EQ(movesOf(*board, Position(4, 4)), (Texts { "e5e6" }));
    }

    TEST(King, StepsInOrder)
    {
        auto board
            = diagram("......../......../......../......../...K..../......../......../k.......");
        // Marked as moved, so castling does not apply to it.
        board->getPiece(Position(3, 3))->incMoved();
        // Steps go by rank from below, files left to right within each rank, as the corner king's
        // b1, a2, b2 also shows.
        EXPECT_EQ(movesOf(*board, Position(3, 3)),
            (Texts { "d4c3", "d4d3", "d4e3", "d4c4", "d4e4", "d4c5", "d4d5", "d4e5" }));
        auto corner = diagram("..../..../..../K..k");
        EXPECT_EQ(movesOf(*corner, Position(0, 0)), (Texts { "a1b1", "a1a2", "a1b2" }));
    }

    // Castling follows the real rule: an unmoved own rook in the corner, empty squares between,
    // and a king that is not in check and neither crosses nor lands on an attacked square.
    TEST(King, CastlingRule)
    {
        struct Case
        {
            const char* name;
            const char* position;
            Texts castles; // the castles listed by White's king on e1, in order
        };
        const Case cases[] = {
            { "both sides",
                "....k.../......../......../......../......../......../......../R...K..R",
                { "e1c1", "e1g1" } },
            { "piece between",
                "....k.../......../......../......../......../......../......../RN..K..R",
                { "e1g1" } },
            { "b1 attacked: the king does not cross it",
                ".r..k.../......../......../......../......../......../......../R...K..R",
                { "e1c1", "e1g1" } },
            { "d1 attacked",
                "...rk.../......../......../......../......../......../......../R...K..R",
                { "e1g1" } },
            { "landing square attacked",
                "....k.r./......../......../......../......../......../......../R...K..R",
                { "e1c1" } },
            { "in check", "....r.k./......../......../......../......../......../......../R...K..R",
                {} },
            { "pawn attacks diagonally",
                "....k.../......../......../......../......../......../......p./R...K..R",
                { "e1c1" } },
            { "enemy knight in the corner",
                "....k.../......../......../......../......../......../......../n...K..R",
                { "e1g1" } },
            { "bishop in the corner",
                "....k.../......../......../......../......../......../......../B...K..R",
                { "e1g1" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto board = diagram(c.position);
            Texts castles;
            // Keeps only the two castle destinations from the legal list, in listing order.
            for (const std::string& move : movesOf(*board, Position(4, 0))) {
                if (move == "e1c1" || move == "e1g1")
                    castles.push_back(move);
            }
            EXPECT_EQ(castles, c.castles);
            // Unfiltered, the king on e1 has at most five step squares, d1, f1, d2, e2 and f2, so
            // no castle is listed.
            EXPECT_TRUE(movesOf(*board, Position(4, 0), false).size() <= 5u); // steps only
        }
    }

    TEST(King, CastleIsLastAndComesBackAfterUndo)
    {
        std::string error;
        // This replay clears b1, c1 and d1, so only the queenside castle is open.
        auto board = replay(BoardKind::STANDARD, "b1c3 a7a6 d2d3 a6a5 c1e3 a5a4 d1d2 h7h6", error);
        ASSERT_TRUE(board) << error;
        Texts moves = movesOf(*board, Position(4, 0));
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.back(), "e1c1");
        const Move castle
            = *board->getPiece(Position(4, 0))->getMoves(true).getMoveByDest(Position(2, 0));
        // The castle is two links: the king's move, then the rook from a1 to d1.
        ASSERT_EQ(castle.length(), 2);
        EXPECT_EQ(castle.getNext()->toString(), "a1d1");

        // The king steps out and back: it has moved, so no castle, until both steps are undone.
        board->move(*findLegalMove(*board, "e1d1"));
        board->move(*findLegalMove(*board, "h6h5"));
        board->move(*findLegalMove(*board, "d1e1"));
        board->move(*findLegalMove(*board, "h5h4"));
        EXPECT_EQ(movesOf(*board, Position(4, 0)).back(), "e1d1");
        for (int i = 0; i < 4; ++i)
            board->undo();
        EXPECT_EQ(movesOf(*board, Position(4, 0)).back(), "e1c1");

        board->move(castle);
        EXPECT_EQ(board->getPiece(Position(3, 0))->kind(), PieceKind::ROOK);
        // The castle counts one move for the rook and one for the king.
        EXPECT_EQ(board->getPiece(Position(3, 0))->moveCounter(), 1);
        EXPECT_EQ(board->getPiece(Position(2, 0))->moveCounter(), 1);
        board->undo();
        EXPECT_EQ(movesOf(*board, Position(4, 0)).back(), "e1c1");
    }

    TEST(King, GothicCastlesThreeSquares)
    {
        std::string error;
        // The ten-file board has its king on f1; this replay clears b1 to e1 and g1 to i1.
        auto board = replay(BoardKind::GOTHIC,
            "g1h3 a7a6 i1j3 a6a5 i2i3 a5a4 h1i2 j7j6 b1c3 j6j5 b2b3 j5j4 c1b2 b7b6 d2d3 b6b5 d1d2 "
            "h7h6 "
            "e1f3 h6h5",
            error);
        ASSERT_TRUE(board) << error;
        Texts moves = movesOf(*board, Position(5, 0));
        ASSERT_GE(moves.size(), 2u);
        // The two castles come last, each moving the king three squares: to c1 and to i1.
        EXPECT_EQ(Texts(moves.end() - 2, moves.end()), (Texts { "f1c1", "f1i1" }));
        const Move castle
            = *board->getPiece(Position(5, 0))->getMoves(true).getMoveByDest(Position(8, 0));
        // The kingside castle carries the rook from j1 to h1.
        EXPECT_EQ(castle.getNext()->toString(), "j1h1");
    }

} // namespace
} // namespace chess

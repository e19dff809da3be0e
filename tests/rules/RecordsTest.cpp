/*
 * Pins down the small value records that boards and moves are built on: square coordinates with
 * their hash, order and text, the two sides, chains of linked move actions and a piece's move
 * counter. Each test builds values directly and checks them against fixed expected results.
 */
#include <gtest/gtest.h>

#include "core/Move.h"
#include "core/Piece.h"
#include "core/Position.h"

namespace chess {
namespace {

    TEST(Position, EqualityHashAndOrder)
    {
        EXPECT_EQ(Position(3, 4), Position(3, 4));
        EXPECT_EQ(Position(3, 4).hashCode(), 7);
        EXPECT_NE(Position(1, 2), Position(2, 1));
        EXPECT_EQ(Position(1, 2).hashCode(), Position(2, 1).hashCode());
        // The row is compared before the column: (5,0) sorts before (0,1) because row 0 is less
        // than row 1, even though column 5 is greater than column 0.
        EXPECT_LT(Position(5, 0).compareTo(Position(0, 1)), 0); // row first
        EXPECT_LT(Position(2, 3).compareTo(Position(5, 3)), 0);
        EXPECT_EQ(Position(2, 3).compareTo(Position(2, 3)), 0);
        // Building a square from another square plus an offset does no bounds check, so the result
        // can fall off the board.
        EXPECT_EQ(Position(Position(4, 0), 0, -1), Position(4, -1)); // never validated
    }

    TEST(Position, TextForm)
    {
        EXPECT_EQ(Position(4, 1).toString(), "e2");
        // Columns run past h on wider boards, so column 9 prints as j.
        EXPECT_EQ(Position(9, 7).toString(), "j8");
        EXPECT_EQ(Position(0, 0).toString(), "a1");
        EXPECT_EQ(Position(0, -1).toString(), "a0");
    }

    TEST(Side, ValuesAndOpposites)
    {
        EXPECT_EQ(Piece::value(Side::WHITE), 1);
        EXPECT_EQ(Piece::value(Side::BLACK), -1);
        EXPECT_EQ(Piece::opposite(Side::BLACK), Side::WHITE);
        EXPECT_EQ(Piece::opposite(Side::WHITE), Side::BLACK);
        EXPECT_EQ(Piece::sideName(Side::WHITE), "WHITE");
        EXPECT_EQ(Piece::sideName(Side::BLACK), "BLACK");
    }

    // The chain here has three links: move the pawn, remove it from the last row, then create a
    // white queen there.
    TEST(Move, CopyDuplicatesTheWholeChain)
    {
        Move promotion(Position(4, 6), Position(4, 7));
        Move removal = Move::remove(Position(4, 7));
        removal.setNext(Move::create(Position(4, 7), PieceKind::QUEEN, Side::WHITE));
        promotion.setNext(std::move(removal));

        const Move copy(promotion);
        ASSERT_EQ(copy.length(), 3);
        EXPECT_NE(copy.getNext(), promotion.getNext()); // links are new records
        EXPECT_TRUE(copy.sameActions(promotion));
        EXPECT_EQ(copy.getNext()->getNext()->getReplacement(), PieceKind::QUEEN);
        EXPECT_EQ(copy.getNext()->getNext()->getReplacementSide(), Side::WHITE);
    }

    TEST(Move, TextFormShowsTheHeadLinkOnly)
    {
        Move passant(Position(4, 4), Position(3, 5));
        passant.setNext(Move::remove(Position(3, 4)));
        EXPECT_EQ(passant.toString(), "e5d6");
        // A removal has no destination and a creation has no source, so the missing square prints
        // as null.
        EXPECT_EQ(Move::remove(Position(4, 4)).toString(), "e5null");
        EXPECT_EQ(Move::create(Position(4, 7), PieceKind::QUEEN, Side::WHITE).toString(), "nulle8");
    }

    TEST(Piece, MoveCounter)
    {
        struct Dummy : Piece
        {
            Dummy()
                : Piece(Side::WHITE, PieceKind::PAWN)
            {}
            // Supplies addMoves so that the local struct can be instantiated just to exercise the
            // counter.
            void addMoves(MoveList&) override {}
        } piece;
        EXPECT_FALSE(piece.moved());
        piece.incMoved();
        EXPECT_TRUE(piece.moved());
        // The counter counts back down, so undoing the only move makes the piece unmoved again.
        piece.decMoved();
        EXPECT_FALSE(piece.moved());
        EXPECT_EQ(piece.getName(), "Pawn");
    }

} // namespace
} // namespace chess

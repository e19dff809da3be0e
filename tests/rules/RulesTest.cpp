/*
 * Checks the rules boards against known positions: the starting setups, check, checkmate and
 * stalemate, attack detection, copying and the board factory. Positions come from replaying a move
 * text or from the diagram helper, and the picture helper turns a board back into text so that two
 * boards can be compared.
 */
#include <gtest/gtest.h>

#include "CountingListener.h"
#include "Diagram.h"
#include "boards/BoardFactory.h"
#include "boards/EmptyBoard.h"
#include "boards/Gothic.h"
#include "boards/Notation.h"
#include "boards/StandardBoard.h"

namespace chess {
namespace {

    using test::diagram;
    using test::picture;

    TEST(StandardRules, StartingSetups)
    {
        StandardBoard standard;
        // The picture lists rows from the top down, with black at the top, each row ended by a
        // slash; lower case is black, upper case is white and a dot is an empty square.
        EXPECT_EQ(picture(standard),
            "rnbqkbnr/pppppppp/......../......../......../......../PPPPPPPP/RNBQKBNR/");
        Gothic gothic;
        EXPECT_EQ(picture(gothic),
            "rnbqckabnr/pppppppppp/........../........../........../........../"
            "PPPPPPPPPP/RNBQCKABNR/");
        // Gothic converts to StandardBoard here, which lets both boards share one loop.
        for (StandardBoard* board : { &standard, static_cast<StandardBoard*>(&gothic) }) {
            // Standard: 16 pawn moves plus 4 knight moves make 20. Gothic: 10 pawns with a single
            // or double step make 20, so the remaining 8 moves come from its pieces.
            const int expected = board == &standard ? 20 : 28;
            for (const Side side : { Side::WHITE, Side::BLACK }) {
                EXPECT_EQ(board->moveCount(side), expected);
                EXPECT_FALSE(board->check(side));
                EXPECT_FALSE(board->checkmate(side));
                EXPECT_FALSE(board->stalemate(side));
            }
        }
    }

    TEST(StandardRules, FoolsMate)
    {
        std::string error;
        auto board = replay(BoardKind::STANDARD, "f2f3 e7e5 g2g4 d8h4", error);
        ASSERT_TRUE(board) << error;
        EXPECT_TRUE(board->check(Side::WHITE));
        EXPECT_TRUE(board->checkmate(Side::WHITE));
        EXPECT_FALSE(board->stalemate(Side::WHITE));
        // The overloads that take no side agree with the White results here, with White to move
        // after four moves.
        EXPECT_TRUE(board->check());
        EXPECT_TRUE(board->checkmate());
    }

    // Black's king on a8 has no legal move, since the queen on b6 covers a7, b7 and b8, yet it is
    // not in check, so this is stalemate and not checkmate.
    TEST(StandardRules, StalemateAndTheKinglessBoard)
    {
        auto board
            = diagram("k......./......../.Q....../......../......../......../......../.......K");
        board->getPiece(Position(0, 7))->incMoved();
        EXPECT_TRUE(board->stalemate(Side::BLACK));
        EXPECT_FALSE(board->checkmate(Side::BLACK));

        // With no king anywhere no side is ever in check, and with no moves at all both sides are
        // stalemated.
        EmptyBoard empty;
        for (const Side side : { Side::WHITE, Side::BLACK }) {
            EXPECT_FALSE(empty.check(side));
            EXPECT_FALSE(empty.checkmate(side));
            EXPECT_TRUE(empty.stalemate(side));
        }
    }

    TEST(StandardRules, CheckAgreesWithTheAttackersMoveLists)
    {
        // The fast attack test must give exactly the destinations of the enemy's unchecked moves.
        const char* positions[] = {
            "r..qk..r/ppp..ppp/..n..n../..bpp.B./...PP.b./..N..N../PPP..PPP/R..QKB.R",
            ".........k/..c..a.p../.P.......P/....K.....",
            "k......./......../...p..../....K.../......../......../......../........",
            "k......./......../......../....K.../....p.../......../......../........",
        };
        for (const char* position : positions) {
            SCOPED_TRACE(position);
            auto board = diagram(position);
            for (const Side attacker : { Side::WHITE, Side::BLACK }) {
                // The false argument asks for moves that are not filtered for leaving one's own
                // king in check, which matches what an attack test has to see.
                const MoveList moves = board->allMoves(attacker, false);
                for (int y = 0; y < board->getHeight(); ++y) {
                    for (int x = 0; x < board->getWidth(); ++x) {
                        const Position square(x, y);
                        const Piece* p = board->getPiece(square);
                        if (!p || p->getSide() == attacker)
                            continue; // only squares an enemy piece stands on are meaningful
                        // On an occupied square the moves that arrive there are exactly the
                        // captures, so pawn advances onto empty squares cannot spoil the
                        // comparison.
                        EXPECT_EQ(board->isAttacked(square, attacker), moves.containsDest(square))
                            << square.toString();
                    }
                }
            }
        }
    }

    // The black pawn on b3 of this 4x4 board may step to b2 but does not attack it, while the
    // empty a2 and c2 both count as attacked.
    TEST(StandardRules, PawnDoesNotAttackStraightAhead)
    {
        auto board = diagram("k.../.p../..../K...");
        EXPECT_FALSE(board->isAttacked(Position(1, 1), Side::BLACK));
        EXPECT_TRUE(board->isAttacked(Position(0, 1), Side::BLACK));
        EXPECT_TRUE(board->isAttacked(Position(2, 1), Side::BLACK));
    }

    TEST(BoardCopy, ReplaysTheHistoryIntoNewPieces)
    {
        std::string error;
        auto board = replay(BoardKind::GOTHIC, "e2e4 d7d5 e4d5 g8h6 d5d6", error);
        ASSERT_TRUE(board) << error;
        test::CountingListener listener;
        board->addBoardListener(&listener);

        auto copy = board->copy();
        EXPECT_EQ(copy->kind(), BoardKind::GOTHIC);
        EXPECT_EQ(picture(*copy), picture(*board));
        EXPECT_EQ(copy->moveCount(), 5);
        EXPECT_EQ(listener.calls, 0);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                const Piece* mine = board->getPiece(Position(x, y));
                const Piece* theirs = copy->getPiece(Position(x, y));
                if (mine) {
                    // The copy holds new piece objects with the same move counts, each one
                    // pointing back to the copy rather than to the original.
                    EXPECT_NE(mine, theirs);
                    EXPECT_EQ(mine->moveCounter(), theirs->moveCounter());
                    EXPECT_EQ(theirs->getBoard(), copy.get());
                }
            }
        }
        // A move generated on the copy applies to the original; changing one leaves the other.
        const std::optional<Move> move = findLegalMove(*copy, "h6g4");
        ASSERT_TRUE(move);
        board->move(*move);
        EXPECT_EQ(copy->moveCount(), 5);
        // Undoing on the copy leaves the original's six moves alone.
        copy->undo();
        EXPECT_EQ(board->moveCount(), 6);
        // Square (6,3) is g4, where the archbishop lands after g8h6 and h6g4.
        EXPECT_EQ(board->getPiece(Position(6, 3))->kind(), PieceKind::ARCHBISHOP);

        StandardBoard fresh;
        // A board with no history copies to the same starting picture.
        EXPECT_EQ(picture(*fresh.copy()), picture(fresh));
    }

    TEST(BoardFactory, KindsAndEmptyCopies)
    {
        EmptyBoard wide(12, 5);
        EXPECT_EQ(wide.getWidth(), 12);
        EXPECT_EQ(wide.getHeight(), 5);
        // An empty board's copy keeps both its kind and its custom 12 by 5 size.
        auto copy = wide.copy();
        EXPECT_EQ(copy->kind(), BoardKind::EMPTY);
        EXPECT_EQ(copy->getWidth(), 12);
        EXPECT_EQ(copy->getHeight(), 5);
        EXPECT_EQ(BoardFactory::create(BoardKind::STANDARD)->kind(), BoardKind::STANDARD);
        EXPECT_EQ(BoardFactory::create(BoardKind::GOTHIC)->getWidth(), 10);
        // The name spelled this way is not recognised, so no kind comes back.
        EXPECT_FALSE(BoardFactory::kindFromName("Standard"));
    }

} // namespace
} // namespace chess

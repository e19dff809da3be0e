#include "core/MoveList.h"

#include <gtest/gtest.h>

#include "CountingListener.h"
#include "Diagram.h"

namespace chess {
namespace {

    using test::CountingListener;
    using test::diagram;

    // A white rook on a1 beside a black knight on a3 and a white pawn on b3; the white king on d1
    // may not step onto the e-file, which a black rook holds.
    const char* const POSITION = "....r.../"
                                 "......../"
                                 "......../"
                                 "......../"
                                 "......../"
                                 "nP....../"
                                 "......../"
                                 "R..K....";

    struct Case
    {
        const char* name;
        Position origin;
        Position dest;
        bool addMove;
        bool addCapture;
        bool addCaptureOnly;
        bool appended; // by addCapture
    };

    TEST(MoveList, InsertionAnswersByDestination)
    {
        const Case cases[] = {
            { "off the board", { 0, 0 }, { -1, 0 }, false, false, false, false },
            { "empty and legal", { 0, 0 }, { 0, 1 }, true, true, false, true },
            { "own piece", { 1, 2 }, { 1, 2 }, false, false, false, false },
            { "enemy piece, legal", { 0, 0 }, { 0, 2 }, false, true, true, true },
            { "king steps into the rook's file", { 3, 0 }, { 4, 1 }, true, true, false, false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto board = diagram(POSITION);
            MoveList moves(*board, true), captures(*board, true), only(*board, true);
            EXPECT_EQ(moves.addMove(Move(c.origin, c.dest)), c.addMove);
            EXPECT_EQ(captures.addCapture(Move(c.origin, c.dest)), c.addCapture);
            EXPECT_EQ(only.addCaptureOnly(Move(c.origin, c.dest)), c.addCaptureOnly);
            EXPECT_EQ(captures.size(), c.appended ? 1u : 0u);
            EXPECT_EQ(board->moveCount(), 0);
        }
    }

    TEST(MoveList, CaptureIntoCheckIsAcceptedButLeftOut)
    {
        // The white king on a1 may take neither black rook: each guards the other.
        auto board = diagram("k.../..../rr../K...");
        MoveList list(*board, true);
        EXPECT_TRUE(list.addCapture(Move(Position(0, 0), Position(0, 1))));
        EXPECT_FALSE(list.addCaptureOnly(Move(Position(0, 0), Position(0, 1))));
        EXPECT_TRUE(list.isEmpty());
        EXPECT_EQ(test::picture(*board), "k.../..../rr../K.../");
    }

    // A trial leaves the board as it was: listeners (a view that would repaint) hear nothing.
    TEST(MoveList, TrialsRunOnlyAfterTheSquareTestsAndTellNoListener)
    {
        auto board = diagram(POSITION);
        CountingListener listener;
        board->addBoardListener(&listener);

        MoveList checked(*board, true);
        checked.addCaptureOnly(Move(Position(0, 0), Position(0, 1))); // empty square: no trial
        checked.addMove(Move(Position(0, 0), Position(-1, 0))); // off the board: no trial
        EXPECT_EQ(listener.calls, 0);
        EXPECT_TRUE(checked.addMove(Move(Position(0, 0), Position(0, 1))));
        EXPECT_TRUE(checked.addMove(Move(Position(3, 0), Position(4, 0)))); // into check
        EXPECT_EQ(checked.size(), 1u);
        EXPECT_EQ(listener.calls, 0);
        EXPECT_EQ(board->moveCount(), 0);
        board->move(checked.get(0));
        board->undo();
        EXPECT_EQ(listener.calls, 2); // a real move and undo are heard

        MoveList unchecked(*board, false);
        unchecked.addCapture(Move(Position(3, 0), Position(4, 1)));
        EXPECT_EQ(listener.calls, 2);
        EXPECT_EQ(unchecked.size(), 1u); // without the flag, moves into check stay
    }

    TEST(MoveList, StackAndLookups)
    {
        auto board = diagram("..../..../..../....");
        MoveList list(*board, false);
        EXPECT_FALSE(list.pop());
        EXPECT_EQ(list.peek(), nullptr);
        EXPECT_EQ(list.getMoveByDest(Position(1, 1)), nullptr);

        Move passant(Position(0, 0), Position(1, 1));
        passant.setNext(Move::remove(Position(2, 2)));
        list.add(passant);
        list.add(Move(Position(3, 3), Position(1, 1)));
        list.add(Move(Position(0, 0), Position(2, 0)));
        EXPECT_EQ(list.getMoveByDest(Position(1, 1)), &list.get(0)); // first in list order wins
        EXPECT_FALSE(list.containsDest(Position(2, 2))); // later links do not count

        ASSERT_NE(list.peek(), nullptr);
        EXPECT_EQ(list.peek()->getDest(), Position(2, 0));
        const std::optional<Move> popped = list.pop();
        ASSERT_TRUE(popped);
        EXPECT_EQ(popped->getDest(), Position(2, 0));
        EXPECT_EQ(list.size(), 2u);
    }

} // namespace
} // namespace chess

/*
 * Tests the board's move and undo machinery on positions written as diagrams. Rows are separated
 * by '/' and run from the top rank down, and picture renders a board back in the same form with a
 * trailing '/'. Each test applies moves, which may be chains of linked steps for en passant,
 * castling, promotion and piece creation, and then undoes them. It checks the squares, each
 * piece's own position, board and move counter, the captured pieces held by each link, and the
 * board listeners' calls. It also covers edge queries, king search and the order in which allMoves
 * lists moves.
 */
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "CountingListener.h"
#include "Diagram.h"
#include "boards/Notation.h"
#include "boards/StandardBoard.h"

namespace chess {
namespace {

    using test::CountingListener;
    using test::diagram;
    using test::picture;

    // Records what the board looked like when it told its listener.
    struct SnapshotListener : BoardListener
    {
        // Must point at the board before the listener is registered, since boardChange
        // dereferences it.
        const Board* board = nullptr;
        std::vector<std::string> seen;
        // Pictures the board at the moment of notification, so the test can tell the listener ran
        // after the move was applied, not before.
        void boardChange() override { seen.push_back(picture(*board)); }
    };

    // Undo with no history leaves the picture and move count alone but still calls each
    // registration once.
    TEST(Board, UndoOnAFreshBoardOnlyNotifies)
    {
        StandardBoard board;
        CountingListener listener;
        board.addBoardListener(&listener);
        board.addBoardListener(&listener); // registered twice, called twice
        const std::string before = picture(board);
        board.undo();
        EXPECT_EQ(picture(board), before);
        EXPECT_EQ(listener.calls, 2);
        EXPECT_EQ(board.last(), nullptr);
        EXPECT_EQ(board.moveCount(), 0);
    }

    TEST(Board, MoveIsRecordedAndSeenByListenersAfterwards)
    {
        StandardBoard board;
        SnapshotListener listener;
        listener.board = &board;
        board.addBoardListener(&listener);
        // Position(x, y) counts the file from 0 (a) and the rank from 0 (rank 1), so (4, 1) to (4,
        // 3) is e2 to e4.
        board.move(Move(Position(4, 1), Position(4, 3)));
        ASSERT_EQ(listener.seen.size(), 1u);
        // The single snapshot equals the final picture, so the listener was told only after the
        // pawn stood on e4.
        EXPECT_EQ(listener.seen[0], picture(board));
        EXPECT_EQ(board.moveCount(), 1);
        ASSERT_NE(board.last(), nullptr);
        EXPECT_EQ(board.last()->toString(), "e2e4");
        EXPECT_TRUE(board.getPiece(Position(4, 3))->moved());
    }

    TEST(Board, UndoRestoresEveryChainKind)
    {
        // Pictures after the move end with '/', while the diagram input for the position does not.
        struct Case
        {
            const char* name;
            const char* position;
            const char* move;
            const char* after;
        };
        const Case cases[] = {
            { "capture", "....k.../......../......../...p..../....P.../......../......../....K...",
                "e4d5",
                "....k.../......../......../...P..../......../......../......../....K.../" },
            { "castle", "....k.../pppppppp/......../......../......../......../......../R...K..R",
                "e1g1",
                "....k.../pppppppp/......../......../......../......../......../R....RK./" },
            { "promotion with capture",
                "...rk.../....P.../......../......../......../......../......../"
                "....K...",
                "e7d8",
                "...Qk.../......../......../......../......../......../......../"
                "....K.../" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto board = diagram(c.position);
            const std::string before = picture(*board);
            // Gives an empty optional when no legal move matches the text, hence the assertion
            // before dereferencing.
            const std::optional<Move> move = findLegalMove(*board, c.move);
            ASSERT_TRUE(move) << c.move;
            board->move(*move);
            // An empty after-text skips the post-move comparison; each case here supplies one.
            if (*c.after) {
                EXPECT_EQ(picture(*board), c.after);
            }
            board->undo();
            EXPECT_EQ(picture(*board), before);
            // Beyond the picture, every piece left must know its own square and board and be
            // unmoved, so undo restores piece fields and not only the grid.
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const Piece* p = board->getPiece(Position(x, y));
                    if (p) {
                        EXPECT_EQ(p->getPosition(), Position(x, y));
                        EXPECT_EQ(p->getBoard(), board.get());
                        EXPECT_FALSE(p->moved());
                    }
                }
            }
        }
    }

    TEST(Board, CaptureRecordsTheTakenPieceAndUndoBringsItBack)
    {
        // Four rows from the top down: ".p.." is y = 2 and "..B." is y = 1, a black pawn on b3 and
        // a white bishop on c2.
        auto board = diagram("k.../.p../..B./K...");
        Piece* pawn = board->getPiece(Position(1, 2));
        Piece* bishop = board->getPiece(Position(2, 1));
        board->move(Move(Position(2, 1), Position(1, 2)));
        // The move keeps the taken piece; after undo the very same Piece object is back, compared
        // by pointer, and the bishop's counter returns from 1 to 0.
        EXPECT_EQ(board->last()->getCaptured(), pawn);
        EXPECT_EQ(bishop->moveCounter(), 1);
        board->undo();
        EXPECT_EQ(board->getPiece(Position(1, 2)), pawn);
        EXPECT_EQ(pawn->getPosition(), Position(1, 2));
        EXPECT_EQ(board->getPiece(Position(2, 1)), bishop);
        EXPECT_EQ(bishop->moveCounter(), 0);
    }

    TEST(Board, EnPassantAndPromotionChains)
    {
        std::string error;
        // After these four plies Black's d-pawn has just stepped two squares to d5, beside the
        // white pawn on e5.
        auto board = replay(BoardKind::STANDARD, "e2e4 a7a6 e4e5 d7d5", error);
        ASSERT_TRUE(board) << error;
        Piece* passed = board->getPiece(Position(3, 4));
        const std::optional<Move> passant = findLegalMove(*board, "e5d6");
        ASSERT_TRUE(passant);
        board->move(*passant);
        // En passant is a chain: the first link moves the pawn to the empty d6 and captures
        // nothing, and the next link takes the d5 pawn.
        EXPECT_EQ(board->last()->getCaptured(), nullptr);
        EXPECT_EQ(board->last()->getNext()->getCaptured(), passed);
        EXPECT_TRUE(board->isEmpty(Position(3, 4)));
        board->undo();
        EXPECT_EQ(board->getPiece(Position(3, 4)), passed);
        EXPECT_TRUE(board->isEmpty(Position(3, 5)));

        auto promo
            = diagram("k......./....P.../......../......../......../......../......../K.......");
        Piece* pawn = promo->getPiece(Position(4, 6));
        // Marked as moved, so the pawn lists only the single push; that push is a three-link chain
        // whose second link takes the pawn off.
        pawn->incMoved();
        const std::optional<Move> push = findLegalMove(*promo, "e7e8");
        ASSERT_TRUE(push);
        ASSERT_EQ(push->length(), 3);
        promo->move(*push);
        const Piece* queen = promo->getPiece(Position(4, 7));
        ASSERT_NE(queen, nullptr);
        EXPECT_EQ(queen->kind(), PieceKind::QUEEN);
        EXPECT_EQ(queen->getSide(), Side::WHITE);
        // The new queen starts at zero moves, while after undo the pawn again shows the one move
        // set by incMoved.
        EXPECT_EQ(queen->moveCounter(), 0);
        EXPECT_EQ(promo->last()->getNext()->getCaptured(), pawn);
        promo->undo();
        EXPECT_EQ(promo->getPiece(Position(4, 6)), pawn);
        EXPECT_EQ(pawn->moveCounter(), 1);
        EXPECT_TRUE(promo->isEmpty(Position(4, 7)));
    }

    TEST(Board, CreateMakesAPieceOfItsKind)
    {
        auto board = diagram("..../.R../..../K..k");
        // A single-link move that puts a new black knight on b2; undo takes it away again.
        Move knight = Move::create(Position(1, 1), PieceKind::KNIGHT, Side::BLACK);
        board->move(knight);
        ASSERT_NE(board->getPiece(Position(1, 1)), nullptr);
        EXPECT_EQ(board->getPiece(Position(1, 1))->kind(), PieceKind::KNIGHT);
        EXPECT_EQ(board->getPiece(Position(1, 1))->getSide(), Side::BLACK);
        board->undo();
        EXPECT_TRUE(board->isEmpty(Position(1, 1)));
    }

    TEST(Board, QueriesAtTheEdges)
    {
        StandardBoard board;
        // Squares off the 8x8 board in every direction, including one far outside; none is in
        // range or free for any side.
        for (const Position off : { Position(-1, 0), Position(8, 0), Position(0, 8),
                 Position(0, -1), Position(1000000, -1000000) }) {
            EXPECT_FALSE(board.inRange(off));
            EXPECT_FALSE(board.isFree(off));
            EXPECT_FALSE(board.isFree(off, Side::WHITE));
        }
        // With a side given, a square counts as empty unless that side holds it: a1's white rook
        // counts, a8's black rook does not.
        EXPECT_FALSE(board.isEmpty(Position(0, 0), Side::WHITE));
        EXPECT_TRUE(board.isEmpty(Position(0, 7), Side::WHITE));
        EXPECT_TRUE(board.isEmpty(Position(0, 4), Side::WHITE));
        EXPECT_EQ(board.findKing(Side::WHITE), Position(4, 0));
        EXPECT_EQ(board.findKing(Side::BLACK), Position(4, 7));
        // With no king of that side on the board, findKing gives a result that tests false.
        EXPECT_FALSE(diagram("..../..../..../....")->findKing(Side::WHITE));
        // A set-up board with two kings: the first in scan order (row 0 first), until it is taken.
        auto twoKings = diagram("k.../.K../..../..K.");
        EXPECT_EQ(twoKings->findKing(Side::WHITE), Position(2, 0));
        // Black's king on a4 takes the white king on c1; the other white king, on b3, is then
        // found, and undo brings the first back as the answer.
        twoKings->move(Move(Position(0, 3), Position(2, 0)));
        EXPECT_EQ(twoKings->findKing(Side::WHITE), Position(1, 2));
        EXPECT_EQ(twoKings->findKing(Side::BLACK), Position(2, 0));
        twoKings->undo();
        EXPECT_EQ(twoKings->findKing(Side::WHITE), Position(2, 0));
        // A board with no pieces yields no moves.
        EXPECT_TRUE(diagram("..../..../..../....")->allMoves(Side::BLACK, true).isEmpty());
    }

    TEST(Board, AllMovesScansRowsThenColumns)
    {
        StandardBoard board;
        // false skips the legality filter. Squares are visited rank by rank from rank 1, files a
        // to h, and each piece adds its own moves in its own order, so both knights' jumps precede
        // every pawn push.
        const MoveList moves = board.allMoves(Side::WHITE, false);
        std::vector<std::string> texts;
        for (const Move& move : moves)
            texts.push_back(moveText(move));
        const std::vector<std::string> expected
            = { "b1c3", "b1a3", "g1h3", "g1f3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                  "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4" };
        EXPECT_EQ(texts, expected);
    }

    TEST(Board, LegalMovesUndoToTheExactPosition)
    {
        // The first line has 10 plies, so White moves next; the second has 11, so Black does.
        const char* lines[] = { "e2e4 d7d5 e4d5 c7c5 d5c6 b8c6 g1f3 g8f6 f1b5 e7e6",
            "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4 d1c2 e8g8 a2a3 b4c3 c2c3" };
        for (const char* line : lines) {
            std::string error;
            auto board = replay(BoardKind::STANDARD, line, error);
            ASSERT_TRUE(board) << error;
            const Side side = sideToMove(*board);
            const std::string before = picture(*board);
            const MoveList legal = board->allMoves(side, true);
            ASSERT_FALSE(legal.isEmpty());
            for (const Move& move : legal) {
                // Each square's move counter, -1 where empty, indexed by i = x + 8y and taken
                // again before each trial.
                std::vector<int> counters;
                for (int i = 0; i < 64; ++i) {
                    const Piece* p = board->getPiece(Position(i % 8, i / 8));
                    counters.push_back(p ? p->moveCounter() : -1);
                }
                board->move(move);
                board->undo();
                EXPECT_EQ(picture(*board), before) << moveText(move);
                for (int i = 0; i < 64; ++i) {
                    const Piece* p = board->getPiece(Position(i % 8, i / 8));
                    EXPECT_EQ(p ? p->moveCounter() : -1, counters[static_cast<std::size_t>(i)]);
                }
            }
            // Trials leave the history as replayed: spaces plus one is the ply count, 10 and then
            // 11.
            EXPECT_EQ(board->moveCount(),
                static_cast<int>(std::count(line, line + std::strlen(line), ' ')) + 1);
        }
    }

} // namespace
} // namespace chess

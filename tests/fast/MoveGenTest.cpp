/*
 * Cross-checks the compact move generator against the rules board. expectSameMoves compares the
 * compact legal list with allMoves in the same order and checks the count. It then makes and takes
 * back each move on both boards, and after each step expectSameState compares the compact board
 * with a CodeBoard freshly built from the rules board. Positions come from random games on
 * standard and gothic boards, from diagrams of rare cases, and from a lookup of each opening move
 * by findMove.
 */
#include "fast/MoveGen.h"

#include <gtest/gtest.h>

#include "Diagram.h"
#include "MoveTexts.h"
#include "RandomPositions.h"

namespace chess::fast {
namespace {

    // toMove needs the CodeBoard in the position the moves were generated for, so the texts must
    // be made before anything is made or unmade on it.
    std::vector<std::string> texts(const CodeBoard& codes, const std::vector<CompactMove>& moves)
    {
        std::vector<std::string> out;
        for (const CompactMove& move : moves)
            out.push_back(moveText(toMove(codes, move)));
        return out;
    }

    // Everything of a compact board that generation and evaluation read.
    void expectSameState(const CodeBoard& a, const CodeBoard& b)
    {
        // The sizes are checked first because cell indices only match between boards of equal
        // size; ASSERT stops at the first difference.
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const int cell = a.codeIndex(x, y);
                ASSERT_EQ(a.code(cell), b.code(cell)) << Position(x, y).toString();
                // Moved flags are compared only on occupied cells, so an empty cell's leftover
                // flag makes no difference.
                if (a.code(cell) != SquareCode::EMPTY) {
                    ASSERT_EQ(a.moved(cell), b.moved(cell)) << Position(x, y).toString();
                }
            }
        }
        ASSERT_EQ(a.passantVictim(), b.passantVictim());
        // The taker only matters while there is a victim, which is marked by a non-negative index.
        if (a.passantVictim() >= 0) {
            ASSERT_EQ(a.passantTaker(), b.passantTaker());
        }
        for (const Side side : { Side::WHITE, Side::BLACK }) {
            ASSERT_EQ(a.kingCount(side), b.kingCount(side));
            ASSERT_EQ(a.checkedKing(side), b.checkedKing(side));
        }
    }

    // The compact list equals allMoves(side, true) move for move, its count agrees, and each
    // move made and taken back on the compact board matches Board::move and undo.
    void expectSameMoves(Board& board, Side side)
    {
        const MoveList plain = board.allMoves(side, true);
        CodeBoard codes(board);
        std::vector<CompactMove> moves;
        legalMoves(codes, side, moves);
        // The lists must agree in order as well as content, because the loop below pairs moves[i]
        // with plain.get(i).
        ASSERT_EQ(texts(codes, moves), test::texts(plain));
        ASSERT_EQ(countLegalMoves(codes, side), plain.size());
        for (std::size_t i = 0; i < moves.size(); ++i) {
            ASSERT_TRUE(toMove(codes, moves[i]).sameActions(plain.get(i))) << moveText(plain.get(i));
            board.move(plain.get(i));
            codes.make(moves[i]);
            // Comparing with a freshly built CodeBoard shows that making a move step by step
            // reaches the same state as building it from scratch.
            expectSameState(codes, CodeBoard(board));
            board.undo();
            codes.unmake();
            // Unmaking must restore every compared field, or the next pair of moves would start
            // from different states.
            expectSameState(codes, CodeBoard(board));
        }
    }

    TEST(FastMoveGen, AgreesWithTheRulesOverRandomGames)
    {
        for (const BoardKind kind : { BoardKind::STANDARD, BoardKind::GOTHIC }) {
            int positions = 0;
            test::forEachRandomPosition(kind, 4, 200, 7, [&](Board& board) {
                ++positions;
                for (const Side side : { Side::WHITE, Side::BLACK }) {
                    expectSameMoves(board, side);
                    // A failed ASSERT inside a helper only returns from that helper, so the fatal
                    // failure is checked here to stop and print the position.
                    if (HasFatalFailure())
                        FAIL() << test::picture(board) << " after " << board.moveCount() << " plies";
                }
            });
            // Guards against the random walk ending early and leaving few positions tested.
            EXPECT_GT(positions, 300);
        }
    }

    // Set-up positions that random play rarely reaches.
    TEST(FastMoveGen, AgreesWithTheRulesOnSetUpPositions)
    {
        struct Case
        {
            const char* name;
            const char* rows;
            const char* lastMove; // origin and destination of a move made first, or empty
        };
        // Rows run from the top rank down, separated by '/', with '.' for an empty square; the
        // wide case has ten files.
        const Case cases[] = {
            { "compounds pinned on a file and a diagonal",
                "k...r.../......../......../b......./....C.../......../...A..../....K...", "" },
            { "en passant would open the row to the king",
                ".......k/...p..../......../K...P..r/......../......../......../........",
                "d7d5" },
            { "only the double advance blocks the check",
                "k......./......../......../......../......../r......K/......../....P...", "" },
            { "castling across attacked squares",
                "r...k..r/.....r../......../......../b......./......../......../R...K..R", "" },
            { "castling on a wide board",
                "r....k...r/........../........../........../........../........../"
                "........../R....K...R",
                "" },
            { "two kings", "k......./......../......../......../......../......../......../"
                           "K.K....r",
                "" },
            { "no king", "k......./......../......../...Q..../......../......../......../"
                         "......p.",
                "" },
            { "pinned pawn takes the pinner and promotes",
                "....k.../......../......../......../......../......../.....p../....K.q.", "" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto board = test::diagram(c.rows);
            // The diagram alone does not carry the last move, so the en passant case plays its
            // double advance first to set that state.
            if (*c.lastMove) {
                const std::string text = c.lastMove;
                // The algebraic text becomes zero-based coordinates, so d7d5 goes from (3, 6) to
                // (3, 4).
                board->move(Move(Position(text[0] - 'a', text[1] - '1'),
                    Position(text[2] - 'a', text[3] - '1')));
            }
            for (const Side side : { Side::WHITE, Side::BLACK })
                expectSameMoves(*board, side);
        }
    }

    TEST(FastMoveGen, FindsTheCompactFormOfARulesMove)
    {
        auto board = BoardFactory::create(BoardKind::GOTHIC);
        CodeBoard codes(*board);
        // Every legal White move of the gothic opening position must have a compact form that
        // reproduces its actions.
        for (const Move& move : board->allMoves(Side::WHITE, true)) {
            const std::optional<CompactMove> found = findMove(codes, Side::WHITE, move);
            ASSERT_TRUE(found);
            EXPECT_TRUE(toMove(codes, *found).sameActions(move));
        }
        // At the start the a-file rook is blocked by its own pawn, so a1 to a6 has no compact form
        // and findMove returns nullopt.
        EXPECT_FALSE(findMove(codes, Side::WHITE, Move(Position(0, 0), Position(0, 5))));
    }

} // namespace
} // namespace chess::fast

/*
 * Tests the draw rules on boards set up from a FEN and played forward with coordinate moves. The
 * repetition cases cover lost castling rights, en passant captures that are or are not possible,
 * and set-up positions. The fifty-move cases check the halfmove clock and the priority of
 * checkmate. The material cases include the Gothic compound pieces. The helpers play and drawAfter
 * turn a FEN and a move string into a board, or into its draw reason.
 */
#include "boards/DrawRules.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "boards/Notation.h"
#include "boards/PositionKey.h"
#include "formats/Fen.h"

namespace chess::formats {
namespace {

    // Reads the FEN, then plays each whitespace-separated word that findLegalMove accepts. A word
    // it rejects fails the test and is skipped, so the later words still play.
    std::unique_ptr<Board> play(std::string_view fen, std::string_view moves)
    {
        auto board = boardFromFen(fen);
        EXPECT_TRUE(board) << board.error().message;
        std::istringstream words { std::string(moves) };
        for (std::string word; words >> word;) {
            const std::optional<Move> move = findLegalMove(**board, word);
            EXPECT_TRUE(move) << word;
            if (move)
                (*board)->move(*move);
        }
        return std::move(*board);
    }

    // The draw reason of the final position, or nullopt when no draw rule applies.
    std::optional<Outcome::Reason> drawAfter(std::string_view fen, std::string_view moves)
    {
        return drawReason(*play(fen, moves));
    }

    constexpr Outcome::Reason THREEFOLD = Outcome::Reason::THREEFOLD_REPETITION;
    constexpr Outcome::Reason FIFTY = Outcome::Reason::FIFTY_MOVE_RULE;
    constexpr Outcome::Reason MATERIAL = Outcome::Reason::INSUFFICIENT_MATERIAL;

    TEST(DrawRules, ThreefoldRepetitionCountsWhatTheRuleCounts)
    {
        const std::string start(STANDARD_START_FEN);
        // Four knight moves that bring both knights home, ending on the start position again.
        const std::string shuffle = "g1f3 g8f6 f3g1 f6g8 ";
        EXPECT_EQ(drawAfter(start, shuffle), std::nullopt);
        EXPECT_EQ(drawAfter(start, shuffle + "g1f3 g8f6 f3g1"), std::nullopt);
        // The start stands once at the outset and once after each shuffle: three times. One
        // shuffle plus three more moves leaves only two occurrences.
        EXPECT_EQ(drawAfter(start, shuffle + shuffle), THREEFOLD);
        EXPECT_EQ(repetitions(*play(start, shuffle + shuffle)), 3);

        // The kings' walk loses the castling rights: the first position is another one.
        const std::string walk = "e1e2 e8e7 e2e1 e7e8 ";
        // After e2e4 e7e5 both sides may still castle, and after one walk they may not, so that
        // first position never repeats. Each walk adds one occurrence of the rights-less position:
        // two walks give two, and three walks give three.
        EXPECT_EQ(drawAfter(start, "e2e4 e7e5 " + walk + walk), std::nullopt);
        EXPECT_EQ(drawAfter(start, "e2e4 e7e5 " + walk + walk + walk), THREEFOLD);

        // Right after the double step Black may take en passant: not the same position as the
        // later ones with the same pieces.
        const char* const passant = "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1";
        // Both kings step aside and back: four plies that restore the same placement.
        const std::string kings = "e8d8 e1d1 d8e8 d1e1 ";
        // The position right after e2e4 does not count, so two king shuffles reach only two
        // occurrences and three are needed.
        EXPECT_EQ(drawAfter(passant, "e2e4 " + kings + kings), std::nullopt);
        EXPECT_EQ(drawAfter(passant, "e2e4 " + kings + kings + kings), THREEFOLD);
        // Without a possible capture the double step leaves the same position.
        const char* const noCapture = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
        // With no black pawn to capture, the position right after e2e4 is the first occurrence,
        // and two shuffles complete three.
        EXPECT_EQ(drawAfter(noCapture, "e2e4 " + kings + kings), THREEFOLD);

        // Gothic too; a set-up position counts as one of the three.
        const std::string gothic(GOTHIC_START_FEN);
        EXPECT_EQ(drawAfter(gothic, "b1c3 b8c6 c3b1 c6b8 b1c3 b8c6 c3b1 c6b8"), THREEFOLD);
        // The set-up position, with Black to move, is the first occurrence, so two shuffles are
        // enough.
        EXPECT_EQ(drawAfter("4k3/8/8/8/8/8/4P3/4K3 b - - 40 70", kings + kings), THREEFOLD);
    }

    TEST(DrawRules, FiftyMovesWithoutCaptureOrPawnMove)
    {
        // A halfmove clock of 99 plus one quiet rook move makes 100 plies, the fifty-move draw.
        EXPECT_EQ(drawAfter("4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80", "a1a2"), FIFTY);
        // a2 holds a black pawn, so a1a2 is a capture and resets the clock.
        EXPECT_EQ(drawAfter("4k3/8/8/8/8/8/p3P3/R3K3 w - - 99 80", "a1a2"), std::nullopt);
        EXPECT_EQ(drawAfter("4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80", "e2e3"), std::nullopt);
        // 98 + 1 = 99 plies: still one short.
        EXPECT_EQ(drawAfter("4k3/8/8/8/8/8/4P3/R3K3 w - - 98 80", "a1a2"), std::nullopt);
        // Counted through the moves from the set-up clock.
        std::string walk;
        // 24 cycles of four quiet plies add 96 to the set-up clock of 4, giving exactly 100. In
        // the next line e2e4 resets the clock to 0 and h8g8 makes it 1.
        for (int i = 0; i < 24; ++i)
            walk += "a1a2 h8h7 a2a1 h7h8 ";
        EXPECT_EQ(halfmoveClock(*play("7k/8/8/8/8/8/4P3/K7 w - - 4 1", walk)), 100);
        EXPECT_EQ(halfmoveClock(*play("7k/8/8/8/8/8/4P3/K7 w - - 4 1", walk + "e2e4 h8g8")), 1);
        // Mate on the hundredth ply is mate.
        auto mate = play("7k/8/6K1/8/8/8/8/R7 w - - 99 80", "a1a8");
        // drawReason still names the fifty-move rule here, but gameOutcome reports White's
        // checkmate.
        EXPECT_EQ(drawReason(*mate), FIFTY);
        EXPECT_EQ(gameOutcome(*mate), (Outcome { Outcome::Reason::CHECKMATE, Side::WHITE }));
    }

    TEST(DrawRules, InsufficientMaterialAndItsNearMisses)
    {
        struct Case
        {
            const char* fen;
            bool insufficient;
        };
        // Insufficient: bare kings, a lone bishop or knight, and bishops that all stand on one
        // square colour. Sufficient: two knights, knight and bishop, opposite-coloured bishops, a
        // pawn, rook, queen or Gothic compound piece. A lone bishop on the 10x8 board is still
        // insufficient.
        const Case cases[] = {
            { "4k3/8/8/8/8/8/8/4K3 w - - 0 1", true },
            { "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true },
            { "4k3/8/8/8/8/8/8/1N2K3 b - - 0 1", true },
            { "2b1k3/8/8/8/8/8/8/4K3 w - - 0 1", true },
            // Bishops all on one colour, on either side; then one on the other colour.
            { "4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", true },
            { "4k3/8/8/8/8/8/8/B1B1K3 w - - 0 1", true },
            { "4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1", false },
            { "4k3/8/8/8/8/8/8/NN2K3 w - - 0 1", false },
            { "4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", false },
            { "1n2k3/8/8/8/8/8/8/2B1K3 w - - 0 1", false },
            { "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", false },
            { "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false },
            { "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", false },
            { "5k4/10/10/10/10/10/10/4CK4 w - - 0 1", false },
            { "5k4/10/10/10/10/10/10/4AK4 w - - 0 1", false },
            { "5k4/10/10/10/10/10/10/3B1K4 w - - 0 1", true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.fen);
            // No moves: play only reads the FEN.
            const auto board = play(c.fen, "");
            EXPECT_EQ(insufficientMaterial(*board), c.insufficient);
            // drawReason must report insufficient material exactly when insufficientMaterial says
            // so.
            EXPECT_EQ(drawReason(*board) == MATERIAL, c.insufficient);
        }
    }

} // namespace
} // namespace chess::formats

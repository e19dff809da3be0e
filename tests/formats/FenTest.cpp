/*
 * Tests FEN reading and writing, and what a set-up board carries forward. It covers perft counts
 * from a shared FEN table on both walks and both promotion sets, unchanged round trips of written
 * FENs, and the clocks and en passant field after played moves. It also covers undo and copies of
 * a set-up board, the repetition key and hash, and short one-line error messages for bad input.
 * fromFen wraps boardFromFen so that a failed read fails the test.
 */
#include "formats/Fen.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Diagram.h"
#include "FenPerftTable.h"
#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "boards/Perft.h"
#include "boards/PositionKey.h"
#include "fast/FastPerft.h"

namespace chess::formats {
namespace {

    // Returns the board, or null after reporting the read error as a test failure.
    std::unique_ptr<Board> fromFen(std::string_view fen)
    {
        Result<std::unique_ptr<Board>> board = boardFromFen(fen);
        EXPECT_TRUE(board) << (board ? "" : board.error().message);
        return board ? std::move(*board) : nullptr;
    }

    // The shared table on the rules board and the compact board, with every promotion and queen
    // only: the set-up record carries everything the FEN says into both.
    TEST(FenPerft, MatchesReferenceEngines)
    {
        // Each row of test::FEN_PERFT gives a FEN, a depth, and counts for every promotion and for
        // the queen only.
        for (const test::FenPerft& c : test::FEN_PERFT) {
            for (const Promotions promotions : { Promotions::ALL, Promotions::QUEEN }) {
                const bool all = promotions == Promotions::ALL;
                SCOPED_TRACE(std::string(c.fen) + ", depth " + std::to_string(c.depth)
                    + (all ? ", every promotion" : ", queen only"));
                Result<std::unique_ptr<Board>> read = boardFromFen(c.fen, promotions);
                ASSERT_TRUE(read) << read.error().message;
                Board& board = **read;
                const std::uint64_t nodes = all ? c.all : c.queen;
                // The hash is taken before perft and compared after it, so the walk must leave the
                // board as it found it.
                const std::uint64_t hash = board.hash();
                EXPECT_EQ(perft(board, board.sideToMove(), c.depth), nodes);
                EXPECT_EQ(board.hash(), hash);
                EXPECT_EQ(fast::Perft().count(board, board.sideToMove(), c.depth), nodes);
                // A copy is the same position: same moves, same FEN.
                EXPECT_EQ(perft(*board.copy(), board.sideToMove(), 2),
                    perft(board, board.sideToMove(), 2));
                EXPECT_EQ(writeFen(*board.copy()), writeFen(board));
            }
        }
    }

    TEST(Fen, RoundTripsAndStartPositions)
    {
        // A freshly created board of each kind writes its start FEN.
        EXPECT_EQ(writeFen(*BoardFactory::create(BoardKind::STANDARD)), STANDARD_START_FEN);
        EXPECT_EQ(writeFen(*BoardFactory::create(BoardKind::GOTHIC)), GOTHIC_START_FEN);
        // Each FEN is read and written back unchanged. The set covers partial castling rights,
        // non-zero clocks, en passant squares with a capture available, and Gothic ranks ten files
        // wide.
        const char* const fens[] = {
            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
            "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 12 40",
            "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
            "r1b2k1a1r/ppp1cpp1pp/2n1q2n2/3pp5/4P2p2/2NPBC1N2/PPP2PPPPP/R2Q1KA2R w KQkq - 0 8",
            "rnbqckabnr/pppp1ppppp/10/10/3Pp5/10/PPP1PPPPPP/RNBQCKABNR b KQkq d3 0 2",
        };
        for (const char* fen : fens) {
            SCOPED_TRACE(fen);
            EXPECT_EQ(writeFen(*fromFen(fen)), fen);
        }
    }

    TEST(Fen, CountsThroughTheHistory)
    {
        // Clocks and the en passant field follow the moves; the square is written only when a
        // capture is possible, and read in either form.
        struct Case
        {
            const char* moves;
            const char* fen;
        };
        // Three plies give Black's move, counted from 1. "g1f3 g8f6 f3g1 f6g8" is four quiet
        // plies, so the halfmove clock is 4, and Black's second move raises the move number to 3.
        // After e2e4 alone no black pawn can capture, so '-' is written, while after e4e5 and f7f5
        // the pawn on e5 can take and f6 is written. A rook leaving h1 drops only White's K right,
        // so "h2h4 a7a6 h1h3 a8a7" leaves Qk.
        const Case cases[] = {
            { "e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1" },
            { "e2e4 d7d5 e4e5 f7f5",
                "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3" },
            { "g1f3 g8f6 f3g1 f6g8", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 4 3" },
            { "e2e4 e7e5 e1e2 e8e7", "rnbq1bnr/ppppkppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR w - - 2 3" },
            { "h2h4 a7a6 h1h3 a8a7", "1nbqkbnr/rppppppp/p7/8/7P/7R/PPPPPPP1/RNBQKBN1 w Qk - 2 3" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.moves);
            std::string error;
            auto board = replay(BoardKind::STANDARD, c.moves, error);
            ASSERT_TRUE(board) << error;
            EXPECT_EQ(writeFen(*board), c.fen);
        }
        // An e3 square given in the input, with no capture possible, is accepted and written back
        // as '-'.
        EXPECT_EQ(writeFen(*fromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")),
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
        EXPECT_EQ(
            writeFen(*fromFen("4k3/8/8/8/8/8/8/4K3 b - - 7 20")), "4k3/8/8/8/8/8/8/4K3 b - - 7 20");
    }

    TEST(SetUpPosition, SideToMoveUndoAndCopies)
    {
        // Only K is granted, though the a1 rook stands on its corner.
        auto board = fromFen("4k3/8/8/8/8/8/8/R3K2R b K - 3 30");
        EXPECT_EQ(board->sideToMove(), Side::BLACK);
        // The move number comes from the FEN, and it rises to 31 only after Black's move.
        EXPECT_EQ(board->moveNumber(), 30);
        const std::string start = writeFen(*board);
        const std::optional<Move> step = findLegalMove(*board, "e8d7");
        ASSERT_TRUE(step);
        board->move(*step);
        EXPECT_EQ(board->sideToMove(), Side::WHITE);
        EXPECT_EQ(board->moveNumber(), 31);
        // The queen-side rook stands in its corner, unmoved on this board, yet FEN withheld Q.
        EXPECT_FALSE(findLegalMove(*board, "e1c1"));
        EXPECT_TRUE(findLegalMove(*board, "e1g1"));
        auto copy = board->copy();
        EXPECT_EQ(writeFen(*copy), writeFen(*board));
        // Undo stops at the set-up position.
        copy->undo();
        copy->undo();
        EXPECT_EQ(copy->moveCount(), 0);
        EXPECT_EQ(writeFen(*copy), start);
        EXPECT_EQ(copy->hash(), fromFen(start)->hash());
    }

    TEST(PositionKey, SameForTheRepetitionRuleOnly)
    {
        auto key = [](std::string_view fen) { return positionKey(*fromFen(fen)); };
        // Pairs the board's incremental hash with the repetition key after a replayed line from
        // the standard start.
        auto lineKey = [](const char* moves) {
            std::string error;
            auto board = replay(BoardKind::STANDARD, moves, error);
            EXPECT_TRUE(board) << error;
            return std::pair(board->hash(), positionKey(*board));
        };
        // Transpositions meet; the incremental hash equals one made from scratch.
        EXPECT_EQ(lineKey("g1f3 g8f6 b1c3"), lineKey("b1c3 g8f6 g1f3"));
        EXPECT_EQ(lineKey("g1f3 g8f6 f3g1 f6g8"), lineKey(""));
        std::string error;
        auto walked = replay(BoardKind::GOTHIC, "e2e4 d7d5 e4d5 g8h6 d5d6 c7d6 i1h3", error);
        ASSERT_TRUE(walked) << error;
        // After a Gothic line with captures and a double step, the hash kept move by move must
        // equal that of a board read from the written FEN.
        EXPECT_EQ(walked->hash(), fromFen(writeFen(*walked))->hash());
        // The king's walk keeps the placement but loses the rights.
        EXPECT_EQ(lineKey("e2e4 e7e5 e1e2 e8e7 e2e1 e7e8").first, lineKey("e2e4 e7e5").first);
        EXPECT_NE(lineKey("e2e4 e7e5 e1e2 e8e7 e2e1 e7e8").second, lineKey("e2e4 e7e5").second);

        const char* const castling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
        // Dropping one castling right, or changing the side to move, changes the key.
        EXPECT_NE(key(castling), key("r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1"));
        EXPECT_NE(key(castling), key("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"));
        // f6 with e5 ready to capture gives a different key from the same placement with '-'.
        const char* const passant = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3";
        EXPECT_NE(
            key(passant), key("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3"));
        // An en passant square without a possible capture is no difference.
        EXPECT_EQ(key("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"),
            key("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"));
    }

    TEST(Fen, RefusesBadInputWithOneLine)
    {
        struct Case
        {
            std::string fen;
            const char* reason;
        };
        // Each row pairs bad input with a phrase its message must contain. In the e3 row White is
        // to move, so only a rank-6 square is allowed. In the e6 row no pawn has just passed over
        // e6. A trailing newline spoils the move number, and a newline inside splits the fields
        // wrongly. The archbishop is refused on an eight-file board. The 20,000-slash input is
        // refused by its length.
        const Case cases[] = {
            { "", "expected 6 fields" },
            { "8/8/8/8/8/8/8/8 w - - 0", "expected 6 fields" },
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "side to move" },
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "rank 1 has 7" },
            { "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 6 has 9" },
            { "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "more than 8 ranks" },
            { "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "expected 8 ranks" },
            { "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "unknown piece \"x\"" },
            // The whole character, never one byte of it.
            { "rnbqkbnr/pppp\xC3\xA9ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                "unknown piece \"\xC3\xA9\"" },
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqK - 0 1", "repeated" },
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkx - 0 1", "letters of KQkq" },
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq - 0 1", "castling right K" },
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1", "rank 6" },
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1", "just passed over" },
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1", "halfmove clock" },
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0", "move number" },
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1x", "move number" },
            { "4k3/8/8/8/8/8/8/8 w - - 0 1", "exactly one king" },
            { "4k3/8/8/8/8/8/8/2K1K3 w - - 0 1", "exactly one king" },
            { "4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "first or last rank" },
            { "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "not to move is in check" },
            { "4k3/8/8/8/8/8/8/3AK3 w - - 0 1", "10x8 board" },
            { "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n", "move number" },
            { "4k3/8/8/8/8/8/8/4K3\nw - - 0 1", "expected 6 fields" },
            { std::string(10'000 * 2, '/') + " w - - 0 1", "longer than 256" },
        };
        for (const Case& c : cases) {
            // Only the first 80 characters go into the trace, which keeps the long input from
            // flooding the output.
            SCOPED_TRACE(c.fen.substr(0, 80));
            const auto result = readFen(c.fen);
            ASSERT_FALSE(result);
            const std::string& message = result.error().message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            // Every message, even for the 20,000-character input, stays a single line under 200
            // characters.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            EXPECT_LT(message.size(), 200U) << message;
        }
    }

} // namespace
} // namespace chess::formats

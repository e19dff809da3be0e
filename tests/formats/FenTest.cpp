#include "formats/Fen.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Diagram.h"
#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "boards/Perft.h"
#include "boards/PositionKey.h"
#include "fast/FastPerft.h"

namespace chess::formats {
namespace {

    std::unique_ptr<Board> fromFen(std::string_view fen)
    {
        Result<std::unique_ptr<Board>> board = boardFromFen(fen);
        EXPECT_TRUE(board) << (board ? "" : board.error().message);
        return board ? std::move(*board) : nullptr;
    }

    // Counts from Stockfish (8x8) and Fairy-Stockfish with UCI_Variant gothic (10x8): with every
    // promotion exactly the references' count, and on a queen-only board (the classic rules)
    // the same with every subtree that starts with an under-promotion left out. The positions
    // come from the usual perft suites (Kiwipete and its companions, the tricky-position lists)
    // or test one set-up field each.
    TEST(FenPerft, MatchesReferenceEngines)
    {
        struct Case
        {
            const char* fen;
            int depth;
            std::uint64_t all;
            std::uint64_t queen;
        };
        const Case cases[] = {
            // Kiwipete, and the same without its castling rights.
            { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97'862,
                97'862 },
            { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w - - 0 1", 3, 86'677,
                86'677 },
            { "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43'238, 43'238 },
            { "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9'467, 8'087 },
            { "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62'379, 54'007 },
            { "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89'890,
                89'890 },
            // Castling rights withheld by FEN although king and rooks stand at home.
            { "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", 3, 12'647, 12'647 },
            { "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 50'509, 50'509 },
            { "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 4, 6'399, 6'399 },
            // En passant given by FEN: allowed, allowed under check, illegal for a pin.
            { "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 3, 21'637, 21'637 },
            { "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4, 13'931, 13'931 },
            { "8/8/8/KPp3r1/8/8/8/4k3 w - c6 0 2", 3, 317, 317 },
            // Check evasions, double check, promotions.
            { "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4, 10'138, 10'138 },
            { "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 3, 6'559, 6'559 },
            { "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4, 19'174, 9'674 },
            { "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 4, 2'661, 1'379 },
            { "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3, 9'483, 3'253 },
            // Gothic: the start, a right withheld, en passant given, promotions, a middle game.
            { "rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq - 0 1", 3, 25'283,
                25'283 },
            { "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w Qk - 0 1", 3, 26'558, 26'558 },
            { "rnbqckabnr/pppp1ppppp/10/10/3Pp5/10/PPP1PPPPPP/RNBQCKABNR b KQkq d3 0 2", 3, 56'667,
                56'667 },
            { "4k5/1P8/10/10/10/10/8p1/4K5 w - - 0 1", 3, 1'123, 305 },
            { "n1n7/PPPk6/10/10/10/10/5Kpppp/6N1N1 b - - 0 1", 3, 29'579, 4'456 },
            { "3r5k/4P5/10/10/10/10/5p4/K9 w - - 0 1", 3, 1'909, 469 },
            { "r1b2k1a1r/ppp1cpp1pp/2n1q2n2/3pp5/4P2p2/2NPBC1N2/PPP2PPPPP/R2Q1KA2R w KQkq - 0 8", 2,
                2'337, 2'337 },
        };
        for (const Case& c : cases) {
            for (const Promotions promotions : { Promotions::ALL, Promotions::QUEEN }) {
                const bool all = promotions == Promotions::ALL;
                SCOPED_TRACE(std::string(c.fen) + ", depth " + std::to_string(c.depth)
                    + (all ? ", every promotion" : ", queen only"));
                Result<std::unique_ptr<Board>> read = boardFromFen(c.fen, promotions);
                ASSERT_TRUE(read) << read.error().message;
                Board& board = **read;
                const std::uint64_t nodes = all ? c.all : c.queen;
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
        EXPECT_EQ(writeFen(*BoardFactory::create(BoardKind::STANDARD)), STANDARD_START_FEN);
        EXPECT_EQ(writeFen(*BoardFactory::create(BoardKind::GOTHIC)), GOTHIC_START_FEN);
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
        EXPECT_EQ(writeFen(*fromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")),
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
        EXPECT_EQ(
            writeFen(*fromFen("4k3/8/8/8/8/8/8/4K3 b - - 7 20")), "4k3/8/8/8/8/8/8/4K3 b - - 7 20");
    }

    TEST(SetUpPosition, SideToMoveUndoAndCopies)
    {
        auto board = fromFen("4k3/8/8/8/8/8/8/R3K2R b K - 3 30");
        EXPECT_EQ(board->sideToMove(), Side::BLACK);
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
        EXPECT_EQ(walked->hash(), fromFen(writeFen(*walked))->hash());
        // The king's walk keeps the placement but loses the rights.
        EXPECT_EQ(lineKey("e2e4 e7e5 e1e2 e8e7 e2e1 e7e8").first, lineKey("e2e4 e7e5").first);
        EXPECT_NE(lineKey("e2e4 e7e5 e1e2 e8e7 e2e1 e7e8").second, lineKey("e2e4 e7e5").second);

        const char* const castling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
        EXPECT_NE(key(castling), key("r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1"));
        EXPECT_NE(key(castling), key("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"));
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
            SCOPED_TRACE(c.fen.substr(0, 80));
            const auto result = readFen(c.fen);
            ASSERT_FALSE(result);
            const std::string& message = result.error().message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            EXPECT_LT(message.size(), 200U) << message;
        }
    }

} // namespace
} // namespace chess::formats

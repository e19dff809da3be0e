/*
 * Tests SAN writing and reading on standard and Gothic positions set up from FEN. Each case builds
 * a board with fromFen. The first test checks the SAN of chosen moves, then checks every legal
 * move: legalSan must give each a distinct name, in the same order as allMoves, that readSan turns
 * back into that move, all without changing the board's FEN. The second test feeds typed text to
 * readSan and expects either a long-form move from moveText or the start of an error message.
 */
#include "formats/San.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "boards/Notation.h"
#include "formats/Fen.h"

namespace chess::formats {
namespace {

    // Makes a FEN that fails to parse fail the test with the reader's own message, and returns
    // null so the caller's ASSERT_TRUE ends that case.
    std::unique_ptr<Board> fromFen(std::string_view fen)
    {
        auto board = boardFromFen(fen);
        // The ternary calls error() only on failure, so a board that parses prints an empty note.
        EXPECT_TRUE(board) << (board ? "" : board.error().message);
        return board ? std::move(*board) : nullptr;
    }

    // Each position's notable moves, and for every legal move: a SAN of its own that reads back
    // to the same move.
    TEST(San, WritesMinimalNamesThatReadBack)
    {
        struct Case
        {
            const char* fen;
            // First is move text that findLegalMove accepts, second is the SAN that writeSan must
            // produce for that move.
            std::vector<std::pair<const char*, const char*>> moves; // long form, SAN
        };
        const Case cases[] = {
            // Three queens on e1: file, rank, and both; knights by file, rooks by rank.
            { "1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1",
                { { "h4e1", "Qh4e1" }, { "e4e1", "Qee1" }, { "h1e1", "Q1e1" } } },
            { "4k3/8/8/8/8/8/8/RN3N1K w - - 0 1",
                { { "b1d2", "Nbd2" }, { "f1d2", "Nfd2" }, { "a1a3", "Ra3" } } },
            { "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", { { "a1a3", "R1a3" }, { "a5a3", "R5a3" } } },
            // A pinned knight needs no naming apart.
            { "4k3/8/8/8/1b6/2N5/8/4K1N1 w - - 0 1", { { "g1e2", "Ne2" } } },
            // Castling with check, promotion with mate, captures, en passant.
            { "5k2/8/8/8/8/8/8/4K2R w K - 0 1", { { "e1g1", "O-O+" }, { "h1h8", "Rh8+" } } },
            { "k2r4/4P3/1K6/8/8/8/8/8 w - - 0 1",
                { { "e7e8", "e8=Q" }, { "e7d8", "exd8=Q#" }, { "e7e8n", "e8=N" },
                    { "e7d8r", "exd8=R#" }, { "e7d8b", "exd8=B" } } },
            { "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                { { "e5f6", "exf6" }, { "e1e2", "Ke2" } } },
            { "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
                { { "e8c8", "O-O-O" }, { "a8a1", "Rxa1+" }, { "h8h1", "Rxh1+" } } },
            // Gothic: chancellor and archbishop letters, castling three squares.
            { "r4k3r/10/10/10/10/10/2C3A3/R4K3R w KQkq - 0 1",
                { { "f1i1", "O-O" }, { "f1c1", "O-O-O" }, { "c2d4", "Cd4" }, { "g2h4", "Ah4" },
                    { "g2e3", "Ae3" }, { "c2c8", "Cc8+" } } },
            { "k2r6/4P5/1K8/10/10/10/10/10 w - - 0 1",
                { { "e7d8c", "exd8=C#" }, { "e7e8a", "e8=A" }, { "e7d8n", "exd8=N" } } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.fen);
            auto board = fromFen(c.fen);
            ASSERT_TRUE(board);
            // The FEN taken before any move is named lets the check at the end show that writing,
            // listing and reading SAN leave the position as it was.
            const std::string before = writeFen(*board);
            for (const auto& [text, san] : c.moves) {
                const std::optional<Move> move = findLegalMove(*board, text);
                ASSERT_TRUE(move) << text;
                EXPECT_EQ(writeSan(*board, *move), san) << text;
            }
            std::set<std::string> seen;
            // The second argument asks for legal moves only; names[i] is later matched against
            // legal.get(i), so legalSan must list its names in this same order.
            const MoveList legal = board->allMoves(board->sideToMove(), true);
            const std::vector<std::string> names = legalSan(*board);
            // Equal sizes are required before indexing both lists by i.
            ASSERT_EQ(names.size(), legal.size());
            for (std::size_t i = 0; i < names.size(); ++i) {
                // insert returns false for a name already seen, so two legal moves sharing one SAN
                // are reported here.
                EXPECT_TRUE(seen.insert(names[i]).second) << names[i];
                const Result<Move> read = readSan(*board, names[i]);
                ASSERT_TRUE(read) << read.error().message;
                // The name read back must match the i-th legal move under sameActions, so no name
                // points to a different move.
                EXPECT_TRUE(read->sameActions(legal.get(i))) << names[i];
            }
            EXPECT_EQ(writeFen(*board), before);
        }
    }

    TEST(San, ReadsWhatPeopleType)
    {
        struct Case
        {
            const char* fen;
            const char* text;
            // Long forms never contain a space, while every expected error text does, for example
            // "ambiguous move \"Nd2\" (Nbd2, Nfd2)"; the check below uses this to tell the two
            // apart.
            const char* move; // long form, or the start of the error message
        };
        // Named positions are shared by many cases below, so each case states only its input and
        // the outcome.
        const char* const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
        const char* const castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
        const char* const promote = "k2r4/4P3/1K6/8/8/8/8/8 w - - 0 1";
        const char* const knights = "4k3/8/8/8/8/8/8/RN3N1K w - - 0 1";
        const char* const gothic = "k2r6/4P5/1K8/10/10/10/10/10 w - - 0 1";
        const Case cases[] = {
            { start, "e4", "e2e4" },
            { start, "e2e4", "e2e4" },
            { start, "e2-e4", "e2e4" },
            { start, "Nf3", "g1f3" },
            { start, "Ng1f3", "g1f3" },
            { start, "Ng1-f3!?", "g1f3" },
            { start, "g1f3", "g1f3" },
            { start, "Nf3+", "g1f3" },
            { castles, "O-O", "e1g1" },
            { castles, "0-0", "e1g1" },
            { castles, "O-O-O+", "e1c1" },
            { castles, "0-0-0", "e1c1" },
            { castles, "e1g1", "e1g1" },
            { castles, "Rxa8+", "a1a8" },
            { castles, "Ra8", "a1a8" },
            { promote, "e8Q", "e7e8q" },
            { promote, "e8=Q", "e7e8q" },
            { promote, "e8", "e7e8q" },
            { promote, "e7e8q", "e7e8q" },
            { promote, "e7e8", "e7e8q" },
            { promote, "dxe8=Q", "illegal move \"dxe8=Q\" (White to move)" },
            { promote, "exd8Q#", "e7d8q" },
            { promote, "ed8", "e7d8q" },
            { promote, "e8=N", "e7e8n" },
            { promote, "e8N", "e7e8n" },
            { promote, "exd8=R+", "e7d8r" },
            { promote, "e7e8b", "e7e8b" },
            { promote, "exd8=B", "e7d8b" },
            { promote, "e8=C", "illegal move \"e8=C\"" },
            { promote, "e8=K", "illegal move" },
            { promote, "e8=P", "illegal move" },
            { promote, "e6=Q", "illegal move" },
            { gothic, "d8=C+", "e7d8c" },
            { gothic, "exd8=C", "e7d8c" },
            { gothic, "e8=A", "e7e8a" },
            { gothic, "e7e8c", "e7e8c" },
            { gothic, "e8", "e7e8q" },
            { knights, "Nd2", "ambiguous move \"Nd2\" (Nbd2, Nfd2)" },
            { knights, "Nbd2", "b1d2" },
            { knights, "N1d2", "ambiguous move" },
            { start, "e5", "illegal move \"e5\"" },
            { start, "Ke2", "illegal move" },
            { start, "O-O", "illegal move" },
            { start, "nf3", "malformed move \"nf3\"" },
            { start, "Pe4", "malformed move" },
            { start, "e9", "malformed move" },
            { start, "z4", "malformed move" },
            { start, "", "malformed move \"\"" },
            { start, "e2e4e5", "malformed move" },
            { start, "Nf3\n", "malformed move \"Nf3\\n\"" },
            { start, "xe4", "malformed move" },
            { start, "-e4", "malformed move" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.fen) + " " + c.text);
            auto board = fromFen(c.fen);
            const Result<Move> read = readSan(*board, c.text);
            // A space marks c.move as the start of an error message rather than a move.
            const bool isMove = std::string_view(c.move).find(' ') == std::string_view::npos;
            if (isMove) {
                ASSERT_TRUE(read) << read.error().message;
                // moveText gives the long form, so "Ng1-f3!?" and "Nf3+" both compare as "g1f3",
                // and a bare "e8" compares as "e7e8q".
                EXPECT_EQ(moveText(*read), c.move);
            } else {
                ASSERT_FALSE(read);
                // rfind with position 0 returns 0 only when the message begins with the expected
                // text, so "illegal move" matches "illegal move \"e8=K\"" and whatever follows it.
                EXPECT_EQ(read.error().message.rfind(c.move, 0), 0U) << read.error().message;
                // Every message must be one line, even for input "Nf3\n", whose newline the
                // expected text shows escaped as \\n.
                EXPECT_EQ(read.error().message.find('\n'), std::string::npos);
            }
        }
    }

} // namespace
} // namespace chess::formats

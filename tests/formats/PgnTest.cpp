/*
 * Tests the PGN reader and writer. Cases cover famous games from a data file, skipping of
 * comments, variations, annotations and escape lines, and recovery after bad games. They also
 * cover round trips on standard and Gothic boards, clock comments, bounded memory on huge inputs
 * through the streaming PgnReader, several games on one line, and the nesting limit for
 * variations. Read failures are reported instead of thrown, and an external tool must accept the
 * written games. Two streambuf subclasses feed PgnReader generated or failing input, so these
 * cases need no large files.
 */
#include "formats/Pgn.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "formats/Fen.h"

namespace chess::formats {
namespace {

    // Folder of the test data, set by the build through CHESS_FORMATS_TEST_DATA.
    const std::string DATA = CHESS_FORMATS_TEST_DATA;

    // The whole file as bytes, or an empty string when the file cannot be opened.
    std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Replays coordinate moves from the start of the given kind, and fails the test when replay
    // refuses a move.
    std::unique_ptr<Board> line(BoardKind kind, const char* moves)
    {
        std::string error;
        auto board = replay(kind, moves, error);
        EXPECT_TRUE(board) << error;
        return board;
    }

    // Famous games typed in by hand; the final positions are Stockfish's after the same moves.
    TEST(Pgn, ReadsFamousGamesToStockfishsPositions)
    {
        const char* const finals[] = {
            "r1bk3r/p2pBpNp/n4n2/1p1NP2P/6P1/3P4/P1P1K3/q5b1 b - - 1 23",
            "1r3kr1/pbpBBp1p/1b3P2/8/8/2P2q2/P4PPP/3R2K1 b - - 0 24",
            "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17",
            "1Q6/5pk1/2p3p1/1p2N2p/1b5P/1bn5/2r3P1/2K5 w - - 16 42",
        };
        // readPgn returns one Result per game, in file order.
        const std::vector<Result<PgnGame>> games = readPgn(readFile(DATA + "/famous.pgn"));
        ASSERT_EQ(games.size(), std::size(finals));
        for (std::size_t i = 0; i < games.size(); ++i) {
            ASSERT_TRUE(games[i]) << games[i].error().message;
            EXPECT_EQ(writeFen(*games[i]->board), finals[i]);
        }
        EXPECT_EQ(*games[3]->tag("Black"), "Fischer, Robert James");
        EXPECT_EQ(games[3]->result, "0-1");
        // line is the file line on which that game starts.
        EXPECT_EQ(games[3]->line, 39);
    }

    TEST(Pgn, SkipsWhatIsNotAMoveAndSurvivesBadGames)
    {
        // Eight games in one text. The first mixes CRLF line ends, an escape line, escaped quote
        // and backslash, a comment over two lines, a NAG, move suffixes, nested variations and a
        // rest-of-line comment. The second plays an illegal king move. The third has no tags and
        // no result before the next tag. The others are a Gothic game, a set-up under-promotion,
        // an unclosed comment, an unclosed variation and an unsupported variant.
        const std::string text
            = "\xEF\xBB\xBF% an escape line\r\n"
              "[Event \"one\"]\r\n"
              "[White \"Quote \\\" and \\\\ back\"]\r\n"
              "\r\n"
              "1. e4 {a comment\r\n"
              "over two lines} e5 $1 2. Nf3!? (2. f4 exf4 (2... d5) 3. Nf3) 2... "
              "Nc6 ; rest of line\r\n"
              "3. Bb5 1-0\r\n"
              "\n"
              "[Event \"two\"]\n"
              "1. e4 e5 2. Ke3 Nc6 *\n"
              "\n"
              "1. d4 d5 2. c4\n"
              "[Event \"four\"]\n"
              "[Variant \"GOTHIC\"]\n"
              "1. Ah3 e5 1/2-1/2\n"
              "[Event \"five\"]\n"
              "[SetUp \"1\"]\n"
              "[FEN \"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n"
              "1. b8=N *\n"
              "[Event \"six\"]\n"
              "[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 60\"]\n"
              "60... Kd7 61. Kd2 {unclosed\n"
              "[Event \"seven\"]\n"
              "1. e4 (1. d4 d5\n"
              "[Event \"eight\"]\n"
              "[Variant \"crazyhouse\"]\n"
              "1. e4 *\n";
        const std::vector<Result<PgnGame>> games = readPgn(text);
        ASSERT_EQ(games.size(), 8U);
        ASSERT_TRUE(games[0]) << games[0].error().message;
        EXPECT_EQ(*games[0]->tag("White"), "Quote \" and \\ back");
        // Only main-line moves are played: e4 e5 Nf3 Nc6 Bb5, five plies, ending with f1b5.
        EXPECT_EQ(moveText(*games[0]->board->last()), "f1b5");
        EXPECT_EQ(games[0]->board->moveCount(), 5);
        EXPECT_EQ(games[0]->result, "1-0");

        ASSERT_FALSE(games[1]);
        // The message names the game number, the file line, the move number, the move text and the
        // side to move.
        EXPECT_EQ(games[1].error().message,
            "game 2, line 10: move 2. illegal move \"Ke3\" (White to move)");
        EXPECT_EQ(games[1].error().line, 10);

        ASSERT_TRUE(games[2]) << games[2].error().message;
        // The third game ends where the next tag pair begins, gets '*' as its result, and has no
        // tags of its own.
        EXPECT_EQ(games[2]->board->moveCount(), 3);
        EXPECT_EQ(games[2]->result, "*");
        EXPECT_EQ(games[2]->tags.size(), 0U);

        ASSERT_TRUE(games[3]) << games[3].error().message;
        EXPECT_EQ(games[3]->board->kind(), BoardKind::GOTHIC);
        EXPECT_EQ(games[3]->result, "1/2-1/2");

        ASSERT_TRUE(games[4]) << games[4].error().message;
        // b8=N from the FEN's set-up position becomes the coordinate under-promotion b7b8n.
        EXPECT_EQ(moveText(*games[4]->board->last()), "b7b8n");

        ASSERT_FALSE(games[5]);
        EXPECT_NE(games[5].error().message.find("comment not closed"), std::string::npos);
        ASSERT_FALSE(games[6]);
        EXPECT_NE(games[6].error().message.find("variation not closed"), std::string::npos);
        ASSERT_FALSE(games[7]);
        EXPECT_NE(
            games[7].error().message.find("unsupported variant \"crazyhouse\""), std::string::npos);
        // Whatever the failure, the error message stays on one line.
        for (const auto& game : games) {
            if (!game) {
                EXPECT_EQ(game.error().message.find('\n'), std::string::npos);
            }
        }
    }

    TEST(Pgn, WritesWhatItReadsOnBothBoards)
    {
        // Sets up a FEN and plays each coordinate move on it, failing the test when a move is not
        // found.
        auto played = [](const char* fen, std::initializer_list<const char*> moves) {
            auto board = boardFromFen(fen);
            EXPECT_TRUE(board);
            for (const char* text : moves) {
                const std::optional<Move> move = findLegalMove(**board, text);
                EXPECT_TRUE(move) << text;
                (*board)->move(*move);
            }
            return std::move(*board);
        };
        // Together these cover captures, castling on both wings, promotion, an en passant square
        // from the FEN, under-promotions of both sides, a Gothic castle, and Gothic promotions by
        // the letters c and a.
        std::unique_ptr<Board> boards[] = {
            line(BoardKind::STANDARD,
                "e2e4 d7d5 e4d5 c7c5 d5c6 b8a6 c6b7 a6c5 b7a8 d8d7 g1f3 e7e5 f1e2 f8d6 e1g1 g8e7 "
                "a8b7 e8g8 f3e5 d6e5 b7c8 f8c8"),
            line(BoardKind::GOTHIC,
                "e2e4 e7e5 i1h3 i8h6 g2g3 g7g6 h1g2 h8g7 g1f3 g8f6 f1i1 f8i8 f3e5 f6e4"),
            played("4k3/8/8/8/8/8/4P3/4K3 b - - 0 12", { "e8d7", "e2e4", "d7d6" }),
            // En passant given by the FEN, castling, promotion.
            played("r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 30",
                { "e5d6", "e8g8", "b7b8", "f8b8", "e1c1" }),
            // Under-promotions, the compounds' on the Gothic board.
            played("r3k2r/1P6/8/3pP3/8/8/6p1/R3K2R w KQkq d6 0 30",
                { "e5d6", "e8g8", "b7b8n", "g2h1b", "b8d7" }),
            line(BoardKind::GOTHIC,
                "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8c d8a8 e2e4 i7i5"
                " e4e5 i5i4 e5e6 i4i3 e6f7 f8f7 b2b3 i3h2 b3b4 h2g1a"),
        };
        // Each board is written, read back and written again. Position and text must come back
        // unchanged, and no line may exceed 80 characters.
        for (const auto& board : boards) {
            ASSERT_TRUE(board);
            const std::string pgn = writePgn(*board, { { "White", "A" }, { "Black", "B" } }, "*");
            SCOPED_TRACE(pgn);
            std::istringstream lines(pgn);
            for (std::string l; std::getline(lines, l);)
                EXPECT_LE(l.size(), 80U) << l;
            const std::vector<Result<PgnGame>> games = readPgn(pgn);
            ASSERT_EQ(games.size(), 1U);
            ASSERT_TRUE(games[0]) << games[0].error().message;
            EXPECT_EQ(writeFen(*games[0]->board), writeFen(*board));
            EXPECT_EQ(writePgn(*games[0]->board, games[0]->tags, games[0]->result), pgn);
        }
        // A Gothic game from the start is marked by its Variant tag and needs no FEN.
        const std::string gothic = writePgn(*boards[1], {}, "");
        EXPECT_NE(gothic.find("[Variant \"gothic\"]"), std::string::npos);
        EXPECT_EQ(gothic.find("[FEN"), std::string::npos);
        // A set-up board writes SetUp and FEN tags and numbers from the FEN's move 12, beginning
        // with Black's "12...". The given result also goes into a Result tag.
        const std::string setUpText = writePgn(*boards[2], {}, "1-0");
        EXPECT_NE(setUpText.find("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 12\"]"),
            std::string::npos);
        EXPECT_NE(setUpText.find("\n12... Kd7 13. e4 Kd6 1-0\n"), std::string::npos) << setUpText;
        EXPECT_NE(setUpText.find("[Result \"1-0\"]"), std::string::npos);
    }

    // Text made on demand: `head`, then `body` repeated `count` times, then `tail`, so a huge
    // input costs no memory in the test.
    class GeneratedText : public std::streambuf
    {
    public:
        // head and tail are served once and body count times. An empty part is skipped.
        GeneratedText(std::string head, std::string body, std::size_t count, std::string tail)
            : m_parts { std::move(head), std::move(body), std::move(tail) }
            , m_count(count)
        {}

    protected:
        // Called when the current part is used up. It moves to the next part that still has text,
        // pointing the get area straight at that string's storage instead of copying it. Each call
        // serves body once more until m_done reaches m_count, and eof follows the tail.
        int_type underflow() override
        {
            while (m_part < 3) {
                const std::string& text = m_parts[m_part];
                const bool repeated = m_part == 1;
                if (!text.empty() && (!repeated || m_done < m_count)) {
                    if (repeated)
                        ++m_done;
                    else
                        ++m_part;
                    // setg needs a char*, hence the cast.
                    char* begin = const_cast<char*>(text.data());
                    setg(begin, begin, begin + text.size());
                    return traits_type::to_int_type(*begin);
                }
                ++m_part;
            }
            return traits_type::eof();
        }

    private:
        std::string m_parts[3];
        std::size_t m_count;
        // The part now being served: 0 head, 1 body, 2 tail, 3 done.
        std::size_t m_part = 0;
        // How many times body has been served so far.
        std::size_t m_done = 0;
    };

    TEST(Pgn, ClockCommentsRoundTrip)
    {
        using namespace std::chrono_literals;
        const std::unique_ptr<Board> board = line(BoardKind::STANDARD, "e2e4 e7e5 g1f3");
        ASSERT_TRUE(board);
        // The second move has no reading: it stays without one.
        const std::vector<std::optional<Millis>> clocks { 297s, std::nullopt, 3609'900ms };
        const std::string pgn = writePgn(*board, { { "TimeControl", "300+5" } }, "*", clocks);
        EXPECT_NE(pgn.find("[TimeControl \"300+5\"]"), std::string::npos) << pgn;
        // Readings are written as h:mm:ss with fractions dropped, so 3609.9 s becomes 1:00:09.
        EXPECT_NE(pgn.find("1. e4 {[%clk 0:04:57]} e5 2. Nf3 {[%clk 1:00:09]}"), std::string::npos)
            << pgn;
        const auto games = readPgn(pgn);
        ASSERT_EQ(games.size(), 1U);
        ASSERT_TRUE(games[0].ok()) << games[0].error().message;
        // Read back, that reading is therefore 3609 s, not the 3609.9 s written.
        const std::vector<std::optional<Millis>> expected { 297s, std::nullopt, 3609s };
        EXPECT_EQ(games[0].value().clocks, expected);

        // Readings among other comment text, over a line end, and a damaged one (ignored).
        const auto other = readPgn("1. e4 {book [%clk 0:01:02.5] fine} e5 {[%clk\n 0:00:07]} "
                                   "2. Nf3 {[%clk 9:99:99]} *");
        ASSERT_EQ(other.size(), 1U);
        ASSERT_TRUE(other[0].ok()) << other[0].error().message;
        const std::vector<std::optional<Millis>> read { 62'500ms, 7s, std::nullopt };
        EXPECT_EQ(other[0].value().clocks, read);
    }

    TEST(Pgn, HugeInputsCostBoundedMemoryAndTheNextGameStillLoads)
    {
        // A line far past the limit (64 MiB of one comment line), then a good game.
        GeneratedText longLine("[Event \"long\"]\n1. e4 {", std::string(1 << 16, 'x'), 1 << 10,
            "} e5 *\n[Event \"next\"]\n1. d4 *\n");
        std::istream in(&longLine);
        PgnReader reader(in);
        auto first = reader.next();
        // next returns an optional Result: here it is engaged, but it carries the failure of the
        // long game.
        ASSERT_TRUE(first && !*first);
        EXPECT_NE(first->error().message.find("line longer than"), std::string::npos);
        auto second = reader.next();
        ASSERT_TRUE(second && *second) << (second ? second->error().message : "none");
        EXPECT_EQ(*(*second)->tag("Event"), "next");
        // After the last game, next returns an empty optional.
        EXPECT_FALSE(reader.next());

        // Many games, read one at a time.
        GeneratedText games("", "[Event \"e\"]\n1. e4 e5 *\n\n", 20'000, "1. e4 (");
        std::istream many(&games);
        PgnReader manyReader(many);
        int read = 0;
        while (auto game = manyReader.next()) {
            if (*game)
                ++read;
            else
                EXPECT_NE(game->error().message.find("game 20001"), std::string::npos);
        }
        EXPECT_EQ(read, 20'000);
        // gameNumber counts the failed game too.
        EXPECT_EQ(manyReader.gameNumber(), 20'001);
    }

    TEST(Pgn, ReadsEveryGameOnAResultsLine)
    {
        struct Case
        {
            const char* text;
            std::vector<std::string> results; // of the games read, in order
            int lastGameMoves;
            int secondGameLine;
        };
        const Case cases[] = {
            { "1. e4 e5 1-0 1. d4 d5 0-1\n", { "1-0", "0-1" }, 2, 1 },
            { "1. e4 1/2-1/2 * 1. f3 e5 2. g4 Qh4# 0-1\n", { "1/2-1/2", "*", "0-1" }, 4, 1 },
            { "1. e4 1-0 [Event \"next\"]\n1. d4 *\n", { "1-0", "*" }, 1, 1 },
            // A comment or blanks after the result start no game.
            { "1. e4 1-0 ; resigned\n1. d4 *\n", { "1-0", "*" }, 1, 2 },
            { "1. e4 1-0 {resigned}  \n1. d4 *\n", { "1-0", "*" }, 1, 2 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            const std::vector<Result<PgnGame>> games = readPgn(c.text);
            ASSERT_EQ(games.size(), c.results.size());
            for (std::size_t i = 0; i < games.size(); ++i) {
                ASSERT_TRUE(games[i]) << games[i].error().message;
                EXPECT_EQ(games[i]->result, c.results[i]);
            }
            EXPECT_EQ(games[1]->line, c.secondGameLine);
            EXPECT_EQ(games.back()->board->moveCount(), c.lastGameMoves);
        }
    }

    TEST(Pgn, BoundsTheDepthOfVariations)
    {
        // One level past the limit, around a single move, must fail. Exactly the limit, with
        // nothing inside, is accepted.
        const std::string deep = std::string(MAX_PGN_VARIATION_DEPTH + 1, '(') + "1... e5"
            + std::string(MAX_PGN_VARIATION_DEPTH + 1, ')');
        const std::string limit
            = std::string(MAX_PGN_VARIATION_DEPTH, '(') + std::string(MAX_PGN_VARIATION_DEPTH, ')');
        const std::vector<Result<PgnGame>> games
            = readPgn("1. e4 " + deep + " 1-0\n1. e4 " + limit + " e5 *\n1. d4 *\n");
        ASSERT_EQ(games.size(), 3U);
        ASSERT_FALSE(games[0]);
        EXPECT_EQ(games[0].error().message,
            "game 1, line 1: variations nested deeper than "
                + std::to_string(MAX_PGN_VARIATION_DEPTH));
        ASSERT_TRUE(games[1]) << games[1].error().message;
        // The variations hold no moves, so only e4 and e5 remain: two plies.
        EXPECT_EQ(games[1]->board->moveCount(), 2);
        // The third game still reads after the first one failed.
        ASSERT_TRUE(games[2]) << games[2].error().message;
    }

    // Reading fails after `text`, as a file buffer does when read() fails: it throws.
    class FailingText : public std::streambuf
    {
    public:
        explicit FailingText(std::string text)
            : m_text(std::move(text))
        {
            // The whole text is available up front, so underflow runs only once it is used up.
            setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
        }

    protected:
        int_type underflow() override
        {
            throw std::ios_base::failure(
                "read failed", std::error_code(EIO, std::generic_category()));
        }

    private:
        std::string m_text;
    };

    TEST(Pgn, AFailedReadIsAnAnswerNotAnException)
    {
        // The games before the failure are read; the one it cut off is not returned.
        FailingText failing("1. e4 *\n1. d4 *\n1. c4");
        std::istream in(&failing);
        PgnReader reader(in);
        int read = 0;
        // The third game, cut off by the failure, is never returned: next returns empty instead.
        while (auto game = reader.next()) {
            ASSERT_TRUE(*game) << game->error().message;
            ++read;
        }
        EXPECT_EQ(read, 2);
        // gameNumber counts only the two games read before the failure.
        EXPECT_EQ(reader.gameNumber(), 2);
        ASSERT_TRUE(reader.readError());
        // readError holds the system's message for the errno of the failed read.
        EXPECT_EQ(*reader.readError(), std::strerror(EIO));
        EXPECT_FALSE(reader.next());

        // Files that open and then fail at their first read().
        const std::string folder = ::testing::TempDir();
        // Each path opens as an ifstream, and the test expects its first read to fail: EIO for the
        // process's own memory file, EISDIR for a folder.
        const std::pair<std::string, int> files[]
            = { { "/proc/self/mem", EIO }, { folder, EISDIR } };
        for (const auto& [path, error] : files) {
            SCOPED_TRACE(path);
            std::ifstream file(path, std::ios::binary);
            ASSERT_TRUE(file);
            PgnReader fileReader(file);
            // No game comes out, only the error.
            EXPECT_FALSE(fileReader.next());
            ASSERT_TRUE(fileReader.readError());
            EXPECT_EQ(*fileReader.readError(), std::strerror(error));
        }
        // A stream that reads well has no error at its end.
        std::istringstream good("1. e4 *\n");
        PgnReader goodReader(good);
        while (goodReader.next()) {}
        EXPECT_FALSE(goodReader.readError());
    }

    // An independent reader accepts what this program writes (standard games only: it does not
    // know the Gothic pieces), under-promotions of both sides included.
    TEST(Pgn, PgnExtractAcceptsOurGames)
    {
        const char* const tool = "/usr/games/pgn-extract";
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << "pgn-extract is not installed";
        // Each written game's board and result are kept for comparison with the tool's output.
        std::vector<std::pair<std::shared_ptr<Board>, std::string>> games;
        std::string pgn;
        for (auto& game : readPgn(readFile(DATA + "/famous.pgn"))) {
            ASSERT_TRUE(game);
            pgn += writePgn(*game->board, game->tags, game->result) + "\n";
            games.emplace_back(std::move(game->board), game->result);
        }
        // Adds under-promotions by both sides, which the writer must spell bxa8=N and hxg1=R.
        games.emplace_back(line(BoardKind::STANDARD,
                               "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8n g7g5 h2h4 g5h4 g2g3 "
                               "h4g3 h1h2 g3h2 f1g2 h2g1r"),
            "*");
        pgn += writePgn(*games.back().first, {}, "*") + "\n";
        EXPECT_NE(pgn.find("bxa8=N"), std::string::npos);
        EXPECT_NE(pgn.find("hxg1=R"), std::string::npos);
        const auto dir = std::filesystem::temp_directory_path();
        const std::string in = (dir / "chess-formats-test-in.pgn").string();
        const std::string out = (dir / "chess-formats-test-out.pgn").string();
        std::ofstream(in, std::ios::binary) << pgn;
        const std::string command = std::string(tool) + " -s -Wuci -o " + out + " " + in;
        // The tool must exit with status 0 on the whole written text.
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string uci = readFile(out);
        std::remove(in.c_str());
        std::remove(out.c_str());
        // pgn-extract writes each game's moves as coordinates: the same moves (its promotion
        // letters in either case).
        for (char& c : uci)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t index = 0;
        // Each game's coordinate moves, followed by its result, must appear as one run in the
        // tool's output.
        for (const auto& [board, result] : games) {
            std::string moves;
            for (const Move& move : board->history()) {
                moves += moveText(move);
                moves += ' ';
            }
            moves += result;
            EXPECT_NE(uci.find(moves), std::string::npos) << index << ": " << moves << "\n" << uci;
            ++index;
        }
    }

} // namespace
} // namespace chess::formats

#include "ai/strong/StrongSearch.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Diagram.h"
#include "ai/strong/Evaluator.h"
#include "ai/strong/Level.h"
#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "formats/Fen.h"

namespace chess::ai::strong {
namespace {

    using test::diagram;

    SearchResult searchFor(Board& board, Side side, Limits limits, int threads = 1)
    {
        const std::optional<SearchBoard> root = SearchBoard::from(board, side);
        EXPECT_TRUE(root);
        StrongSearch search(16);
        search.setThreads(threads);
        return search.search(*root, limits);
    }

    Limits nodeBudget(std::uint64_t nodes)
    {
        Limits limits;
        limits.nodes = nodes;
        return limits;
    }

    // Plays `text` ("e2e4") from the legal moves of `side`.
    void play(Board& board, Side side, const std::string& text)
    {
        for (const Move& m : board.allMoves(side, true)) {
            if (moveText(m) == text) {
                board.move(m);
                return;
            }
        }
        FAIL() << "no legal move " << text;
    }

    // Mates found within a node budget and scored by their distance: the shortest mate, on
    // both boards, for either side, including compound pieces.
    TEST(StrongSearch, FindsTheShortestMate)
    {
        struct Case
        {
            const char* name;
            const char* rows;
            Side side;
            int mateIn;
        };
        const Case cases[] = {
            { "back rank",
                "......k./.....ppp/......../......../......../......../......../...R..K.",
                Side::WHITE, 1 },
            { "queen sacrifice",
                "r.b..k.r/ppp.bppp/......../.B.Q..../.....q../..P...../PPP..PPP/R...R.K.",
                Side::WHITE, 2 },
            { "rook lift",
                "r.....rk/.....p.p/.....R../....B.../......../......../.......P/.......K",
                Side::WHITE, 3 },
            { "black: rook and bishop",
                "......k./pp....p./..p...../..bp..../......../P.....Pb/.P...rrP/..BRRN.K",
                Side::BLACK, 2 },
            { "black: king hunt",
                "r.b.kb.r/pppp.ppp/.....q../....n.../...KP.../..N...PN/PPP....P/R.BQ.B.R",
                Side::BLACK, 3 },
            { "gothic chancellor",
                "..k......./........../..K......./........../........../........../........../"
                "....C.....",
                Side::WHITE, 1 },
            { "gothic chancellor in two",
                "k........./........../..K......./........../........../........../........../"
                "....C.....",
                Side::WHITE, 2 },
            { "gothic queen and chancellor",
                "......k.../.....pp.../......p.../........../........../........../....Q...../"
                "....C....K",
                Side::WHITE, 2 },
            { "gothic archbishop",
                "k........./........../..K......./........../........../........../....A...../"
                "..........",
                Side::WHITE, 3 },
            { "knight promotion",
                "......nb/.....Ppk/......pp/......../......../......../......../.K......",
                Side::WHITE, 1 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::unique_ptr<Board> board = diagram(c.rows);
            const SearchResult result = searchFor(*board, c.side, nodeBudget(2'000'000));
            EXPECT_EQ(result.info.score, MATE - (2 * c.mateIn - 1));
            EXPECT_LT(result.info.nodes, 2'000'000U);
            // The move starts the mate: after it the opponent is mated one move sooner.
            std::optional<Move> move = SearchBoard::toRulesMove(*board, c.side, result.move);
            ASSERT_TRUE(move);
            board->move(*move);
            if (c.mateIn == 1) {
                EXPECT_TRUE(board->checkmate(Piece::opposite(c.side)));
            }
        }
    }

    // Quiescence looks at a knight promotion only where it checks; every search node below the
    // root at queen, knight and compound promotions; the root at all of them.
    TEST(SearchBoard, TacticalMovesHoldTheCheckingKnightPromotion)
    {
        auto texts = [](const SearchBoard& board, bool tactical) {
            std::array<MoveCode, SearchBoard::MAX_MOVES> moves;
            const int count = board.generate(moves.data(), tactical);
            std::vector<std::string> result;
            for (int i = 0; i < count; ++i) {
                const std::string text = SearchBoard::text(moves[static_cast<std::size_t>(i)]);
                if (text.size() == 5)
                    result.push_back(text);
            }
            std::sort(result.begin(), result.end());
            return result;
        };
        std::unique_ptr<Board> board
            = diagram("......nb/.....Ppk/......pp/......../......../......../......../.K......");
        const std::optional<SearchBoard> all = SearchBoard::from(*board, Side::WHITE);
        ASSERT_TRUE(all);
        EXPECT_EQ(texts(*all, true), (std::vector<std::string> { "f7f8n", "f7f8q", "f7g8q" }));
        EXPECT_EQ(texts(*all, false).size(), 8u);
        const std::unique_ptr<Board> queenOnly = board->copy(Promotions::QUEEN);
        const std::optional<SearchBoard> queen = SearchBoard::from(*queenOnly, Side::WHITE);
        ASSERT_TRUE(queen);
        EXPECT_EQ(texts(*queen, false), (std::vector<std::string> { "f7f8q", "f7g8q" }));
    }

    std::unique_ptr<Board> fromFen(const char* fen)
    {
        formats::Result<std::unique_ptr<Board>> board = formats::boardFromFen(fen);
        EXPECT_TRUE(board) << fen;
        return board ? std::move(*board) : BoardFactory::create(BoardKind::STANDARD);
    }

    Limits depthLimit(int depth)
    {
        Limits limits;
        limits.depth = depth;
        return limits;
    }

    // What the FEN alone says decides the search: an en passant capture that is the only legal
    // move, a halfmove clock that makes every move a draw, and the mate that completes the fifty
    // moves and still counts as mate.
    TEST(StrongSearch, ReadsTheSetUpFieldsOfAFen)
    {
        struct Case
        {
            const char* fen;
            const char* best; // "" for any move
            std::optional<int> score;
        };
        const Case cases[] = {
            { "k5r1/8/4p3/3pP3/8/8/r7/7K w - d6 0 1", "e5d6", std::nullopt },
            { "k7r1/10/5p4/4pP4/10/10/r9/9K w - e6 0 1", "f5e6", std::nullopt },
            { "7k/8/8/3q4/8/8/8/K7 w - - 99 80", "", 0 },
            { "9k/10/10/5q4/10/10/10/K9 w - - 99 80", "", 0 },
            { "6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", "a1a8", MATE - 1 },
            { "8k1/7ppp/10/10/10/10/10/R7K1 w - - 99 80", "a1a8", MATE - 1 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.fen);
            std::unique_ptr<Board> board = fromFen(c.fen);
            const SearchResult result = searchFor(*board, board->sideToMove(), depthLimit(4));
            EXPECT_NE(result.move, 0U);
            if (*c.best != '\0') {
                EXPECT_EQ(SearchBoard::text(result.move), c.best);
            }
            if (c.score) {
                EXPECT_EQ(result.info.score, *c.score);
            }
        }
    }

    // The node signature: one thread, a fresh table of 64 MB and a fixed depth give exactly
    // these moves, scores and node counts, as `chess-tool think --fen F --depth D` prints them.
    // A change to the board, the move order, the search or the evaluation shows here first;
    // update the figures only for a change meant to alter them.
    TEST(StrongSearch, NodeSignatureAtAFixedDepth)
    {
        struct Case
        {
            const char* fen;
            int depth;
            const char* best;
            int score;
            std::uint64_t nodes;
        };
        const Case cases[] = {
            { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 8, "b1c3", 10, 33'949 },
            { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 6, "e2a6", 9,
                76'598 },
            { "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 8, "b4f4", 16, 23'031 },
            { "rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq - 0 1", 6, "g1f3", 10,
                23'240 },
            { "r1b2k1a1r/ppp1cpp1pp/2n1q2n2/3pp5/4P2p2/2NPBC1N2/PPP2PPPPP/R2Q1KA2R w KQkq - 0 8", 6,
                "e3c5", 436, 18'710 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.fen);
            std::unique_ptr<Board> board = fromFen(c.fen);
            const std::optional<SearchBoard> root = SearchBoard::from(*board, board->sideToMove());
            ASSERT_TRUE(root);
            StrongSearch search(64);
            const SearchResult result = search.search(*root, depthLimit(c.depth));
            EXPECT_EQ(SearchBoard::text(result.move), c.best);
            EXPECT_EQ(result.info.score, c.score);
            EXPECT_EQ(result.info.nodes, c.nodes);
        }
    }

    // Taking the knight stalemates the lone king; the engine mates instead.
    TEST(StrongSearch, AvoidsTheGreedyCaptureThatStalemates)
    {
        std::unique_ptr<Board> board
            = diagram(".......k/.....K.p/.......P/......../n.Q...../......../......../........");
        const SearchResult result = searchFor(*board, Side::WHITE, nodeBudget(200'000));
        EXPECT_NE(SearchBoard::text(result.move), "c4a4");
        EXPECT_GE(result.info.score, MATE_BOUND);
    }

    // Plays both sides with the strong search until the game ends; returns the checkmated side,
    // or nothing for a stalemate or when `maxPlies` pass first.
    std::optional<Side> playOut(Board& board, Side side, int maxPlies)
    {
        StrongSearch search(16);
        for (int ply = 0; ply < maxPlies; ++ply) {
            if (board.checkmate(side))
                return side;
            if (board.stalemate(side))
                return std::nullopt;
            const std::optional<SearchBoard> root = SearchBoard::from(board, side);
            const SearchResult result = search.search(*root, nodeBudget(30'000));
            const std::optional<Move> move = SearchBoard::toRulesMove(board, side, result.move);
            if (!move)
                return std::nullopt;
            board.move(*move);
            side = Piece::opposite(side);
        }
        return std::nullopt;
    }

    // King and queen, or king and rook, against a lone king: mated from any of these starts
    // within the fifty moves, never stalemated, with both sides searching.
    TEST(StrongSearch, ConvertsBasicEndingsToMate)
    {
        const char* const starts[] = {
            "......../......../......../...k..../......../......../......../Q...K...",
            "k......./......../.K....../......../......../......../......../......Q.",
            "......../......../......../......../...k..../......../......../R...K...",
            "......../......../..K...../......../......../.....k../......../.......R",
            "........../........../........../....k...../........../........../........../"
            "R....K....",
            "........../........../........../....k...../........../........../........../"
            "Q....K....",
        };
        for (const char* rows : starts) {
            SCOPED_TRACE(rows);
            std::unique_ptr<Board> board = diagram(rows);
            const std::optional<Side> mated = playOut(*board, Side::WHITE, 100);
            EXPECT_EQ(mated, Side::BLACK) << test::picture(*board);
        }
    }

    // The same shuffle of a knight and a king has been played twice; moving the knight out
    // again repeats the position a third time. Behind, the engine takes that draw; ahead, it
    // plays on.
    TEST(StrongSearch, TakesTheRepetitionOnlyWhenBehind)
    {
        struct Case
        {
            const char* rows;
            bool repeats;
        };
        const Case cases[] = {
            { "k......./..r...../.q....../......../......../......../......../......NK", true },
            { "k......./......../......../......../......../.......Q/...R..../......NK", false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.rows);
            std::unique_ptr<Board> board = diagram(c.rows);
            for (int round = 0; round < 2; ++round) {
                play(*board, Side::WHITE, "g1f3");
                play(*board, Side::BLACK, "a8b8");
                play(*board, Side::WHITE, "f3g1");
                play(*board, Side::BLACK, "b8a8");
            }
            const SearchResult result = searchFor(*board, Side::WHITE, nodeBudget(300'000));
            if (c.repeats) {
                EXPECT_EQ(SearchBoard::text(result.move), "g1f3");
                EXPECT_EQ(result.info.score, 0);
            } else {
                EXPECT_NE(SearchBoard::text(result.move), "g1f3");
                EXPECT_GT(result.info.score, 500);
            }
        }
    }

    // One thread with a node budget and a fresh table repeats exactly; more threads over the
    // shared table find the same mate.
    TEST(StrongSearch, OneThreadRepeatsAndMoreThreadsAgree)
    {
        std::unique_ptr<Board> board
            = diagram("r.....rk/.....p.p/.....R../....B.../......../......../.......P/.......K");
        const SearchResult a = searchFor(*board, Side::WHITE, nodeBudget(100'000));
        const SearchResult b = searchFor(*board, Side::WHITE, nodeBudget(100'000));
        EXPECT_EQ(a.move, b.move);
        EXPECT_EQ(a.info.score, b.info.score);
        EXPECT_EQ(a.info.nodes, b.info.nodes);
        EXPECT_EQ(a.info.pv, b.info.pv);

        Limits deep;
        deep.depth = 9;
        const SearchResult many = searchFor(*board, Side::WHITE, deep, 3);
        EXPECT_EQ(many.info.score, MATE - 5);
    }

    TEST(StrongSearch, StopsWhenToldFromAnotherThread)
    {
        std::unique_ptr<Board> board = BoardFactory::create(BoardKind::GOTHIC);
        const std::optional<SearchBoard> root = SearchBoard::from(*board, Side::WHITE);
        StrongSearch search(16);
        search.setThreads(2);
        // Without limits the search goes on until stopped, so its answer shows the stop. The
        // stop comes once the search has begun (a stop before it would be forgotten).
        std::atomic<bool> searching { false };
        std::jthread stopper([&search, &searching] {
            while (!searching.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            search.stop();
        });
        const SearchResult result = search.search(
            *root, Limits {}, [&searching](const SearchInfo&) { searching.store(true); });
        EXPECT_NE(result.move, 0U);
    }

    // The table's memory is taken by the first search: an engine playing the classic player
    // only never holds it. A clear or a new size gives it back, and the next search starts from
    // an empty table.
    TEST(TransTable, TakesItsMemoryAtTheFirstSearch)
    {
        TransTable table(64);
        EXPECT_EQ(table.allocatedBytes(), 0U);
        table.clear();
        table.resize(128);
        EXPECT_EQ(table.allocatedBytes(), 0U);
        table.age();
        EXPECT_EQ(table.allocatedBytes(), std::size_t { 128 } << 20);
        TransTable::Hit hit;
        EXPECT_FALSE(table.probe(12345, hit));
        table.store(12345, 7, 10, 3, TransTable::EXACT);
        ASSERT_TRUE(table.probe(12345, hit));
        EXPECT_EQ(hit.move, 7U);
        table.clear();
        EXPECT_EQ(table.allocatedBytes(), 0U);
        table.age();
        EXPECT_FALSE(table.probe(12345, hit));
        table.resize(1);
        EXPECT_EQ(table.allocatedBytes(), 0U);
        table.age();
        EXPECT_EQ(table.allocatedBytes(), std::size_t { 1 } << 20);
    }

    TEST(StrongSearch, LevelsTightenAClockAndMapRatings)
    {
        Limits clock;
        StrongSearch::budget(clock, 30'000, 300, 0);
        EXPECT_GT(clock.softMillis, 500);
        EXPECT_LE(clock.hardMillis, 30'000 / 4 + 300);

        Limits easy = clock;
        applyLevel(easy, Level::EASY, 1);
        EXPECT_EQ(easy.nodes, settingsOf(Level::EASY).nodes);
        EXPECT_LE(easy.hardMillis, 2 * settingsOf(Level::EASY).millis);
        EXPECT_GT(easy.margin, 0);
        Limits strongest = clock;
        applyLevel(strongest, Level::STRONGEST, 1);
        EXPECT_EQ(strongest.softMillis, clock.softMillis);
        EXPECT_EQ(strongest.margin, 0);

        EXPECT_EQ(levelForElo(0), Level::EASY);
        EXPECT_EQ(levelForElo(1500), Level::MEDIUM);
        EXPECT_EQ(levelForElo(3000), Level::STRONGEST);
        EXPECT_EQ(levelFromName("hARD"), Level::HARD);
        EXPECT_FALSE(levelFromName("grandmaster"));
    }

} // namespace
} // namespace chess::ai::strong

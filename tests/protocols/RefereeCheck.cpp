// Every move chess-engine answers at every level in random positions, on both boards, must be
// legal by another program's rules: Fairy-Stockfish lists the legal moves with "go perft 1".
// Each position reaches both programs as a FEN, with either side to move, sometimes followed by
// a few moves, so the FEN reader, the side to move and the moves after a set-up are all checked.
// A few fixed positions lead each list: their castling rights and en passant square come from
// the FEN alone, once with the en passant capture as the only legal move. Then positions rich in
// promotions, under-promotions played into them, at every level.
//
// usage: engine_referee CHESS_ENGINE FAIRY_STOCKFISH [POSITIONS_PER_BOARD_AND_LEVEL]
// Exit status 0 when every answer is legal, 1 when one is not, 77 (skip) when the referee is
// missing.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "formats/Fen.h"

namespace {

// A program on the other end of two pipes, spoken to line by line.
class Child
{
public:
    explicit Child(const std::string& path)
    {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            throw std::runtime_error("pipe failed");
        m_pid = fork();
        if (m_pid < 0)
            throw std::runtime_error("fork failed");
        if (m_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_in = fdopen(toChild[1], "w");
        m_out = fdopen(fromChild[0], "r");
    }
    ~Child()
    {
        std::fclose(m_in);
        std::fclose(m_out);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void send(const std::string& line)
    {
        std::fputs((line + "\n").c_str(), m_in);
        std::fflush(m_in);
    }
    // The next line; throws at the end of output.
    std::string next()
    {
        char* text = nullptr;
        std::size_t size = 0;
        const ssize_t length = getline(&text, &size, m_out);
        std::string line = length > 0 ? std::string(text, static_cast<std::size_t>(length)) : "";
        std::free(text);
        if (length <= 0)
            throw std::runtime_error("program ended early");
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        return line;
    }

private:
    pid_t m_pid = -1;
    FILE* m_in = nullptr;
    FILE* m_out = nullptr;
};

// Random games from the start, cut at a random length: each position as the UCI text after
// "position", a FEN and now and then a few moves played from it.
std::vector<std::string> randomPositions(chess::BoardKind kind, int count, std::mt19937& random)
{
    // Castling withheld with king and rooks at home, and an en passant capture that alone is
    // legal.
    static const char* const FIXED[][2] = {
        { "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "k5r1/8/4p3/3pP3/8/8/r7/7K w - d6 0 1" },
        { "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w - - 0 1",
            "k7r1/10/5p4/4pP4/10/10/r9/9K w - e6 0 1" },
    };
    std::vector<std::string> positions;
    for (const char* fen : FIXED[kind == chess::BoardKind::GOTHIC ? 1 : 0])
        positions.push_back(std::string("fen ") + fen);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<chess::Board> board = chess::BoardFactory::create(kind);
        // Long enough for endings, promotions and the odd mate or stalemate.
        const int plies = std::uniform_int_distribution(0, 200)(random);
        const int after = std::uniform_int_distribution(0, 3)(random) == 0
            ? std::uniform_int_distribution(1, 4)(random)
            : 0;
        std::string fen;
        std::string moves;
        for (int ply = 0; ply <= plies + after; ++ply) {
            if (ply == plies)
                fen = chess::formats::writeFen(*board);
            const chess::MoveList legal = board->allMoves(board->sideToMove(), true);
            if (legal.isEmpty() || ply == plies + after)
                break;
            const chess::Move& move = legal.get(
                std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random));
            if (ply >= plies) {
                moves += ' ';
                moves += chess::moveText(move);
            }
            board->move(move);
        }
        if (fen.empty()) // the game ended before the cut
            fen = chess::formats::writeFen(*board);
        positions.push_back("fen " + fen + (moves.empty() ? "" : " moves" + moves));
    }
    return positions;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: engine_referee CHESS_ENGINE FAIRY_STOCKFISH [POSITIONS_PER_BOARD]\n";
        return 2;
    }
    if (access(argv[2], X_OK) != 0) {
        std::cout << "skipped: no referee at " << argv[2] << '\n';
        return 77;
    }
    const int count = argc > 3 ? std::atoi(argv[3]) : 150;
    std::signal(SIGPIPE, SIG_IGN);
    // A hung program fails the check rather than the whole test run; sanitizer builds set
    // CHESS_TEST_PATIENCE to give their slower programs the time.
    const char* patience = std::getenv("CHESS_TEST_PATIENCE");
    alarm(600U * static_cast<unsigned>(std::clamp(patience ? std::atoi(patience) : 1, 1, 100)));

    Child engine(argv[1]);
    Child referee(argv[2]);
    engine.send("uci");
    engine.send("setoption name Threads value 1");
    referee.send("uci");
    std::mt19937 random(20261213);
    int checked = 0;
    int failures = 0;
    int blackToMove = 0;
    int withMoves = 0;
    int withoutMove = 0;
    std::string currentLevel;
    // One answer of the engine judged by the referee's legal moves.
    auto judge = [&](const char* variant, const std::string& setup, const char* go) {
        const std::string position = "position " + setup;
        engine.send(position);
        engine.send(go);
        std::string best;
        for (std::string line = engine.next(); best.empty(); line = engine.next()) {
            if (line.starts_with("bestmove "))
                best = line.substr(9, line.find(' ', 9) - 9);
            else if (line.starts_with("info string error")) {
                // Every position is a legal one: refusing it is a fault too.
                ++failures;
                std::cout << "FAIL " << currentLevel << ", " << variant << ": " << line << '\n';
            }
            if (!best.empty())
                break;
        }
        referee.send(position);
        referee.send("go perft 1");
        std::set<std::string> legal;
        for (std::string line = referee.next(); !line.starts_with("Nodes searched");
             line = referee.next()) {
            // "e2e4: 1"; other lines (the handshake's answers) hold blanks before any colon.
            if (const std::size_t colon = line.find(':');
                colon != std::string::npos && line.find(' ') > colon)
                legal.insert(line.substr(0, colon));
        }
        ++checked;
        blackToMove += setup.find(" b ") != std::string::npos ? 1 : 0;
        withMoves += setup.find(" moves ") != std::string::npos ? 1 : 0;
        withoutMove += legal.empty() ? 1 : 0;
        const bool ok = legal.empty() ? best == "0000" : legal.count(best) == 1;
        if (!ok) {
            ++failures;
            std::cout << "FAIL " << currentLevel << ", " << variant << ": bestmove " << best
                      << " in '" << position << "' (" << legal.size() << " legal moves)\n";
        }
    };
    const std::pair<chess::BoardKind, const char*> boards[]
        = { { chess::BoardKind::STANDARD, "chess" }, { chess::BoardKind::GOTHIC, "gothic" } };
    static const char* const LEVELS[] = { "Standard", "Easy", "Medium", "Hard", "Strongest" };
    for (const char* level : LEVELS) {
        currentLevel = level;
        engine.send(std::string("setoption name Level value ") + level);
        for (const auto& [kind, variant] : boards) {
            engine.send(std::string("setoption name UCI_Variant value ") + variant);
            engine.send("ucinewgame");
            referee.send(std::string("setoption name UCI_Variant value ") + variant);
            int index = 0;
            for (const std::string& setup : randomPositions(kind, count, random)) {
                // Both ways of ending a search: by its depth, and stopped by the clock.
                static const char* const GO[] = { "go depth 1", "go depth 2", "go movetime 20" };
                judge(variant, setup, GO[index++ % 3]);
            }
        }
    }

    // Promotions of every kind to be made, or made just before, at every level.
    const std::pair<const char*, std::vector<const char*>> promotions[] = {
        { "chess",
            { "fen 3r3k/4P3/8/8/8/8/8/K7 b - - 0 1 moves h8g7 e7d8n",
                "fen n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
                "fen n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - - 0 1",
                "fen 6nb/5Ppk/6pp/8/8/8/8/1K6 w - - 0 1",
                "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
                "fen 8/P1k5/K7/8/8/8/8/8 w - - 0 1",
                "fen r3k3/1P4P1/8/8/8/8/1p4p1/R3K3 b Qq - 0 1 moves g2g1r" } },
        { "gothic",
            { "fen n1n7/PPPk6/10/10/10/10/5Kpppp/6N1N1 b - - 0 1",
                "fen 3r5k/4P5/10/10/10/10/5p4/K9 w - - 0 1",
                "fen 3r5k/4P5/10/10/10/10/5p4/K9 b - - 0 1 moves f2f1c",
                "fen 3r5k/4P5/10/10/10/10/5p4/K9 w - - 0 1 moves e7d8a",
                "fen r1bqckab1r/pPpppppp1p/10/10/10/10/P1PPPPPPpP/RNBQCKAB1R w KQkq - 0 1 moves "
                "b7a8a i2j1n" } },
    };
    for (const char* level : LEVELS) {
        currentLevel = level;
        engine.send(std::string("setoption name Level value ") + level);
        for (const auto& [variant, setups] : promotions) {
            engine.send(std::string("setoption name UCI_Variant value ") + variant);
            referee.send(std::string("setoption name UCI_Variant value ") + variant);
            for (const char* setup : setups)
                judge(variant, setup, "go movetime 30");
        }
    }
    engine.send("quit");
    referee.send("quit");
    std::cout << checked << " positions checked at " << std::size(LEVELS) << " levels ("
              << blackToMove << " with Black to move in the FEN, " << withMoves
              << " with moves after it, " << withoutMove << " without a legal move), " << failures
              << " faults\n";
    return failures == 0 ? 0 : 1;
}

// A scripted engine for the client's tests: it speaks UCI or xboard and plays the first legal
// move, unless its behaviour says otherwise.
//
// usage: fake_engine uci|xboard BEHAVIOUR
//   play      answer every search with the first legal move
//   crash     end with SIGABRT when asked to move
//   hang      never answer a search, and ignore quit and SIGTERM
//   illegal   answer a move that is not legal
//   huge      answer with a line far longer than any protocol's
//   binary    answer with control characters
//   options   announce odd options: names with blanks, a combo, a button, broken lines
//   slowdone  (xboard) announce done=0, wait, then the rest of the features and done=1
//   mute      answer nothing at all, not even the handshake
//   flood     answer a search with an endless stream of lines, and no move
//   resign    (xboard) resign when asked to move
//   knight    promote to a knight where it can, else play the first legal move
// Analysis (UCI "go infinite", xboard "analyze") streams a line of thoughts per MultiPV rank
// every few milliseconds until "stop" or "exit".

#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "formats/Fen.h"

namespace {

std::unique_ptr<chess::Board> g_board = chess::BoardFactory::create(chess::BoardKind::STANDARD);
chess::BoardKind g_kind = chess::BoardKind::STANDARD;
std::string g_behaviour;

std::mutex g_outputMutex;

void say(const std::string& line)
{
    std::lock_guard lock(g_outputMutex);
    std::cout << line << std::endl;
}

// Streams thoughts about the first legal move on a thread of its own while the main thread
// reads commands.
class Analysis
{
public:
    ~Analysis() { stop(); }
    void start(bool uci, int lines)
    {
        stop();
        const std::string move = firstMove();
        m_running = true;
        m_thread = std::thread([this, uci, lines, move] {
            for (int depth = 1; m_running; ++depth) {
                for (int rank = 1; rank <= lines; ++rank) {
                    if (uci)
                        say("info depth " + std::to_string(depth) + " multipv "
                            + std::to_string(rank) + " score cp " + std::to_string(10 * rank)
                            + " nodes 100 nps 1000 pv " + move);
                    else
                        say(std::to_string(depth) + " 10 1 100 " + move);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    bool stop()
    {
        if (!m_thread.joinable())
            return false;
        m_running = false;
        m_thread.join();
        return true;
    }
    static std::string firstMove();

private:
    std::atomic<bool> m_running { false };
    std::thread m_thread;
};

// The move to answer with, as the behaviour has it; empty after a crash.
std::string answer()
{
    if (g_behaviour == "crash") {
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
    }
    if (g_behaviour == "illegal")
        return "e2e5";
    if (g_behaviour == "huge")
        return std::string(100000, 'x');
    if (g_behaviour == "binary")
        return std::string("e2\x01\x02") + '\0' + "e4";
    return Analysis::firstMove();
}

std::string Analysis::firstMove()
{
    const chess::MoveList legal = g_board->allMoves(g_board->sideToMove(), true);
    if (g_behaviour == "knight") {
        for (const chess::Move& move : legal) {
            if (chess::moveText(move).ends_with('n'))
                return chess::moveText(move);
        }
    }
    return legal.isEmpty() ? "0000" : chess::moveText(legal.get(0));
}

void playLine(const std::string& moves)
{
    std::string error;
    chess::playLine(*g_board, moves, error);
}

void uci()
{
    Analysis analysis;
    int lines = 1;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "uci") {
            say("id name Fake " + g_behaviour);
            say("id author Tests");
            say("option name UCI_Variant type combo default chess var chess var gothic");
            say("option name MultiPV type spin default 1 min 1 max 3");
            if (g_behaviour == "options") {
                say("option name Hash Size type spin default 16 min 1 max 1024");
                say("option name Style type combo default Solid var Solid var Wild Thing");
                say("option name Clear Hash type button");
                say("option name Book File type string default <empty>");
                say("option name Ponder type check default false");
                say("option name Broken type spin default 3");
                say("option name type type");
                say("option name Weird type flavour default 1");
            }
            say("uciok");
        } else if (command == "isready") {
            say("readyok");
        } else if (command == "setoption") {
            if (line.find("UCI_Variant value gothic") != std::string::npos)
                g_kind = chess::BoardKind::GOTHIC;
            else if (line.find("UCI_Variant value") != std::string::npos)
                g_kind = chess::BoardKind::STANDARD;
            else if (line.starts_with("setoption name MultiPV value "))
                lines = std::stoi(line.substr(29));
        } else if (command == "position") {
            std::string what;
            words >> what;
            if (what == "fen") {
                std::string fen;
                std::string word;
                while (words >> word && word != "moves")
                    fen += (fen.empty() ? "" : " ") + word;
                g_board = std::move(chess::formats::boardFromFen(fen).value());
            } else {
                g_board = chess::BoardFactory::create(g_kind);
                words >> what; // "moves"
            }
            std::string rest;
            std::getline(words, rest);
            playLine(rest);
        } else if (command == "go") {
            if (g_behaviour == "hang")
                continue;
            if (line.find("infinite") != std::string::npos) {
                analysis.start(true, lines);
                continue;
            }
            if (g_behaviour == "flood") {
                for (;;)
                    say("info string " + std::string(1000, 'z'));
            }
            say("info depth 1 score cp 12 nodes 10 nps 1000 pv " + answer());
            say("bestmove " + answer());
        } else if (command == "stop") {
            analysis.stop();
            if (g_behaviour != "hang")
                say("bestmove " + answer());
        } else if (command == "quit" && g_behaviour != "hang") {
            return;
        }
    }
}

void xboard()
{
    Analysis analysis;
    std::string line;
    bool force = false;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "protover") {
            say("feature myname=\"Fake " + g_behaviour + "\" ping=1 setboard=1 usermove=1");
            if (g_behaviour == "slowdone") {
                say("feature done=0");
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            say("feature variants=\"normal,gothic,capablanca\" san=1 fancy=1");
            say("feature option=\"Hash Size -spin 16 1 1024\" option=\"Style -combo Solid /// "
                "*Wild Thing\"");
            say("feature option=\"Clear Hash -button\" option=\"Path -path /tmp\"");
            say("feature done=1");
        } else if (command == "new") {
            g_board = chess::BoardFactory::create(chess::BoardKind::STANDARD);
            force = false;
        } else if (command == "variant") {
            std::string name;
            words >> name;
            g_board = chess::BoardFactory::create(
                name == "gothic" ? chess::BoardKind::GOTHIC : chess::BoardKind::STANDARD);
        } else if (command == "force") {
            force = true;
        } else if (command == "usermove") {
            std::string move;
            words >> move;
            playLine(move);
        } else if (command == "setboard") {
            std::string fen;
            std::getline(words, fen);
            g_board = std::move(chess::formats::boardFromFen(fen.substr(1)).value());
        } else if (command == "ping") {
            std::string number;
            words >> number;
            say("pong " + number);
        } else if (command == "analyze") {
            analysis.start(false, 1);
        } else if (command == "exit") {
            analysis.stop();
        } else if (command == "go") {
            force = false;
            if (g_behaviour == "hang")
                continue;
            if (g_behaviour == "flood") {
                for (;;)
                    say(std::string(1000, 'z'));
            }
            if (g_behaviour == "resign") {
                say("resign");
                continue;
            }
            const std::string move = answer();
            say("1 12 0 10 " + move);
            say("move " + move);
            playLine(move);
        } else if (command == "quit" && g_behaviour != "hang") {
            return;
        }
        (void)force;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    g_behaviour = argv[2];
    if (g_behaviour == "hang")
        std::signal(SIGTERM, SIG_IGN);
    if (g_behaviour == "mute") {
        for (std::string line; std::getline(std::cin, line);) {}
        return 0;
    }
    if (std::string(argv[1]) == "uci")
        uci();
    else
        xboard();
    // Not even the end of its input ends a hung engine: only SIGKILL does.
    while (g_behaviour == "hang")
        std::this_thread::sleep_for(std::chrono::seconds(1));
    return 0;
}

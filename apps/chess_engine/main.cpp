// chess-engine: the computer player as a console engine for chess GUIs, speaking UCI or the
// xboard protocol on standard input and output, on the standard and the Gothic board.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "common/StandardOptions.h"
#include "io/StandardOutput.h"

#include "protocols/CommandReader.h"
#include "protocols/EngineSession.h"
#include "protocols/LevelBrain.h"

namespace {

const char* const NAME = "chess-engine";

const std::string HELP = std::string(R"(Usage: chess-engine [OPTION]...
A chess engine for chess GUIs, on the standard board and the 10x8 Gothic board.

It reads commands on standard input and answers on standard output: in the UCI protocol when
the first command is "uci", in the xboard protocol (version 2) when it is "xboard". The Gothic
board is UCI_Variant gothic in UCI and "variant gothic" in xboard. "quit" or the end of input
ends the program with status 0.

Engine options (UCI setoption, xboard option):
  Level              Standard (the default: the classic player), Easy, Medium, Hard or
                     Strongest (the strong search)
  Skill Level        0 to 20: Easy, Medium, Hard and Strongest in four steps
  UCI_LimitStrength  true: the level follows UCI_Elo (600 to 2400)
  Hash               the strong search's table in megabytes (default 64)
  Threads            search workers (default one per processor)
  Depth              plies of the standard player's search (default 4)
  ConfigFile         an engine configuration file for the standard player (default the
                     packed one)

Options:
)") + chess::app::STANDARD_OPTIONS_HELP
    + R"(
Examples:
  xboard -fcp chess-engine -scp fairymax -variant gothic
  xboard -fcp "polyglot -noini -ec chess-engine"
)";

} // namespace

int main(int argc, char** argv)
{
    if (const auto status = chess::app::answerStandardOptions(argc, argv, NAME, HELP.c_str()))
        return *status;
    if (argc > 1) {
        std::cerr << NAME << ": unknown argument '" << argv[1] << "' (try --help)\n";
        return 2;
    }

    // The host has gone when our answers cannot be written: nobody reads them, and the reader
    // may be blocked on input that never comes, so the process ends here, at once.
    const auto hostGone = [] {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", NAME,
            std::strerror(chess::io::outputError() != 0 ? chess::io::outputError() : EIO));
        std::_Exit(1);
    };
    chess::io::watchStandardOutput(NAME, hostGone);
    using namespace chess::protocols;
    LineOutput out(std::cout, hostGone);
    LevelBrain brain;
    EngineSession session(
        brain, out, { std::string(NAME) + ' ' + chess::VERSION, "the chess-engine authors" });
    CommandReader reader(std::cin);
    while (const std::optional<std::string> line = reader.next()) {
        if (reader.overlong()) {
            session.reject("line longer than " + std::to_string(CommandReader::MAX_LINE)
                + " characters");
            continue;
        }
        if (!session.handle(*line))
            return 0;
    }
    session.finish();
    return 0;
}

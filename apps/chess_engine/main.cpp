// chess-engine: the computer player as a console engine for chess GUIs, speaking UCI or the
// xboard protocol on standard input and output, on the standard and the Gothic board.

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "protocols/CommandReader.h"
#include "protocols/EngineSession.h"
#include "protocols/MinimaxBrain.h"

namespace {

const char* const NAME = "chess-engine";
const char* const VERSION = "1.0";

const char* const HELP
    = "Usage: chess-engine [--help] [--version]\n"
      "A chess engine for chess GUIs: it reads commands on standard input and answers on\n"
      "standard output, in the UCI protocol when the first command is \"uci\" and in the xboard\n"
      "protocol (version 2) when it is \"xboard\", on the standard board and on the 10x8 Gothic\n"
      "board (UCI option UCI_Variant gothic, xboard \"variant gothic\").\n"
      "\n"
      "Options:\n"
      "  --help     print this help and exit\n"
      "  --version  print the version and exit\n"
      "\n"
      "Engine options: Threads (search workers, one per processor by default), Depth (plies of\n"
      "the full search, 4 by default) and ConfigFile (an engine configuration to play with).\n"
      "\"quit\" or the end of input ends the program with status 0.\n";

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::cout << HELP;
            return std::cout.flush() ? 0 : 1;
        }
        if (arg == "--version") {
            std::cout << NAME << ' ' << VERSION << '\n';
            return std::cout.flush() ? 0 : 1;
        }
        std::cerr << NAME << ": unknown argument '" << arg << "' (try --help)\n";
        return 2;
    }

    std::ios::sync_with_stdio(false);
    using namespace chess::protocols;
    // The host has gone: nobody reads our answers, and the reader may be blocked on input that
    // will never come, so the process ends here.
    LineOutput out(std::cout, [] {
        std::cerr << NAME << ": cannot write to standard output" << std::endl;
        std::_Exit(1);
    });
    MinimaxBrain brain;
    EngineSession session(brain, out, { std::string(NAME) + ' ' + VERSION, "the chess-engine authors" });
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

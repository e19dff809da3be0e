// chess-tool: reproducible checks of the rules and the engine from the command line.
// Positions are a board kind and a move sequence from its starting setup.

#include <iostream>
#include <map>
#include <string>

#include "Commands.h"
#include "Options.h"
#include "common/StandardOptions.h"
#include "formats/Quote.h"
#include "io/StandardOutput.h"

namespace {

// The short usage line printed to standard error when the command is missing or unknown; the full
// text is HELP.
const char* const USAGE
    = "usage: chess-tool moves|perft|eval|search|selfplay|bench|fen|san|pgn|think|duel|engines "
      "[--variant standard|gothic] [--fen FEN] "
      "[--moves \"e2e4 e7e5 ...\"] ...";

// The full --help text: the command and option descriptions, then STANDARD_OPTIONS_HELP closing
// the option list, then examples. It lives at namespace scope, so the c_str pointer passed to
// answerStandardOptions stays valid for the whole run.
const std::string HELP = std::string(R"(Usage: chess-tool COMMAND [OPTION]... [DEPTH]
Check the rules and the computer player of the chess game from the command line.

A position is a board (its starting setup, or a FEN) and the moves played from it. A bad
move, FEN, variant, option or number is one line on standard error and exit status 2.
Each line is written as soon as it is known; output that cannot be written ends the
run with status 1.

Commands:
  moves        the legal moves of the side to move, in the engine's order, then
               "status: check|checkmate|stalemate|none"
  perft DEPTH  the leaf count under each root move, then "nodes: N"; queen-only
               promotions unless --promotions all
  eval         the computer player's evaluation terms and their weighted total (--side)
  search       one computer turn for the side to move: best move, score, nodes, time
  selfplay     computer against computer: each game's moves and result
  bench        a fixed suite of positions searched at depth 4; with --threads 1 the
               total node count is a signature of the engine
  fen          the position as FEN
  san          the legal moves of the side to move in SAN, in the engine's order
  pgn FILE...  one line per game: number, White, Black, result, plies, final FEN and
               checkmate|stalemate|draw: ...|none (or the game's error; status 2);
               a file that cannot be read is one line on standard error (status 2)
  think        the strong search at a level (--level, default strongest) or within
               --depth/--nodes/--movetime: best move, score, depth, nodes, time, line
  duel         games between two levels (--first, --second; standard is the classic
               player), colours alternating: each game's result and moves, then +W =D -L
  engines probe PROGRAM [ARGUMENT]...
               start a UCI or xboard engine and print what it says it is: protocol,
               name, author, boards, whether it analyses, and its options (status 1
               with one line on standard error when it speaks neither protocol)

Options:
      --variant standard|gothic  the board (default standard)
      --fen FEN                  start from this position instead (both boards)
      --moves "e2e4 e7e5 ..."    moves played from the starting setup or the FEN
                                 (promotions as e7e8q, e7e8n; e7e8c, e7e8a on gothic)
      --promotions all|queen     perft's promotions: every kind, or the queen only
                                 (default queen, the classic rules)
      --side white|black         the side whose evaluation eval prints
      --depth D                  search depth (default 4)
      --threads K                search workers (default one per processor)
      --seed S                   random seed: repeatable runs with --threads 1
      --games N                  games selfplay plays (default 1)
      --max-moves M              moves per selfplay game before it is abandoned
                                 (default 200; duel: 150, then a draw)
      --pgn FILE                 selfplay also writes its games to FILE as PGN; a
                                 failed write ends the run (status 1), the file
                                 ending after its last whole game
      --level L                  easy, medium, hard or strongest
      --nodes N, --movetime MS   think's bounds; with --threads 1 a node or depth
                                 bound repeats exactly
      --first L, --second L      duel's levels (default strongest and standard)
      --movetime MS              duel: time per move of the strongest level
)") + chess::app::STANDARD_OPTIONS_HELP
    + R"(
Examples:
  chess-tool perft 3
  chess-tool moves --variant gothic --moves "e2e4 e7e5"
  chess-tool search --depth 5 --threads 1 --seed 7
  chess-tool think --variant gothic --nodes 200000
  chess-tool duel --first easy --second standard --games 10
  chess-tool engines probe /usr/games/fairymax
)";

} // namespace

// Sets up output watching, answers --help and --version, then dispatches to the handler named by
// the first argument.
int main(int argc, char** argv)
{
    using namespace chess::tool;
    // Installed before any command runs, so a failed write to standard output in any command ends
    // the run with status 1.
    chess::io::watchStandardOutput("chess-tool");
    // --help, -h or --version anywhere before "--" is answered before the command name is checked,
    // so "chess-tool perft --help" prints the help instead of running perft.
    if (const auto status
        = chess::app::answerStandardOptions(argc, argv, "chess-tool", HELP.c_str()))
        return *status;
    // Each handler receives the arguments after the command name and writes its report to
    // std::cout.
    const std::map<std::string, Command> commands = {
        { "moves", movesCommand },
        { "perft", perftCommand },
        { "eval", evalCommand },
        { "search", searchCommand },
        { "selfplay", selfplayCommand },
        { "bench", benchCommand },
        { "fen", fenCommand },
        { "san", sanCommand },
        { "pgn", pgnCommand },
        { "think", thinkCommand },
        { "duel", duelCommand },
        { "engines", enginesCommand },
    };
    // No command at all: the usage line and status 2, like every other bad command line.
    if (argc < 2) {
        std::cerr << USAGE << '\n';
        return 2;
    }
    const auto command = commands.find(argv[1]);
    if (command == commands.end()) {
        // The unknown name is passed through oneLine, so the message stays one line whatever the
        // argument holds.
        std::cerr << "unknown command '" << chess::formats::oneLine(argv[1]) << "'; " << USAGE
                  << '\n';
        return 2;
    }
    // Only UsageError is caught here; other exceptions from a command are not handled by main.
    try {
        // Each line goes out as the command has it: a long run shows its progress and holds no
        // more than one game in memory. A failed write ends it with status 1 (see
        // watchStandardOutput).
        return command->second({ argv + 2, argv + argc }, std::cout);
    } catch (const UsageError& error) {
        // Arguments quoted in the message may hold line breaks: keep it one line.
        std::cerr << chess::formats::oneLine(error.what()) << '\n';
        // Status 2 for every refused command line, as the help text promises.
        return 2;
    }
}

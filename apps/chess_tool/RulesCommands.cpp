/*
 * Rules commands. moves prints each legal move of the side to move, then the status: check,
 * checkmate, stalemate or none. perft counts the nodes at a given depth, one line for each first
 * move and then the total.
 */
#include <sstream>

#include "Commands.h"
#include "Options.h"
#include "boards/Notation.h"
#include "boards/Perft.h"
#include "fast/FastPerft.h"
#include "fast/MoveGen.h"

namespace chess::tool {

int movesCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(args, { "variant", "moves" });
    if (!options.operands().empty())
        throw UsageError("unexpected argument '" + options.operands().front() + "'");
    std::unique_ptr<Board> board = options.position();
    const Side side = sideToMove(*board);
    const MoveList legal = board->allMoves(side, true);
    for (const Move& move : legal)
        out << moveText(move) << '\n';
    const bool inCheck = board->check(side);
    // No legal move is checkmate when the side to move is in check and stalemate otherwise.
    const char* status
        = legal.isEmpty() ? (inCheck ? "checkmate" : "stalemate") : (inCheck ? "check" : "none");
    out << "status: " << status << '\n';
    return 0;
}

int perftCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(args, { "variant", "moves", "promotions" });
    if (options.operands().size() != 1)
        throw UsageError("perft needs exactly one DEPTH");
    // DEPTH is the one operand, from 1 to 20.
    const int depth = static_cast<int>(parseInteger(options.operands().front(), "depth", 1, 20));
    // Queen-only by default: the classic rules, whose counts the tests and benchmarks pin.
    const std::string promotions = options.get("promotions").value_or("queen");
    if (promotions != "queen" && promotions != "all")
        throw UsageError("bad --promotions '" + promotions + "' (all or queen)");
    std::unique_ptr<Board> board
        = options.position(promotions == "all" ? Promotions::ALL : Promotions::QUEEN);
    const Side side = sideToMove(*board);
    const MoveList legal = board->allMoves(side, true);
    // The compact generator wherever it fits the board; the plain walk elsewhere.
    const bool fast = fast::supportsBoard(board->getWidth(), board->getHeight());
    fast::Perft counter;
    std::uint64_t total = 0;
    // Each first move is played, the rest is counted for the other side at depth - 1, and the move
    // is undone. The total is the sum of these lines.
    for (const Move& move : legal) {
        board->move(move);
        const std::uint64_t nodes = fast ? counter.count(*board, Piece::opposite(side), depth - 1)
                                         : perft(*board, Piece::opposite(side), depth - 1);
        board->undo();
        out << moveText(move) << ": " << nodes << '\n';
        total += nodes;
    }
    out << "nodes: " << total << '\n';
    return 0;
}

} // namespace chess::tool

#pragma once

#include <random>
#include <string>
#include <vector>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"

namespace chess::test {

// Move sequences of seeded random games on `kind`, one per position reached (the start
// included), stopping a game when the side to move has no legal move. Random play reaches
// castles, captures, promotions and en passant within a few hundred plies.
inline std::vector<std::string> randomLines(BoardKind kind, int games, int plies, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::string> lines;
    for (int game = 0; game < games; ++game) {
        std::unique_ptr<Board> board = BoardFactory::create(kind);
        std::string line;
        lines.push_back(line);
        for (int ply = 0; ply < plies; ++ply) {
            const MoveList legal = board->allMoves(sideToMove(*board), true);
            if (legal.isEmpty())
                break;
            const Move& move = legal.get(random() % legal.size());
            if (!line.empty())
                line += ' ';
            line += moveText(move);
            board->move(move);
            lines.push_back(line);
        }
    }
    return lines;
}

inline std::unique_ptr<Board> position(BoardKind kind, const std::string& line)
{
    std::string error;
    return replay(kind, line, error);
}

} // namespace chess::test

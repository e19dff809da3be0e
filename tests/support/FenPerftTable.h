#pragma once

#include <cstdint>

namespace chess::test {

// A position given as FEN alone, and its leaf counts at a depth: with every promotion, and on a
// queen-only board (the classic rules).
struct FenPerft
{
    const char* fen;
    int depth;
    std::uint64_t all;
    std::uint64_t queen;
};

// The perft table every board is checked against: the rules board, the compact board and the
// strong search's board. Counts from Stockfish (8x8) and Fairy-Stockfish with UCI_Variant gothic
// (10x8): with every promotion exactly the references' count, and on a queen-only board the same
// with every subtree that starts with an under-promotion left out. The positions come from the
// usual perft suites (Kiwipete and its companions, the tricky-position lists) or test one set-up
// field each: castling rights, the en passant square and the clocks come from the FEN and nowhere
// else.
inline constexpr FenPerft FEN_PERFT[] = {
    // Kiwipete, and the same without its castling rights.
    { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97'862, 97'862 },
    { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w - - 0 1", 3, 86'677, 86'677 },
    { "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43'238, 43'238 },
    { "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9'467, 8'087 },
    { "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62'379, 54'007 },
    { "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89'890,
        89'890 },
    // Castling rights withheld by FEN although king and rooks stand at home.
    { "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", 3, 12'647, 12'647 },
    { "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 50'509, 50'509 },
    { "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 4, 6'399, 6'399 },
    // En passant given by FEN: allowed, allowed under check, illegal for a pin, the only move.
    { "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 3, 21'637, 21'637 },
    { "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4, 13'931, 13'931 },
    { "8/8/8/KPp3r1/8/8/8/4k3 w - c6 0 2", 3, 317, 317 },
    { "k5r1/8/4p3/3pP3/8/8/r7/7K w - d6 0 1", 4, 1'138, 1'138 },
    // Check evasions, double check, promotions; a halfmove clock about to run out.
    { "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4, 10'138, 10'138 },
    { "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 3, 6'559, 6'559 },
    { "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4, 19'174, 9'674 },
    { "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 4, 2'661, 1'379 },
    { "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3, 9'483, 3'253 },
    { "7k/8/8/3q4/8/8/8/K7 w - - 99 80", 3, 268, 268 },
    // Gothic: the start, a right withheld, en passant given (once the only move), promotions,
    // a middle game, a halfmove clock about to run out.
    { "rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq - 0 1", 3, 25'283, 25'283 },
    { "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w Qk - 0 1", 3, 26'558, 26'558 },
    { "rnbqckabnr/pppp1ppppp/10/10/3Pp5/10/PPP1PPPPPP/RNBQCKABNR b KQkq d3 0 2", 3, 56'667,
        56'667 },
    { "k7r1/10/5p4/4pP4/10/10/r9/9K w - e6 0 1", 4, 1'497, 1'497 },
    { "4k5/1P8/10/10/10/10/8p1/4K5 w - - 0 1", 3, 1'123, 305 },
    { "n1n7/PPPk6/10/10/10/10/5Kpppp/6N1N1 b - - 0 1", 3, 29'579, 4'456 },
    { "3r5k/4P5/10/10/10/10/5p4/K9 w - - 0 1", 3, 1'909, 469 },
    { "r1b2k1a1r/ppp1cpp1pp/2n1q2n2/3pp5/4P2p2/2NPBC1N2/PPP2PPPPP/R2Q1KA2R w KQkq - 0 8", 2, 2'337,
        2'337 },
    { "9k/10/10/5q4/10/10/10/K9 w - - 99 80", 3, 318, 318 },
};

} // namespace chess::test

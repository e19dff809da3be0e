/*
 * Holds the engine's fixed benchmark positions in a static array. Each entry is a name, a board
 * kind and a space-separated move list replayed from that kind's starting setup. Several entries
 * continue the game of an earlier one, so a later position is the earlier game played further. The
 * benchmarks register one case per entry under its name, and the GUI load benchmark looks up
 * "standard endgame" by name, so renaming an entry changes what they find.
 */
#include "ai/BenchSuite.h"

namespace chess::ai {

namespace {

    // Each move is a from-square and a to-square, with a promotion letter appended as in a7a8q. An
    // empty list leaves the starting setup. Gothic moves use columns through j. Changing any move
    // changes the suite's node counts, and the order here is the order in which the benchmarks
    // register their cases.
    const BenchPosition SUITE[] = {
        { "standard start", BoardKind::STANDARD, "" },
        { "standard open game", BoardKind::STANDARD, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6" },
        { "standard sicilian", BoardKind::STANDARD,
            "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6" },
        { "standard queen's gambit", BoardKind::STANDARD,
            "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7" },
        { "standard middlegame", BoardKind::STANDARD,
            "d2d3 c7c6 c1d2 b8a6 c2c4 b7b5 c4b5 c6b5 a2a4 b5b4 g1f3 c8b7 f3e5 d8c7 e5g4 "
            "h7h5 g4e3 c7c5 h2h4 a8d8" },
        { "standard middlegame, queens off", BoardKind::STANDARD,
            "d2d3 c7c6 c1d2 b8a6 c2c4 b7b5 c4b5 c6b5 a2a4 b5b4 g1f3 c8b7 f3e5 d8c7 e5g4 "
            "h7h5 g4e3 c7c5 h2h4 a8d8 a4a5 a6c7 h1h3 c5e5 d1c1 c7a6 e3c2 b4b3 c2a3 d8c8 "
            "d2c3 e5c5 a3c4 c8d8 b1d2 c5b5 c1d1 h8h6 d1b3 b5b3" },
        { "standard endgame", BoardKind::STANDARD,
            "d2d3 c7c6 c1d2 b8a6 c2c4 b7b5 c4b5 c6b5 a2a4 b5b4 g1f3 c8b7 f3e5 d8c7 e5g4 "
            "h7h5 g4e3 c7c5 h2h4 a8d8 a4a5 a6c7 h1h3 c5e5 d1c1 c7a6 e3c2 b4b3 c2a3 d8c8 "
            "d2c3 e5c5 a3c4 c8d8 b1d2 c5b5 c1d1 h8h6 d1b3 b5b3 d2b3 b7d5 b3d4 d5c4 d3c4 "
            "e7e5 h3e3 f7f6 d4f5 h6h7 e3g3 g7g5 h4g5 h5h4 g3h3 f6g5 h3e3 f8g7 f5g7 h7g7 "
            "e3e5 g7e7 e5g5 e8f8 g5g4 a6c5 g4f4 f8e8 a1d1 e7e4 f4e4 c5e4 c3b4 e4g5 b4c5 "
            "g5f7 c5a7 d8c8 g2g3 h4g3 f2g3 c8c4 f1h3 g8e7 h3d7 e8f8 d7e6 c4c6 e6f7 f8f7" },
        { "standard endgame, new queen", BoardKind::STANDARD,
            "d2d3 c7c6 c1d2 b8a6 c2c4 b7b5 c4b5 c6b5 a2a4 b5b4 g1f3 c8b7 f3e5 d8c7 e5g4 "
            "h7h5 g4e3 c7c5 h2h4 a8d8 a4a5 a6c7 h1h3 c5e5 d1c1 c7a6 e3c2 b4b3 c2a3 d8c8 "
            "d2c3 e5c5 a3c4 c8d8 b1d2 c5b5 c1d1 h8h6 d1b3 b5b3 d2b3 b7d5 b3d4 d5c4 d3c4 "
            "e7e5 h3e3 f7f6 d4f5 h6h7 e3g3 g7g5 h4g5 h5h4 g3h3 f6g5 h3e3 f8g7 f5g7 h7g7 "
            "e3e5 g7e7 e5g5 e8f8 g5g4 a6c5 g4f4 f8e8 a1d1 e7e4 f4e4 c5e4 c3b4 e4g5 b4c5 "
            "g5f7 c5a7 d8c8 g2g3 h4g3 f2g3 c8c4 f1h3 g8e7 h3d7 e8f8 d7e6 c4c6 e6f7 f8f7 "
            "b2b4 f7g6 a7f2 c6e6 f2b6 e7f5 b6f2 f5d6 g3g4 d6e4 f2g1 e4g3 e2e3 g3e4 g1h2 "
            "e4f6 h2g1 f6g4 d1c1 g4e3 g1e3 e6e3 e1f1 g6h5 c1e1 e3e1 f1e1 h5g5 e1e2 g5g6 "
            "e2f2 g6g7 a5a6 g7f7 a6a7 f7g6 a7a8q g6g7 a8e4 g7f7" },
        { "gothic start", BoardKind::GOTHIC, "" },
        { "gothic opening", BoardKind::GOTHIC,
            "d2d4 d7d5 d1d3 d8d6 d3b5 c7c6 b5d3 d6b4 c2c3 b4d6 c1g5 c8g4 j2j4 b8d7 b1d2 "
            "j7j5 a2a4 i8j6 f2f3 j6i4" },
        { "gothic middlegame", BoardKind::GOTHIC,
            "d2d4 d7d5 d1d3 d8d6 d3b5 c7c6 b5d3 d6b4 c2c3 b4d6 c1g5 c8g4 j2j4 b8d7 b1d2 "
            "j7j5 a2a4 i8j6 f2f3 j6i4 g5e7 g8e7 i1j3 e7g6 d3g6 d6g6 j3i5 g6h6 i5h7 h6h7" },
        { "gothic middlegame, queens off", BoardKind::GOTHIC,
            "d2d4 d7d5 d1d3 d8d6 d3b5 c7c6 b5d3 d6b4 c2c3 b4d6 c1g5 c8g4 j2j4 b8d7 b1d2 "
            "j7j5 a2a4 i8j6 f2f3 j6i4 g5e7 g8e7 i1j3 e7g6 d3g6 d6g6 j3i5 g6h6 i5h7 h6h7 "
            "f3g4 i4h2 g1h2 h7h2 e1f3 h2h7 i2i4 j5i4 d2b3 h7c2 a1e1 c2b3 f3d3 b3a4 d3g3 "
            "e8f6 f1g1 f6j6 g3h5 j6h5 g4h5 f8g8 e1f1 a8e8 j1j2 e8e2" },
        { "gothic endgame", BoardKind::GOTHIC,
            "d2d4 d7d5 d1d3 d8d6 d3b5 c7c6 b5d3 d6b4 c2c3 b4d6 c1g5 c8g4 j2j4 b8d7 b1d2 "
            "j7j5 a2a4 i8j6 f2f3 j6i4 g5e7 g8e7 i1j3 e7g6 d3g6 d6g6 j3i5 g6h6 i5h7 h6h7 "
            "f3g4 i4h2 g1h2 h7h2 e1f3 h2h7 i2i4 j5i4 d2b3 h7c2 a1e1 c2b3 f3d3 b3a4 d3g3 "
            "e8f6 f1g1 f6j6 g3h5 j6h5 g4h5 f8g8 e1f1 a8e8 j1j2 e8e2 b2b4 d7f8 j4j5 a4b3 "
            "j2j4 b3c3 j4i4 j8j5 h1i2 j5h5" },
    };

} // namespace

// The span covers the whole static array, so it and the names it points to stay valid for the
// program's lifetime. The benchmark lambdas that capture positions by reference rely on this.
std::span<const BenchPosition> benchSuite()
{
    return SUITE;
}

} // namespace chess::ai

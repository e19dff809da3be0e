#pragma once

#include <array>

namespace chess::ai::strong {

// A middle-game and an end-game value, blended by how much material is left.
struct Taper
{
    int mg = 0;
    int eg = 0;
};

// Every weight of the strong evaluation, in centipawns, indexed by PieceKind where per kind
// (pawn, knight, bishop, rook, queen, king, chancellor, archbishop). One table, so tuning
// touches one place.
struct Weights
{
    std::array<Taper, 8> material;
    // Material phase each kind adds; the start position of the 8-wide board sums to
    // PHASE_STANDARD, the 10-wide one to PHASE_WIDE.
    std::array<int, 8> phase;
    // Per step from the edge toward the centre (columns plus rows), the piece-square tables.
    std::array<Taper, 8> centre;
    // Per reachable square not attacked by an enemy pawn.
    std::array<Taper, 8> mobility;
    // Per king-zone square a piece attacks, before the attacker-count scaling.
    std::array<int, 8> kingAttack;
    Taper pawnAdvance; // per row advanced, times the column's closeness to the centre (mg)
    Taper passedBase; // a passed pawn: base + perRow2 * rows advanced squared
    Taper passedPerRow2;
    Taper doubled;
    Taper isolated;
    Taper bishopPair;
    Taper rookOpenFile;
    Taper rookHalfOpenFile;
    int shieldPawn; // own pawn right in front of the king (half for two rows ahead)
    int kingOpenFile; // no own pawn in front of the king on its or a neighbouring column
    int mopUpEdge; // per step the lone king stands from the centre
    int mopUpClose; // per step the kings are closer
    int tempo;
};

inline constexpr int PHASE_STANDARD = 24;
inline constexpr int PHASE_WIDE = 40;

inline constexpr Weights WEIGHTS = {
    // pawn, knight, bishop, rook, queen, king, chancellor, archbishop
    .material = { { { 90, 120 }, { 320, 300 }, { 335, 320 }, { 480, 540 }, { 960, 1000 },
        { 0, 0 }, { 900, 960 }, { 850, 880 } } },
    .phase = { 0, 1, 1, 2, 4, 0, 4, 4 },
    .centre = { { { 0, 0 }, { 8, 6 }, { 4, 3 }, { 0, 2 }, { 1, 4 }, { -10, 12 }, { 3, 4 },
        { 6, 5 } } },
    .mobility = { { { 0, 0 }, { 4, 4 }, { 5, 5 }, { 2, 4 }, { 1, 2 }, { 0, 0 }, { 2, 3 },
        { 3, 3 } } },
    .kingAttack = { 0, 20, 20, 30, 50, 0, 50, 45 },
    .pawnAdvance = { 3, 0 },
    .passedBase = { 5, 15 },
    .passedPerRow2 = { 2, 4 },
    .doubled = { -10, -20 },
    .isolated = { -10, -12 },
    .bishopPair = { 30, 50 },
    .rookOpenFile = { 25, 10 },
    .rookHalfOpenFile = { 12, 6 },
    .shieldPawn = 10,
    .kingOpenFile = -15,
    .mopUpEdge = 10,
    .mopUpClose = 4,
    .tempo = 10,
};

} // namespace chess::ai::strong

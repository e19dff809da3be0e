/*
 * Scores a compact search board in centipawns for the side to move by blending a middlegame and an
 * endgame sum. A first pass over both piece lists gathers pawn columns, pawn-attacked cells, phase
 * material, non-pawn material and bishop and heavy-piece counts. A second pass adds each piece's
 * material, centrality, mobility, pawn-structure and king-shelter terms and collects attack units
 * on the enemy king's zone. The sums are then blended by game phase, adjusted for mop-up and
 * pawnless endings, turned to the mover's view and given the tempo bonus; every array is local to
 * the call.
 */
#include "ai/strong/Evaluator.h"

#include <algorithm>
#include <cstdlib>

#include "ai/strong/Weights.h"

namespace chess::ai::strong {

namespace {

    constexpr std::uint8_t EMPTY = SquareCode::EMPTY;
    using SB = SearchBoard;

    std::size_t kindIndex(std::uint8_t code)
    {
        // The kind bits minus one serve both as the index into every per-kind weight table and,
        // cast back, as the PieceKind value, so the two numberings must stay in step.
        return static_cast<std::size_t>((code & SquareCode::KIND_MASK) - 1);
    }

    constexpr std::uint8_t sideBit(int side)
    {
        return side == 0 ? SquareCode::WHITE : SquareCode::BLACK;
    }

    // Steps from the nearest edge in each direction, summed: 0 in a corner.
    int centrality(const SB& board, int x, int y)
    {
        // On 8 by 8 the cell at column 3, row 3 gives 3 + 3 = 6; centre weights are multiplied by
        // this count.
        return std::min(x, board.width() - 1 - x) + std::min(y, board.height() - 1 - y);
    }

    // Middlegame and endgame totals kept apart until the phase blend; add scales both halves of a
    // weight by a count.
    struct Sums
    {
        int mg = 0;
        int eg = 0;
        void add(Taper t, int times = 1)
        {
            mg += t.mg * times;
            eg += t.eg * times;
        }
    };

    // The attacker-count scaling of the king-zone attack units, in percent.
    constexpr std::array<int, 8> ATTACKER_SCALE = { 0, 0, 50, 75, 88, 94, 97, 99 };

} // namespace

bool insufficientMaterial(const SearchBoard& board)
{
    int minors = 0;
    // Pawns and any piece but a knight or bishop end the test at once; two minors in all, on one
    // side or split, already make it false.
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < board.pieceCount(side); ++i) {
            const PieceKind k = SquareCode::kindOf(board.at(board.pieceCell(side, i)));
            if (k == PieceKind::KING)
                continue;
            if (k != PieceKind::KNIGHT && k != PieceKind::BISHOP)
                return false;
            ++minors;
        }
    }
    return minors <= 1;
}

int evaluate(const SearchBoard& board)
{
    const Weights& w = WEIGHTS;
    const int width = board.width();
    const int height = board.height();
    constexpr int NONE = -1;

    // Pawn files: per side and column, the count and the rows of the rearmost and foremost
    // pawn (as seen by the opponent: the lowest and highest row).
    std::array<std::array<int, SB::MAX_WIDTH + 2>, 2> pawnCount {};
    std::array<std::array<int, SB::MAX_WIDTH + 2>, 2> lowRow {};
    std::array<std::array<int, SB::MAX_WIDTH + 2>, 2> highRow {};
    // Columns are stored shifted by one with a pad on each side, so neighbour tests at the edge
    // read pads holding count 0, lowest row MAX_HEIGHT and highest row NONE, which never block a
    // passed pawn nor count as a neighbour.
    for (auto& r : lowRow)
        r.fill(SB::MAX_HEIGHT);
    for (auto& r : highRow)
        r.fill(NONE);
    // Cells attacked by a pawn of each side.
    std::array<std::array<bool, SB::CELLS>, 2> pawnAttack {};
    std::array<int, 2> phase {};
    std::array<int, 2> nonPawn {};
    std::array<int, 2> bishops {};
    std::array<int, 2> heavy {}; // queen, chancellor and archbishop: king attackers that matter

    for (int side = 0; side < 2; ++side) {
        const int up = side == 0 ? SB::STRIDE : -SB::STRIDE;
        for (int i = 0; i < board.pieceCount(side); ++i) {
            const int c = board.pieceCell(side, i);
            const std::uint8_t code = board.at(c);
            const std::size_t k = kindIndex(code);
            const auto si = static_cast<std::size_t>(side);
            // Phase weights of both sides are summed and capped later, so the blend leans to the
            // middlegame while much material remains.
            phase[si] += w.phase[k];
            if (static_cast<PieceKind>(k) == PieceKind::PAWN) {
                const auto f = static_cast<std::size_t>(SB::column(c) + 1);
                const int y = SB::row(c);
                ++pawnCount[si][f];
                lowRow[si][f] = std::min(lowRow[si][f], y);
                highRow[si][f] = std::max(highRow[si][f], y);
                pawnAttack[si][static_cast<std::size_t>(c + up - 1)] = true;
                pawnAttack[si][static_cast<std::size_t>(c + up + 1)] = true;
            } else if (static_cast<PieceKind>(k) != PieceKind::KING) {
                // Measured by middlegame material weight; this gates the mop-up and the
                // pawnless-ending scaling below.
                nonPawn[si] += w.material[k].mg;
                bishops[si] += static_cast<PieceKind>(k) == PieceKind::BISHOP;
                heavy[si] += k == 4 || k == 6 || k == 7;
            }
        }
    }

    std::array<Sums, 2> sums {};
    std::array<int, 2> attackUnits {};
    std::array<int, 2> attackers {};

    for (int side = 0; side < 2; ++side) {
        const auto si = static_cast<std::size_t>(side);
        const auto oi = si ^ 1;
        const std::uint8_t enemy = sideBit(side ^ 1);
        const std::uint8_t own = sideBit(side);
        const int enemyKing = board.kingCell(side ^ 1);
        Sums& s = sums[si];
        // The enemy king's cell and the eight around it, tested by cell offset on the padded grid.
        auto inZone = [enemyKing](int c) {
            const int d = c - enemyKing;
            return d == 0 || d == 1 || d == -1 || d == SB::STRIDE || d == -SB::STRIDE
                || d == SB::STRIDE + 1 || d == SB::STRIDE - 1 || d == -SB::STRIDE + 1
                || d == -SB::STRIDE - 1;
        };
        for (int i = 0; i < board.pieceCount(side); ++i) {
            const int c = board.pieceCell(side, i);
            const std::uint8_t code = board.at(c);
            const std::size_t k = kindIndex(code);
            const auto kind = static_cast<PieceKind>(k);
            const int x = SB::column(c);
            const int y = SB::row(c);
            const int advance = side == 0 ? y : height - 1 - y;
            s.add(w.material[k]);
            s.add(w.centre[k], centrality(board, x, y));

            int mobility = 0;
            int zone = 0;
            // Mobility counts targets not attacked by an enemy pawn; zone counts every target in
            // the enemy king's zone, pawn-attacked or not.
            auto visit = [&](int to) {
                if (!pawnAttack[oi][static_cast<std::size_t>(to)])
                    ++mobility;
                zone += inZone(to);
            };
            // Slides along the LINES entries in [first, last), visiting empty cells and a final
            // enemy piece; an own piece or the padding ends a ray unvisited.
            auto lines = [&](int first, int last) {
                for (int d = first; d < last; ++d) {
                    const int step = SB::LINES[static_cast<std::size_t>(d)];
                    int to = c + step;
                    std::uint8_t t;
                    while ((t = board.at(to)) == EMPTY) {
                        visit(to);
                        to += step;
                    }
                    if ((t & enemy) != 0)
                        visit(to);
                }
            };
            auto jumps = [&] {
                for (const int step : SB::KNIGHT) {
                    const std::uint8_t t = board.at(c + step);
                    if ((t & (own | SquareCode::OFF)) == 0)
                        visit(c + step);
                }
            };
            switch (kind) {
            case PieceKind::PAWN: {
                const auto f = static_cast<std::size_t>(x + 1);
                const int centreFile = std::min(x, width - 1 - x);
                // Rewards advance and central columns, each capped at three: a white pawn on row
                // 3, column 3 of 8 columns gets min(2, 3) = 2 times 3 / 3, so twice
                // pawnAdvance.mg; on its starting row it gets nothing.
                s.mg += w.pawnAdvance.mg * std::min(advance - 1, 3) * std::min(centreFile, 3) / 3;
                // Passed: no enemy pawn ahead on its own or a neighbouring column.
                bool passed = true;
                // White needs every opponent pawn in the three columns on a row no higher than its
                // own (highRow <= y), black the mirror; a white pawn on row 4 with a black pawn on
                // row 5 next to it is not passed.
                for (std::size_t g = f - 1; g <= f + 1 && passed; ++g)
                    passed = side == 0 ? highRow[oi][g] <= y : lowRow[oi][g] >= y;
                if (passed) {
                    s.add(w.passedBase);
                    // The per-row bonus grows with the square of the advance: 2 rows give 4 times
                    // passedPerRow2, 5 rows give 25.
                    s.add(w.passedPerRow2, advance * advance);
                }
                if (pawnCount[si][f - 1] == 0 && pawnCount[si][f + 1] == 0)
                    s.add(w.isolated);
                break;
            }
            case PieceKind::KNIGHT:
                jumps();
                break;
            case PieceKind::BISHOP:
                lines(4, 8);
                break;
            case PieceKind::ROOK: {
                lines(0, 4);
                const auto f = static_cast<std::size_t>(x + 1);
                // No own pawn on the rook's column: open when the enemy has none there either,
                // half-open otherwise.
                if (pawnCount[si][f] == 0)
                    s.add(pawnCount[oi][f] == 0 ? w.rookOpenFile : w.rookHalfOpenFile);
                break;
            }
            case PieceKind::QUEEN:
                lines(0, 8);
                break;
            case PieceKind::CHANCELLOR:
                lines(0, 4);
                jumps();
                break;
            case PieceKind::ARCHBISHOP:
                lines(4, 8);
                jumps();
                break;
            case PieceKind::KING: {
                // Shelter: own pawns in front of the king on its column and the two beside.
                const int up = side == 0 ? 1 : -1;
                // Up to three columns, clipped at the edges; each takes the first of the three
                // shelter terms that applies, and only the middlegame sum changes.
                for (int fx = std::max(0, x - 1); fx <= std::min(width - 1, x + 1); ++fx) {
                    const std::uint8_t pawn = SquareCode::of(
                        PieceKind::PAWN, side == 0 ? Side::WHITE : Side::BLACK);
                    if (y + up >= 0 && y + up < height && board.at(SB::cell(fx, y + up)) == pawn)
                        s.mg += w.shieldPawn;
                    else if (y + 2 * up >= 0 && y + 2 * up < height
                        && board.at(SB::cell(fx, y + 2 * up)) == pawn)
                        s.mg += w.shieldPawn / 2;
                    else if (pawnCount[si][static_cast<std::size_t>(fx + 1)] == 0)
                        s.mg += w.kingOpenFile;
                }
                break;
            }
            }
            // Pawns and kings never visit a target, so their mobility term is always zero.
            s.add(w.mobility[k], mobility);
            // A piece with any target in the enemy zone counts as one attacker and adds its kind's
            // weight per zone target.
            if (zone > 0) {
                attackUnits[si] += zone * w.kingAttack[k];
                ++attackers[si];
            }
        }
        for (int f = 1; f <= width; ++f) {
            // Each extra pawn on a column costs one doubled weight: three on a column count twice.
            if (pawnCount[si][static_cast<std::size_t>(f)] > 1)
                s.add(w.doubled, pawnCount[si][static_cast<std::size_t>(f)] - 1);
        }
        if (bishops[si] >= 2)
            s.add(w.bishopPair);
    }
    // Attacks on the king count only while the attacker keeps a heavy piece.
    for (std::size_t si = 0; si < 2; ++si) {
        if (heavy[si] == 0)
            continue;
        const int scale = ATTACKER_SCALE[static_cast<std::size_t>(std::min(attackers[si], 7))];
        // Quadratic in units, scaled by attacker count: 60 units from 3 attackers give 60 * 75 /
        // 100 = 45, then 45 * 60 / 120 = 22 after truncation; a single attacker's scale is 0.
        sums[si].mg += attackUnits[si] * scale / 100 * attackUnits[si] / 120;
    }

    const int maxPhase = width >= 10 ? PHASE_WIDE : PHASE_STANDARD;
    const int gamePhase = std::min(phase[0] + phase[1], maxPhase);
    const int mg = sums[0].mg - sums[1].mg;
    const int eg = sums[0].eg - sums[1].eg;
    // With mg 100, eg 200 and gamePhase half of maxPhase the score is 150; full phase gives mg
    // alone, zero phase eg alone.
    int score = (mg * gamePhase + eg * (maxPhase - gamePhase)) / maxPhase;

    // Endings: drive a lone king to the edge; a side without pawns needs more than a minor
    // piece's edge to win.
    for (int side = 0; side < 2; ++side) {
        const auto si = static_cast<std::size_t>(side);
        const int sign = side == 0 ? 1 : -1;
        const int loser = side ^ 1;
        // Only when the loser has nothing but its king and the winner's non-pawn material reaches
        // the index-3 middlegame material weight.
        if (board.pieceCount(loser) == 1 && nonPawn[si] >= w.material[3].mg) {
            const int lk = board.kingCell(loser);
            const int wk = board.kingCell(side);
            const int lx = SB::column(lk);
            const int ly = SB::row(lk);
            const int dist = std::max(std::abs(lx - SB::column(wk)), std::abs(ly - SB::row(wk)));
            // On 8 by 8 the edge term is 8 - 0 = 8 for a cornered king and 8 - 6 = 2 on a central
            // cell; the closeness term grows as the kings near each other in king steps.
            score += sign
                * (w.mopUpEdge * (width / 2 + height / 2 - centrality(board, lx, ly))
                    + w.mopUpClose * (std::max(width, height) - dist));
        }
    }
    // A score of exactly 0 counts black as the leader.
    const int leader = score > 0 ? 0 : 1;
    int leaderPawns = 0;
    for (int f = 1; f <= width; ++f)
        leaderPawns += pawnCount[static_cast<std::size_t>(leader)][static_cast<std::size_t>(f)];
    // A pawnless leader ahead by less than the index-3 material weight minus 50 returns 0 for a
    // dead position, without tempo, and otherwise keeps an eighth: 400 becomes 50.
    if (leaderPawns == 0
        && nonPawn[static_cast<std::size_t>(leader)] - nonPawn[static_cast<std::size_t>(leader ^ 1)]
            < w.material[3].mg - 50) {
        if (insufficientMaterial(board))
            return 0;
        score /= 8;
    }
    // Every term so far is from white's view; the sign turns it to the mover's before the tempo
    // bonus.
    score = board.toMove() == 0 ? score : -score;
    return score + w.tempo;
}

} // namespace chess::ai::strong

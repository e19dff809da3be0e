/*
 * Holds a compact padded-grid copy of a rules board for the strong search: cell codes with OFF
 * padding, per-side piece lists with a cell-to-slot index, king cells, unmoved flags, the en
 * passant square and an XOR hash key updated move by move. from builds it from a Board and gathers
 * the keys of earlier positions back to the last irreversible move. generate emits packed moves
 * and leaves own-king safety to make, which applies a move, pushes an undo record and the previous
 * key, and takes the move back itself if the king is left attacked. unmake and unmakeNull must pop
 * in reverse order of make and makeNull; repeated scans the pushed keys.
 */
#include "ai/strong/SearchBoard.h"

#include <algorithm>
#include <cstdlib>

#include "boards/Notation.h"
#include "boards/PositionKey.h"
#include "core/AttackTest.h"
#include "fast/CodeBoard.h"

namespace chess::ai::strong {

namespace {

    constexpr std::uint8_t EMPTY = SquareCode::EMPTY;
    constexpr std::uint8_t OFF = SquareCode::OFF;

    constexpr std::uint8_t code(PieceKind kind, int side)
    {
        return SquareCode::of(kind, side == 0 ? Side::WHITE : Side::BLACK);
    }
    constexpr std::uint8_t sideBit(int side)
    {
        return side == 0 ? SquareCode::WHITE : SquareCode::BLACK;
    }
    constexpr PieceKind kindOf(std::uint8_t c)
    {
        return SquareCode::kindOf(c);
    }
    constexpr int sideOf(std::uint8_t c)
    {
        return (c & SquareCode::WHITE) != 0 ? 0 : 1;
    }

    // Fixed pseudo-random keys, the same in every run, so one-thread searches repeat exactly.
    struct Keys
    {
        // One key per cell for each of 32 code slots, an unmoved key per cell for unmoved kings
        // and rooks, an en passant key per square, and one key toggled while black is to move.
        std::array<std::array<std::uint64_t, SearchBoard::CELLS>, 32> piece {};
        std::array<std::uint64_t, SearchBoard::CELLS> unmoved {};
        std::array<std::uint64_t, SearchBoard::CELLS> passant {};
        std::uint64_t black = 0;

        Keys()
        {
            std::uint64_t state = 0x9E3779B97F4A7C15ULL;
            auto next = [&state] {
                // splitmix64
                std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
                z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
                z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
                return z ^ (z >> 31);
            };
            // Filled in this fixed order from one seed; changing the order or any table's size
            // changes every key.
            for (auto& table : piece)
                for (auto& k : table)
                    k = next();
            for (auto& k : unmoved)
                k = next();
            for (auto& k : passant)
                k = next();
            black = next();
        }
    };

    const Keys& keys()
    {
        // Built once on first use; C++ initialises a function-local static once even with several
        // threads.
        static const Keys table;
        return table;
    }

    std::size_t codeSlot(std::uint8_t c)
    {
        // Row of the piece table from the kind bits joined with the black bit shifted down two
        // places.
        return static_cast<std::size_t>(
            (c & SquareCode::KIND_MASK) | ((c & SquareCode::BLACK) >> 2));
    }

    // Kings and rooks: their unmoved flags decide castling, so they are part of the key.
    bool keyedUnmoved(std::uint8_t c)
    {
        const PieceKind k = kindOf(c);
        return k == PieceKind::KING || k == PieceKind::ROOK;
    }

    std::uint64_t pieceKey(int c, std::uint8_t pc, bool unmoved)
    {
        std::uint64_t k = keys().piece[codeSlot(pc)][static_cast<std::size_t>(c)];
        // Pawns' and other pieces' unmoved flags leave the key unchanged.
        if (unmoved && keyedUnmoved(pc))
            k ^= keys().unmoved[static_cast<std::size_t>(c)];
        return k;
    }

    // Whether the last move of `board` can never be repeated across: a pawn moved, something
    // was captured, or a piece was removed or created (en passant, promotion).
    bool irreversible(const Board& board, const Move& last)
    {
        // A capture, a move of more than two links or any link that is not a plain relocation
        // counts; otherwise only a pawn standing on the destination does.
        if (last.getCaptured() != nullptr || last.length() > 2)
            return true;
        for (const Move* link = &last; link; link = link->getNext()) {
            if (!link->isRelocate())
                return true;
        }
        const Piece* moved = board.getPiece(*last.getDest());
        return moved && moved->kind() == PieceKind::PAWN;
    }

} // namespace

void SearchBoard::addPiece(int side, int c)
{
    // Appends at the end of the side's list and records the slot by cell, so removal finds the
    // entry without a search.
    auto& count = m_count[static_cast<std::size_t>(side)];
    m_list[static_cast<std::size_t>(side)][static_cast<std::size_t>(count)]
        = static_cast<std::uint8_t>(c);
    m_slot[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(count);
    ++count;
}

void SearchBoard::removePiece(int side, int c)
{
    auto& list = m_list[static_cast<std::size_t>(side)];
    auto& count = m_count[static_cast<std::size_t>(side)];
    const std::uint8_t slot = m_slot[static_cast<std::size_t>(c)];
    // Swap-with-last removal: [a, b, c] without a becomes [c, b]. The removed cell's slot entry
    // stays as it was; unmake restores order from the undo record's listSlot.
    const std::uint8_t last = list[static_cast<std::size_t>(--count)];
    list[slot] = last;
    m_slot[last] = slot;
}

void SearchBoard::put(int c, std::uint8_t pc, bool unmoved)
{
    // Adds the piece's key without taking any out, so the cell must be empty in key terms, as
    // after lift or on a fresh board.
    m_cells[static_cast<std::size_t>(c)] = pc;
    m_unmoved[static_cast<std::size_t>(c)] = unmoved;
    m_key ^= pieceKey(c, pc, unmoved);
}

void SearchBoard::lift(int c)
{
    const auto i = static_cast<std::size_t>(c);
    // Takes the key out with the flags the piece had, so an unmoved king or rook loses its unmoved
    // key too.
    m_key ^= pieceKey(c, m_cells[i], m_unmoved[i]);
    m_cells[i] = EMPTY;
    m_unmoved[i] = false;
}

void SearchBoard::shift(int from, int to)
{
    const auto f = static_cast<std::size_t>(from);
    const auto t = static_cast<std::size_t>(to);
    const std::uint8_t pc = m_cells[f];
    // The piece leaves with its old unmoved key and arrives as moved; its list entry follows it,
    // so it keeps its slot. The destination must be empty already: make lifts a capture first.
    m_key ^= pieceKey(from, pc, m_unmoved[f]) ^ pieceKey(to, pc, false);
    m_cells[t] = pc;
    m_unmoved[t] = false;
    m_cells[f] = EMPTY;
    m_unmoved[f] = false;
    const std::uint8_t slot = m_slot[f];
    m_list[static_cast<std::size_t>(sideOf(pc))][slot] = static_cast<std::uint8_t>(to);
    m_slot[t] = slot;
}

std::optional<SearchBoard> SearchBoard::from(Board& board, Side side)
{
    // Wider or taller than the compact grid, or fewer than three rows, gives no board.
    if (board.getWidth() > MAX_WIDTH || board.getHeight() > MAX_HEIGHT || board.getWidth() < 1
        || board.getHeight() < 3)
        return std::nullopt;
    // The position itself, then the earlier ones back to the last irreversible move. The
    // compact board is the one reader of a board and its set-up record: unmoved kings, rooks
    // and pawns (castling, double steps) and the en passant capture, whether it follows a
    // double step or a FEN's en passant square.
    fast::CodeBoard codes;
    auto load = [&codes](const Board& b, Side s) -> std::optional<SearchBoard> {
        codes.load(b);
        SearchBoard sb;
        sb.m_width = b.getWidth();
        sb.m_height = b.getHeight();
        // Every cell starts OFF and each playable cell is then set to EMPTY or a piece, so rays
        // and jumps stop at the padding.
        sb.m_cells.fill(OFF);
        std::array<int, 2> kings {};
        for (int y = 0; y < sb.m_height; ++y) {
            for (int x = 0; x < sb.m_width; ++x) {
                const int c = cell(x, y);
                const std::uint8_t pc = codes.code(codes.codeIndex(x, y));
                if (pc == EMPTY) {
                    sb.m_cells[static_cast<std::size_t>(c)] = EMPTY;
                    continue;
                }
                const int ps = sideOf(pc);
                // More than MAX_PIECES on one side gives no board.
                if (sb.m_count[static_cast<std::size_t>(ps)] >= MAX_PIECES)
                    return std::nullopt;
                sb.put(c, pc, !codes.moved(codes.codeIndex(x, y)));
                sb.addPiece(ps, c);
                if (kindOf(pc) == PieceKind::KING) {
                    ++kings[static_cast<std::size_t>(ps)];
                    sb.m_king[static_cast<std::size_t>(ps)] = c;
                }
            }
        }
        // Exactly one king per side; the search keeps a single king cell for each.
        if (kings[0] != 1 || kings[1] != 1)
            return std::nullopt;
        const std::span<const PieceKind> promotions = b.promotionKinds();
        // Promotion kinds beyond the array's capacity are dropped.
        sb.m_promotionCount = std::min(promotions.size(), sb.m_promotionKinds.size());
        std::copy_n(promotions.begin(), sb.m_promotionCount, sb.m_promotionKinds.begin());
        sb.m_side = s == Side::WHITE ? 0 : 1;
        if (sb.m_side == 1)
            sb.m_key ^= keys().black;
        // This board keeps the square passed over, the compact board the pawn passed.
        if (const int victim = codes.passantVictim(); victim >= 0 && codes.passantTaker() == s) {
            // The passed-over square is one row behind the victim as it marched: row + 1 when
            // white takes a black pawn, row - 1 when black takes.
            sb.m_passant
                = cell(codes.column(victim), codes.row(victim) + (s == Side::WHITE ? 1 : -1));
            sb.m_key ^= keys().passant[static_cast<std::size_t>(sb.m_passant)];
        }
        return sb;
    };

    std::optional<SearchBoard> result = load(board, side);
    if (!result)
        return result;
    // Walks back and forward again on the board itself: a copy would lose a set-up position.
    // At most a hundred plies matter to either draw rule.
    std::vector<Move> undone;
    std::vector<std::uint64_t> earlier;
    Side mover = side;
    // Stops at the first position, after FIFTY_MOVE_PLIES earlier keys, or at an irreversible
    // move, which itself stays on the board.
    while (board.last() && static_cast<int>(earlier.size()) < FIFTY_MOVE_PLIES
        && !irreversible(board, *board.last())) {
        undone.push_back(*board.last());
        board.undo();
        // Each step back hands the move to the other side, so each earlier position is keyed with
        // its own mover.
        mover = Piece::opposite(mover);
        const std::optional<SearchBoard> before = load(board, mover);
        // An earlier position the compact board cannot hold ends the walk; the keys gathered so
        // far are kept.
        if (!before)
            break;
        earlier.push_back(before->m_key);
    }
    // Replayed oldest first, so the board ends as it started.
    for (auto it = undone.rbegin(); it != undone.rend(); ++it)
        board.move(*it);
    // Gathered newest first and stored oldest first, so make's pushes continue in time order.
    result->m_keys.assign(earlier.rbegin(), earlier.rend());
    // The rules' count runs on into the set-up position's own clock. Past a hundred plies the
    // draw is due whatever the exact count, and the undo record holds it in 16 bits.
    result->m_halfmove = std::min(chess::halfmoveClock(board), FIFTY_MOVE_PLIES);
    // Room for 256 plies ahead, so a search of ordinary depth does not reallocate.
    result->m_undo.reserve(256);
    result->m_keys.reserve(earlier.size() + 256);
    return result;
}

int SearchBoard::generate(MoveCode* out, bool tactical) const
{
    using PM = PackedMove;
    const int us = m_side;
    const std::uint8_t own = sideBit(us);
    const std::uint8_t enemy = sideBit(us ^ 1);
    const int up = us == 0 ? STRIDE : -STRIDE;
    const int lastRow = us == 0 ? m_height - 1 : 0;
    int n = 0;
    const auto& list = m_list[static_cast<std::size_t>(us)];
    const int count = m_count[static_cast<std::size_t>(us)];

    // A jump to an empty cell is quiet and goes only into a full list; a cell with the enemy bit
    // is a capture.
    auto jumps = [&](int from, const std::array<int, 8>& dirs) {
        for (const int d : dirs) {
            const std::uint8_t t = m_cells[static_cast<std::size_t>(from + d)];
            if (t == EMPTY ? !tactical : (t & enemy) != 0)
                out[n++] = PM::make(from, from + d);
        }
    };
    // Quiet slide steps go only into a full list; the first non-empty cell is taken only when it
    // holds an enemy piece.
    auto lines = [&](int from, int first, int last) {
        for (int i = first; i < last; ++i) {
            const int d = LINES[static_cast<std::size_t>(i)];
            int to = from + d;
            std::uint8_t t;
            while ((t = m_cells[static_cast<std::size_t>(to)]) == EMPTY) {
                if (!tactical)
                    out[n++] = PM::make(from, to);
                to += d;
            }
            if ((t & enemy) != 0)
                out[n++] = PM::make(from, to);
        }
    };

    // A pawn's move onto the last row, once for each kind allowed; in a tactical list only the
    // queen, and a knight that gives check.
    const int enemyKing = m_king[static_cast<std::size_t>(us ^ 1)];
    auto promotions = [&](int from, int to) {
        for (const PieceKind kind : promotionKinds()) {
            if (tactical && kind != PieceKind::QUEEN
                && (kind != PieceKind::KNIGHT
                    || std::find(KNIGHT.begin(), KNIGHT.end(), enemyKing - to) == KNIGHT.end()))
                continue;
            out[n++] = PM::promote(from, to, kind);
        }
    };

    static_assert(MAX_PIECE_MOVES >= 3 * 6, "a pawn's three promoting moves to six kinds");
    // Pieces are taken only while a whole piece's worst case still fits, so out must hold
    // MAX_MOVES codes; once fewer than MAX_PIECE_MOVES slots remain, later pieces add nothing.
    for (int i = 0; i < count && n <= MAX_MOVES - MAX_PIECE_MOVES; ++i) {
        const int from = list[static_cast<std::size_t>(i)];
        const std::uint8_t pc = m_cells[static_cast<std::size_t>(from)];
        switch (kindOf(pc)) {
        case PieceKind::PAWN: {
            const int one = from + up;
            // A step onto the last row is always a promotion; a tactical list keeps promoting
            // steps and drops plain ones.
            const bool promotes = row(one) == lastRow;
            if (m_cells[static_cast<std::size_t>(one)] == EMPTY) {
                if (promotes)
                    promotions(from, one);
                else if (!tactical)
                    out[n++] = PM::make(from, one);
                // The rules let an unmoved pawn advance two, never promoting on the way.
                if (!tactical && m_unmoved[static_cast<std::size_t>(from)]
                    && m_cells[static_cast<std::size_t>(one + up)] == EMPTY)
                    out[n++] = PM::make(from, one + up, PM::DOUBLE);
            }
            for (const int side : { -1, 1 }) {
                const int to = one + side;
                if ((m_cells[static_cast<std::size_t>(to)] & enemy) != 0) {
                    if (promotes)
                        promotions(from, to);
                    else
                        out[n++] = PM::make(from, to);
                } else if (to == m_passant && m_passant != 0
                    && kindOf(m_cells[static_cast<std::size_t>(to - up)]) == PieceKind::PAWN
                    && m_cells[static_cast<std::size_t>(to - up)] != EMPTY)
                    out[n++] = PM::make(from, to, PM::PASSANT);
            }
            break;
        }
        case PieceKind::KNIGHT:
            jumps(from, KNIGHT);
            break;
        case PieceKind::BISHOP:
            lines(from, 4, 8);
            break;
        case PieceKind::ROOK:
            lines(from, 0, 4);
            break;
        case PieceKind::QUEEN:
            lines(from, 0, 8);
            break;
        case PieceKind::CHANCELLOR:
            lines(from, 0, 4);
            jumps(from, KNIGHT);
            break;
        case PieceKind::ARCHBISHOP:
            lines(from, 4, 8);
            jumps(from, KNIGHT);
            break;
        case PieceKind::KING: {
            jumps(from, LINES);
            if (tactical || !m_unmoved[static_cast<std::size_t>(from)])
                break;
            // The king travels width / 2 - 2 cells: 2 on 8 columns, 3 on 10; under 6 columns this
            // is below 1 and no castle is offered.
            const int dist = m_width / 2 - 2;
            std::optional<bool> checked;
            for (const int dir : { -1, 1 }) {
                const int corner = cell(dir < 0 ? 0 : m_width - 1, row(from));
                // The rook must be this side's, unmoved, in this row's corner and farther off than
                // the king travels.
                if (dist < 1 || std::abs(corner - from) <= dist
                    || m_cells[static_cast<std::size_t>(corner)] != code(PieceKind::ROOK, us)
                    || !m_unmoved[static_cast<std::size_t>(corner)])
                    continue;
                bool open = true;
                for (int c = from + dir; c != corner && open; c += dir)
                    open = m_cells[static_cast<std::size_t>(c)] == EMPTY;
                // Every cell the king crosses or lands on must be free of enemy attack; cells
                // between the landing and the rook need only be empty.
                for (int step = 1; step <= dist && open; ++step)
                    open = !attacked(from + dir * step, us ^ 1);
                if (!open)
                    continue;
                // Check on the king's own cell is asked at most once for both wings, and only
                // after a wing passes the other tests.
                if (!checked)
                    checked = attacked(from, us ^ 1);
                if (!*checked)
                    out[n++] = PM::make(from, from + dir * dist, PM::CASTLE);
            }
            break;
        }
        }
    }
    (void)own;
    return n;
}

bool SearchBoard::attacked(int c, int bySide) const
{
    // Tests on the cell codes around c with the same stride and step tables that generation uses.
    return isAttackedOnCodes(
        m_cells.data() + c, STRIDE, KNIGHT, LINES, bySide == 0 ? Side::WHITE : Side::BLACK);
}

bool SearchBoard::make(MoveCode m)
{
    using PM = PackedMove;
    const int from = PM::from(m);
    const int to = PM::to(m);
    const PM::Flag flag = PM::flag(m);
    const int us = m_side;
    const int them = us ^ 1;
    const int up = us == 0 ? STRIDE : -STRIDE;

    // The record keeps what unmake cannot recompute: the old key, the mover's unmoved flag, the en
    // passant square, the halfmove count and any captured piece with its cell, flag and list slot.
    Undo u {};
    u.move = m;
    u.key = m_key;
    u.fromUnmoved = m_unmoved[static_cast<std::size_t>(from)];
    u.passant = static_cast<std::uint8_t>(m_passant);
    u.halfmove = static_cast<std::uint16_t>(m_halfmove);
    // The key before the move joins the history that repeated reads.
    m_keys.push_back(m_key);
    if (m_passant != 0)
        m_key ^= keys().passant[static_cast<std::size_t>(m_passant)];
    m_passant = 0;

    const std::uint8_t pc = m_cells[static_cast<std::size_t>(from)];
    // En passant takes the pawn one row behind the target cell, not on it.
    const int capturedCell = flag == PM::PASSANT ? to - up : to;
    const std::uint8_t captured = m_cells[static_cast<std::size_t>(capturedCell)];
    if (captured != EMPTY) {
        u.captured = captured;
        u.capturedCell = static_cast<std::uint8_t>(capturedCell);
        u.capturedUnmoved = m_unmoved[static_cast<std::size_t>(capturedCell)];
        u.listSlot = m_slot[static_cast<std::size_t>(capturedCell)];
        // Out of the list before lift empties its cell; the listSlot saved above is what unmake
        // puts it back into.
        removePiece(them, capturedCell);
        lift(capturedCell);
    }
    shift(from, to);
    const PieceKind kind = kindOf(pc);
    if (kind == PieceKind::KING)
        m_king[static_cast<std::size_t>(us)] = to;
    switch (flag) {
    case PM::DOUBLE:
        // The skipped square becomes the en passant square: a white pawn from row 1 to row 3 opens
        // row 2.
        m_passant = from + up;
        m_key ^= keys().passant[static_cast<std::size_t>(m_passant)];
        break;
    case PM::PROMOTE: {
        const std::uint8_t promoted = code(PM::promotion(m), us);
        // shift keyed the pawn at to as moved; this swaps that key for the promoted piece's, also
        // as moved.
        m_key ^= pieceKey(to, pc, false) ^ pieceKey(to, promoted, false);
        m_cells[static_cast<std::size_t>(to)] = promoted;
        break;
    }
    case PM::CASTLE: {
        const int dir = to > from ? 1 : -1;
        const int corner = cell(dir < 0 ? 0 : m_width - 1, row(from));
        // The rook lands on the cell the king crossed last: on 8 columns, king e to g brings the
        // rook from h to f, king e to c from a to d.
        shift(corner, to - dir);
        break;
    }
    default:
        break;
    }
    // A pawn move or a capture resets the count; anything else adds one.
    m_halfmove = (kind == PieceKind::PAWN || captured != EMPTY) ? 0 : m_halfmove + 1;
    m_side = them;
    m_key ^= keys().black;
    m_undo.push_back(u);
    // Legality is settled here: a move leaving the mover's king attacked is taken back and
    // reported false, so the caller must not unmake it again.
    if (attacked(m_king[static_cast<std::size_t>(us)], them)) {
        unmake();
        return false;
    }
    return true;
}

void SearchBoard::unmake()
{
    using PM = PackedMove;
    const Undo u = m_undo.back();
    m_undo.pop_back();
    m_side ^= 1;
    const int us = m_side;
    const int from = PM::from(u.move);
    const int to = PM::to(u.move);
    const PM::Flag flag = PM::flag(u.move);
    // The rook goes back first and its corner is re-marked unmoved, which shift leaves false.
    if (flag == PM::CASTLE) {
        const int dir = to > from ? 1 : -1;
        const int corner = cell(dir < 0 ? 0 : m_width - 1, row(from));
        shift(to - dir, corner);
        m_unmoved[static_cast<std::size_t>(corner)] = true;
    } else if (flag == PM::PROMOTE) {
        // The pawn's code is restored before shift, so a pawn returns to from.
        m_cells[static_cast<std::size_t>(to)] = code(PieceKind::PAWN, us);
    }
    // shift alters the key on the way, but the whole key is restored from the record below.
    shift(to, from);
    m_unmoved[static_cast<std::size_t>(from)] = u.fromUnmoved;
    if (kindOf(m_cells[static_cast<std::size_t>(from)]) == PieceKind::KING)
        m_king[static_cast<std::size_t>(us)] = from;
    // Restored only after the mover has left to, so a capture on to finds its cell empty again.
    if (u.captured != EMPTY) {
        // Back into the slot it left, so the list order is exactly as before.
        const int them = us ^ 1;
        auto& list = m_list[static_cast<std::size_t>(them)];
        auto& count = m_count[static_cast<std::size_t>(them)];
        const std::uint8_t moved = list[u.listSlot];
        // Reverses removePiece's swap: the piece that filled listSlot goes back to the end and the
        // captured piece into listSlot, so [c, b] with listSlot 0 becomes [c, b, c] and then [a,
        // b, c].
        list[static_cast<std::size_t>(count)] = moved;
        m_slot[moved] = static_cast<std::uint8_t>(count);
        ++count;
        list[u.listSlot] = u.capturedCell;
        m_slot[u.capturedCell] = u.listSlot;
        m_cells[u.capturedCell] = u.captured;
        m_unmoved[u.capturedCell] = u.capturedUnmoved;
    }
    m_passant = u.passant;
    m_halfmove = u.halfmove;
    m_key = u.key;
    m_keys.pop_back();
}

void SearchBoard::makeNull()
{
    // A pass: no piece moves and the record's move stays zero; only the key, side, en passant
    // square and halfmove count change.
    Undo u {};
    u.key = m_key;
    u.passant = static_cast<std::uint8_t>(m_passant);
    u.halfmove = static_cast<std::uint16_t>(m_halfmove);
    m_keys.push_back(m_key);
    if (m_passant != 0)
        m_key ^= keys().passant[static_cast<std::size_t>(m_passant)];
    m_passant = 0;
    // No repetition is counted across a pass.
    m_halfmove = 0;
    m_side ^= 1;
    m_key ^= keys().black;
    m_undo.push_back(u);
}

void SearchBoard::unmakeNull()
{
    const Undo u = m_undo.back();
    m_undo.pop_back();
    m_side ^= 1;
    m_passant = u.passant;
    m_halfmove = u.halfmove;
    m_key = u.key;
    m_keys.pop_back();
}

bool SearchBoard::repeated() const
{
    const int n = static_cast<int>(m_keys.size());
    // Only positions since the halfmove count last reset can recur, and only every second one has
    // the same mover: 10 keys with halfmove 4 check entries 8 and 6. One earlier match is enough.
    const int stop = std::max(0, n - m_halfmove);
    for (int i = n - 2; i >= stop; i -= 2) {
        if (m_keys[static_cast<std::size_t>(i)] == m_key)
            return true;
    }
    return false;
}

std::optional<Move> SearchBoard::toRulesMove(Board& board, Side side, MoveCode move)
{
    const Position origin(column(PackedMove::from(move)), row(PackedMove::from(move)));
    const Position dest(column(PackedMove::to(move)), row(PackedMove::to(move)));
    const bool promotes = PackedMove::flag(move) == PackedMove::PROMOTE;
    // Matches origin, destination and promotion kind among the board's legal moves, so castling
    // and en passant come back as the board's own moves; no match gives nothing.
    for (const Move& m : board.allMoves(side, true)) {
        if (m.getOrigin() != origin || m.getDest() != dest)
            continue;
        const std::optional<PieceKind> made = m.promotion();
        if (made.has_value() == promotes && (!promotes || *made == PackedMove::promotion(move)))
            return m;
    }
    return std::nullopt;
}

std::string SearchBoard::text(MoveCode move)
{
    // Code 0 stands for no move.
    if (move == 0)
        return "none";
    std::string result
        = Position(column(PackedMove::from(move)), row(PackedMove::from(move))).toString()
        + Position(column(PackedMove::to(move)), row(PackedMove::to(move))).toString();
    // A promotion adds the kind's letter after the two squares.
    if (PackedMove::flag(move) == PackedMove::PROMOTE)
        result += promotionLetter(PackedMove::promotion(move));
    return result;
}

} // namespace chess::ai::strong

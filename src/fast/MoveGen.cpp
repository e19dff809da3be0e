/*
 * Generates one side's legal moves on a CodeBoard, either listing them or only counting them,
 * through one Generator template that differs only in its sink. Each run first picks in prepare
 * how moves are judged: with no king every move stands, with one unchecked king pins are gathered
 * from its eight lines, and otherwise each move is made, tested and unmade. Pieces are then
 * visited in scan order and handled by kind, and every candidate passes through offer, the king's
 * own tests or the en passant trial before reaching the sink. toMove and findMove convert between
 * compact moves and chained Moves.
 */
#include "fast/MoveGen.h"

#include <bit>

namespace chess::fast {

namespace {

    // How the moves of one call are judged.
    enum class Legality
    {
        PINS, // one king, not in check: pinned pieces keep to their line, the king to safe squares
        TRIAL, // in check, or several kings: every move is tried
        FREE, // no king: nothing can leave it in check
    };

    // Both sinks have the same add, so the Generator needs no branch between listing and counting;
    // CountSink never stores a move.
    struct ListSink
    {
        std::vector<CompactMove>& out;
        void add(const CompactMove& move) { out.push_back(move); }
    };

    struct CountSink
    {
        std::size_t count = 0;
        void add(const CompactMove&) { ++count; }
    };

    template <class Sink> class Generator
    {
    public:
        // m_cells points into the board's own codes, so the make and unmake inside tried are seen
        // through it and are undone before the next read.
        Generator(CodeBoard& board, Side side, Sink& sink)
            : m_board(board)
            , m_cells(board.squareCodes())
            , m_stride(board.codeStride())
            , m_side(side)
            , m_enemySide(Piece::opposite(side))
            , m_own(SquareCode::sideBit(side))
            , m_enemy(SquareCode::sideBit(Piece::opposite(side)))
            , m_sink(sink)
        {}

        void run()
        {
            prepare();
            if (m_board.hasBits()) {
                // The side's bit set lists its pieces in scan order, lowest bit first.
                SquareBits own = m_board.sideBits(m_side);
                while (own != 0) {
                    // Each pass takes the lowest set bit. The low 64 bits hold rows 0 to 3 and the
                    // high half rows 4 to 7, so bit 37 gives column 37 & 15 = 5 and row 37 >> 4 =
                    // 2.
                    const auto low = static_cast<std::uint64_t>(own);
                    const int bit = low != 0
                        ? std::countr_zero(low)
                        : 64 + std::countr_zero(static_cast<std::uint64_t>(own >> 64));
                    own &= own - 1;
                    piece(m_board.codeIndex(bit & 15, bit >> 4));
                }
                return;
            }
            // Pieces in scan order: rows from 0, columns from 0, the occupied squares only.
            const int shift = std::countr_zero(m_own);
            for (int y = 0; y < m_board.height(); ++y) {
                for (int x0 = 0; x0 < m_board.width(); x0 += 8) {
                    // Shifting by the side bit's position moves each cell's own flag to bit 0 of
                    // its byte, and the mask keeps only those. countr_zero / 8 is then the column
                    // within the word, so bit 24 means column x0 + 3.
                    std::uint64_t own = (m_board.codeWord(x0, y) >> shift) & 0x0101010101010101ULL;
                    while (own != 0) {
                        const int x = x0 + (std::countr_zero(own) >> 3);
                        own &= own - 1;
                        piece(m_board.codeIndex(x, y));
                    }
                }
            }
        }

    private:
        void prepare()
        {
            // Legality is fixed before any piece is visited. Pins are gathered only in PINS mode,
            // so pinOf returns 0 in the other modes.
            const int kings = m_board.kingCount(m_side);
            if (kings == 0) {
                m_legality = Legality::FREE;
                return;
            }
            if (kings > 1) {
                m_legality = Legality::TRIAL;
                return;
            }
            m_king = m_board.kingCell(m_side);
            if (m_board.isAttacked(m_king, m_enemySide)) {
                m_legality = Legality::TRIAL;
                return;
            }
            m_legality = Legality::PINS;
            // A piece is pinned when it is the only one between the king and an enemy piece
            // sliding along that line toward it.
            const auto& lines = m_board.lineOffsets();
            for (int line = 0; line < 8; ++line) {
                const int step = lines[static_cast<std::size_t>(line)];
                int at = m_king + step;
                while (m_cells[at] == SquareCode::EMPTY)
                    at += step;
                // The first piece along the line must be one of the side's own to act as a shield;
                // an enemy piece or the border means there is no pin on this line.
                if (!(m_cells[at] & m_own))
                    continue;
                const int shield = at;
                at += step;
                while (m_cells[at] == SquareCode::EMPTY)
                    at += step;
                const std::uint8_t code = m_cells[at];
                if (!(code & m_enemy))
                    continue;
                const PieceKind kind = SquareCode::kindOf(code);
                const bool straight = kind == PieceKind::ROOK || kind == PieceKind::QUEEN
                    || kind == PieceKind::CHANCELLOR;
                const bool diagonal = kind == PieceKind::BISHOP || kind == PieceKind::QUEEN
                    || kind == PieceKind::ARCHBISHOP;
                // Only a slider that moves along this kind of line can pin, so a rook behind the
                // shield on a diagonal does not.
                if (line < 4 ? straight : diagonal) {
                    m_pinCell[m_pinCount] = shield;
                    m_pinStep[m_pinCount] = step;
                    ++m_pinCount;
                }
            }
        }

        // The line a pinned piece on `cell` must keep to (as a step), or 0.
        int pinOf(int cell) const
        {
            for (int i = 0; i < m_pinCount; ++i) {
                if (m_pinCell[i] == cell)
                    return m_pinStep[i];
            }
            return 0;
        }

        // A move is judged by making it and testing whichever king checkedKing picks afterwards,
        // so a moved or captured king is handled too; a side left with no king counts as safe.
        bool tried(const CompactMove& move)
        {
            m_board.make(move);
            const int king = m_board.checkedKing(m_side);
            const bool safe = king < 0 || !m_board.isAttacked(king, m_enemySide);
            m_board.unmake();
            return safe;
        }

        // A move of a piece other than a king, one `step` of whose line it follows (0 for a
        // jump); `pin` is the piece's pin line.
        void offer(const CompactMove& move, int step, int pin)
        {
            switch (m_legality) {
            case Legality::PINS:
                // With the king out of check, only a pinned piece can expose it, and it may move
                // either way along its pin line, including capturing the pinner.
                if (pin != 0 && step != pin && step != -pin)
                    return;
                break;
            case Legality::TRIAL:
                if (!tried(move))
                    return;
                break;
            case Legality::FREE:
                break;
            }
            m_sink.add(move);
        }

        static CompactMove compact(int from, int to, MoveType type = MoveType::NORMAL, int aux = 0)
        {
            return CompactMove { static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to),
                static_cast<std::uint16_t>(aux), type };
        }

        void piece(int from)
        {
            const std::uint8_t code = m_cells[from];
            const auto& lines = m_board.lineOffsets();
            switch (SquareCode::kindOf(code)) {
            case PieceKind::PAWN:
                pawn(from);
                break;
            case PieceKind::KNIGHT:
                jumps(from, pinOf(from));
                break;
            case PieceKind::BISHOP:
                slide(from, lines.data() + 4, pinOf(from));
                break;
            case PieceKind::ROOK:
                slide(from, lines.data(), pinOf(from));
                break;
            case PieceKind::QUEEN: {
                const int pin = pinOf(from);
                slide(from, lines.data(), pin);
                slide(from, lines.data() + 4, pin);
                break;
            }
            case PieceKind::KING:
                king(from);
                break;
            case PieceKind::CHANCELLOR: {
                const int pin = pinOf(from);
                slide(from, lines.data(), pin);
                jumps(from, pin);
                break;
            }
            case PieceKind::ARCHBISHOP: {
                const int pin = pinOf(from);
                slide(from, lines.data() + 4, pin);
                jumps(from, pin);
                break;
            }
            }
        }

        // Four line directions from `steps`, each walked until a piece or the edge; an enemy
        // piece is taken, an own piece ends the line before it.
        void slide(int from, const int* steps, int pin)
        {
            for (int i = 0; i < 4; ++i) {
                const int step = steps[i];
                // Directions off the pin line are skipped before any walking, so a rook pinned on
                // a diagonal generates nothing.
                if (m_legality == Legality::PINS && pin != 0 && step != pin && step != -pin)
                    continue;
                int to = from + step;
                std::uint8_t code;
                // Every empty cell is offered. The walk ends on the first code that is not EMPTY,
                // and that cell is offered only if it bears the enemy bit.
                while ((code = m_cells[to]) == SquareCode::EMPTY) {
                    offer(compact(from, to), step, pin);
                    to += step;
                }
                if (code & m_enemy)
                    offer(compact(from, to), step, pin);
            }
        }

        void jumps(int from, int pin)
        {
            // A pinned jumper always leaves its line.
            if (m_legality == Legality::PINS && pin != 0)
                return;
            // A jump target is open unless it holds an own piece or the border.
            const std::uint8_t blocked = m_own | SquareCode::OFF;
            for (const int jump : m_board.jumpOffsets()) {
                if (!(m_cells[from + jump] & blocked))
                    offer(compact(from, from + jump), 0, pin);
            }
        }

        void pawn(int from)
        {
            // White advances toward higher rows, one stride per row; black advances toward row 0.
            const int up = m_side == Side::WHITE ? m_stride : -m_stride;
            const int farRow = m_side == Side::BLACK ? 0 : m_board.height() - 1;
            const int pin = pinOf(from);
            const int ahead = from + up;
            // The double advance needs only the first square free: the single advance may be
            // illegal where the double one blocks a check.
            if (m_cells[ahead] == SquareCode::EMPTY) {
                if (m_board.row(ahead) == farRow)
                    promotions(from, ahead, up, pin);
                else
                    offer(compact(from, ahead), up, pin);
                // The double advance needs an unmoved pawn and an empty second cell, and it is
                // offered whether or not offer accepted the single advance.
                if (!m_board.moved(from) && m_cells[ahead + up] == SquareCode::EMPTY)
                    offer(compact(from, ahead + up, MoveType::DOUBLE), up, pin);
            }
            for (const int side : { -1, 1 }) {
                const int to = ahead + side;
                // Diagonal captures use the step up ± 1, so a pawn pinned on that diagonal may
                // still capture along it.
                if (m_cells[to] & m_enemy) {
                    if (m_board.row(to) == farRow)
                        promotions(from, to, up + side, pin);
                    else
                        offer(compact(from, to), up + side, pin);
                }
            }
            // En passant: beside the pawn that has just advanced two squares against this one.
            const int victim = m_board.passantVictim();
            // Only the side named as taker may capture, only with a pawn directly beside the
            // victim, and only onto an empty cell behind it.
            if (victim < 0 || m_board.passantTaker() != m_side)
                return;
            for (const int side : { -1, 1 }) {
                if (from + side != victim)
                    continue;
                const int to = ahead + side;
                if (m_cells[to] == SquareCode::EMPTY) {
                    const CompactMove move = compact(from, to, MoveType::PASSANT, victim);
                    // Taking two pieces off one row can uncover the king: always tried.
                    if (m_legality == Legality::FREE || tried(move))
                        m_sink.add(move);
                }
                return;
            }
        }

        // A pawn's move onto the far row, once for each kind the board allows.
        void promotions(int from, int to, int step, int pin)
        {
            // One move is offered per allowed kind, in the board's order.
            for (const PieceKind kind : m_board.promotionKinds())
                offer(compact(from, to, MoveType::PROMOTION, static_cast<int>(kind)), step, pin);
        }

        void king(int from)
        {
            const int s = m_stride;
            const std::uint8_t blocked = m_own | SquareCode::OFF;
            // Rows below first, each from the left.
            const int steps[8] = { -s - 1, -s, -s + 1, -1, 1, s - 1, s, s + 1 };
            // With the single king out of check, each target is tested with the king lifted; under
            // TRIAL the step is made and unmade; under FREE it is added as it is.
            for (const int step : steps) {
                const int to = from + step;
                if (m_cells[to] & blocked)
                    continue;
                const CompactMove move = compact(from, to);
                switch (m_legality) {
                case Legality::PINS:
                    if (!safeStep(from, to))
                        continue;
                    break;
                case Legality::TRIAL:
                    if (!tried(move))
                        continue;
                    break;
                case Legality::FREE:
                    break;
                }
                m_sink.add(move);
            }
            castles(from);
        }

        // Whether the only king may step from `from` to `to`: lifted off its square, so that a
        // line through it reaches past.
        bool safeStep(int from, int to) const
        {
            return !m_board.isAttackedWithout(to, m_enemySide, from);
        }

        // As King::addCastles: queen side, then king side; offered without a trial, since the
        // tests below leave the king safe.
        void castles(int from)
        {
            // Castling needs an unmoved king and, for each direction, an unmoved own rook in the
            // row's corner with every cell between them empty.
            if (m_board.moved(from))
                return;
            const int width = m_board.width();
            // The king travels dist cells toward the rook: width 8 gives 8 / 2 - 2 = 2, so a king
            // on column 4 lands on column 2 or 6.
            const int dist = width / 2 - 2;
            const int rowStart = from - m_board.column(from);
            const std::uint8_t rook = SquareCode::of(PieceKind::ROOK, m_side);
            int inCheck = -1;
            for (const int dir : { -1, 1 }) {
                const int corner = rowStart + (dir < 0 ? 0 : width - 1);
                if (m_cells[corner] != rook || m_board.moved(corner))
                    continue;
                bool open = true;
                for (int at = from + dir; at != corner && open; at += dir)
                    open = m_cells[at] == SquareCode::EMPTY;
                if (!open)
                    continue;
                bool attacked = false;
                // Every cell the king crosses, destination included, must be free of attack. The
                // start cell is tested once, and only after some direction has passed all the
                // other tests.
                for (int step = 1; step <= dist && !attacked; ++step)
                    attacked = m_board.isAttacked(from + dir * step, m_enemySide);
                if (attacked)
                    continue;
                if (inCheck < 0)
                    inCheck = m_board.isAttacked(from, m_enemySide) ? 1 : 0;
                if (inCheck)
                    continue;
                m_sink.add(compact(from, from + dir * dist, MoveType::CASTLE, corner));
            }
        }

        CodeBoard& m_board;
        const std::uint8_t* m_cells;
        const int m_stride;
        const Side m_side;
        const Side m_enemySide;
        const std::uint8_t m_own;
        const std::uint8_t m_enemy;
        Sink& m_sink;
        Legality m_legality = Legality::FREE;
        int m_king = -1;
        int m_pinCell[8] {};
        int m_pinStep[8] {};
        int m_pinCount = 0;
    };

} // namespace

// The vector is cleared first, so the caller's storage is reused from call to call.
void legalMoves(CodeBoard& board, Side side, std::vector<CompactMove>& out)
{
    out.clear();
    ListSink sink { out };
    Generator<ListSink>(board, side, sink).run();
}

std::size_t countLegalMoves(CodeBoard& board, Side side)
{
    CountSink sink;
    Generator<CountSink>(board, side, sink).run();
    return sink.count;
}

Move toMove(const CodeBoard& board, const CompactMove& move)
{
    const Position from(board.column(move.from), board.row(move.from));
    const Position to(board.column(move.to), board.row(move.to));
    // The side is read from the code on from, so the board must still be in the position before
    // the move.
    const Side side = (board.code(move.from) & SquareCode::WHITE) ? Side::WHITE : Side::BLACK;
    Move result(from, to);
    switch (move.type) {
    case MoveType::NORMAL:
    case MoveType::DOUBLE:
        break;
    case MoveType::PROMOTION: {
        // A promotion becomes three chained steps: the relocation, the removal of the pawn on to,
        // and the creation of the new kind there.
        Move removal = Move::remove(to);
        removal.setNext(Move::create(to, static_cast<PieceKind>(move.aux), side));
        result.setNext(std::move(removal));
        break;
    }
    case MoveType::PASSANT:
        result.setNext(Move::remove(Position(board.column(move.aux), board.row(move.aux))));
        break;
    case MoveType::CASTLE: {
        const int dir = to.x > from.x ? 1 : -1;
        // The rook moves from its corner to the cell one column back from the king's destination,
        // on the side the king started from.
        result.setNext(
            Move(Position(board.column(move.aux), board.row(move.aux)), Position(to, -dir, 0)));
        break;
    }
    }
    return result;
}

std::optional<CompactMove> findMove(CodeBoard& board, Side side, const Move& move)
{
    // Only relocating Moves can match. The first legal move with the same cells is returned, and
    // when the Move names no promotion kind, the first promotion listed for those cells matches.
    if (!move.isRelocate())
        return std::nullopt;
    const Position from = *move.getOrigin();
    const Position to = *move.getDest();
    const std::optional<PieceKind> promotion = move.promotion();
    std::vector<CompactMove> legal;
    legalMoves(board, side, legal);
    for (const CompactMove& candidate : legal) {
        if (board.column(candidate.from) == from.x && board.row(candidate.from) == from.y
            && board.column(candidate.to) == to.x && board.row(candidate.to) == to.y
            && (candidate.type != MoveType::PROMOTION || !promotion
                || static_cast<int>(*promotion) == candidate.aux))
            return candidate;
    }
    return std::nullopt;
}

bool supportsBoard(int width, int height)
{
    // At width 6 the castle distance is 6 / 2 - 2 = 1. Columns and rows below 100 fit the int8_t
    // column and row tables of CodeBoard.
    return width >= 6 && width <= 100 && height >= 1 && height <= 100;
}

} // namespace chess::fast

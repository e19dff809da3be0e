/*
 * Parses and writes FEN for the 8-wide standard and 10-wide Gothic boards. Reader::read splits the
 * text into blank-separated fields and runs the field readers in order, each filling the one Setup
 * the Reader holds. Placement comes first because it fixes the width and pieces the later fields
 * are checked against; then come the side to move, castling (recorded as bits in m_rights), en
 * passant (which needs the side to move) and the optional clocks. Last, checkPosition derives each
 * piece's moved flag from the rights and builds a board to test for check. writeFen walks a Board
 * the other way, rank 8 down, with the same letter table.
 */
#include "formats/Fen.h"

#include <array>
#include <charconv>
#include <vector>

#include "boards/BoardFactory.h"
#include "boards/PositionKey.h"
#include "formats/Quote.h"

namespace chess::formats {

namespace {

    // Every FEN read here has eight ranks; only the width varies.
    constexpr int HEIGHT = 8;
    // Upper bounds readNumber enforces on the two clock fields.
    constexpr int MAX_HALFMOVE_CLOCK = 100'000;
    constexpr int MAX_MOVE_NUMBER = 100'000;

    // One row of the letter table: the White letter of a kind; Black uses its lower case.
    struct Letter
    {
        char white;
        PieceKind kind;
    };
    // Shared by reading and writing, so both agree on letters; C and A are the two Gothic kinds.
    // readPlacement scans every entry, so each letter must stay distinct to map to one kind.
    constexpr std::array<Letter, PIECE_KIND_COUNT> LETTERS = { {
        { 'P', PieceKind::PAWN },
        { 'N', PieceKind::KNIGHT },
        { 'B', PieceKind::BISHOP },
        { 'R', PieceKind::ROOK },
        { 'Q', PieceKind::QUEEN },
        { 'K', PieceKind::KING },
        { 'C', PieceKind::CHANCELLOR },
        { 'A', PieceKind::ARCHBISHOP },
    } };

    // Lower case is derived by shifting within the alphabet, e.g. 'N' - 'A' + 'a' gives 'n' for a
    // Black knight; a kind missing from the table is written as '?'.
    char letterOf(PieceKind kind, Side side)
    {
        for (const Letter& letter : LETTERS) {
            if (letter.kind == kind)
                return side == Side::WHITE ? letter.white
                                           : static_cast<char>(letter.white - 'A' + 'a');
        }
        return '?';
    }

    // Only space and tab separate FEN fields; any other character counts as part of a field.
    bool isBlank(char c)
    {
        return c == ' ' || c == '\t';
    }

    // A blank-separated field and its 1-based column in the text.
    struct Field
    {
        std::string_view text;
        // The field's start offset plus one, passed to fail so errors point at the field; readers
        // add the index within the field when one character is at fault.
        int column;
    };

    // Holds the text and the Setup under construction for one parse; read() moves m_setup out on
    // success, so a Reader serves one read.
    class Reader
    {
    public:
        explicit Reader(std::string_view text)
            : m_text(text)
        {}

        Result<Setup> read();

    private:
        // Every error quotes the whole input; line is 0 because FEN is one line, and column 0
        // means no position is given.
        ParseError fail(const std::string& reason, int column = 0) const
        {
            return { "bad FEN " + quoted(m_text) + ": " + reason, 0, column };
        }
        std::optional<ParseError> readPlacement(Field field);
        std::optional<ParseError> readCastling(Field field);
        std::optional<ParseError> readPassant(Field field);
        std::optional<ParseError> readNumber(
            Field field, const char* what, int min, int max, int& value);
        std::optional<ParseError> checkPosition();

        std::string_view m_text;
        Setup m_setup;
        // Bit i is set for the i-th letter of KQkq seen in the castling field; checkPosition reads
        // it to decide which kings and rooks count as unmoved.
        unsigned m_rights = 0;
    };

    Result<Setup> Reader::read()
    {
        // The length cap is checked before splitting, so an oversized input is refused without
        // scanning it.
        if (m_text.size() > MAX_FEN_LENGTH) {
            return fail("longer than " + std::to_string(MAX_FEN_LENGTH) + " characters");
        }
        std::vector<Field> fields;
        // Runs of blanks of any length separate fields, and leading or trailing blanks yield no
        // empty field. Example: "8/8 w  - -" gives four fields starting at columns 1, 5, 8 and 10.
        for (std::size_t i = 0; i < m_text.size();) {
            if (isBlank(m_text[i])) {
                ++i;
                continue;
            }
            const std::size_t start = i;
            while (i < m_text.size() && !isBlank(m_text[i]))
                ++i;
            fields.push_back({ m_text.substr(start, i - start), static_cast<int>(start) + 1 });
        }
        // With four fields the halfmove clock and move number keep the values the Setup starts
        // with.
        if (fields.size() != 4 && fields.size() != 6) {
            return fail("expected 6 fields (placement, side, castling, en passant, halfmove "
                        "clock, move number), found "
                + std::to_string(fields.size()));
        }
        // Order matters: castling needs the width and pieces from placement, en passant needs the
        // side to move, and checkPosition needs all of them.
        if (auto error = readPlacement(fields[0]))
            return *error;
        if (fields[1].text == "w")
            m_setup.sideToMove = Side::WHITE;
        else if (fields[1].text == "b")
            m_setup.sideToMove = Side::BLACK;
        else
            return fail("side to move must be w or b", fields[1].column);
        if (auto error = readCastling(fields[2]))
            return *error;
        if (auto error = readPassant(fields[3]))
            return *error;
        if (fields.size() == 6) {
            if (auto error = readNumber(
                    fields[4], "halfmove clock", 0, MAX_HALFMOVE_CLOCK, m_setup.halfmoveClock))
                return *error;
            if (auto error
                = readNumber(fields[5], "move number", 1, MAX_MOVE_NUMBER, m_setup.moveNumber))
                return *error;
        }
        if (auto error = checkPosition())
            return *error;
        return std::move(m_setup);
    }

    std::optional<ParseError> Reader::readPlacement(Field field)
    {
        // Ranks from the eighth down; the width is that of the first rank.
        int width = -1;
        // rank counts the '/' separators seen, 0 for the eighth rank; x is the next file on the
        // current rank.
        int rank = 0;
        int x = 0;
        std::vector<SetupPiece> pieces;
        // Closes a rank: the first rank seen fixes the width, which must be 8 or 10, and every
        // later rank must match it. Example: "rnbqkbnr/pppppppp/10/..." fails at the third rank
        // with 10 squares, not 8.
        auto endRank = [&]() -> std::optional<ParseError> {
            if (width < 0) {
                if (x != 8 && x != 10)
                    return fail(
                        "ranks must be 8 or 10 squares wide, the first has " + std::to_string(x),
                        field.column);
                width = x;
            } else if (x != width) {
                return fail("rank " + std::to_string(HEIGHT - rank) + " has " + std::to_string(x)
                        + " squares, not " + std::to_string(width),
                    field.column);
            }
            return std::nullopt;
        };
        const std::string_view text = field.text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const int column = field.column + static_cast<int>(i);
            if (c == '/') {
                if (auto error = endRank())
                    return error;
                // A ninth rank is refused at its '/', before its squares are read.
                if (++rank >= HEIGHT)
                    return fail("more than 8 ranks", column);
                x = 0;
            } else if (c >= '1' && c <= '9') {
                // Up to two digits make one run, so "10" is ten empty squares; "12" is read as
                // twelve and refused, since no rank may pass ten squares.
                int empty = c - '0';
                if (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
                    empty = 10 * empty + (text[++i] - '0');
                x += empty;
                if (x > 10)
                    return fail("rank " + std::to_string(HEIGHT - rank) + " is too long", column);
            } else {
                // Any character that is not a lower-case letter is tried as a White letter, so
                // '0', punctuation and unknown capitals all end as unknown pieces.
                const Side side = c >= 'a' && c <= 'z' ? Side::BLACK : Side::WHITE;
                const char upper = side == Side::BLACK ? static_cast<char>(c - 'a' + 'A') : c;
                const Letter* found = nullptr;
                for (const Letter& letter : LETTERS) {
                    if (letter.white == upper)
                        found = &letter;
                }
                if (!found)
                    return fail(
                        "unknown piece " + quoted(text.substr(i, characterSize(text.substr(i)))),
                        column);
                // Checked against 10, the widest board, because the width may not be known yet;
                // endRank enforces the exact width.
                if (x >= 10)
                    return fail("rank " + std::to_string(HEIGHT - rank) + " is too long", column);
                // The text's first rank is rank 8, so rank 0 maps to y = 7 and the last rank to y
                // = 0.
                pieces.push_back({ Position(x, HEIGHT - 1 - rank), found->kind, side });
                ++x;
            }
        }
        // The last rank has no trailing '/', so it is closed here.
        if (auto error = endRank())
            return error;
        // Fewer than eight ranks are refused here; more were refused in the loop.
        if (rank != HEIGHT - 1)
            return fail("expected 8 ranks, found " + std::to_string(rank + 1), field.column);
        for (const SetupPiece& piece : pieces) {
            if (piece.square.x >= width)
                return fail(
                    "rank " + std::to_string(piece.square.y + 1) + " is too long", field.column);
            if (width == 8
                && (piece.kind == PieceKind::CHANCELLOR || piece.kind == PieceKind::ARCHBISHOP))
                return fail("chancellors and archbishops belong on the 10x8 board", field.column);
        }
        // Width alone chooses the board kind.
        m_setup.kind = width == 10 ? BoardKind::GOTHIC : BoardKind::STANDARD;
        m_setup.width = width;
        m_setup.height = HEIGHT;
        // Scan order, rows from White's side.
        std::vector<SetupPiece> ordered;
        ordered.reserve(pieces.size());
        // Pieces were collected from rank 8 downward; regrouping them by y puts rank 1 first while
        // keeping each rank's left-to-right order, at the cost of one pass over all pieces per
        // rank.
        for (int y = 0; y < HEIGHT; ++y) {
            for (const SetupPiece& piece : pieces) {
                if (piece.square.y == y)
                    ordered.push_back(piece);
            }
        }
        m_setup.pieces = std::move(ordered);
        return std::nullopt;
    }

    // Returns the first piece on the square, or nullptr when none stands there.
    const SetupPiece* pieceAt(const Setup& setup, Position square)
    {
        for (const SetupPiece& piece : setup.pieces) {
            if (piece.square == square)
                return &piece;
        }
        return nullptr;
    }

    // True only when a piece stands on the square and matches both kind and side.
    bool holds(const Setup& setup, Position square, PieceKind kind, Side side)
    {
        const SetupPiece* piece = pieceAt(setup, square);
        return piece && piece->kind == kind && piece->side == side;
    }

    std::optional<ParseError> Reader::readCastling(Field field)
    {
        // A lone '-' means no rights; an empty field cannot reach here because the split never
        // makes one.
        if (field.text == "-")
            return std::nullopt;
        const std::string_view letters = "KQkq";
        for (std::size_t i = 0; i < field.text.size(); ++i) {
            const std::size_t at = letters.find(field.text[i]);
            const int column = field.column + static_cast<int>(i);
            if (at == std::string_view::npos)
                return fail("castling rights are - or letters of KQkq", column);
            // The bit follows the letter's index in KQkq: K 1, Q 2, k 4, q 8; a letter seen twice
            // is refused.
            const unsigned right = 1U << at;
            if (m_rights & right)
                return fail("castling right repeated", column);
            m_rights |= right;
            const Side side = at < 2 ? Side::WHITE : Side::BLACK;
            const int row = side == Side::WHITE ? 0 : HEIGHT - 1;
            // K and k name the rook in the last file, Q and q the one in file a.
            const int corner = at % 2 == 0 ? m_setup.width - 1 : 0;
            // The king's home is the middle file, width / 2: e on 8 wide (4), f on 10 wide (5).
            // Example: "K" on the standard board needs a White king on e1 and a White rook on h1.
            if (!holds(m_setup, Position(m_setup.width / 2, row), PieceKind::KING, side)
                || !holds(m_setup, Position(corner, row), PieceKind::ROOK, side))
                return fail("castling right " + std::string(1, field.text[i])
                        + " without its king and rook on their home squares",
                    column);
        }
        return std::nullopt;
    }

    std::optional<ParseError> Reader::readPassant(Field field)
    {
        if (field.text == "-")
            return std::nullopt;
        const std::string_view t = field.text;
        const Side mover = m_setup.sideToMove;
        const int d = mover == Side::WHITE ? 1 : -1;
        // The rank a double step passes over: the 6th when White is to move, the 3rd else.
        const int row = mover == Side::WHITE ? HEIGHT - 3 : 2;
        // The field must be exactly a file letter within the board's width and the one rank a
        // double step passes over. Example: with White to move on the standard board, "e6" has the
        // right form while "e3" does not.
        if (t.size() != 2 || t[0] < 'a' || t[0] >= 'a' + m_setup.width || t[1] != '1' + row)
            return fail(
                "en passant square must be - or a square on rank " + std::to_string(row + 1),
                field.column);
        const Position over(t[0] - 'a', row);
        // The square the opponent's pawn reached, one row nearer the mover: for White to move and
        // e6, that is e5.
        const Position passed(over, 0, -d);
        // The square passed over and the pawn's start square beyond it must both be empty, with
        // the opponent's pawn on its landing square: for e6 with White to move, e6 and e7 empty
        // and a Black pawn on e5.
        if (pieceAt(m_setup, over) || pieceAt(m_setup, Position(over, 0, d))
            || !holds(m_setup, passed, PieceKind::PAWN, Piece::opposite(mover)))
            return fail("no pawn has just passed over the en passant square", field.column);
        m_setup.enPassant = over;
        return std::nullopt;
    }

    std::optional<ParseError> Reader::readNumber(
        Field field, const char* what, int min, int max, int& value)
    {
        const char* end = field.text.data() + field.text.size();
        // from_chars accepts no '+' sign or leading blanks and reports overflow as an error, so
        // "007" reads as 7 while "+7" and "7x" are refused.
        auto [ptr, ec] = std::from_chars(field.text.data(), end, value);
        if (ec != std::errc() || ptr != end || value < min || value > max)
            return fail(std::string(what) + " must be a number from " + std::to_string(min) + " to "
                    + std::to_string(max),
                field.column);
        return std::nullopt;
    }

    std::optional<ParseError> Reader::checkPosition()
    {
        // kings[0] counts White kings, kings[1] Black ones.
        std::array<int, 2> kings {};
        for (SetupPiece& piece : m_setup.pieces) {
            const bool white = piece.side == Side::WHITE;
            const int y = piece.square.y;
            switch (piece.kind) {
            case PieceKind::KING: {
                ++kings[white ? 0 : 1];
                const unsigned own = white ? (WHITE_KING_SIDE | WHITE_QUEEN_SIDE)
                                           : (BLACK_KING_SIDE | BLACK_QUEEN_SIDE);
                // A king counts as unmoved when its side keeps at least one castling right.
                piece.moved = (m_rights & own) ? 0 : 1;
                break;
            }
            case PieceKind::ROOK: {
                const int home = white ? 0 : HEIGHT - 1;
                // A rook in file a maps to its side's queen-side right and any other rook to the
                // king-side right; the corner test then rules out rooks off the corners.
                const unsigned right = piece.square.x == 0
                    ? (white ? WHITE_QUEEN_SIDE : BLACK_QUEEN_SIDE)
                    : (white ? WHITE_KING_SIDE : BLACK_KING_SIDE);
                const bool corner = piece.square.x == 0 || piece.square.x == m_setup.width - 1;
                // Unmoved only on its home corner with the matching right: with rights "K" only,
                // White's h1 rook is unmoved and its a1 rook counts as moved.
                piece.moved = y == home && corner && (m_rights & right) ? 0 : 1;
                break;
            }
            case PieceKind::PAWN:
                // This error returns from inside the loop, so it is reported before any king count
                // error.
                if (y == 0 || y == HEIGHT - 1)
                    return fail("a pawn on the first or last rank");
                // Pawns on rank 2 for White or rank 7 for Black count as unmoved; all others as
                // moved.
                piece.moved = y == (white ? 1 : HEIGHT - 2) ? 0 : 1;
                break;
            default:
                break;
            }
        }
        // A board is built only after this count passes, so the check test below sees one king per
        // side.
        if (kings[0] != 1 || kings[1] != 1)
            return fail("each side needs exactly one king");
        const std::unique_ptr<Board> board
            = BoardFactory::create(std::make_shared<const Setup>(m_setup));
        // The side that just moved may not be left in check; the board is built from a copy of the
        // setup, leaving m_setup to be returned.
        if (board->check(Piece::opposite(m_setup.sideToMove)))
            return fail("the side not to move is in check");
        return std::nullopt;
    }

} // namespace

Result<Setup> readFen(std::string_view text)
{
    // A fresh Reader per call, so no state carries over between parses.
    return Reader(text).read();
}

Result<std::unique_ptr<Board>> boardFromFen(std::string_view text, Promotions promotions)
{
    Result<Setup> setup = readFen(text);
    if (!setup)
        return setup.error();
    // The parsed Setup is moved, not copied, into the shared pointer handed to the factory.
    return BoardFactory::create(std::make_shared<const Setup>(std::move(*setup)), promotions);
}

std::string writeFen(const Board& board)
{
    std::string fen;
    // Ranks are written from the top row down, the order readPlacement reads them, with runs of
    // empty squares as counts; a 10-wide empty rank becomes "10", which readPlacement reads back
    // as one run.
    for (int y = board.getHeight() - 1; y >= 0; --y) {
        int empty = 0;
        for (int x = 0; x < board.getWidth(); ++x) {
            const Piece* p = board.getPiece(Position(x, y));
            if (!p) {
                ++empty;
                continue;
            }
            // A pending run is flushed before each piece and at the rank's end, so "4P3" stands
            // for four empty squares, a White pawn and three empty ones.
            if (empty > 0)
                fen += std::to_string(empty);
            empty = 0;
            fen += letterOf(p->kind(), p->getSide());
        }
        if (empty > 0)
            fen += std::to_string(empty);
        if (y > 0)
            fen += '/';
    }
    fen += board.sideToMove() == Side::WHITE ? " w " : " b ";
    const unsigned rights = castlingRights(board);
    if (rights == 0)
        fen += '-';
    // Bit i of the rights is written as the i-th letter of KQkq, so the letters come out in the
    // order K, Q, k, q.
    for (std::size_t i = 0; i < 4; ++i) {
        if (rights & (1U << i))
            fen += "KQkq"[i];
    }
    fen += ' ';
    if (const std::optional<Position> passant = enPassantSquare(board))
        fen += passant->toString();
    else
        fen += '-';
    fen += ' ' + std::to_string(halfmoveClock(board)) + ' ' + std::to_string(board.moveNumber());
    return fen;
}

} // namespace chess::formats

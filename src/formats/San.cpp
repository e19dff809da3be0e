/*
 * Converts between moves and Standard Algebraic Notation on a Board. writeSan and legalSan build
 * text with sanWithout (piece letter, disambiguation, capture mark, destination, promotion) and
 * then add a check or mate mark with appendCheck, which plays each move on the board and undoes
 * it, so they take the board by non-const reference. readSan goes the other way: parse splits the
 * text into a Parsed record using only the board's width and height. Every move that allMoves
 * returns for the side to move is then matched against that record. One match is returned, and
 * none or several give a ParseError quoting the text.
 */
#include "formats/San.h"

#include <array>
#include <cctype>
#include <optional>

#include "formats/Quote.h"

namespace chess::formats {

namespace {

    // Indexed by the PieceKind's underlying value, so the order must follow the enum; letterOf and
    // kindOfLetter both rely on it.
    constexpr std::array<char, PIECE_KIND_COUNT> LETTERS
        = { 'P', 'N', 'B', 'R', 'Q', 'K', 'C', 'A' };

    char letterOf(PieceKind kind)
    {
        return LETTERS[static_cast<std::size_t>(kind)];
    }

    // Matches case-sensitively, so 'n' finds no kind; a lower case letter stays free to name a
    // file.
    std::optional<PieceKind> kindOfLetter(char letter)
    {
        for (std::size_t i = 0; i < LETTERS.size(); ++i) {
            if (LETTERS[i] == letter)
                return static_cast<PieceKind>(i);
        }
        return std::nullopt;
    }

    // A king's move of more than one column is a castle (castling is the king's move here).
    bool isCastle(const Board& board, const Move& move)
    {
        // The piece is read at the origin before the move is played; e1 to g1 gives dx 2, a
        // castle, while a king step of one column never is.
        const Piece* mover = board.getPiece(*move.getOrigin());
        const int dx = move.getDest()->x - move.getOrigin()->x;
        return mover && mover->kind() == PieceKind::KING && (dx > 1 || dx < -1);
    }

    bool isCapture(const Board& board, const Move& move)
    {
        // En passant lands on an empty square and removes the pawn passed by.
        const Move* next = move.getNext();
        // A move whose next step is a single removal with nothing after it counts as a capture
        // even when its destination is empty.
        return !board.isEmpty(*move.getDest()) || (next && next->isRemove() && !next->getNext());
    }

    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on sums of short strings.
    void appendFile(std::string& san, int x)
    {
        san += static_cast<char>('a' + x);
    }
    void appendRank(std::string& san, int y)
    {
        san += std::to_string(y + 1);
    }

    // "+" or "#" when the move gives check or mate; tried on the board.
    void appendCheck(Board& board, const Move& move, std::string& san)
    {
        // Taken before the move, while sideToMove is still the mover's side.
        const Side opponent = Piece::opposite(board.sideToMove());
        board.move(move);
        if (board.check(opponent))
            san += board.checkmate(opponent) ? '#' : '+';
        board.undo();
    }

    // The SAN of a move without its check mark; `legal` must be the move list for this position,
    // because it is searched for other pieces of the same kind that reach the same square.
    std::string sanWithout(Board& board, const Move& move, const MoveList& legal)
    {
        const Position from = *move.getOrigin();
        const Position to = *move.getDest();
        if (isCastle(board, move))
            return to.x > from.x ? "O-O" : "O-O-O";
        const PieceKind kind = board.getPiece(from)->kind();
        const bool capture = isCapture(board, move);
        std::string san;
        if (kind == PieceKind::PAWN) {
            if (capture) {
                appendFile(san, from.x);
                san += 'x';
            }
        } else {
            san = letterOf(kind);
            bool clash = false;
            bool sameFile = false;
            bool sameRank = false;
            // Knights on b1 and f1 both reaching d2 share neither file nor rank, so the file alone
            // is added: "Nbd2". Rooks on a1 and a5 reaching a3 share the file, so the rank is
            // added: "R1a3". When one rival shares the file and another the rank, both are added.
            for (const Move& other : legal) {
                const Position o = *other.getOrigin();
                // Skipping by origin also passes over other moves of the same piece, such as its
                // other promotions.
                if (o == from || *other.getDest() != to || board.getPiece(o)->kind() != kind)
                    continue;
                clash = true;
                sameFile = sameFile || o.x == from.x;
                sameRank = sameRank || o.y == from.y;
            }
            if (clash && sameFile && sameRank) {
                appendFile(san, from.x);
                appendRank(san, from.y);
            } else if (clash && sameFile) {
                appendRank(san, from.y);
            } else if (clash) {
                appendFile(san, from.x);
            }
            if (capture)
                san += 'x';
        }
        appendFile(san, to.x);
        appendRank(san, to.y);
        if (const std::optional<PieceKind> promotion = move.promotion()) {
            san += '=';
            san += letterOf(*promotion);
        }
        return san;
    }

    // What the text says of the move, before it is matched against the legal moves.
    struct Parsed
    {
        std::optional<PieceKind> piece;
        std::optional<int> fromFile;
        std::optional<int> fromRank;
        int toFile = -1;
        int toRank = -1;
        std::optional<char> promotion; // as written, upper case
        int castle = 0; // 1 king side, -1 queen side
    };

    // Parsing looks at no pieces; width bounds the file letters and height the ranks. Trailing
    // marks are stripped first, so "e4+!?" reads as "e4".
    std::optional<Parsed> parse(std::string_view text, int width, int height)
    {
        Parsed parsed;
        std::string_view s = text;
        while (!s.empty()
            && (s.back() == '+' || s.back() == '#' || s.back() == '!' || s.back() == '?'))
            s.remove_suffix(1);
        if (s == "O-O" || s == "0-0") {
            parsed.castle = 1;
            return parsed;
        }
        if (s == "O-O-O" || s == "0-0-0") {
            parsed.castle = -1;
            return parsed;
        }
        // A promotion: "=Q", or a piece letter straight after the destination's rank.
        if (s.size() >= 2 && s[s.size() - 2] == '=') {
            parsed.promotion
                = static_cast<char>(std::toupper(static_cast<unsigned char>(s.back())));
            s.remove_suffix(2);
        } else if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s.back()))
            && std::isdigit(static_cast<unsigned char>(s[s.size() - 2]))) {
            parsed.promotion
                = static_cast<char>(std::toupper(static_cast<unsigned char>(s.back())));
            s.remove_suffix(1);
        }
        if (parsed.promotion && !kindOfLetter(*parsed.promotion))
            return std::nullopt;
        // Only an upper case first letter names a piece, and 'P' is refused, so pawn moves carry
        // no letter.
        if (!s.empty() && std::isupper(static_cast<unsigned char>(s.front()))) {
            parsed.piece = kindOfLetter(s.front());
            if (!parsed.piece || parsed.piece == PieceKind::PAWN)
                return std::nullopt;
            s.remove_prefix(1);
        }
        // Squares: files a.. and ranks 1.., with an optional x, - or : between origin and
        // destination. The last file and rank are the destination.
        struct Token
        {
            bool file;
            int value;
        };
        std::array<Token, 4> tokens {};
        std::size_t count = 0;
        bool separator = false;
        // "Nbxd2" gives tokens file b, file d, rank 2 with one separator. A second separator is
        // refused, and one before any square is allowed only as an 'x' after a piece letter
        // ("Nxd2"), never as in "xe4" or "-e4".
        for (std::size_t i = 0; i < s.size();) {
            const char c = s[i];
            if (c == 'x' || c == '-' || c == ':') {
                if (separator || (count == 0 && (c != 'x' || !parsed.piece)))
                    return std::nullopt;
                separator = true;
                ++i;
                continue;
            }
            if (count == tokens.size())
                return std::nullopt;
            if (c >= 'a' && c < 'a' + width) {
                tokens[count++] = { true, c - 'a' };
                ++i;
            } else if (c >= '1' && c <= '9') {
                int rank = c - '0';
                ++i;
                if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                    rank = 10 * rank + (s[i++] - '0');
                if (rank > height)
                    return std::nullopt;
                tokens[count++] = { false, rank - 1 };
            } else {
                return std::nullopt;
            }
        }
        // The destination must be a file then a rank; at most four tokens fit, so an origin adds
        // at most one file and one rank.
        if (count < 2 || !tokens[count - 2].file || tokens[count - 1].file)
            return std::nullopt;
        parsed.toFile = tokens[count - 2].value;
        parsed.toRank = tokens[count - 1].value;
        // Before the destination: a file, a rank, or a file and a rank, in that order.
        count -= 2;
        // After the destination is taken off, "Nbd2" leaves file b and "Qh4e1" leaves h and 4; a
        // rank before a file, as in "4h", is refused.
        if (count == 2 && tokens[0].file && !tokens[1].file) {
            parsed.fromFile = tokens[0].value;
            parsed.fromRank = tokens[1].value;
        } else if (count == 1) {
            (tokens[0].file ? parsed.fromFile : parsed.fromRank) = tokens[0].value;
        } else if (count != 0) {
            return std::nullopt;
        }
        return parsed;
    }

} // namespace

std::string writeSan(Board& board, const Move& move)
{
    // The same list serves disambiguation, so the written SAN names the mover only as far as the
    // rival moves in this list require.
    const MoveList legal = board.allMoves(board.sideToMove(), true);
    std::string san = sanWithout(board, move, legal);
    appendCheck(board, move, san);
    return san;
}

// One string per move, in the list's order, each with its check or mate mark.
std::vector<std::string> legalSan(Board& board)
{
    const MoveList legal = board.allMoves(board.sideToMove(), true);
    std::vector<std::string> all;
    all.reserve(legal.size());
    for (const Move& move : legal) {
        all.push_back(sanWithout(board, move, legal));
        appendCheck(board, move, all.back());
    }
    return all;
}

Result<Move> readSan(Board& board, std::string_view text)
{
    auto fail = [&](const std::string& what, const std::string& detail = "") {
        return ParseError { what + " " + quoted(text) + detail };
    };
    // Text longer than MAX_MOVE_LENGTH is refused before parsing, which also keeps the quoted
    // message short.
    if (text.size() > MAX_MOVE_LENGTH)
        return fail("malformed move");
    const std::optional<Parsed> parsed = parse(text, board.getWidth(), board.getHeight());
    if (!parsed)
        return fail("malformed move");

    const MoveList legal = board.allMoves(board.sideToMove(), true);
    // A full origin square with no piece letter is the long form, which names any piece.
    const bool longForm = !parsed->piece && parsed->fromFile && parsed->fromRank;
    std::vector<const Move*> matches;
    for (const Move& move : legal) {
        const Position from = *move.getOrigin();
        const Position to = *move.getDest();
        const PieceKind kind = board.getPiece(from)->kind();
        // A castle is matched by direction alone: a king move toward higher columns for "O-O",
        // toward lower ones for "O-O-O".
        if (parsed->castle != 0) {
            if (isCastle(board, move) && (to.x > from.x) == (parsed->castle > 0))
                matches.push_back(&move);
            continue;
        }
        if (to.x != parsed->toFile || to.y != parsed->toRank)
            continue;
        if (!longForm && kind != parsed->piece.value_or(PieceKind::PAWN))
            continue;
        if ((parsed->fromFile && from.x != *parsed->fromFile)
            || (parsed->fromRank && from.y != *parsed->fromRank))
            continue;
        // A promotion names its piece, or is a queen's when it names none.
        if (const std::optional<PieceKind> promotion = move.promotion();
            promotion != (parsed->promotion ? kindOfLetter(*parsed->promotion) : std::nullopt)
            && !(promotion == PieceKind::QUEEN && !parsed->promotion))
            continue;
        matches.push_back(&move);
    }
    if (matches.empty())
        return fail("illegal move",
            board.sideToMove() == Side::WHITE ? " (White to move)" : " (Black to move)");
    // The candidates are listed without check marks, e.g. "ambiguous move "Nd2" (Nbd2, Nfd2)".
    if (matches.size() > 1) {
        std::string names;
        for (const Move* move : matches)
            names += (names.empty() ? "" : ", ") + sanWithout(board, *move, legal);
        return fail("ambiguous move", " (" + names + ")");
    }
    return *matches.front();
}

} // namespace chess::formats

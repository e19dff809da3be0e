/*
 * Reads and writes moves as coordinate text and replays blank-separated lines of them. Each word
 * is first checked for shape by wellFormed, then matched against the text of every legal move of
 * the side to move. The match is played through Board::move. A word that fails either test stops
 * the line with a reason that names its ply.
 */
#include "boards/Notation.h"

#include <sstream>

#include "boards/BoardFactory.h"

namespace chess {

namespace {

    // Example: 'a10j1' passes (letter, two digits, letter, digit), while 'a123b4' fails because
    // after 'a12' the next character '3' is not a letter.
    bool wellFormed(std::string_view text)
    {
        // Two squares of a letter and one or two digits each, and an optional promotion letter.
        std::size_t i = 0;
        for (int square = 0; square < 2; ++square) {
            if (i >= text.size() || text[i] < 'a' || text[i] > 'z')
                return false;
            ++i;
            std::size_t digits = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 2) {
                ++i;
                ++digits;
            }
            if (digits == 0)
                return false;
        }
        return i == text.size() || (i + 1 == text.size() && promotionKind(text[i]).has_value());
    }

} // namespace

char promotionLetter(PieceKind kind)
{
    // The queen, and every kind without a case of its own, falls through to 'q'.
    switch (kind) {
    case PieceKind::KNIGHT:
        return 'n';
    case PieceKind::BISHOP:
        return 'b';
    case PieceKind::ROOK:
        return 'r';
    case PieceKind::CHANCELLOR:
        return 'c';
    case PieceKind::ARCHBISHOP:
        return 'a';
    case PieceKind::PAWN:
    case PieceKind::QUEEN:
    case PieceKind::KING:
        break;
    }
    return 'q';
}

std::optional<PieceKind> promotionKind(char letter)
{
    switch (letter) {
    case 'q':
        return PieceKind::QUEEN;
    case 'r':
        return PieceKind::ROOK;
    case 'b':
        return PieceKind::BISHOP;
    case 'n':
        return PieceKind::KNIGHT;
    case 'c':
        return PieceKind::CHANCELLOR;
    case 'a':
        return PieceKind::ARCHBISHOP;
    default:
        return std::nullopt;
    }
}

std::string moveText(const Move& move)
{
    std::string text = move.toString();
    // The promotion letter goes after Move::toString's text, so a pawn promoting to a knight on
    // e7e8 reads 'e7e8n'.
    if (const std::optional<PieceKind> kind = move.promotion())
        text += promotionLetter(*kind);
    return text;
}

Side sideToMove(const Board& board)
{
    return board.sideToMove();
}

std::optional<Move> findLegalMove(Board& board, std::string_view text)
{
    // Only legal moves are listed, so a word naming a move that would leave the king in check
    // finds no match.
    const MoveList legal = board.allMoves(sideToMove(board), true);
    for (const Move& move : legal) {
        const std::string full = moveText(move);
        // A promotion without its letter is the queen's, listed first.
        if (full == text || (move.promotion() && full.substr(0, full.size() - 1) == text))
            return move;
    }
    return std::nullopt;
}

std::unique_ptr<Board> replay(
    BoardKind kind, std::string_view line, std::string& error, Promotions promotions)
{
    // On failure the partly played board is dropped, and only `error` carries the reason.
    std::unique_ptr<Board> board = BoardFactory::create(kind, promotions);
    if (!playLine(*board, line, error))
        return nullptr;
    return board;
}

bool playLine(Board& board, std::string_view line, std::string& error)
{
    std::istringstream words { std::string(line) };
    std::string word;
    int ply = 0;
    // Words are split on whitespace, so an empty or blank line plays nothing and returns true.
    while (words >> word) {
        ++ply;
        // Shape is checked before any moves are generated, so a garbled word is reported as
        // malformed rather than illegal.
        if (!wellFormed(word)) {
            error = "malformed move '" + word + "' at ply " + std::to_string(ply);
            return false;
        }
        std::optional<Move> move = findLegalMove(board, word);
        if (!move) {
            error = "illegal move '" + word + "' at ply " + std::to_string(ply);
            return false;
        }
        // Each move is played before the next word is matched, so the side to move alternates
        // through the line.
        board.move(*move);
    }
    return true;
}

} // namespace chess

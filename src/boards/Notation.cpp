#include "boards/Notation.h"

#include <sstream>

#include "boards/BoardFactory.h"

namespace chess {

namespace {

    bool isPromotion(const Move& move)
    {
        for (const Move* link = move.getNext(); link; link = link->getNext()) {
            if (link->isCreate())
                return true;
        }
        return false;
    }

    // The piece a move text promotes to, when it is not a queen.
    const char* underPromotion(std::string_view text)
    {
        if (text.size() < 5 || !(text[text.size() - 2] >= '0' && text[text.size() - 2] <= '9'))
            return nullptr;
        switch (text.back()) {
        case 'n':
            return "under-promotion to a knight";
        case 'b':
            return "under-promotion to a bishop";
        case 'r':
            return "under-promotion to a rook";
        case 'c':
            return "promotion to a chancellor";
        case 'a':
            return "promotion to an archbishop";
        default:
            return nullptr;
        }
    }

    bool wellFormed(std::string_view text)
    {
        // Two squares of a letter and one or two digits each, and an optional "q".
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
        return i == text.size() || (i + 1 == text.size() && text[i] == 'q');
    }

} // namespace

std::string moveText(const Move& move)
{
    std::string text = move.toString();
    if (isPromotion(move))
        text += 'q';
    return text;
}

Side sideToMove(const Board& board)
{
    return board.sideToMove();
}

std::optional<Move> findLegalMove(Board& board, std::string_view text)
{
    const MoveList legal = board.allMoves(sideToMove(board), true);
    for (const Move& move : legal) {
        const std::string full = moveText(move);
        if (full == text || (isPromotion(move) && full.substr(0, full.size() - 1) == text))
            return move;
    }
    return std::nullopt;
}

std::unique_ptr<Board> replay(BoardKind kind, std::string_view line, std::string& error)
{
    std::unique_ptr<Board> board = BoardFactory::create(kind);
    if (!playLine(*board, line, error))
        return nullptr;
    return board;
}

bool playLine(Board& board, std::string_view line, std::string& error)
{
    std::istringstream words { std::string(line) };
    std::string word;
    int ply = 0;
    while (words >> word) {
        ++ply;
        if (const char* under = underPromotion(word); under && wellFormed(word.substr(0, word.size() - 1))) {
            error = std::string(under) + " is not supported: '" + word + "' at ply "
                + std::to_string(ply);
            return false;
        }
        if (!wellFormed(word)) {
            error = "malformed move '" + word + "' at ply " + std::to_string(ply);
            return false;
        }
        std::optional<Move> move = findLegalMove(board, word);
        if (!move) {
            error = "illegal move '" + word + "' at ply " + std::to_string(ply);
            return false;
        }
        board.move(*move);
    }
    return true;
}

} // namespace chess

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
    std::istringstream words { std::string(line) };
    std::string word;
    int ply = 0;
    while (words >> word) {
        ++ply;
        if (!wellFormed(word)) {
            error = "malformed move '" + word + "' at ply " + std::to_string(ply);
            return nullptr;
        }
        std::optional<Move> move = findLegalMove(*board, word);
        if (!move) {
            error = "illegal move '" + word + "' at ply " + std::to_string(ply);
            return nullptr;
        }
        board->move(*move);
    }
    return board;
}

} // namespace chess

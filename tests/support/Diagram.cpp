/*
 * Converts between text diagrams and boards, in both directions. pieceFor turns a letter into a
 * piece of the side its case gives, and letterFor maps a piece back to its letter through its
 * kind. diagram splits the text into rows, sizes an EmptyBoard from the row count and the first
 * row's length, and places each lettered square. picture writes the squares back, top row first.
 */
#include "Diagram.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "boards/EmptyBoard.h"
#include "pieces/Archbishop.h"
#include "pieces/Bishop.h"
#include "pieces/Chancellor.h"
#include "pieces/King.h"
#include "pieces/Knight.h"
#include "pieces/Pawn.h"
#include "pieces/Queen.h"
#include "pieces/Rook.h"

namespace chess::test {

namespace {

    std::unique_ptr<Piece> pieceFor(char letter)
    {
        // Upper case means White; the switch below sees the lower-case letter, so both sides share
        // one table.
        const Side side
            = std::isupper(static_cast<unsigned char>(letter)) ? Side::WHITE : Side::BLACK;
        switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'p':
            return std::make_unique<Pawn>(side);
        case 'n':
            return std::make_unique<Knight>(side);
        case 'b':
            return std::make_unique<Bishop>(side);
        case 'r':
            return std::make_unique<Rook>(side);
        case 'q':
            return std::make_unique<Queen>(side);
        case 'k':
            return std::make_unique<King>(side);
        case 'c':
            return std::make_unique<Chancellor>(side);
        case 'a':
            return std::make_unique<Archbishop>(side);
        }
        // Any other character, such as a digit, throws.
        throw std::invalid_argument(std::string("unknown piece letter '") + letter + "'");
    }

    char letterFor(const Piece& piece)
    {
        // Indexed by the numeric value of kind(), so this string's order has to follow that
        // enumeration.
        static constexpr char LETTERS[] = "pnbrqkca";
        const char letter = LETTERS[static_cast<int>(piece.kind())];
        return piece.getSide() == Side::WHITE ? static_cast<char>(std::toupper(letter)) : letter;
    }

} // namespace

std::unique_ptr<Board> diagram(std::string_view rows)
{
    std::vector<std::string> lines(1);
    for (const char c : rows) {
        if (c == '/' || c == '\n') {
            // Empty rows are not started, so "a//b" or a trailing '/' still gives exactly two
            // rows.
            if (!lines.back().empty())
                lines.emplace_back();
        } else if (c != ' ') {
            lines.back() += c;
        }
    }
    if (lines.back().empty())
        lines.pop_back();
    const int height = static_cast<int>(lines.size());
    // The first row sets the width; any later row of another length throws.
    const int width = static_cast<int>(lines.front().size());
    auto board = std::make_unique<EmptyBoard>(width, height);
    for (int row = 0; row < height; ++row) {
        const std::string& line = lines[static_cast<std::size_t>(row)];
        if (static_cast<int>(line.size()) != width)
            throw std::invalid_argument("diagram rows differ in length");
        for (int x = 0; x < width; ++x) {
            const char c = line[static_cast<std::size_t>(x)];
            if (c != '.')
                board->place(Position(x, height - 1 - row), pieceFor(c));
        }
    }
    return board;
}

std::string picture(const Board& board)
{
    std::string text;
    for (int y = board.getHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < board.getWidth(); ++x) {
            const Piece* p = board.getPiece(Position(x, y));
            text += p ? letterFor(*p) : '.';
        }
        // Every row ends in '/', the last one too.
        text += '/';
    }
    return text;
}

} // namespace chess::test

// PGN reader: every game of any text is read or refused with a one-line message; a game read
// writes back to PGN that reads as the same game.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "formats/Fen.h"
#include "formats/Pgn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace chess::formats;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    PgnReader reader(in);
    while (std::optional<Result<PgnGame>> game = reader.next()) {
        if (!*game) {
            if (game->error().message.find('\n') != std::string::npos)
                __builtin_trap();
            continue;
        }
        const PgnGame& read = game->value();
        const std::string pgn = writePgn(*read.board, read.tags, read.result);
        const std::vector<Result<PgnGame>> again = readPgn(pgn);
        if (again.size() != 1 || !again[0]
            || writeFen(*again[0]->board) != writeFen(*read.board)
            || again[0]->board->moveCount() != read.board->moveCount())
            __builtin_trap();
    }
    return 0;
}

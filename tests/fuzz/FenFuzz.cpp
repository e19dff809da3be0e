// FEN reader: any text is refused with a one-line message or gives a position that writes back
// to a FEN that reads as the same position.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/Fen.h"
#include "formats/San.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace chess::formats;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<std::unique_ptr<chess::Board>> board = boardFromFen(text);
    if (!board) {
        if (board.error().message.find('\n') != std::string::npos)
            __builtin_trap();
        return 0;
    }
    const std::string fen = writeFen(**board);
    Result<std::unique_ptr<chess::Board>> again = boardFromFen(fen);
    if (!again || writeFen(**again) != fen || (*again)->hash() != (*board)->hash())
        __builtin_trap();
    // Moves from the position: generation, trials and SAN on a set-up board.
    (void)legalSan(**board);
    return 0;
}

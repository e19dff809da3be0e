// FEN reader: any text is refused with a message of one line of valid UTF-8 or gives a position
// that writes back to a FEN that reads as the same position. The quoting of outside text in
// messages makes one line of valid UTF-8 of any text, cut anywhere.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Utf8Check.h"
#include "formats/Fen.h"
#include "formats/Quote.h"
#include "formats/San.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace chess::formats;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<std::unique_ptr<chess::Board>> board = boardFromFen(text);
    if (!chess::test::isOneLineOfUtf8(quoted(text, size % 97))
        || !chess::test::isOneLineOfUtf8(oneLine(text)))
        __builtin_trap();
    if (!board) {
        if (!chess::test::isOneLineOfUtf8(board.error().message))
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

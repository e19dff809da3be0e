// SAN reader: the first byte picks a position, the rest is the move text. A move read is legal
// and its own SAN reads back to it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/Fen.h"
#include "formats/San.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace chess::formats;
    static constexpr std::array<std::string_view, 6> POSITIONS = {
        STANDARD_START_FEN,
        GOTHIC_START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "k2r4/4P3/1K6/8/8/8/8/8 w - - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "r4k3r/10/10/10/10/10/2C3A3/R4K3R w KQkq - 0 1",
    };
    if (size == 0)
        return 0;
    auto board = boardFromFen(POSITIONS[data[0] % POSITIONS.size()]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Result<chess::Move> move = readSan(**board, text);
    if (!move) {
        if (move.error().message.find('\n') != std::string::npos)
            __builtin_trap();
        return 0;
    }
    const std::string san = writeSan(**board, *move);
    const Result<chess::Move> again = readSan(**board, san);
    if (!again || !again->sameActions(*move))
        __builtin_trap();
    return 0;
}

// The analysis tool's move text ("e2e4 e7e5 ..."): the first byte picks the board, the rest is
// replayed; a bad move gives a one-line reason, never a half-applied line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "boards/Notation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const chess::BoardKind kind = data[0] % 2 ? chess::BoardKind::GOTHIC : chess::BoardKind::STANDARD;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    const std::unique_ptr<chess::Board> board = chess::replay(kind, text, error);
    if (!board && error.empty())
        __builtin_trap();
    return 0;
}

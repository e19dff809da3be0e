/*
 * Splits a command's arguments into named option values and bare operands. It builds the requested
 * position from them and checks integer options against a range. Every problem is thrown as
 * UsageError, which the caller reports.
 */
#include "Options.h"

#include <algorithm>
#include <charconv>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "formats/Fen.h"

namespace chess::tool {

Options::Options(const std::vector<std::string>& args, const std::vector<std::string>& known)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything that does not start with "--", and a lone "--", is an operand. So "-x" or "--"
        // becomes an unexpected argument in a command that takes none.
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            m_operands.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(2);
        // --fen is accepted whenever the command knows --moves, even though it is not in `known`.
        const bool movesKnown = std::find(known.begin(), known.end(), "moves") != known.end();
        if (std::find(known.begin(), known.end(), name) == known.end()
            && !(name == "fen" && movesKnown))
            throw UsageError("unknown option '" + arg + "'");
        if (i + 1 >= args.size())
            throw UsageError("option '" + arg + "' needs a value");
        // The next argument is always the value, even one starting with "--". A repeated option
        // keeps its last value.
        m_values[name] = args[++i];
    }
}

std::optional<std::string> Options::get(const std::string& name) const
{
    auto it = m_values.find(name);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

std::unique_ptr<Board> Options::position(Promotions promotions) const
{
    const std::string variant = get("variant").value_or("standard");
    const std::optional<BoardKind> kind = BoardFactory::kindFromName(variant);
    if (!kind || *kind == BoardKind::EMPTY)
        throw UsageError("unknown variant '" + variant + "' (standard or gothic)");
    std::unique_ptr<Board> board;
    if (const std::optional<std::string> fen = get("fen")) {
        formats::Result<std::unique_ptr<Board>> set = formats::boardFromFen(*fen, promotions);
        if (!set)
            throw UsageError(set.error().message);
        // The FEN's kind is checked only when --variant was given. Without it the FEN decides: a
        // Gothic FEN alone gives a Gothic board.
        if (get("variant") && (*set)->kind() != *kind)
            throw UsageError("the FEN is not a " + variant + " position");
        board = std::move(*set);
    } else {
        board = BoardFactory::create(*kind, promotions);
    }
    std::string error;
    // --moves is played from whichever board was built, the FEN's or the variant's start.
    if (!playLine(*board, get("moves").value_or(""), error))
        throw UsageError(error);
    return board;
}

long long Options::integer(
    const std::string& name, long long fallback, long long min, long long max) const
{
    const std::optional<std::string> text = get(name);
    return text ? parseInteger(*text, "--" + name, min, max) : fallback;
}

long long parseInteger(
    const std::string& text, const std::string& what, long long min, long long max)
{
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars must take the whole text. "12x", " 5", "+5" and empty text fail, as does any
    // value outside [min, max]: --depth 13 against a maximum of 12 is refused.
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
        throw UsageError("bad " + what + " '" + text + "' (an integer from " + std::to_string(min)
            + " to " + std::to_string(max) + ")");
    }
    return value;
}

} // namespace chess::tool

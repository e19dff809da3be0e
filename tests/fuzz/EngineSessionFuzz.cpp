// Arbitrary input to an engine session, line by line as the program reads it: whatever the
// bytes, the session answers with whole lines, never crashes or hangs, and ends with every
// thread joined. A brain that answers at once keeps each run short.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "boards/Notation.h"
#include "protocols/CommandReader.h"
#include "protocols/EngineSession.h"
#include "protocols/LineOutput.h"
#include "protocols/Words.h"

namespace {

using namespace chess::protocols;

class InstantBrain : public Brain
{
public:
    std::vector<EngineOption> options() const override
    {
        return { { "Depth", EngineOption::Type::SPIN, "4", 1, 30, {} } };
    }
    std::optional<std::string> setOption(std::string_view name, std::string_view value) override
    {
        if (name != "Depth" || !parseInteger(value, 1, 30))
            return "bad option";
        return std::nullopt;
    }
    SearchResult search(std::unique_ptr<chess::Board> board, chess::Side side,
        const SearchLimits&, std::stop_token, const Progress& progress) override
    {
        SearchResult result;
        const chess::MoveList legal = board->allMoves(side, true);
        if (!legal.isEmpty()) {
            result.best = legal.get(0);
            result.info.depth = 1;
            result.info.pv.assign(1, *result.best);
            if (progress)
                progress(result.info);
        }
        return result;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LineOutput out([](std::string_view line) {
        if (line.find('\n') != std::string_view::npos)
            __builtin_trap(); // an answer must be one line
    });
    InstantBrain brain;
    EngineSession session(brain, out, { "fuzz", "fuzz" });
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    CommandReader reader(in);
    while (const std::optional<std::string> line = reader.next()) {
        if (reader.overlong())
            session.reject("line too long");
        else if (!session.handle(*line))
            break;
    }
    session.finish();
    return 0;
}

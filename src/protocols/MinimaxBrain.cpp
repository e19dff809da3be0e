#include "protocols/MinimaxBrain.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "ai/Minimax.h"
#include "ai/NumberText.h"
#include "io/RegularFile.h"
#include "protocols/Words.h"

namespace chess::protocols {

namespace {

    const char* const THREADS = "Threads";
    const char* const DEPTH = "Depth";
    const char* const CONFIG_FILE = "ConfigFile";

    bool sameName(std::string_view a, std::string_view b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return std::tolower(x) == std::tolower(y); });
    }

    int processors()
    {
        return std::clamp(
            static_cast<int>(std::thread::hardware_concurrency()), 1, MinimaxBrain::MAX_THREADS);
    }

    // The depth a configuration asks for, or a reason why it is not one we can search.
    std::optional<int> configuredDepth(const ai::Properties& config, std::string& error)
    {
        try {
            const double depth = ai::requireNumber(config, "depth");
            if (depth >= 1 && depth <= MinimaxBrain::MAX_DEPTH && depth == std::floor(depth))
                return static_cast<int>(depth);
            error = "configuration key 'depth' must be a whole number from 1 to "
                + std::to_string(MinimaxBrain::MAX_DEPTH);
        } catch (const ai::ConfigError& e) {
            error = e.what();
        }
        return std::nullopt;
    }

    // The classic player's score in pawns as the protocols' score. It scores a side without
    // moves as an infinite loss and knows no distances, so a mate's moves come from the depth
    // that first saw it. A side without moves is seen above the last ply only, and the depth
    // two plies shallower, searched full width, did not see this one: the winner mates on the
    // last odd ply before `depth`, the loser is mated on the last even one.
    Score classicScore(double pawns, int depth)
    {
        if (std::isinf(pawns))
            return Score::mate(pawns > 0 ? depth / 2 : -((depth - 1) / 2));
        if (std::isnan(pawns))
            return Score::cp(0);
        return Score::cp(static_cast<int>(
            std::round(std::clamp(pawns * 100.0, -static_cast<double>(Score::MAX_CENTIPAWNS),
                static_cast<double>(Score::MAX_CENTIPAWNS)))));
    }

} // namespace

MinimaxBrain::MinimaxBrain()
    : m_config(ai::Minimax::getConfig("default"))
    , m_threads(processors())
{
    std::string error;
    m_depth = configuredDepth(m_config, error).value_or(m_depth);
}

std::vector<EngineOption> MinimaxBrain::options() const
{
    return {
        { THREADS, EngineOption::Type::SPIN, std::to_string(processors()), 1, MAX_THREADS, {} },
        { DEPTH, EngineOption::Type::SPIN, std::to_string(m_depth), 1, MAX_DEPTH, {} },
        { CONFIG_FILE, EngineOption::Type::FILE, m_configFile, 0, 0, {} },
    };
}

std::optional<std::string> MinimaxBrain::setOption(std::string_view name, std::string_view value)
{
    const auto spin = [&](int min, int max, int& target) {
        return setSpinOption(name, value, min, max, target);
    };
    if (sameName(name, THREADS))
        return spin(1, MAX_THREADS, m_threads);
    if (sameName(name, DEPTH))
        return spin(1, MAX_DEPTH, m_depth);
    if (sameName(name, CONFIG_FILE))
        return loadConfig(value);
    return "unknown option '" + echo(name) + "'";
}

std::optional<std::string> MinimaxBrain::loadConfig(std::string_view path)
{
    // An empty name (UCI writes it "<empty>") goes back to the packed configuration.
    if (path.empty() || path == "<empty>") {
        m_config = ai::Minimax::getConfig("default");
        std::string error;
        m_depth = configuredDepth(m_config, error).value_or(m_depth);
        m_configFile.clear();
        return std::nullopt;
    }
    const std::string where = "configuration file '" + echo(path) + "'";
    const io::RegularFile file = io::openRegularFile(std::string(path));
    if (file.fd < 0)
        return "cannot read " + where + ": " + file.error;
    std::string text(MAX_CONFIG_BYTES + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t n = ::read(file.fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const std::string reason = std::strerror(errno);
            ::close(file.fd);
            return "cannot read " + where + ": " + reason;
        }
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    ::close(file.fd);
    text.resize(size);
    if (text.size() > MAX_CONFIG_BYTES)
        return where + " is larger than " + std::to_string(MAX_CONFIG_BYTES) + " bytes";
    // The tuning run writes a configuration on one line, "depth=4.0,Pawn=1.0,...,".
    if (text.find('\n') == std::string::npos)
        std::replace(text.begin(), text.end(), ',', '\n');

    ai::Properties config;
    ai::readProperties(text, config);
    std::string error;
    const std::optional<int> depth = configuredDepth(config, error);
    if (!depth)
        return where + ": " + error;
    try {
        const ai::Minimax check(nullptr, config);
    } catch (const ai::ConfigError& e) {
        return where + ": " + e.what();
    }
    m_config = std::move(config);
    m_depth = *depth;
    m_configFile = path;
    return std::nullopt;
}

SearchResult MinimaxBrain::search(std::unique_ptr<Board> board, Side side,
    const SearchLimits& limits, std::stop_token stop, const Progress& progress)
{
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const Clock::time_point start = Clock::now();
    SearchResult result;
    const MoveList legal = board->allMoves(side, true);
    if (legal.isEmpty())
        return result;
    // Something to play should the first depth be stopped before any root move is searched.
    result.best = legal.get(0);
    // A forced move needs no thought when the clock is running.
    if (legal.size() == 1 && limits.deadline)
        return result;

    const int maxDepth = std::clamp(limits.depth.value_or(m_depth), 1, MAX_DEPTH);
    std::uint64_t nodes = 0;
    for (int depth = 2 - maxDepth % 2; depth <= maxDepth; depth += 2) {
        if (stop.stop_requested() || (limits.nodes && nodes >= *limits.nodes))
            break;
        ai::Properties config = m_config;
        config.insert_or_assign("depth", ai::numberText(depth));
        ai::Minimax player(nullptr, std::move(config));
        player.setConsole(nullptr);
        player.setWorkerCount(m_threads);
        const ai::Minimax::Result turn = player.think(board->copy(), side, stop);
        nodes += turn.nodes;
        if (turn.stopped) {
            // Cut short: its move is the best of the root moves it got to, which beats a move
            // picked blindly but not a finished shallower depth.
            if (result.info.depth == 0 && turn.move)
                result.best = turn.move;
            break;
        }
        result.best = turn.move;
        result.info.depth = depth;
        // A mate stays as far as the depth that first saw it.
        const Score score = classicScore(turn.score, depth);
        const Score& seen = result.info.score;
        if (!score.isMate() || !seen.isMate() || (score.mateMoves() > 0) != (seen.mateMoves() > 0))
            result.info.score = score;
        result.info.nodes = nodes;
        result.info.time = duration_cast<milliseconds>(Clock::now() - start);
        result.info.pv.assign(1, *turn.move);
        if (progress)
            progress(result.info);
    }
    return result;
}

} // namespace chess::protocols

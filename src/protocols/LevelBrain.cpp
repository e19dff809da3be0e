/*
 * Plays either through the standard brain or through the strong search, depending on the chosen
 * level. Its own options come first, then the standard brain's. Threads reaches both searches;
 * Hash reaches only the strong one. search falls back to the standard brain for the Standard level
 * or a board SearchBoard cannot hold. Otherwise it converts the limits, adjusts them for the
 * level, and replays reported lines on the board to give the protocols rules moves.
 */
#include "protocols/LevelBrain.h"

#include <algorithm>
#include <thread>

#include "protocols/Words.h"

namespace chess::protocols {

namespace {

    using namespace ai::strong;

    const char* const LEVEL = "Level";
    const char* const SKILL = "Skill Level";
    const char* const LIMIT = "UCI_LimitStrength";
    const char* const ELO = "UCI_Elo";
    const char* const HASH = "Hash";
    const char* const THREADS = "Threads";

    // Option names match regardless of case; names of different lengths never match.
    bool sameName(std::string_view a, std::string_view b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return std::tolower(x) == std::tolower(y); });
    }

    // Skill Level 0 to 20 in four equal steps onto the strong levels.
    Level levelForSkill(int skill)
    {
        // Buckets 0–5, 6–10, 11–15 and 16–20; for example skill 12 gives HARD and 16 gives
        // STRONGEST.
        return skill <= 5 ? Level::EASY
            : skill <= 10 ? Level::MEDIUM
            : skill <= 15 ? Level::HARD
                          : Level::STRONGEST;
    }

} // namespace

LevelBrain::LevelBrain()
    : m_strong(64)
    , m_random(std::random_device {}())
{
    // hardware_concurrency may report 0, so at least one thread is kept.
    m_strong.setThreads(std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
}

Level LevelBrain::level() const
{
    // With the limit on, the Elo setting decides the level; the Level or Skill choice is kept for
    // when the limit is turned off.
    return m_limitStrength ? levelForElo(m_elo) : m_level;
}

std::vector<EngineOption> LevelBrain::options() const
{
    std::vector<std::string> names;
    for (const LevelSettings& s : LEVELS)
        names.emplace_back(s.name);
    // Each brace follows EngineOption's field order: name, type, default, min, max, choices.
    std::vector<EngineOption> list = {
        { LEVEL, EngineOption::Type::COMBO, std::string(settingsOf(Level::STANDARD).name), 0, 0,
            names },
        { SKILL, EngineOption::Type::SPIN, "20", 0, 20, {} },
        { LIMIT, EngineOption::Type::CHECK, "false", 0, 0, {} },
        { ELO, EngineOption::Type::SPIN, std::to_string(MAX_ELO), MIN_ELO, MAX_ELO, {} },
        { HASH, EngineOption::Type::SPIN, "64", 1, MAX_HASH, {} },
    };
    for (EngineOption& option : m_standard.options())
        list.push_back(std::move(option));
    return list;
}

std::optional<std::string> LevelBrain::setOption(std::string_view name, std::string_view value)
{
    const auto spin = [&](int min, int max, int& target) {
        return setSpinOption(name, value, min, max, target);
    };
    if (sameName(name, LEVEL)) {
        const std::optional<Level> level = levelFromName(value);
        if (!level) {
            return "Level must be Standard, Easy, Medium, Hard or Strongest, not '" + echo(value)
                + "'";
        }
        m_level = *level;
        return std::nullopt;
    }
    if (sameName(name, SKILL)) {
        if (auto error = spin(0, 20, m_skill))
            return error;
        // Skill Level overwrites Level, so whichever of the two was set last wins.
        m_level = levelForSkill(m_skill);
        return std::nullopt;
    }
    if (sameName(name, LIMIT)) {
        // UCI says true or false, xboard 1 or 0.
        if (value != "true" && value != "false" && value != "1" && value != "0")
            return std::string(LIMIT) + " must be true or false, not '" + echo(value) + "'";
        m_limitStrength = value == "true" || value == "1";
        return std::nullopt;
    }
    // Elo is only stored; it matters through level() while the limit is on.
    if (sameName(name, ELO))
        return spin(MIN_ELO, MAX_ELO, m_elo);
    if (sameName(name, HASH)) {
        if (auto error = spin(1, MAX_HASH, m_hash))
            return error;
        m_strong.setHash(static_cast<std::size_t>(m_hash));
        return std::nullopt;
    }
    if (sameName(name, THREADS)) {
        // The standard brain validates Threads first, so a rejected value reaches neither search;
        // an accepted value is then parsed again for the strong search.
        if (auto error = m_standard.setOption(name, value))
            return error;
        m_strong.setThreads(static_cast<int>(*parseInteger(value, 1, MinimaxBrain::MAX_THREADS)));
        return std::nullopt;
    }
    // Every other name, unknown ones included, is accepted or rejected by the standard brain.
    return m_standard.setOption(name, value);
}

void LevelBrain::newGame()
{
    m_standard.newGame();
    m_strong.clear();
}

SearchResult LevelBrain::search(std::unique_ptr<Board> board, Side side, const SearchLimits& limits,
    std::stop_token stop, const Progress& progress)
{
    const Level playing = level();
    std::optional<SearchBoard> root;
    // An empty SearchBoard means the strong search cannot represent this board.
    if (playing != Level::STANDARD)
        root = SearchBoard::from(*board, side);
    // The classic player, or any board the strong search cannot hold.
    if (!root)
        return m_standard.search(std::move(board), side, limits, std::move(stop), progress);

    Limits bounds;
    if (limits.depth)
        bounds.depth = std::clamp(*limits.depth, 1, MAX_PLY - 1);
    if (limits.nodes)
        bounds.nodes = std::max<std::uint64_t>(*limits.nodes, 1);
    if (limits.deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            *limits.deadline - Clock::now());
        // A deadline already passed gives a negative remainder, which is raised to 1 ms; the soft
        // and hard limits start equal.
        bounds.hardMillis = std::max<std::int64_t>(left.count(), 1);
        bounds.softMillis = bounds.hardMillis;
    }
    applyLevel(bounds, playing, m_random());

    // The strong search reports moves as cells of its own board; the protocols want the rules'
    // moves, so a line is replayed on the board to translate it.
    auto translate = [&board, side](const std::vector<MoveCode>& line) {
        // Sides alternate from `side`; translation stops at the first code with no rules move and
        // keeps the moves before it. Every move made is undone, so the board returns to the root
        // for the next conversion.
        std::vector<Move> moves;
        Side mover = side;
        for (const MoveCode code : line) {
            std::optional<Move> move = SearchBoard::toRulesMove(*board, mover, code);
            if (!move)
                break;
            board->move(*move);
            moves.push_back(std::move(*move));
            mover = Piece::opposite(mover);
        }
        for (std::size_t i = 0; i < moves.size(); ++i)
            board->undo();
        return moves;
    };
    auto convert = [&translate](const ai::strong::SearchInfo& from) {
        SearchInfo info;
        info.depth = from.depth;
        info.score = StrongSearch::score(from.score);
        info.nodes = from.nodes;
        info.time = std::chrono::milliseconds(from.millis);
        info.pv = translate(from.pv);
        return info;
    };
    const ai::strong::SearchResult found = m_strong.search(
        *root, bounds,
        [&](const ai::strong::SearchInfo& info) {
            // An empty progress callback is skipped.
            if (progress)
                progress(convert(info));
        },
        [&stop] { return !stop.stop_requested(); });
    SearchResult result;
    // A move code of 0 leaves best empty.
    if (found.move != 0)
        result.best = SearchBoard::toRulesMove(*board, side, found.move);
    // By this point translate's undos have restored the board, so the final principal variation is
    // read from the root.
    result.info = convert(found.info);
    return result;
}

} // namespace chess::protocols

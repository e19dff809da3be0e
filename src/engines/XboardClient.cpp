/*
 * Drives an xboard (version 2) engine, which unlike UCI keeps a game of its own. The handshake
 * sends "xboard" and "protover 2" and answers every feature; the ping, setboard and usermove flags
 * it records shape later commands. m_kind, m_fromStart, m_startFen and m_moves mirror the engine's
 * game. syncPosition sends only the new moves when the board carries on that game, else starts
 * anew with newGame and setboard. search sets the clock and sends "go", then appends the engine's
 * move to m_moves. A stop, resignation or refusal clears m_kind so that the next request starts a
 * new game, and synchronise's ping drops output left over.
 */
#include "engines/XboardClient.h"

#include <algorithm>
#include <cstdio>

#include "core/Board.h"
#include "engines/EngineText.h"
#include "formats/Quote.h"

namespace chess::engines {

namespace {

    // Seconds as xboard's "st" and increments take them: whole when they are, else with the
    // milliseconds (which the engines that read a number take).
    std::string seconds(std::chrono::milliseconds time)
    {
        const std::int64_t ms = std::max<std::int64_t>(0, time.count());
        // 5000 ms gives "5", 2500 ms gives "2.500" and -10 ms gives "0".
        if (ms % 1000 == 0)
            return std::to_string(ms / 1000);
        char text[32];
        std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
            static_cast<long long>(ms % 1000));
        return text;
    }

    std::string centiseconds(std::chrono::milliseconds time)
    {
        // Divided before the clamp: 12345 ms gives "1234".
        return std::to_string(std::max<std::int64_t>(0, time.count() / 10));
    }

    // The features this client understands; the others are rejected, as the protocol asks.
    bool isKnownFeature(const std::string& name)
    {
        // "san" is not listed; it and "option" are settled by their own branches in feature.
        static const char* const KNOWN[] = { "ping", "setboard", "playother", "usermove", "time",
            "draw", "sigint", "sigterm", "reuse", "analyze", "myname", "variants", "colors", "ics",
            "name", "pause", "nps", "debug", "memory", "smp", "egt", "option", "done", "exclude",
            "setscore", "highlight", "xedit" };
        return std::find(std::begin(KNOWN), std::end(KNOWN), name) != std::end(KNOWN);
    }

    std::string programName(const std::string& path)
    {
        const std::size_t slash = path.rfind('/');
        // Only '/' separates: "/usr/games/foo" gives "foo".
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

} // namespace

std::unique_ptr<EngineClient> XboardClient::handshake(std::unique_ptr<EngineProcess> process,
    const EngineCommand& command, const EngineTimeouts& timeouts, EngineFailure& failure)
{
    EngineInfo info;
    info.command = command;
    info.protocol = Protocol::XBOARD;
    std::unique_ptr<XboardClient> client(
        new XboardClient(std::move(process), std::move(info), timeouts));
    if (std::optional<EngineFailure> error = client->runHandshake()) {
        failure = *error;
        return nullptr;
    }
    return client;
}

std::optional<EngineFailure> XboardClient::runHandshake()
{
    // Both go out before any line is read; protover 2 is what asks for the features.
    if (!send("xboard") || !send("protover 2"))
        return m_broken;
    // Only an analyze=0 feature turns this off.
    m_info.analyzes = true; // the protocol's default
    bool anyFeature = false;
    bool done = false;
    // Not const: a done=0 feature moves it.
    auto deadline = EngineClock::now() + m_timeouts.handshake;
    while (!done) {
        std::string line;
        if (std::optional<EngineFailure> failure = nextLine(line, deadline, true)) {
            // An engine that gave features but no done=1 is taken as it is, as hosts do.
            if (failure->kind == EngineFailure::Kind::TIMEOUT && anyFeature)
                break;
            if (failure->kind == EngineFailure::Kind::TIMEOUT)
                failure->message = "sent no features in time";
            return fail(*failure);
        }
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty() || words[0] != "feature")
            continue;
        anyFeature = true;
        // 7 is the length of "feature", so the rest starts just after the word, wherever blanks
        // before it put the word.
        const std::size_t at = static_cast<std::size_t>(words[0].data() - line.data()) + 7;
        for (const auto& [name, value] : readFeatures(std::string_view(line).substr(at))) {
            bool pending = false;
            feature(name, value, done, pending);
            // A failed answer breaks the client, and the handshake ends there.
            if (m_broken)
                return m_broken;
            // done=0 gives the engine m_timeouts.featuresPending from now for the rest; done=1
            // ends the loop once this line's features are answered.
            if (pending)
                deadline = EngineClock::now() + m_timeouts.featuresPending;
        }
    }
    if (m_info.name.empty())
        m_info.name = programName(m_info.command.program);
    // Also when the variants feature named none of our boards.
    if (m_info.boards.empty())
        m_info.boards = { BoardKind::STANDARD };
    // No pondering, and the thinking output shown.
    if (!send("easy") || !send("post"))
        return m_broken;
    return std::nullopt;
}

void XboardClient::feature(
    const std::string& name, const std::string& value, bool& done, bool& pending)
{
    bool accept = isKnownFeature(name);
    if (name == "done") {
        done = value == "1";
        pending = value == "0";
    } else if (name == "myname") {
        m_info.name = formats::oneLine(value);
    } else if (name == "variants") {
        std::vector<std::string> variants;
        std::size_t from = 0;
        // Splits at commas, keeping empty pieces: "normal,gothic" gives {"normal", "gothic"}, and
        // an empty value gives {""}.
        while (from <= value.size()) {
            const std::size_t comma = std::min(value.find(',', from), value.size());
            variants.push_back(value.substr(from, comma - from));
            from = comma + 1;
        }
        m_info.boards = boardsOfVariants(variants);
    } else if (name == "option") {
        std::optional<EngineOption> option = readXboardOption(value);
        // Accepted only when readable; a second option of the same name is accepted but only the
        // first is kept.
        accept = option.has_value();
        if (option && !m_info.option(option->name))
            m_info.options.push_back(std::move(*option));
    } else if (name == "ping") {
        m_ping = value == "1";
    } else if (name == "setboard") {
        m_setboard = value == "1";
    } else if (name == "usermove") {
        m_usermove = value == "1";
    } else if (name == "analyze") {
        // Any value but "0" leaves analysis on.
        m_info.analyzes = value != "0";
    } else if (name == "san") {
        accept = value == "0"; // moves in SAN are not read: coordinates, please
    }
    // Every feature gets one answer, done included.
    send((accept ? "accepted " : "rejected ") + name);
}

void XboardClient::setOption(const std::string& name, const std::string& value)
{
    const EngineOption* option = m_info.option(name);
    if (option && option->type == EngineOption::Type::BUTTON)
        send("option " + name);
    else if (option && option->type == EngineOption::Type::CHECK)
        send("option " + name + "=" + (value == "true" || value == "1" ? "1" : "0"));
    else
        send("option " + name + "=" + value);
}

std::optional<EngineFailure> XboardClient::newGame(BoardKind kind)
{
    if (m_broken)
        return m_broken;
    if (!m_info.plays(kind))
        return EngineFailure { EngineFailure::Kind::UNSUPPORTED,
            kind == BoardKind::GOTHIC ? "does not play Gothic chess"
                                      : "does not play standard chess" };
    if (m_analysing)
        stopAnalysis();
    // The variant must follow "new"; "force" keeps the engine from moving on its own while moves
    // are sent.
    if (!send("new") || (kind == BoardKind::GOTHIC && !send("variant gothic")) || !send("force")
        || !send("post"))
        return m_broken;
    // The engine's game is now the start of this board with no moves.
    m_kind = kind;
    m_fromStart = true;
    m_startFen.clear();
    m_moves.clear();
    return std::nullopt;
}

std::string XboardClient::moveCommand(const std::string& move) const
{
    return m_usermove ? "usermove " + move : move;
}

bool XboardClient::synchronise()
{
    if (!m_ping)
        return true;
    // A new number each time, so that a pong left over from an earlier ping is not matched: "ping
    // 3" waits for "pong 3".
    const std::string number = std::to_string(++m_pingCount);
    return send("ping " + number) && awaitLine("pong " + number, "pong");
}

std::optional<EngineFailure> XboardClient::syncPosition(const Board& board)
{
    if (m_analysing)
        stopAnalysis();
    const EnginePosition position = EnginePosition::of(board);
    // The same game when board, start and set-up match and the engine's moves begin the board's:
    // with m_moves {e2e4} and the board's {e2e4, e7e5}, only e7e5 is sent. A board that took a
    // move back fails and starts anew.
    const bool sameGame = m_kind == position.kind && m_fromStart == position.fromStart
        && (position.fromStart || m_startFen == position.fen)
        && m_moves.size() <= position.moves.size()
        && std::equal(m_moves.begin(), m_moves.end(), position.moves.begin());
    if (!sameGame) {
        if (std::optional<EngineFailure> failure = newGame(position.kind))
            return failure;
        if (!position.fromStart) {
            if (!m_setboard) {
                // "new" has already gone out but the position cannot be set, so no game is
                // recorded and the next request starts anew.
                m_kind.reset();
                return EngineFailure { EngineFailure::Kind::UNSUPPORTED,
                    "cannot be given a set-up position (it has no setboard)" };
            }
            if (!send("setboard " + position.fen))
                return m_broken;
            m_fromStart = false;
            m_startFen = position.fen;
        }
    } else if (!send("force")) {
        return m_broken;
    }
    for (std::size_t i = m_moves.size(); i < position.moves.size(); ++i) {
        if (!send(moveCommand(position.moves[i])))
            return m_broken;
        m_moves.push_back(position.moves[i]);
    }
    return std::nullopt;
}

EngineClient::Answer XboardClient::search(const Board& board, const SearchLimits& limits)
{
    if (std::optional<EngineFailure> failure = syncPosition(board))
        return { std::nullopt, "", failure };
    const Side side = board.sideToMove();
    bool sent = true;
    if (limits.clock) {
        const SearchLimits::Clock& clock = *limits.clock;
        const bool white = side == Side::WHITE;
        const std::chrono::milliseconds own = white ? clock.white : clock.black;
        const std::chrono::milliseconds other = white ? clock.black : clock.white;
        const std::chrono::milliseconds increment
            = white ? clock.whiteIncrement : clock.blackIncrement;
        // Whole seconds, at least 1: 125000 ms with movesToGo 40 and a 3000 ms increment gives
        // "level 40 2:05 3".
        const std::int64_t base = std::max<std::int64_t>(1, own.count() / 1000);
        sent = send("level " + std::to_string(clock.movesToGo) + " " + std::to_string(base / 60)
                   + ":" + (base % 60 < 10 ? "0" : "") + std::to_string(base % 60) + " "
                   + seconds(increment))
            && send("time " + centiseconds(own)) && send("otim " + centiseconds(other));
    } else if (limits.moveTime) {
        // Without a clock, "st" bounds each move; with neither, only a depth or nothing limits the
        // search.
        sent = send("st " + seconds(*limits.moveTime));
    }
    if (sent && limits.depth)
        sent = send("sd " + std::to_string(*limits.depth));
    if (!sent || !send("go"))
        return { std::nullopt, "", m_broken };
    const auto deadline = searchDeadline(limits, side);
    for (;;) {
        std::string line;
        if (std::optional<EngineFailure> failure = nextLine(line, deadline)) {
            if (failure->kind == EngineFailure::Kind::STOPPED) {
                // "?" makes it move now; its game is then set up anew, and the ping drops the
                // move that may still come.
                m_kind.reset();
                if (send("?") && send("force"))
                    synchronise();
            }
            return { std::nullopt, "", failure };
        }
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty())
            continue;
        if (words[0] == "move") {
            if (words.size() < 2)
                return { std::nullopt, "",
                    fail({ EngineFailure::Kind::GARBAGE, "sent a move command without a move" }) };
            std::string text(words[1]);
            // The engine's move joins m_moves, so the next syncPosition sees it as part of the
            // game.
            m_moves.push_back(text);
            return { std::nullopt, text, std::nullopt };
        }
        // A line that is "resign" or has "resign" as its second word.
        if (words[0] == "resign" || (words.size() >= 2 && words[1] == "resign")) {
            m_kind.reset();
            return { std::nullopt, "", EngineFailure { EngineFailure::Kind::RESIGNED, "resigns" } };
        }
        if (words[0].starts_with("Illegal")) {
            // It refuses a move of the game: its rules and ours disagree.
            m_kind.reset();
            return { std::nullopt, "",
                fail({ EngineFailure::Kind::REFUSED,
                    "refused a move of the game: " + formats::quoted(line) }) };
        }
        // Other lines are read as thinking output only when a callback is set.
        if (m_thinking) {
            if (std::optional<AnalysisLine> info = readXboardThinking(line))
                m_thinking(*info);
        }
    }
}

// Only one line of analysis is given, whatever `lines` asks.
std::optional<EngineFailure> XboardClient::startAnalysis(const Board& board, int /*lines*/)
{
    if (m_broken)
        return m_broken;
    if (!m_info.analyzes)
        return EngineFailure { EngineFailure::Kind::UNSUPPORTED, "does not analyse" };
    if (std::optional<EngineFailure> failure = syncPosition(board))
        return failure;
    // "post" again, so that the analysis is written out.
    if (!send("post") || !send("analyze"))
        return m_broken;
    m_analysing = true;
    return std::nullopt;
}

EngineClient::AnalysisEvent XboardClient::pollAnalysis(EngineClock::time_point deadline)
{
    if (m_broken)
        return { std::nullopt, false, m_broken };
    if (!m_analysing)
        return { std::nullopt, true, std::nullopt };
    for (;;) {
        std::string line;
        if (std::optional<EngineFailure> failure = nextLine(line, deadline, true)) {
            if (failure->kind == EngineFailure::Kind::TIMEOUT
                || failure->kind == EngineFailure::Kind::STOPPED)
                return {};
            return { std::nullopt, false, failure };
        }
        // Lines that are not thinking output are skipped.
        if (std::optional<AnalysisLine> info = readXboardThinking(line))
            return { std::move(info), false, std::nullopt };
    }
}

void XboardClient::stopAnalysis()
{
    if (!m_analysing)
        return;
    m_analysing = false;
    // "exit" leaves analyze mode; the ping then drops thinking output still on its way, when the
    // engine has ping.
    if (send("exit"))
        synchronise();
}

} // namespace chess::engines

/*
 * Drives a UCI engine through EngineClient's send, nextLine and awaitLine. The handshake sends
 * "uci" and reads id and option lines until uciok; the boards come from UCI_Variant's choices.
 * Each search or analysis first sets MultiPV, then sends the whole position, starting a new game
 * only when the board kind differs from m_kind. search sends "go" with its limits and reads until
 * bestmove, handing info lines to m_thinking. Analysis sends "go infinite", and pollAnalysis hands
 * back one info at a time. stopAnalysis must consume the pending bestmove before any later command
 * is sent.
 */
#include "engines/UciClient.h"

#include <algorithm>

#include "boards/BoardFactory.h"
#include "core/Board.h"
#include "engines/EngineText.h"
#include "formats/Quote.h"

namespace chess::engines {

namespace {

    // Read in the handshake and set again in newGame.
    const char* const VARIANT_OPTION = "UCI_Variant";

    std::string milliseconds(std::chrono::milliseconds time)
    {
        // Clamps below at 0: -250 ms gives "0", 1500 ms gives "1500".
        return std::to_string(std::max<std::int64_t>(0, time.count()));
    }

    // Lines by which an xboard engine shows itself when spoken to in UCI: no need to wait
    // for a uciok that will not come.
    bool soundsLikeXboard(std::string_view line)
    {
        return line.starts_with("feature ") || line.starts_with("Error")
            || line.starts_with("tellics") || line.starts_with("Illegal move");
    }

    const char* boardName(BoardKind kind)
    {
        return kind == BoardKind::GOTHIC ? "Gothic chess" : "standard chess";
    }

} // namespace

std::unique_ptr<EngineClient> UciClient::handshake(std::unique_ptr<EngineProcess> process,
    const EngineCommand& command, const EngineTimeouts& timeouts, EngineFailure& failure)
{
    // The info holds only the command and protocol here; runHandshake fills in the rest.
    EngineInfo info;
    info.command = command;
    info.protocol = Protocol::UCI;
    std::unique_ptr<UciClient> client(new UciClient(std::move(process), std::move(info), timeouts));
    if (std::optional<EngineFailure> error = client->runHandshake()) {
        failure = *error;
        return nullptr;
    }
    return client;
}

std::optional<EngineFailure> UciClient::runHandshake()
{
    if (!send("uci"))
        return m_broken;
    // One deadline covers the whole handshake, not each line, so an engine that keeps writing
    // options still fails once m_timeouts.handshake has passed since "uci".
    const auto deadline = EngineClock::now() + m_timeouts.handshake;
    for (;;) {
        std::string line;
        if (std::optional<EngineFailure> failure = nextLine(line, deadline)) {
            if (failure->kind == EngineFailure::Kind::TIMEOUT)
                failure->message = "sent no uciok in time";
            return fail(*failure);
        }
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty())
            continue;
        if (words[0] == "uciok")
            break;
        // Checked before id and option lines so that an xboard engine fails at once as NO_PROTOCOL
        // rather than at the deadline.
        if (soundsLikeXboard(line))
            return fail(
                { EngineFailure::Kind::NO_PROTOCOL, "answered uci with " + formats::quoted(line) });
        if (words[0] == "id" && words.size() >= 3) {
            // The offset of the third word in line, since splitWords's views point into it; the
            // name keeps its inner blanks, so "id name My Engine 2" gives "My Engine 2".
            const std::size_t at = static_cast<std::size_t>(words[2].data() - line.data());
            if (words[1] == "name")
                m_info.name = formats::oneLine(line.substr(at));
            else if (words[1] == "author")
                m_info.author = formats::oneLine(line.substr(at));
        } else if (words[0] == "option") {
            // An option we cannot read is left out; the engine keeps its default.
            if (std::optional<EngineOption> option = readUciOption(line)) {
                // The first option of a name wins, and later ones of the same name are dropped.
                if (!m_info.option(option->name))
                    m_info.options.push_back(std::move(*option));
            }
        }
    }
    if (m_info.name.empty())
        m_info.name = m_info.command.program;
    const EngineOption* variant = m_info.option(VARIANT_OPTION);
    // Only a combo UCI_Variant lists choices; without one the engine plays standard chess only. If
    // no choice is one of our boards, m_info.boards is left empty.
    if (variant && variant->type == EngineOption::Type::COMBO) {
        m_variants = variant->choices;
        m_info.boards = boardsOfVariants(m_variants);
    } else {
        m_info.boards = { BoardKind::STANDARD };
    }
    // Every UCI engine is taken to analyse, through "go infinite".
    m_info.analyzes = true;
    return std::nullopt;
}

void UciClient::setOption(const std::string& name, const std::string& value)
{
    const EngineOption* option = m_info.option(name);
    // A button takes no value, so only "setoption name NAME" is sent.
    if (option && option->type == EngineOption::Type::BUTTON)
        send("setoption name " + name);
    else
        send("setoption name " + name + " value " + value);
}

bool UciClient::isReady()
{
    return send("isready") && awaitLine("readyok", "readyok");
}

std::optional<EngineFailure> UciClient::newGame(BoardKind kind)
{
    if (m_broken)
        return m_broken;
    // Refused before anything is sent, so the engine's game is left as it was.
    if (!m_info.plays(kind))
        return EngineFailure { EngineFailure::Kind::UNSUPPORTED,
            std::string("does not play ") + boardName(kind) };
    if (m_analysing)
        stopAnalysis();
    if (!m_variants.empty()) {
        for (const std::string& variant : m_variants) {
            // The first choice that maps to exactly this board is set; with choices {"normal",
            // "gothic"} and GOTHIC, UCI_Variant becomes "gothic". Nothing is sent when no choice
            // maps.
            if (boardsOfVariants({ variant }) == std::vector { kind }) {
                setOption(VARIANT_OPTION, variant);
                break;
            }
        }
    }
    // The isready round trip lets the engine take ucinewgame and the setoption before the position
    // comes. m_kind changes only on success, so after a failure the next sendPosition tries again.
    if (!send("ucinewgame") || !isReady())
        return m_broken;
    m_kind = kind;
    return std::nullopt;
}

void UciClient::setLines(int lines)
{
    const EngineOption* multiPv = m_info.option("MultiPV");
    if (!multiPv || multiPv->type != EngineOption::Type::SPIN)
        return;
    // Clamped to the engine's range, each bound at least 1: a request for 4 against min 1 and max
    // 3 gives 3.
    lines = static_cast<int>(std::clamp<std::int64_t>(
        lines, std::max<std::int64_t>(1, multiPv->min), std::max<std::int64_t>(1, multiPv->max)));
    // m_lines starts at 1, so a search's setLines(1) sends nothing until an analysis has raised
    // it.
    if (lines == m_lines)
        return;
    setOption(multiPv->name, std::to_string(lines));
    m_lines = lines;
}

std::optional<EngineFailure> UciClient::sendPosition(const Board& board)
{
    if (m_analysing)
        stopAnalysis();
    // Positions of one kind are sent whole each time, so no history of the engine's game is kept
    // here.
    if (m_kind != board.kind()) {
        if (std::optional<EngineFailure> failure = newGame(board.kind()))
            return failure;
    }
    const EnginePosition position = EnginePosition::of(board);
    // For example "position startpos moves e2e4 e7e5".
    std::string command = position.fromStart ? "position startpos" : "position fen " + position.fen;
    if (!position.moves.empty()) {
        command += " moves";
        for (const std::string& move : position.moves)
            command += ' ' + move;
    }
    if (!send(command))
        return m_broken;
    return std::nullopt;
}

EngineClient::Answer UciClient::search(const Board& board, const SearchLimits& limits)
{
    // A search always wants one line, which puts MultiPV back after an analysis of several.
    setLines(1);
    if (std::optional<EngineFailure> failure = sendPosition(board))
        return { std::nullopt, "", failure };
    std::string go = "go";
    // A clock wins over moveTime; both sides' times and increments are always sent, movestogo only
    // when positive.
    if (limits.clock) {
        const SearchLimits::Clock& clock = *limits.clock;
        go += " wtime " + milliseconds(clock.white) + " btime " + milliseconds(clock.black)
            + " winc " + milliseconds(clock.whiteIncrement) + " binc "
            + milliseconds(clock.blackIncrement);
        if (clock.movesToGo > 0)
            go += " movestogo " + std::to_string(clock.movesToGo);
    } else if (limits.moveTime) {
        go += " movetime " + milliseconds(*limits.moveTime);
    }
    if (limits.depth)
        go += " depth " + std::to_string(*limits.depth);
    if (!send(go))
        return { std::nullopt, "", m_broken };
    const auto deadline = searchDeadline(limits, board.sideToMove());
    for (;;) {
        std::string line;
        if (std::optional<EngineFailure> failure = nextLine(line, deadline)) {
            // Stopped: the engine still owes the bestmove of this search, which must not be
            // taken for the answer to the next one.
            if (failure->kind == EngineFailure::Kind::STOPPED && send("stop"))
                awaitLine("bestmove", "bestmove after stop");
            return { std::nullopt, "", failure };
        }
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty())
            continue;
        if (words[0] == "bestmove") {
            if (words.size() < 2)
                return { std::nullopt, "",
                    fail({ EngineFailure::Kind::GARBAGE, "sent a bestmove without a move" }) };
            // Only the second word is taken: "bestmove e2e4 ponder e7e5" gives "e2e4".
            return { std::nullopt, std::string(words[1]), std::nullopt };
        }
        // Info lines are read only when a thinking callback is set.
        if (m_thinking && words[0] == "info") {
            if (std::optional<AnalysisLine> info = readUciInfo(line))
                m_thinking(*info);
        }
    }
}

std::optional<EngineFailure> UciClient::startAnalysis(const Board& board, int lines)
{
    if (m_broken)
        return m_broken;
    if (m_analysing)
        stopAnalysis();
    setLines(lines);
    if (std::optional<EngineFailure> failure = sendPosition(board))
        return failure;
    if (!send("go infinite"))
        return m_broken;
    // Set only after "go infinite" went out, so a failure leaves nothing to stop.
    m_analysing = true;
    return std::nullopt;
}

EngineClient::AnalysisEvent UciClient::pollAnalysis(EngineClock::time_point deadline)
{
    if (m_broken)
        return { std::nullopt, false, m_broken };
    if (!m_analysing)
        return { std::nullopt, true, std::nullopt };
    for (;;) {
        std::string line;
        if (std::optional<EngineFailure> failure = nextLine(line, deadline, true)) {
            // No line before the deadline is not an end: an empty event, and the analysis goes on.
            if (failure->kind == EngineFailure::Kind::TIMEOUT
                || failure->kind == EngineFailure::Kind::STOPPED)
                return {};
            return { std::nullopt, false, failure };
        }
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty())
            continue;
        // The engine ended the search itself; the analysis is reported as finished.
        if (words[0] == "bestmove") {
            m_analysing = false;
            return { std::nullopt, true, std::nullopt };
        }
        // Unreadable info and other lines are skipped until a readable info, a bestmove or the
        // deadline.
        if (words[0] == "info") {
            if (std::optional<AnalysisLine> info = readUciInfo(line))
                return { std::move(info), false, std::nullopt };
        }
    }
}

void UciClient::stopAnalysis()
{
    if (!m_analysing)
        return;
    // Cleared before sending, so a failed send or wait leaves it clear; the bestmove is consumed
    // so that a later search does not take it for its answer.
    m_analysing = false;
    if (send("stop"))
        awaitLine("bestmove", "bestmove after stop");
}

} // namespace chess::engines

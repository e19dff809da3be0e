/*
 * Holds the part of an engine client that does not depend on the protocol: it starts the process,
 * picks the UCI or xboard handshake, quits the engine, and checks the move a search returns
 * against the board's legal moves. Subclasses do the search and talk to the engine through send,
 * nextLine and awaitLine. These turn a dead, silent or garbled engine into an EngineFailure. fail
 * stores only the first such failure in m_broken, and from then on bestMove, send and nextLine
 * return it without touching the process.
 */
#include "engines/EngineClient.h"

#include <algorithm>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "engines/EngineText.h"
#include "engines/UciClient.h"
#include "engines/XboardClient.h"
#include "formats/Fen.h"
#include "formats/Quote.h"

namespace chess::engines {

namespace {

    // The move a text names among the legal ones, and when there is none, why: on a board
    // that promotes to a queen only, another promotion is said to be the reason.
    std::optional<Move> legalMove(Board& board, const std::string& text, std::string& why)
    {
        if (std::optional<Move> move = findLegalMove(board, text))
            return move;
        why = "made an illegal move: " + formats::quoted(text);
        // The hint is added only when the text ends in a promotion letter other than q and the
        // same move with q is legal. For example, "e7e8n" on a queen-only board where "e7e8q" is
        // legal.
        if (board.promotions() == Promotions::QUEEN && text.size() >= 5 && text.back() != 'q'
            && promotionKind(text.back())
            && findLegalMove(board, text.substr(0, text.size() - 1) + "q"))
            why += " (this game promotes to a queen only)";
        return std::nullopt;
    }

} // namespace

EnginePosition EnginePosition::of(const Board& board)
{
    EnginePosition position;
    position.kind = board.kind();
    const std::shared_ptr<const Setup> setup = board.setup();
    // The FEN is written either way. fromStart is true only when the whole setup equals a fresh
    // board's of the same kind, so changed pieces, side to move or counters make it false.
    position.fromStart = *setup == *BoardFactory::create(board.kind())->setup();
    position.fen = formats::writeFen(*BoardFactory::create(setup));
    for (const Move& move : board.history())
        position.moves.push_back(moveText(move));
    return position;
}

EngineClient::EngineClient(
    std::unique_ptr<EngineProcess> process, EngineInfo info, const EngineTimeouts& timeouts)
    : m_process(std::move(process))
    , m_info(std::move(info))
    , m_timeouts(timeouts)
{}

EngineClient::~EngineClient()
{
    quit();
}

std::unique_ptr<EngineClient> EngineClient::start(const EngineCommand& command, Protocol protocol,
    const EngineTimeouts& timeouts, EngineFailure& failure)
{
    std::string error;
    std::unique_ptr<EngineProcess> process = EngineProcess::start(command, error);
    if (!process) {
        failure = { EngineFailure::Kind::START, "could not be started: " + error };
        return nullptr;
    }
    // Any protocol other than UCI goes to the xboard handshake.
    if (protocol == Protocol::UCI)
        return UciClient::handshake(std::move(process), command, timeouts, failure);
    return XboardClient::handshake(std::move(process), command, timeouts, failure);
}

std::optional<EngineInfo> EngineClient::probe(
    const EngineCommand& command, const EngineTimeouts& timeouts, EngineFailure& failure)
{
    EngineFailure uciFailure;
    if (std::unique_ptr<EngineClient> client
        = start(command, Protocol::UCI, timeouts, uciFailure)) {
        return client->info();
    }
    // A program that could not be started is not tried again with xboard. Any other UCI failure,
    // such as a handshake timeout, leads on to the xboard attempt.
    if (uciFailure.kind == EngineFailure::Kind::START) {
        failure = uciFailure;
        return std::nullopt;
    }
    EngineFailure xboardFailure;
    if (std::unique_ptr<EngineClient> client
        = start(command, Protocol::XBOARD, timeouts, xboardFailure)) {
        // The client is destroyed on return, and its destructor quits the engine.
        return client->info();
    }
    failure = { EngineFailure::Kind::NO_PROTOCOL,
        "speaks neither UCI (" + uciFailure.message + ") nor xboard (" + xboardFailure.message
            + ")" };
    return std::nullopt;
}

void EngineClient::quit()
{
    if (!m_process)
        return;
    // Both protocols say "quit"; an engine that does not hear it is ended by signals.
    if (!m_broken)
        m_process->send("quit", EngineClock::now() + m_timeouts.quit);
    m_process->finish(m_timeouts.quit);
}

EngineClient::Answer EngineClient::bestMove(Board& board, const SearchLimits& limits)
{
    if (m_broken)
        return { std::nullopt, "", m_broken };
    Answer answer = search(board, limits);
    if (answer.failure)
        return answer;
    std::string why;
    // An illegal move is reported in the answer but not passed to fail, so it does not break the
    // client.
    answer.move = legalMove(board, answer.text, why);
    if (!answer.move)
        answer.failure = EngineFailure { EngineFailure::Kind::ILLEGAL_MOVE, why };
    return answer;
}

bool EngineClient::send(const std::string& line)
{
    if (m_broken)
        return false;
    // Each write is bounded by the grace period. A failed write reads as a crash when the process
    // has an exit text, and otherwise as an engine that stopped reading.
    if (m_process->send(line, EngineClock::now() + m_timeouts.grace))
        return true;
    std::string how = m_process->exitText();
    fail({ EngineFailure::Kind::CRASH,
        how.empty() ? "stopped reading its input" : "crashed (" + how + ")" });
    return false;
}

std::optional<EngineFailure> EngineClient::nextLine(
    std::string& line, EngineClock::time_point deadline, bool mayTimeOut)
{
    if (m_broken)
        return m_broken;
    EngineProcess::Line next;
    switch (m_process->next(next, deadline)) {
    case EngineProcess::Wait::LINE:
        break;
    case EngineProcess::Wait::INTERRUPTED:
        // Not routed through fail, so the client stays usable after an interrupt.
        return EngineFailure { EngineFailure::Kind::STOPPED, "was stopped" };
    case EngineProcess::Wait::TIMEOUT:
        // With mayTimeOut a passed deadline is reported without breaking the client.
        if (mayTimeOut)
            return EngineFailure { EngineFailure::Kind::TIMEOUT, "did not answer in time" };
        return fail({ EngineFailure::Kind::TIMEOUT, "did not answer in time" });
    case EngineProcess::Wait::END: {
        // The output closes a moment before the process is gone: give it that moment.
        const auto until = EngineClock::now() + m_timeouts.grace;
        std::string how = m_process->exitText();
        // Polls every 5 ms for at most the grace period. With the default 2000 ms, that is roughly
        // 400 checks before it reports only that the output closed.
        while (how.empty() && EngineClock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            how = m_process->exitText();
        }
        return fail({ EngineFailure::Kind::CRASH,
            how.empty() ? "closed its output" : "crashed (" + how + ")" });
    }
    }
    if (next.overlong)
        return fail({ EngineFailure::Kind::GARBAGE,
            "sent garbage: a line longer than " + std::to_string(EngineProcess::MAX_LINE)
                + " bytes" });
    if (isBinary(next.text))
        return fail(
            { EngineFailure::Kind::GARBAGE, "sent garbage: " + formats::quoted(next.text) });
    line = std::move(next.text);
    return std::nullopt;
}

bool EngineClient::awaitLine(std::string_view words, const char* what)
{
    // One deadline covers the whole wait, so dropped unrelated lines do not extend it.
    const auto deadline = EngineClock::now() + m_timeouts.grace;
    const std::vector<std::string_view> wanted = splitWords(words);
    for (;;) {
        std::string line;
        std::optional<EngineFailure> failure = nextLine(line, deadline);
        if (failure && failure->kind == EngineFailure::Kind::STOPPED)
            continue; // already stopping
        if (failure) {
            if (failure->kind == EngineFailure::Kind::TIMEOUT)
                m_broken->message = std::string("did not answer in time: no ") + what;
            return false;
        }
        const std::vector<std::string_view> got = splitWords(line);
        // Matches whole words as a prefix: "pong 3" accepts "pong 3 extra" but not "pong 30".
        if (got.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), got.begin()))
            return true;
    }
}

EngineFailure EngineClient::fail(EngineFailure failure)
{
    // Keeps the first failure; a later one is returned but not stored.
    if (!m_broken)
        m_broken = failure;
    return failure;
}

EngineClock::time_point EngineClient::searchDeadline(const SearchLimits& limits, Side side) const
{
    const auto now = EngineClock::now();
    // The side to move's whole remaining time plus grace bounds the wait. For example, 60000 ms
    // left with the default grace gives 62000 ms.
    if (limits.clock)
        return now + (side == Side::WHITE ? limits.clock->white : limits.clock->black)
            + m_timeouts.grace;
    if (limits.moveTime)
        return now + *limits.moveTime + m_timeouts.grace;
    // A depth-only search gets the fixed depthOnly limit, 60000 ms by default.
    return now + m_timeouts.depthOnly;
}

} // namespace chess::engines

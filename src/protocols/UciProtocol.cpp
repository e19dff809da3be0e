/*
 * Drives UCI over a Brain: handle dispatches each command, position builds a candidate board and
 * keeps it only if every move is legal, and go parses limits, sets a deadline from the clock and
 * starts the SearchThread. The search thread prints info lines and calls finished, which prints
 * bestmove, or holds it for infinite and ponder searches until stop. m_mutex guards m_searching,
 * m_holding, m_stopRequested and m_heldBestMove, shared by the reader and search threads; settled
 * decides whether a command may change state.
 */
#include "protocols/UciProtocol.h"

#include <algorithm>
#include <cctype>

#include "boards/BoardFactory.h"
#include "formats/Fen.h"
#include "protocols/Moves.h"
#include "protocols/TimeBudget.h"
#include "protocols/Words.h"

namespace chess::protocols {

namespace {

    const char* const VARIANT_OPTION = "UCI_Variant";

    // Case-insensitive; words of different lengths never match, since the four-iterator std::equal
    // compares lengths.
    bool sameName(std::string_view a, std::string_view b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return std::tolower(x) == std::tolower(y); });
    }

    const char* variantName(BoardKind kind)
    {
        return kind == BoardKind::GOTHIC ? "gothic" : "chess";
    }

    std::optional<BoardKind> variantKind(std::string_view name)
    {
        if (sameName(name, "chess"))
            return BoardKind::STANDARD;
        if (sameName(name, "gothic"))
            return BoardKind::GOTHIC;
        return std::nullopt;
    }

    // The text from the start of words[first] to the end of the line, inner blanks kept.
    std::string_view rest(const std::vector<std::string_view>& words, std::size_t first)
    {
        // For 'setoption name X' with no value, first is past the end and the value is empty.
        if (first >= words.size())
            return {};
        // Valid only when all words view one line buffer in order: the span from the first word's
        // start to the last word's end keeps inner spacing, as in a path with two blanks.
        const char* begin = words[first].data();
        const char* end = words.back().data() + words.back().size();
        return { begin, static_cast<std::size_t>(end - begin) };
    }

} // namespace

UciProtocol::UciProtocol(Brain& brain, LineOutput& out, EngineIdentity identity)
    : m_brain(brain)
    , m_out(out)
    , m_identity(std::move(identity))
    , m_board(BoardFactory::create(m_kind))
    , m_search(brain)
{}

UciProtocol::~UciProtocol()
{
    // Stops and joins any search so the search thread never calls back into a destroyed protocol.
    finish();
}

void UciProtocol::finish()
{
    // Stop before wait, so wait returns soon after the stop instead of after a full search; stop
    // also prints a held bestmove.
    stop();
    m_search.wait();
}

void UciProtocol::error(const std::string& text)
{
    m_out.line("info string error: " + text);
}

void UciProtocol::reject(std::string_view reason)
{
    error(std::string(reason));
}

bool UciProtocol::handle(const std::vector<std::string_view>& words)
{
    const std::string_view command = words.front();
    if (command == "uci") {
        identify();
    } else if (command == "isready") {
        m_out.line("readyok");
    } else if (command == "setoption") {
        setOption(words);
    } else if (command == "ucinewgame") {
        // Refused while a search runs unstopped; after stop, settled waits for it, so its bestmove
        // comes before the reset.
        if (!settled()) {
            error("ucinewgame during a search ignored; send stop first");
            return true;
        }
        m_brain.newGame();
        m_board = BoardFactory::create(m_kind);
    } else if (command == "position") {
        position(words);
    } else if (command == "go") {
        go(words);
    } else if (command == "stop" || command == "ponderhit") {
        // Nothing is pondered, so a ponder hit is the moment to answer.
        stop();
    } else if (command == "quit") {
        // The search is joined before returning false, so no thread is still writing when the
        // reader ends.
        finish();
        return false;
    } else if (command == "debug" || command == "register") {
        // Nothing to switch on, nothing to register.
    } else {
        error("unknown command '" + echo(command) + "'");
    }
    return true;
}

void UciProtocol::identify()
{
    m_out.line("id name " + m_identity.name);
    m_out.line("id author " + m_identity.author);
    std::vector<EngineOption> options = m_brain.options();
    // UCI_Variant is handled here, not by the brain, so it is appended to the brain's options with
    // the current kind as default.
    options.push_back({ VARIANT_OPTION, EngineOption::Type::COMBO, variantName(m_kind), 0, 0,
        { "chess", "gothic" } });
    for (const EngineOption& option : options) {
        std::string text = "option name " + option.name + " type ";
        switch (option.type) {
        case EngineOption::Type::SPIN:
            text += "spin default " + option.defaultValue + " min " + std::to_string(option.min)
                + " max " + std::to_string(option.max);
            break;
        case EngineOption::Type::CHECK:
            text += "check default " + option.defaultValue;
            break;
        case EngineOption::Type::COMBO:
            text += "combo default " + option.defaultValue;
            for (const std::string& choice : option.choices) {
                text += " var ";
                text += choice;
            }
            break;
        case EngineOption::Type::STRING:
        case EngineOption::Type::FILE:
            // UCI has no file type, so FILE options are announced as string, and an empty default
            // is written <empty>.
            text += "string default "
                + (option.defaultValue.empty() ? std::string("<empty>") : option.defaultValue);
            break;
        }
        m_out.line(text);
    }
    m_out.line("uciok");
}

void UciProtocol::setOption(const std::vector<std::string_view>& words)
{
    if (words.size() < 3 || words[1] != "name") {
        error("expected 'setoption name NAME [value VALUE]'");
        return;
    }
    // Without a 'value' word, valueAt stays at words.size() and the name runs to the end of the
    // line.
    std::size_t valueAt = words.size();
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "value") {
            valueAt = i;
            break;
        }
    }
    const std::string name = joinWords(words, 2, valueAt);
    const std::string_view value = rest(words, valueAt + 1);
    if (name.empty()) {
        error("expected 'setoption name NAME [value VALUE]'");
        return;
    }
    // The brain is in use on the search thread; a stopped search is first waited for by settled.
    if (!settled()) {
        error("option " + echo(name) + " not set during a search");
        return;
    }
    // A new variant replaces the board with that variant's start, dropping the old position.
    if (sameName(name, VARIANT_OPTION)) {
        const std::optional<BoardKind> kind = variantKind(value);
        if (!kind) {
            error("UCI_Variant must be chess or gothic, not '" + echo(value) + "'");
            return;
        }
        m_kind = *kind;
        m_board = BoardFactory::create(m_kind);
        return;
    }
    if (const std::optional<std::string> problem = m_brain.setOption(name, value))
        error(*problem);
}

void UciProtocol::position(const std::vector<std::string_view>& words)
{
    std::size_t movesAt = words.size();
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "moves") {
            movesAt = i;
            break;
        }
    }
    // Until a position is accepted, no search: the board left from before is not the host's game.
    m_positionRefused = true;
    std::unique_ptr<Board> board;
    // startpos allows 'moves' only right after it: 'position startpos e2e4' finds no 'moves', so
    // movesAt is 3 and the command is refused.
    if (words.size() >= 2 && words[1] == "startpos" && movesAt <= 2) {
        board = BoardFactory::create(m_kind);
    } else if (words.size() >= 3 && words[1] == "fen" && movesAt > 2) {
        formats::Result<std::unique_ptr<Board>> read
            = formats::boardFromFen(joinWords(words, 2, movesAt));
        if (!read) {
            error(read.error().message + "; position unchanged");
            return;
        }
        // The variant chooses the board; a FEN of the other board's width is not a position of
        // this game.
        if ((*read)->kind() != m_kind) {
            error(std::string("a FEN of the ") + variantName((*read)->kind())
                + " board, but UCI_Variant is " + variantName(m_kind) + "; position unchanged");
            return;
        }
        board = std::move(*read);
    } else {
        error("expected 'position startpos|fen FEN [moves ...]'");
        return;
    }
    // Moves go onto the candidate board only; on an illegal one m_board keeps its old position,
    // but m_positionRefused stays true, so go refuses until a position is accepted.
    for (std::size_t i = movesAt + 1; i < words.size(); ++i) {
        const std::optional<Move> move = readMove(*board, words[i]);
        if (!move) {
            error("illegal move '" + echo(words[i]) + "' at ply " + std::to_string(i - movesAt)
                + "; position unchanged");
            return;
        }
        board->move(*move);
    }
    m_board = std::move(board);
    m_positionRefused = false;
}

void UciProtocol::go(const std::vector<std::string_view>& words)
{
    using std::chrono::milliseconds;
    // Taken first, so parsing time counts against the budget from thinkingTime.
    const Clock::time_point received = Clock::now();
    if (!settled()) {
        error("go during a search ignored; send stop first");
        return;
    }
    // The host still gets a bestmove, the null move 0000, rather than waiting for one.
    if (m_positionRefused) {
        error("no position to search: the last 'position' was refused");
        m_out.line("bestmove 0000");
        return;
    }
    // Times may arrive negative from a host whose clock has run over.
    constexpr std::int64_t MAX_MILLIS = 1'000'000'000'000;
    const Side side = m_board->sideToMove();
    SearchLimits limits;
    ClockState clock;
    bool holding = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view key = words[i];
        // No deadline is set, and the bestmove is held until stop or ponderhit.
        if (key == "infinite" || key == "ponder") {
            holding = true;
            continue;
        }
        if (key == "searchmoves") {
            // Every root move is searched anyway; the listed moves are skipped.
            while (i + 1 < words.size() && readMove(*m_board, words[i + 1]))
                ++i;
            continue;
        }
        const bool isTime = key == "wtime" || key == "btime" || key == "winc" || key == "binc"
            || key == "movetime";
        const bool isCount
            = key == "depth" || key == "nodes" || key == "movestogo" || key == "mate";
        if (!isTime && !isCount) {
            error("unknown go parameter '" + echo(key) + "'; no search");
            return;
        }
        // Times take values down to -MAX_MILLIS, counts must be at least 1; a missing value word
        // fails like a bad one.
        const std::optional<std::int64_t> value = i + 1 < words.size()
            ? parseInteger(words[i + 1], isTime ? -MAX_MILLIS : 1, MAX_MILLIS)
            : std::nullopt;
        if (!value) {
            error("go " + std::string(key) + " needs "
                + (isTime ? "a time in milliseconds" : "a positive number") + "; no search");
            return;
        }
        ++i;
        // Negative times read as 0: wtime -200 leaves 0 ms usable, which thinkingTime turns into a
        // 5 ms think.
        const milliseconds time(std::max<std::int64_t>(*value, 0));
        // Only the side to move's time and increment are kept. depth and movestogo are capped at
        // 1000, and mate N becomes depth 2N plies (mate 3 is depth 6) with N capped at 500.
        if ((key == "wtime" && side == Side::WHITE) || (key == "btime" && side == Side::BLACK))
            clock.remaining = time;
        else if ((key == "winc" && side == Side::WHITE) || (key == "binc" && side == Side::BLACK))
            clock.increment = time;
        else if (key == "movetime")
            clock.moveTime = time;
        else if (key == "movestogo")
            clock.movesToGo = static_cast<int>(std::min<std::int64_t>(*value, 1000));
        else if (key == "depth")
            limits.depth = static_cast<int>(std::min<std::int64_t>(*value, 1000));
        else if (key == "mate")
            limits.depth = static_cast<int>(std::min<std::int64_t>(*value, 500)) * 2;
        else if (key == "nodes")
            limits.nodes = static_cast<std::uint64_t>(*value);
    }
    // With no clock or movetime, as in 'go depth 6', thinkingTime is absent and no deadline is
    // set.
    if (!holding) {
        if (const std::optional<milliseconds> think = thinkingTime(clock))
            limits.deadline = received + *think;
    }
    {
        // Reset before start, so finished on the search thread sees this search's holding state,
        // not the last one's.
        std::lock_guard lock(m_mutex);
        m_searching = true;
        m_holding = holding;
        m_stopRequested = false;
        m_heldBestMove.reset();
    }
    m_search.start(
        m_board->copy(), side, limits,
        [this](const SearchInfo& info) {
            std::string text = "info depth " + std::to_string(info.depth) + " score "
                + info.score.text() + " nodes " + std::to_string(info.nodes);
            // nps is computed only for a positive time, avoiding a division by zero: 50000 nodes
            // in 250 ms gives 200000.
            const auto millis = std::max<std::int64_t>(info.time.count(), 0);
            if (millis > 0)
                text += " nps "
                    + std::to_string(info.nodes * 1000 / static_cast<std::uint64_t>(millis));
            text += " time " + std::to_string(millis) + " pv";
            for (const Move& move : info.pv) {
                text += ' ';
                text += writeMove(move);
            }
            m_out.line(text);
        },
        [this, mated = m_board->check(side)](
            const SearchResult& result) { finished(result, mated); });
}

void UciProtocol::finished(const SearchResult& result, bool inCheck)
{
    std::string text = "bestmove ";
    if (result.best) {
        text += writeMove(*result.best);
    } else {
        // No legal move: mated (a mate score of 0 moves) or stalemated.
        m_out.line(inCheck ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
        text += "0000";
    }
    // A held search that has not been stopped keeps its bestmove for stop to print; otherwise it
    // goes out now and the search is over.
    std::lock_guard lock(m_mutex);
    if (m_holding && !m_stopRequested) {
        m_heldBestMove = text;
    } else {
        m_out.line(text);
        m_searching = false;
    }
}

bool UciProtocol::searching()
{
    std::lock_guard lock(m_mutex);
    return m_searching;
}

// True when no search is live. A stopped search is waited for outside the lock, which finished
// needs, so its bestmove is printed first; an unstopped one gives false.
bool UciProtocol::settled()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_searching)
            return true;
        if (!m_stopRequested)
            return false;
    }
    // Stopped, and ending within the brain's 50 ms: its bestmove comes first.
    m_search.wait();
    return true;
}

void UciProtocol::stop()
{
    // If finished stored a held bestmove before this, it is printed here. A search still running
    // sees m_stopRequested and prints its own.
    m_search.stop();
    std::lock_guard lock(m_mutex);
    m_stopRequested = true;
    if (m_heldBestMove) {
        m_out.line(*m_heldBestMove);
        m_heldBestMove.reset();
        m_searching = false;
    }
}

} // namespace chess::protocols

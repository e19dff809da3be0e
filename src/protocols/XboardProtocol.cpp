/*
 * Runs the xboard game on the reader thread: handle reads each command while holding m_mutex,
 * updates the board, the engine's side and the time controls, and calls think whenever a move or
 * go hands the turn to the engine. think builds the limits and a board copy for the search thread,
 * tagging the search with a new m_searchId. finished, on the search thread, plays the move only if
 * that id is still current. Commands that change the game first call cancelSearch, which bumps the
 * id so a late result is dropped.
 */
#include "protocols/XboardProtocol.h"

#include <algorithm>

#include "boards/BoardFactory.h"
#include "formats/Fen.h"
#include "protocols/Moves.h"
#include "protocols/TimeBudget.h"
#include "protocols/Words.h"

namespace chess::protocols {

namespace {

    using Millis = std::chrono::milliseconds;

    // A time written as a decimal number of `unit`s ("5", "0.1") or as minutes and seconds
    // ("0:30"); absent when it is neither or is above a year.
    std::optional<Millis> parseTime(std::string_view text, Millis unit)
    {
        // Examples: "0:30" is 30 000 ms, and "1:5" is refused because the seconds need two digits;
        // with a unit of 1000 ms, "0.1" is 100 ms. The limit is a year expressed in `unit`s, so
        // minutes get a smaller integer bound than seconds.
        constexpr std::int64_t YEAR_SECONDS = 366LL * 24 * 3600;
        if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
            const auto minutes = parseInteger(text.substr(0, colon), 0, YEAR_SECONDS / 60);
            const auto seconds = parseInteger(text.substr(colon + 1), 0, 59);
            if (!minutes || !seconds || text.substr(colon + 1).size() != 2)
                return std::nullopt;
            return Millis((*minutes * 60 + *seconds) * 1000);
        }
        const std::size_t point = text.find('.');
        const std::string_view whole = text.substr(0, point);
        std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
        const std::int64_t limit = YEAR_SECONDS * 1000 / unit.count();
        const std::optional<std::int64_t> units
            = whole.empty() && !fraction.empty() ? 0 : parseInteger(whole, 0, limit);
        if (!units || (point != std::string_view::npos && fraction.empty()))
            return std::nullopt;
        if (fraction.size() > 3)
            fraction = fraction.substr(0, 3);
        std::int64_t thousandths = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const char digit = i < fraction.size() ? fraction[i] : '0';
            if (digit < '0' || digit > '9')
                return std::nullopt;
            thousandths = thousandths * 10 + (digit - '0');
        }
        return Millis(*units * unit.count() + thousandths * unit.count() / 1000);
    }

    bool looksLikeMove(std::string_view word)
    {
        // A lowercase letter then a digit, four to seven characters long, as in "e2e4" or "e7e8q";
        // no command word in handle has a digit second.
        return word.size() >= 4 && word.size() <= 7 && word[0] >= 'a' && word[0] <= 'z'
            && word[1] >= '0' && word[1] <= '9';
    }

    const char* typeName(EngineOption::Type type)
    {
        switch (type) {
        case EngineOption::Type::SPIN:
            return "-spin";
        case EngineOption::Type::CHECK:
            return "-check";
        case EngineOption::Type::COMBO:
            return "-combo";
        case EngineOption::Type::STRING:
            return "-string";
        case EngineOption::Type::FILE:
            return "-file";
        }
        // Reached only by a value outside the enumerators.
        return "-string";
    }

} // namespace

XboardProtocol::XboardProtocol(Brain& brain, LineOutput& out, EngineIdentity identity)
    : m_brain(brain)
    , m_out(out)
    , m_identity(std::move(identity))
    , m_board(BoardFactory::create(m_kind))
    , m_search(brain)
{}

// Ends and joins the search before the members it uses are destroyed.
XboardProtocol::~XboardProtocol()
{
    finish();
}

void XboardProtocol::finish()
{
    cancelSearch();
}

void XboardProtocol::cancelSearch()
{
    {
        std::lock_guard lock(m_mutex);
        // Bumping the id under the lock makes finished discard the result of the search now
        // ending, even if that search completes before stop takes effect.
        ++m_searchId;
    }
    m_search.stop();
    m_search.wait();
}

void XboardProtocol::reject(std::string_view reason)
{
    m_out.line("Error (" + std::string(reason) + "): line ignored");
}

void XboardProtocol::error(std::string_view kind, const std::vector<std::string_view>& words)
{
    m_out.line("Error (" + std::string(kind) + "): " + echo(joinWords(words, 0)));
}

bool XboardProtocol::handle(const std::vector<std::string_view>& words)
{
    // Taken before any wait in cancelSearch, so the deadline counts from when the command arrived.
    const Clock::time_point received = Clock::now();
    const std::string_view command = words.front();
    if (command == "?") {
        // The search id is not changed, so finished still plays the move this search returns.
        m_search.stop(); // the search plays what it has
        return true;
    }
    // Everything that changes the game or who plays it first ends the search on the old one.
    static constexpr std::string_view CHANGES[] = { "new", "variant", "force", "go", "playother",
        "usermove", "setboard", "undo", "remove", "result", "quit", "option" };
    if (std::find(std::begin(CHANGES), std::end(CHANGES), command) != std::end(CHANGES)
        || looksLikeMove(command))
        cancelSearch();

    // Held until handle returns; a finishing search blocks on it in finished and plays its move
    // only after this command.
    std::lock_guard lock(m_mutex);
    if (command == "xboard" || command == "accepted" || command == "rejected") {
        // Nothing to answer: the first announces the protocol, the others our features.
    } else if (command == "protover") {
        features();
    } else if (command == "new") {
        // The level settings stay; only st and sd are cleared, and the engine plays Black as a new
        // game begins.
        m_brain.newGame();
        newGame(BoardKind::STANDARD);
        m_engineSide = Side::BLACK;
        m_depth.reset();
        m_moveTime.reset();
    } else if (command == "variant") {
        if (words.size() == 2 && words[1] == "normal")
            newGame(BoardKind::STANDARD);
        else if (words.size() == 2 && words[1] == "gothic")
            newGame(BoardKind::GOTHIC);
        else
            error("unsupported variant", words);
    } else if (command == "force") {
        m_engineSide.reset();
    } else if (command == "go") {
        // The engine takes whichever side is to move and starts thinking at once.
        m_engineSide = m_board->sideToMove();
        think(received);
    } else if (command == "playother") {
        // No search starts here; the engine thinks after the host's next move.
        m_engineSide = Piece::opposite(m_board->sideToMove());
    } else if (command == "usermove") {
        if (words.size() == 2)
            userMove(words[1], received);
        else
            error("expected one move", words);
    } else if (looksLikeMove(command) && words.size() == 1) {
        userMove(command, received);
    } else if (command == "setboard") {
        // The FEN contains spaces, so every word after the command is joined back.
        setBoard(joinWords(words, 1));
    } else if (command == "undo") {
        takeBack(1, words);
    } else if (command == "remove") {
        takeBack(2, words);
    } else if (command == "result") {
        // think refuses to search until new, variant, setboard or a take-back clears this.
        m_gameOver = true;
    } else if (command == "level") {
        if (!level(words))
            error("bad level, expected 'level MOVES MINUTES[:SS] INCREMENT'", words);
    } else if (command == "st") {
        const std::optional<Millis> time
            = words.size() == 2 ? parseTime(words[1], Millis(1000)) : std::nullopt;
        // A positive st replaces the clock entirely in think; zero is refused.
        if (time && time->count() > 0)
            m_moveTime = *time;
        else
            error("bad time, expected 'st SECONDS'", words);
    } else if (command == "sd") {
        const std::optional<std::int64_t> depth
            = words.size() == 2 ? parseInteger(words[1], 1, 1000) : std::nullopt;
        if (depth)
            m_depth = static_cast<int>(*depth);
        else
            error("bad depth, expected 'sd PLIES'", words);
    } else if (command == "time" || command == "otim") {
        // Centiseconds; a clock that has run over may read below zero.
        const std::optional<std::int64_t> time = words.size() == 2
            ? parseInteger(words[1], -100'000'000'000, 100'000'000'000)
            : std::nullopt;
        // otim is only checked for form; only the engine's own time is stored. Example: "time
        // 6000" gives 60 000 ms, and "time -50" gives 0.
        if (!time)
            error("bad time, expected centiseconds", words);
        else if (command == "time")
            m_ownTime = Millis(std::max<std::int64_t>(*time, 0) * 10);
    } else if (command == "ping") {
        std::string pong = "pong";
        if (words.size() > 1) {
            pong += ' ';
            // The rest of the line is echoed as escaped text, as the host uses it to match pings
            // with pongs.
            pong += echo(joinWords(words, 1));
        }
        m_out.line(pong);
    } else if (command == "post") {
        m_post = true;
    } else if (command == "nopost") {
        m_post = false;
    } else if (command == "option") {
        // The text is split at the first '=': "option Hash=64" gives name Hash and value 64;
        // without an '=', the whole text is the name and the value is empty.
        const std::string setting = joinWords(words, 1);
        const std::size_t equals = setting.find('=');
        const std::string name = setting.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : setting.substr(equals + 1);
        if (const std::optional<std::string> problem = m_brain.setOption(name, value))
            m_out.line("Error (" + *problem + "): option");
    } else if (command == "quit") {
        // quit is in CHANGES, so the search has already been cancelled.
        return false;
    } else if (command == "hard" || command == "easy" || command == "random"
        || command == "computer" || command == "name" || command == "rating" || command == "ics"
        || command == "draw" || command == "hint" || command == "bk" || command == "."
        || command == "nps" || command == "memory" || command == "cores" || command == "egtpath"
        || command == "white" || command == "black" || command == "exit") {
        // Pondering, learning, draw offers and the rest of the protocol's extras: nothing to do.
    } else {
        error("unknown command", words);
    }
    return true;
}

void XboardProtocol::features()
{
    // One line for the protocol features, then one per brain option, then done=1 to end the host's
    // wait for features.
    m_out.line("feature ping=1 setboard=1 usermove=1 sigint=0 sigterm=0 colors=0 analyze=0 "
               "myname=\""
        + m_identity.name + "\" variants=\"normal,gothic\"");
    for (const EngineOption& option : m_brain.options()) {
        std::string text = "feature option=\"" + option.name + " " + typeName(option.type) + " ";
        if (option.type == EngineOption::Type::COMBO) {
            // The choices are separated by " /// ", with "*" marking the default: choices a and b
            // with default b give "a /// *b".
            for (std::size_t i = 0; i < option.choices.size(); ++i) {
                if (i > 0)
                    text += " /// ";
                if (option.choices[i] == option.defaultValue)
                    text += "*";
                text += option.choices[i];
            }
        } else if (option.type == EngineOption::Type::CHECK) {
            // xboard's check boxes are 0 and 1 where UCI says false and true.
            text += option.defaultValue == "true" ? "1" : "0";
        } else {
            text += option.defaultValue;
            // A spin option gives its default, then its minimum and maximum.
            if (option.type == EngineOption::Type::SPIN) {
                text += ' ';
                text += std::to_string(option.min);
                text += ' ';
                text += std::to_string(option.max);
            }
        }
        m_out.line(text + "\"");
    }
    m_out.line("feature done=1");
}

void XboardProtocol::newGame(BoardKind kind)
{
    m_kind = kind;
    // The engine side and the time controls are kept; only the board and the game-over flag start
    // afresh.
    m_board = BoardFactory::create(kind);
    m_gameOver = false;
}

void XboardProtocol::setBoard(const std::string& fen)
{
    formats::Result<std::unique_ptr<Board>> read = formats::boardFromFen(fen);
    // The host chose the variant first; a FEN of the other board's width does not belong to it.
    std::string problem;
    // A FEN that does not parse, or one for the other variant's board, leaves m_board untouched.
    if (!read)
        problem = read.error().message;
    else if ((*read)->kind() != m_kind)
        problem = std::string("a FEN of the ")
            + ((*read)->kind() == BoardKind::GOTHIC ? "10x8" : "8x8") + " board in a game of "
            + (m_kind == BoardKind::GOTHIC ? "gothic" : "normal") + " chess";
    if (!problem.empty()) {
        // The form the protocol asks for a position the engine refuses; the game stays as it was.
        m_out.line("tellusererror Illegal position: " + problem);
        return;
    }
    m_board = std::move(*read);
    m_gameOver = false;
}

void XboardProtocol::userMove(std::string_view text, Clock::time_point received)
{
    // An illegal or unreadable move changes nothing, and no search starts.
    const std::optional<Move> move = readMove(*m_board, text);
    if (!move) {
        m_out.line("Illegal move: " + echo(text));
        return;
    }
    m_board->move(*move);
    // If the host's move ended the game, think returns at once because m_gameOver is now set.
    announceEnd();
    think(received);
}

void XboardProtocol::takeBack(int moves, const std::vector<std::string_view>& words)
{
    // The count is checked first, so a take-back of two never undoes only one move; remove takes
    // back two so that the same side is to move again.
    if (m_board->moveCount() < moves) {
        error("command not legal now", words);
        return;
    }
    for (int i = 0; i < moves; ++i)
        m_board->undo();
    m_gameOver = false;
}

// Example: "level 40 5 0" gives 40 moves, a 300 000 ms base and no increment; "level 0 2:30 1"
// gives 150 000 ms for the whole game plus 1000 ms a move. st and the last time report are
// cleared, so the newest level governs.
bool XboardProtocol::level(const std::vector<std::string_view>& words)
{
    if (words.size() != 4)
        return false;
    const std::optional<std::int64_t> moves = parseInteger(words[1], 0, 10'000);
    const std::optional<Millis> base = parseTime(words[2], Millis(60'000));
    const std::optional<Millis> increment = parseTime(words[3], Millis(1000));
    if (!moves || !base || !increment)
        return false;
    m_movesPerSession = static_cast<int>(*moves);
    m_base = *base;
    m_increment = *increment;
    m_moveTime.reset();
    m_ownTime.reset();
    return true;
}

void XboardProtocol::think(Clock::time_point received)
{
    const Side side = m_board->sideToMove();
    // A set-up position may be over already: the result line answers it, not a search.
    if (m_gameOver || m_engineSide != side || announceEnd())
        return;
    ClockState clock;
    // st takes precedence over the clock; with neither, the ClockState stays empty and
    // thinkingTime decides.
    if (m_moveTime) {
        clock.moveTime = m_moveTime;
    } else if (m_ownTime || m_base.count() > 0) {
        clock.remaining = m_ownTime.value_or(m_base);
        clock.increment = m_increment;
        if (m_movesPerSession > 0)
            clock.movesToGo = m_movesPerSession - (m_board->moveNumber() - 1) % m_movesPerSession;
    }
    SearchLimits limits;
    limits.depth = m_depth;
    if (const std::optional<Millis> time = thinkingTime(clock))
        limits.deadline = received + *time;
    const std::uint64_t id = ++m_searchId;
    Brain::Progress progress;
    if (m_post) {
        // Runs on the search thread and prints plies, score, the time count divided by ten, nodes
        // and the principal variation.
        progress = [this](const SearchInfo& info) {
            std::string text = std::to_string(info.depth) + " "
                + std::to_string(xboardScore(info.score)) + " "
                + std::to_string(info.time.count() / 10) + " " + std::to_string(info.nodes);
            for (const Move& move : info.pv) {
                text += ' ';
                text += writeMove(move);
            }
            m_out.line(text);
        };
    }
    // The search gets a copy, so later changes to m_board by handle do not reach it.
    m_search.start(m_board->copy(), side, limits, std::move(progress),
        [this, id](const SearchResult& result) { finished(result, id); });
}

void XboardProtocol::finished(const SearchResult& result, std::uint64_t id)
{
    // Runs on the search thread; a search that was cancelled or found no move leaves the game
    // untouched.
    std::lock_guard lock(m_mutex);
    if (id != m_searchId || !result.best)
        return;
    m_board->move(*result.best);
    m_out.line("move " + writeMove(*result.best));
    announceEnd();
}

bool XboardProtocol::announceEnd()
{
    // Once the game is over, later calls return true without printing the result again.
    if (m_gameOver)
        return true;
    const std::optional<GameEnd> end = gameEnd(*m_board);
    if (!end)
        return false;
    m_gameOver = true;
    m_out.line(end->result + " {" + end->reason + "}");
    return true;
}

} // namespace chess::protocols

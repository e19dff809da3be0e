/*
 * Reads and writes PGN for the standard and Gothic boards. PgnReader::next pulls lines through
 * readLine and sorts them into tag lines and movetext, feeding a GameBuilder that collects tags,
 * plays moves through readSan on a board set up from the Variant and FEN tags, and keeps [%clk]
 * readings per ply. The first error of a game sticks, and the game is still read to its end. A
 * game ends at a result token, at a tag line after its movetext, or at the end of input; readLine
 * can hand the same line, or its rest after m_lineStart, to the next call so the following game
 * starts there. writePgn replays the history on a fresh board to write SAN, move numbers and clock
 * comments wrapped to 80 columns.
 */
#include "formats/Pgn.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <sstream>

#include "boards/BoardFactory.h"
#include "boards/Gothic.h"
#include "boards/StandardBoard.h"
#include "formats/Fen.h"
#include "formats/Quote.h"
#include "formats/San.h"

namespace chess::formats {

namespace {

    // Removed from the start of the first line only.
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    // writePgn breaks movetext lines before they would pass this many characters.
    constexpr std::size_t LINE_WIDTH = 80;
    // The seven tags writePgn always writes first, in this order.
    constexpr std::array<std::string_view, 7> ROSTER
        = { "Event", "Site", "Date", "Round", "White", "Black", "Result" };

    // The four game terminations PGN allows; any other token is read as a move.
    bool isResult(std::string_view token)
    {
        return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
    }

    // Unlike FEN, vertical tab and form feed count as blanks too.
    bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\v' || c == '\f';
    }

    // Compares byte by byte through std::tolower, so only single-byte letters fold.
    bool equalsIgnoringCase(std::string_view a, std::string_view b)
    {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x))
                       == std::tolower(static_cast<unsigned char>(y));
               });
    }

    // The tag pairs of one line, or a reason why they are malformed.
    std::optional<std::string> parseTags(std::string_view line, std::vector<PgnTag>& tags)
    {
        // Several tags may share a line and each is appended to tags; the line is accepted only
        // when nothing but blanks follows the last ']'. Example: [White "A \"B\""] [Black "C"]
        // gives White = A "B" and Black = C.
        std::size_t i = 0;
        auto skipBlanks = [&] {
            while (i < line.size() && isBlank(line[i]))
                ++i;
        };
        for (;;) {
            skipBlanks();
            if (i == line.size())
                return std::nullopt;
            if (line[i] != '[')
                return "malformed tag line " + quoted(line);
            ++i;
            skipBlanks();
            // Names take letters, digits and '_' only; an empty name, as in [ "x"], is refused.
            const std::size_t nameStart = i;
            while (i < line.size()
                && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
                ++i;
            PgnTag tag { std::string(line.substr(nameStart, i - nameStart)), {} };
            skipBlanks();
            if (tag.name.empty() || i == line.size() || line[i] != '"')
                return "malformed tag " + quoted(line.substr(nameStart - 1));
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character literally, so a backslash before a quote
                // puts the quote in the value instead of closing it; a backslash as the line's
                // last character is kept.
                if (c == '\\' && i < line.size())
                    tag.value += line[i++];
                else
                    tag.value += c;
            }
            skipBlanks();
            // A value not closed by a quote, or not followed by ']', refuses the whole line; tags
            // already parsed from it stay in the vector.
            if (!closed || i == line.size() || line[i] != ']')
                return "malformed tag " + quoted(line.substr(nameStart - 1));
            ++i;
            tags.push_back(std::move(tag));
        }
    }

    // A token of movetext stripped of its move number ("12." "12..." "12...Nf6"); empty when
    // the token was only a number.
    std::string_view withoutNumber(std::string_view token)
    {
        // Beyond the cases named above, a bare "12" also gives empty, and "0-0" comes back
        // unchanged since no dot follows its digits.
        std::size_t i = 0;
        while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])))
            ++i;
        if (i == 0)
            return token;
        if (i == token.size())
            return {};
        if (token[i] != '.')
            return token; // "1-0", "0-0" and the like
        while (i < token.size() && token[i] == '.')
            ++i;
        return token.substr(i);
    }

    bool isAnnotation(std::string_view token)
    {
        // Tokens made only of '!' and '?', such as "!?", are annotations; a suffixed move like
        // "e4!" is not one.
        return !token.empty() && token.find_first_not_of("!?") == std::string_view::npos;
    }

    std::string tagValueText(std::string_view value)
    {
        // Backslash and quote are escaped, and control bytes become spaces so a value cannot break
        // the tag line: a"b is written as a\"b.
        std::string out;
        for (const char c : value) {
            if (c == '\\' || c == '"')
                out += '\\';
            out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
        return out;
    }

    // Points at the start setup of the kinds that have one; nullptr otherwise, which makes
    // writePgn write a FEN.
    const std::shared_ptr<const Setup>* startOf(BoardKind kind)
    {
        if (kind == BoardKind::STANDARD)
            return &StandardBoard::startSetup();
        if (kind == BoardKind::GOTHIC)
            return &Gothic::startSetup();
        return nullptr;
    }

    // The game being read.
    class GameBuilder
    {
    public:
        // line is where the game's first line was read, kept in the game.
        GameBuilder(int number, int line)
            : m_number(number)
        {
            m_game.line = line;
        }

        bool failed() const { return m_error.has_value(); }
        void fail(const std::string& reason, int line)
        {
            if (!m_error)
                m_error = ParseError { "game " + std::to_string(m_number) + ", line "
                        + std::to_string(line) + ": " + reason,
                    line, 0 };
        }
        std::vector<PgnTag>& tags() { return m_game.tags; }
        bool hasTag(std::string_view name) const { return m_game.tag(name) != nullptr; }
        bool inMoves() const { return m_inMoves; }
        void startMoves() { m_inMoves = true; }
        bool ended() const { return m_ended; }

        // Marks the game ended with an explicit result, which finish prefers to the Result tag.
        void result(std::string_view token)
        {
            m_game.result = std::string(token);
            m_haveResult = true;
            m_ended = true;
        }

        // After a failure, later moves are skipped rather than played on a wrong position.
        void move(std::string_view text, int line)
        {
            if (failed() || !ensureBoard(line))
                return;
            Board& board = *m_game.board;
            // The ply cap counts every move on the board and is checked before each new move is
            // read.
            if (board.moveCount() >= MAX_PGN_PLIES) {
                fail("more than " + std::to_string(MAX_PGN_PLIES) + " plies", line);
                return;
            }
            Result<Move> move = readSan(board, text);
            if (!move) {
                // The number names the move that failed: with Black to move at move 12, the
                // message reads "move 12... " followed by readSan's reason.
                const std::string number = std::to_string(board.moveNumber())
                    + (board.sideToMove() == Side::WHITE ? "." : "...");
                fail("move " + number + " " + move.error().message, line);
                return;
            }
            board.move(*move);
        }

        // A comment after a move: its [%clk] reading belongs to that move.
        void comment(std::string_view text)
        {
            // Only a comment after at least one move carries a clock; comments before the first
            // move, or after a failure, are ignored.
            if (failed() || !m_game.board || m_game.board->moveCount() == 0)
                return;
            const std::size_t at = text.find("[%clk");
            if (at == std::string_view::npos)
                return;
            // Skips the five characters of "[%clk"; the reading runs from the next non-blank to
            // the next ']', so {[%clk 0:01:02]} yields 0:01:02.
            text.remove_prefix(at + 5);
            const std::size_t start = text.find_first_not_of(" \t");
            const std::size_t end = text.find(']');
            if (start == std::string_view::npos || end == std::string_view::npos || end < start)
                return;
            std::string_view value = text.substr(start, end - start);
            while (!value.empty() && isBlank(value.back()))
                value.remove_suffix(1);
            if (const std::optional<Millis> time = parsePgnClock(value)) {
                // The reading belongs to the last move made: after White's first move it is stored
                // at index 0, and resizing leaves earlier plies without a reading
                // default-constructed.
                const auto ply = static_cast<std::size_t>(m_game.board->moveCount() - 1);
                m_game.clocks.resize(ply + 1);
                m_game.clocks[ply] = *time;
            }
        }

        Result<PgnGame> finish(int line)
        {
            // A game without moves still gets its board from the tags, so a bad FEN or variant is
            // reported even then.
            if (!failed())
                ensureBoard(line);
            // Clocks are padded to one entry per ply played.
            if (m_game.board)
                m_game.clocks.resize(static_cast<std::size_t>(m_game.board->moveCount()));
            if (m_error)
                return *m_error;
            // Without a result token, the Result tag is used only if it names one of the four
            // results; otherwise "*".
            if (!m_haveResult) {
                const std::string* tagged = m_game.tag("Result");
                m_game.result = tagged && isResult(*tagged) ? *tagged : "*";
            }
            return std::move(m_game);
        }

    private:
        // The start position from the tags, before the first move.
        bool ensureBoard(int line)
        {
            // The board is set up once, at the first move or at finish, so all tag lines before
            // the movetext are seen first.
            if (m_game.board)
                return true;
            BoardKind kind = BoardKind::STANDARD;
            const std::string* variant = m_game.tag("Variant");
            // Variant names compare without case: gothic picks the 10-wide board; an empty value,
            // standard or chess keeps the 8-wide one; anything else fails.
            if (variant && equalsIgnoringCase(*variant, "gothic")) {
                kind = BoardKind::GOTHIC;
            } else if (variant && !variant->empty() && !equalsIgnoringCase(*variant, "standard")
                && !equalsIgnoringCase(*variant, "chess")) {
                fail("unsupported variant " + quoted(*variant), line);
                return false;
            }
            // A FEN tag is used whether or not a SetUp tag is present.
            if (const std::string* fen = m_game.tag("FEN")) {
                Result<std::unique_ptr<Board>> board = boardFromFen(*fen);
                if (!board) {
                    fail(board.error().message, line);
                    return false;
                }
                // With a Variant tag the FEN's kind must match it, so Variant gothic with an
                // 8-wide FEN fails; without one, the FEN alone decides the kind.
                if (variant && (*board)->kind() != kind) {
                    fail("the FEN does not fit the variant " + quoted(*variant), line);
                    return false;
                }
                m_game.board = std::move(*board);
            } else {
                m_game.board = BoardFactory::create(kind);
            }
            return true;
        }

        int m_number;
        PgnGame m_game;
        std::optional<ParseError> m_error;
        bool m_inMoves = false;
        bool m_ended = false;
        bool m_haveResult = false;
    };

} // namespace

// Returns the first tag with exactly this name; case matters.
const std::string* PgnGame::tag(std::string_view name) const
{
    for (const PgnTag& tag : tags) {
        if (tag.name == name)
            return &tag.value;
    }
    return nullptr;
}

PgnReader::PgnReader(std::istream& in)
    : m_in(in)
{}

PgnReader::LineState PgnReader::readLine()
{
    // A pending line is handed back with m_line and m_lineStart untouched, so next rereads what it
    // pushed back; the line number is not counted again.
    if (m_havePending) {
        m_havePending = false;
        return m_pendingState;
    }
    m_line.clear();
    m_lineStart = 0;
    std::streambuf* buffer = m_in.rdbuf();
    // After a read error every further call reports the end.
    if (!buffer || m_readError)
        return LineState::END;
    bool any = false;
    bool tooLong = false;
    for (;;) {
        int c = 0;
        // A file buffer throws when read() fails, whatever the stream's exception mask says.
        try {
            c = buffer->sbumpc();
        } catch (const std::system_error& error) {
            m_readError = error.code().message();
            return LineState::FAILED;
        } catch (const std::exception& error) {
            m_readError = error.what();
            return LineState::FAILED;
        }
        if (c == std::char_traits<char>::eof()) {
            if (!any)
                return LineState::END;
            break;
        }
        any = true;
        // Reading goes byte by byte up to a newline; a final line without one is still returned.
        if (c == '\n')
            break;
        // Bytes past MAX_PGN_LINE are dropped but still consumed, so the next call starts after
        // this line's newline.
        if (m_line.size() < MAX_PGN_LINE)
            m_line += static_cast<char>(c);
        else
            tooLong = true;
    }
    ++m_lineNumber;
    // One trailing carriage return is dropped, so CRLF input reads like LF.
    if (!m_line.empty() && m_line.back() == '\r')
        m_line.pop_back();
    if (m_lineNumber == 1 && m_line.rfind(BYTE_ORDER_MARK, 0) == 0)
        m_line.erase(0, BYTE_ORDER_MARK.size());
    // Stored so that a later push-back replays the same state.
    m_pendingState = tooLong ? LineState::TOO_LONG : LineState::OK;
    return m_pendingState;
}

bool PgnReader::startsTags() const
{
    // Looks from m_lineStart, so the rest of a line after a result token can begin with tags.
    std::size_t i = m_lineStart;
    while (i < m_line.size() && isBlank(m_line[i]))
        ++i;
    return i < m_line.size() && m_line[i] == '[';
}

std::optional<Result<PgnGame>> PgnReader::next()
{
    // Created at the first line that belongs to a game, so blank lines, '%' lines and comments
    // between games start none.
    std::optional<GameBuilder> game;
    auto start = [&] {
        if (!game)
            game.emplace(++m_gameNumber, m_lineNumber);
    };
    bool inComment = false;
    std::string comment; // the open comment's text, up to a bound
    constexpr std::size_t MAX_COMMENT = 1024; // a [%clk] reading sits near the start
    // Of recursive variations. Counted on past the limit, so that the game still ends where its
    // variations close; each step costs a byte of input, so 64 bits never overflow.
    std::int64_t depth = 0;
    for (;;) {
        const LineState state = readLine();
        if (state == LineState::END)
            break;
        if (state == LineState::FAILED) {
            if (game)
                --m_gameNumber; // the game cut off is not returned
            return std::nullopt;
        }
        // An overlong line fails the game, but reading goes on so the game still ends where it
        // should.
        if (state == LineState::TOO_LONG) {
            start();
            game->fail("line longer than " + std::to_string(MAX_PGN_LINE) + " bytes", m_lineNumber);
            continue;
        }
        const std::string_view line = std::string_view(m_line).substr(m_lineStart);
        // A '%' in the first column marks a line to skip; it does not apply to the rest of a line
        // after a result.
        if (m_lineStart == 0 && !line.empty() && line.front() == '%')
            continue;
        if (startsTags()) {
            std::vector<PgnTag> tags;
            const std::optional<std::string> malformed = parseTags(line, tags);
            // A tag line after the movetext, or a tag the game already has, starts the next game
            // (its predecessor lacked a result); so does a tag line inside an open comment or
            // variation, which the game then never closed.
            const bool repeated = game && !tags.empty() && game->hasTag(tags.front().name);
            if (game && (game->inMoves() || repeated)) {
                if (inComment)
                    game->fail("comment not closed before the next game", m_lineNumber - 1);
                else if (depth > 0)
                    game->fail("variation not closed before the next game", m_lineNumber - 1);
                // The tag line is pushed back and read again by the next call, and the finished
                // game ends on the line before it.
                m_havePending = true;
                return game->finish(m_lineNumber - 1);
            }
            // A comment left open between games ends where tags start.
            inComment = inComment && game;
            start();
            // A malformed line, or one that would pass the tag cap, adds none of its tags.
            if (malformed)
                game->fail(*malformed, m_lineNumber);
            else if (game->tags().size() + tags.size() > MAX_PGN_TAGS)
                game->fail("more than " + std::to_string(MAX_PGN_TAGS) + " tags", m_lineNumber);
            else
                game->tags().insert(game->tags().end(), tags.begin(), tags.end());
            continue;
        }
        for (std::size_t i = 0; i < line.size();) {
            const char c = line[i];
            if (inComment) {
                // Comment text may span lines, each line break becoming one space; only the first
                // MAX_COMMENT bytes are kept, and the min keeps the subtraction from wrapping.
                const std::size_t close = line.find('}', i);
                const std::string_view part = line.substr(i, close - i);
                comment.append(part.substr(0, MAX_COMMENT - std::min(MAX_COMMENT, comment.size())));
                if (close == std::string_view::npos) {
                    comment += ' ';
                    break;
                }
                inComment = false;
                // Comments inside variations carry no clock for the main line.
                if (game && depth == 0)
                    game->comment(comment);
                i = close + 1;
                continue;
            }
            if (isBlank(c)) {
                ++i;
                continue;
            }
            // A semicolon comments out the rest of the line.
            if (c == ';')
                break;
            if (c == '{') {
                // A comment between games (after a result on its line) starts none.
                if (game)
                    game->startMoves();
                inComment = true;
                comment.clear();
                ++i;
                continue;
            }
            start();
            game->startMoves();
            if (c == '(') {
                // The failure fires once, at the step past the limit; depth keeps counting so
                // later closing parentheses still match.
                if (++depth == MAX_PGN_VARIATION_DEPTH + 1)
                    game->fail(
                        "variations nested deeper than " + std::to_string(MAX_PGN_VARIATION_DEPTH),
                        m_lineNumber);
                ++i;
                continue;
            }
            if (c == ')') {
                // An unmatched ')' fails the game and leaves depth at 0.
                if (depth == 0)
                    game->fail("')' without its '('", m_lineNumber);
                else
                    --depth;
                ++i;
                continue;
            }
            // A token runs to a blank or one of {}();, so "e4{x}" splits into e4 and a comment.
            std::size_t end = i + 1;
            while (end < line.size() && !isBlank(line[end])
                && std::string_view("{}();").find(line[end]) == std::string_view::npos)
                ++end;
            const std::string_view token = line.substr(i, end - i);
            i = end;
            // Moves inside variations, and numeric annotation glyphs starting with '$', are
            // skipped.
            if (depth > 0 || token.front() == '$')
                continue;
            const std::string_view move = withoutNumber(token);
            // Bare move numbers and annotation tokens carry no move.
            if (move.empty() || isAnnotation(move))
                continue;
            if (isResult(move)) {
                // What follows the result on its line is read as the next game's start.
                game->result(move);
                // The line is pushed back only if non-blank text follows, with m_lineStart moved
                // past the result: for "e4 1-0 1. d4", the next call starts a game at "1. d4".
                if (line.find_first_not_of(" \t\v\f", i) != std::string_view::npos) {
                    m_lineStart += i;
                    m_pendingState = LineState::OK;
                    m_havePending = true;
                }
                return game->finish(m_lineNumber);
            }
            game->move(move, m_lineNumber);
        }
    }
    // Input holding no game text returns nothing, ending the caller's loop.
    if (!game)
        return std::nullopt;
    if (inComment)
        game->fail("comment not closed at the end of the input", m_lineNumber);
    else if (depth > 0)
        game->fail("variation not closed at the end of the input", m_lineNumber);
    return game->finish(m_lineNumber);
}

std::vector<Result<PgnGame>> readPgn(std::string_view text)
{
    // The text is copied into a string stream and read with the same PgnReader; failed games stay
    // in the list as errors.
    std::istringstream in { std::string(text) };
    PgnReader reader(in);
    std::vector<Result<PgnGame>> games;
    while (std::optional<Result<PgnGame>> game = reader.next())
        games.push_back(std::move(*game));
    return games;
}

std::string writePgn(const Board& board, const std::vector<PgnTag>& tags, std::string_view result,
    std::span<const std::optional<Millis>> clocks)
{
    // First tag with the name; case matters.
    auto find = [&](std::string_view name) -> const std::string* {
        for (const PgnTag& tag : tags) {
            if (tag.name == name)
                return &tag.value;
        }
        return nullptr;
    };
    std::string out;
    auto writeTag = [&](std::string_view name, std::string_view value) {
        out += '[';
        out += name;
        out += " \"" + tagValueText(value) + "\"]\n";
    };
    for (const std::string_view name : ROSTER) {
        const std::string* value = find(name);
        if (name == "Result")
            writeTag(name, !result.empty() ? result : value ? std::string_view(*value) : "*");
        else
            writeTag(name, value ? std::string_view(*value) : name == "Date" ? "????.??.??" : "?");
    }
    if (board.kind() == BoardKind::GOTHIC)
        writeTag("Variant", "gothic");
    const std::shared_ptr<const Setup> setup = board.setup();
    const std::shared_ptr<const Setup>* start = startOf(board.kind());
    // The replay board starts from the game's setup: here it gives the FEN of the start position,
    // then it replays the history for SAN.
    std::unique_ptr<Board> replay = BoardFactory::create(setup);
    // The FEN, preceded by SetUp 1, is written when the kind has no start setup or the game's
    // setup differs from it.
    if (!start || !(**start == *setup)) {
        writeTag("SetUp", "1");
        writeTag("FEN", writeFen(*replay));
    }
    for (const PgnTag& tag : tags) {
        // Tags written above are skipped so none appears twice; the rest keep their given order.
        const bool ours = std::find(ROSTER.begin(), ROSTER.end(), tag.name) != ROSTER.end()
            || tag.name == "Variant" || tag.name == "SetUp" || tag.name == "FEN";
        if (!ours)
            writeTag(tag.name, tag.value);
    }
    out += '\n';

    std::string line;
    auto add = [&](const std::string& token) {
        // A token that would take the line past LINE_WIDTH flushes the line first, and a token
        // longer than the width still gets a line alone. Example: a 78-character line plus a space
        // and "Nf3" needs 82 columns, so Nf3 starts a new line.
        if (!line.empty() && line.size() + 1 + token.size() > LINE_WIDTH) {
            out += line + '\n';
            line.clear();
        }
        if (!line.empty())
            line += ' ';
        line += token;
    };
    bool first = true;
    for (const Move& move : board.history()) {
        const Side side = replay->sideToMove();
        // A move number precedes each White move, and the first move when Black starts: "5..." for
        // Black to move at move 5.
        if (side == Side::WHITE || first)
            add(std::to_string(replay->moveNumber()) + (side == Side::WHITE ? "." : "..."));
        first = false;
        // SAN is written from the position before the move, so the move is played afterwards.
        add(writeSan(*replay, move));
        // clocks are indexed by the ply before the move, the same index the reader stores a
        // reading at.
        const auto ply = static_cast<std::size_t>(replay->moveCount());
        if (ply < clocks.size() && clocks[ply])
            add("{[%clk " + pgnClockText(*clocks[ply]) + "]}");
        replay->move(move);
    }
    const std::string* tagged = find("Result");
    // The closing token follows the same order as the Result tag, with the tag's value used
    // unchecked.
    add(!result.empty() ? std::string(result) : tagged ? *tagged : "*");
    // The last, partly filled line is flushed here.
    out += line + '\n';
    return out;
}

} // namespace chess::formats

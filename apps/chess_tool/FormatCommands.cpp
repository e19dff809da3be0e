/*
 * Commands that print positions as text. fen writes the FEN of the --fen or --variant position
 * after --moves, and san lists that position's legal moves in SAN. pgn reads PGN files and prints
 * one tab-separated line per game: number, White, Black, result, move count, FEN and the rule that
 * ended the game. pgn carries on past unreadable files and bad games, and returns 2 if any failed.
 */
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "Commands.h"
#include "Options.h"
#include "boards/DrawRules.h"
#include "formats/Fen.h"
#include "formats/Pgn.h"
#include "formats/Quote.h"
#include "formats/San.h"
#include "io/StandardOutput.h"

namespace chess::tool {

namespace {

    void requireNoOperands(const Options& options)
    {
        if (!options.operands().empty())
            throw UsageError("unexpected argument '" + options.operands().front() + "'");
    }

    // What the rules say of a position: the end of the game, or "none".
    std::string ruleText(Board& board)
    {
        // An empty outcome means no rule ends the game here.
        const std::optional<Outcome> outcome = gameOutcome(board);
        return outcome ? std::string(outcome->ruleText()) : "none";
    }

    // A tag's value for a tab-separated line: control characters escaped.
    std::string field(const formats::PgnGame& game, const char* name)
    {
        // A missing tag prints as "?"; a present one has its control characters escaped.
        const std::string* value = game.tag(name);
        return value ? formats::oneLine(*value) : "?";
    }

} // namespace

int fenCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(args, { "variant", "moves" });
    requireNoOperands(options);
    out << formats::writeFen(*options.position()) << '\n';
    return 0;
}

int sanCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(args, { "variant", "moves" });
    requireNoOperands(options);
    std::unique_ptr<Board> board = options.position();
    for (const std::string& san : formats::legalSan(*board))
        out << san << '\n';
    return 0;
}

int pgnCommand(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options(args, {});
    if (options.operands().empty())
        throw UsageError("pgn needs at least one FILE");
    bool failed = false;
    int number = 0;
    for (const std::string& path : options.operands()) {
        // A file that cannot be read is one line on standard error; the others are still read.
        auto cannotRead = [&](const std::string& reason) {
            out.flush();
            std::cerr << "cannot read '" << formats::oneLine(path)
                      << "': " << formats::oneLine(reason) << std::endl;
            failed = true;
        };
        // Cleared so that a failed open that sets no errno falls back to ENOENT below.
        errno = 0;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            cannotRead(std::strerror(errno != 0 ? errno : ENOENT));
            continue;
        }
        formats::PgnReader reader(in);
        while (std::optional<formats::Result<formats::PgnGame>> game = reader.next()) {
            // Checked before each game, so a closed output stops the run at once.
            if (io::outputError() != 0)
                return 1; // standard output is gone: reading on would only cost time
            // Numbers run across all files: after three games in the first file, the second file's
            // first game is 4.
            ++number;
            out << number << '\t';
            // A game that does not parse still gets a number and an "error" line, and the reader
            // goes on to the next game.
            if (!*game) {
                failed = true;
                out << "error\t" << formats::oneLine(path) << ": " << game->error().message << '\n';
                continue;
            }
            formats::PgnGame& read = game->value();
            out << field(read, "White") << '\t' << field(read, "Black") << '\t' << read.result
                << '\t' << read.board->moveCount() << '\t' << formats::writeFen(*read.board) << '\t'
                << ruleText(*read.board) << '\n';
        }
        // A failure of the stream itself, reported after the games already read.
        if (const std::optional<std::string>& error = reader.readError())
            cannotRead(*error);
    }
    return failed ? 2 : 0;
}

} // namespace chess::tool

#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Setup.h"
#include "engines/EngineProcess.h"

namespace chess::engines {

enum class Protocol
{
    UCI,
    XBOARD
};

// "UCI" or "xboard".
const char* protocolName(Protocol protocol);

// One setting an engine announces, in the terms both protocols share. xboard's -slider is a
// spin, its -file and -path are strings, its -save and -reset are buttons.
struct EngineOption
{
    enum class Type
    {
        SPIN,
        CHECK,
        COMBO,
        STRING,
        BUTTON
    };

    std::string name;
    Type type = Type::STRING;
    // As the engine wrote it; a check box's is "true" or "false" for both protocols.
    std::string defaultValue;
    std::int64_t min = 0; // spin only
    std::int64_t max = 0;
    std::vector<std::string> choices; // combo only

    bool operator==(const EngineOption&) const = default;
};

// "spin", "check", "combo", "string" or "button".
const char* optionTypeName(EngineOption::Type type);

// What an engine said about itself in its handshake.
struct EngineInfo
{
    EngineCommand command;
    Protocol protocol = Protocol::UCI;
    std::string name; // the program's name when the engine gives none
    std::string author; // UCI only; may be empty
    std::vector<BoardKind> boards; // the boards it plays: standard, Gothic or both
    std::vector<EngineOption> options;
    bool analyzes = true; // UCI engines always; xboard unless it says analyze=0

    bool plays(BoardKind kind) const;
    // The option of that name, if announced (names compare without regard to case, as UCI
    // says).
    const EngineOption* option(std::string_view name) const;
};

// An evaluation from the side to move: centipawns, or a mate in `mate` moves (negative: the side
// to move is mated).
struct EngineScore
{
    std::optional<int> centipawns;
    std::optional<int> mate;

    bool operator==(const EngineScore&) const = default;
};

// One line of an engine's thoughts: UCI's "info depth ... pv ...", xboard's thinking output.
struct AnalysisLine
{
    int depth = 0;
    std::optional<EngineScore> score;
    std::uint64_t nodes = 0;
    std::uint64_t nps = 0; // computed from nodes and time when the engine gives no rate
    std::int64_t milliseconds = 0;
    int multipv = 1; // the rank of this line among the best lines, from 1
    std::vector<std::string> pv; // moves as the engine wrote them, from the analysed position

    bool operator==(const AnalysisLine&) const = default;
};

// What a search is given. With a clock, the times are what each side has left; without one,
// `moveTime` per move; `depth` may cap either (or stand alone).
struct SearchLimits
{
    std::optional<std::chrono::milliseconds> moveTime;
    struct Clock
    {
        std::chrono::milliseconds white { 0 };
        std::chrono::milliseconds black { 0 };
        std::chrono::milliseconds whiteIncrement { 0 };
        std::chrono::milliseconds blackIncrement { 0 };
        int movesToGo = 0; // 0: the rest of the game
    };
    std::optional<Clock> clock;
    std::optional<int> depth;
};

// Why an engine failed to do what it was asked, for a message that names the engine.
struct EngineFailure
{
    enum class Kind
    {
        START, // could not be started
        CRASH, // ended, or closed its output
        TIMEOUT, // no answer in time
        ILLEGAL_MOVE,
        GARBAGE, // output no protocol allows: overlong or binary lines, a broken answer
        NO_PROTOCOL, // answered neither handshake
        UNSUPPORTED, // cannot do what was asked (a board it does not play)
        REFUSED, // refused a move of the game (its rules and ours differ)
        RESIGNED,
        STOPPED // the caller interrupted the wait
    };

    Kind kind = Kind::CRASH;
    std::string message; // "made an illegal move: e2e5", "crashed (killed by signal 11)"
};

} // namespace chess::engines

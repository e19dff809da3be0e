#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ai/Config.h"
#include "ai/OptimizeGA.h"

namespace chess::tuning {

// The tuning run's state file: the snapshot a run takes after each generation, as text that a
// later run resumes from. Line by line:
//
//   chess-tune state                    what the file is
//   version 1                           of the layout below
//   generation G                        generations completed, at most MAX_GENERATION
//   seed S | seed none                  the players' seed
//   random N N ...                      the run's generator
//   member I SCORE CONFIG               twenty lines, I from 0 to 19, CONFIG as the console
//                                       prints it
//   crc32 XXXXXXXX                      CRC-32 of every byte above, eight hex digits
//
// Every line ends with "\n". A file is read whole or refused: a foreign first line, another
// version, a missing or wrong checksum, or any line out of place.

inline constexpr std::string_view STATE_MAGIC = "chess-tune state";
inline constexpr int STATE_VERSION = 1;
// Far above any real state file (about 10 KB), and a bound on what is read.
inline constexpr std::size_t MAX_STATE_BYTES = 1 << 20;

using Snapshot = ai::OptimizeGA::Snapshot;

// Why a state file was refused: one line.
struct StateError
{
    std::string message;
};

std::string writeState(const Snapshot& snapshot);
std::variant<Snapshot, StateError> readState(std::string_view text);

// A configuration in the form Config::toString writes, and only that form.
std::optional<ai::Config> readConfigLine(std::string_view line);

// Replaces the file at `path` with the snapshot so that, whenever the process or the machine
// stops, the file holds either the old state or the new one: the text goes to `path`.tmp,
// which is flushed to the disk and then renamed over `path`. Throws std::runtime_error with a
// one-line message on failure, leaving `path` as it was.
void saveState(const std::string& path, const Snapshot& snapshot);
// Checks early that saveState can create its temporary file next to `path`.
void probeStateFolder(const std::string& path);
// The snapshot in the file at `path`; absent when there is no such file; a StateError naming
// the file when it cannot be read or is refused.
std::variant<std::monostate, Snapshot, StateError> loadState(const std::string& path);

} // namespace chess::tuning

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/EngineInfo.h"

namespace chess::engines {

// Readers of what engines write: pure functions from one line to a value, or nothing when the
// line is not what they read.

// A UCI "option name NAME type TYPE [default D] [min A] [max B] [var V]..." line. Names and
// values may hold blanks. Nothing for an unknown type or a spin without numbers.
std::optional<EngineOption> readUciOption(std::string_view line);

// The values of UCI_Variant's choices that are boards of ours: "chess"/"standard"/"normal"
// and "gothic".
std::vector<BoardKind> boardsOfVariants(const std::vector<std::string>& variants);

// xboard's "feature" line, after the word: NAME=VALUE pairs, a value being a number, a word or a
// double-quoted text. A malformed rest ends the list.
std::vector<std::pair<std::string, std::string>> readFeatures(std::string_view text);

// The value of xboard's option feature: "NAME -TYPE ARGS". Nothing for an unknown type.
std::optional<EngineOption> readXboardOption(std::string_view text);

// A UCI "info ..." line with a depth or a pv; nothing for other lines (currmove, string, ...).
std::optional<AnalysisLine> readUciInfo(std::string_view line);

// xboard's thinking output "DEPTH SCORE TIME NODES PV...": SCORE in centipawns, TIME in
// centiseconds. A mate in N moves is 100000+N by the protocol's convention (-100000-N when
// mated); a score just below 100000 is read as the other common habit, 100000 less the plies
// to mate. Nothing for other lines.
std::optional<AnalysisLine> readXboardThinking(std::string_view line);

// Whether a line is text no engine protocol writes: control characters other than tab.
bool isBinary(std::string_view line);

// The words of a line, split at blanks and tabs.
std::vector<std::string_view> splitWords(std::string_view line);

} // namespace chess::engines

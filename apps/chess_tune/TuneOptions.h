#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace chess::tune {

// A bad command line: main prints its text as one line on standard error and exits with 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// chess-tune's options; each absent one keeps the classic run.
struct TuneOptions
{
    std::optional<std::uint64_t> seed;
    std::optional<int> workers;
    int jobs = 1;
    std::int64_t generations = 0;
    std::optional<std::string> state;
    std::optional<int> depth;
    bool mpi = false;
};

// Reads "--name value" or "--name=value" for each option; throws UsageError naming the
// first unknown option, missing value or value out of range.
TuneOptions parseTuneOptions(const std::vector<std::string>& args);

} // namespace chess::tune

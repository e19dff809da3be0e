/*
 * Parses chess-tune's command line into TuneOptions: each argument is --mpi, or a known option
 * name with its value after '=' or in the next argument. Numeric values go through number, which
 * demands that the whole text parse within the option's range. The first problem throws
 * UsageError, and a repeated option keeps its last value.
 */
#include "TuneOptions.h"

#include <charconv>
#include <limits>

namespace chess::tune {

namespace {

    // from_chars must consume the whole text, so "", "12x" and "+5" are refused, as are overflow
    // and out-of-range values: --depth 9 yields "needs a whole number from 1 to 8".
    template <typename T> T number(const std::string& name, const std::string& text, T min, T max)
    {
        T value {};
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
            throw UsageError("--" + name + " needs a whole number from " + std::to_string(min)
                + " to " + std::to_string(max) + ", not '" + text + "'");
        }
        return value;
    }

} // namespace

TuneOptions parseTuneOptions(const std::vector<std::string>& args)
{
    // Beyond these a run is a mistake rather than an experiment: a search deeper than 8 plies
    // takes hours a move, and more threads than this would only queue.
    constexpr int MAX_DEPTH = 8;
    constexpr int MAX_THREADS = 1024;

    TuneOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--mpi") {
            options.mpi = true;
            continue;
        }
        // Rejects a bare "--" and anything not starting with "--".
        if (arg.rfind("--", 0) != 0 || arg.size() == 2)
            throw UsageError("unexpected argument '" + arg + "'");
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        // "--depth=5" splits into name depth and value 5; "--depth=" gives an empty value that
        // number then refuses.
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const bool known = name == "seed" || name == "workers" || name == "jobs"
            || name == "generations" || name == "state" || name == "depth";
        if (!known)
            throw UsageError("unknown option '--" + name + "'");
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError("option '--" + name + "' needs a value");
            // The next argument is taken as the value even if it starts with "--", so "--seed
            // --mpi" fails as a number.
            value = args[++i];
        }
        if (name == "seed") {
            options.seed
                = number<std::uint64_t>(name, *value, 0, std::numeric_limits<std::uint64_t>::max());
        } else if (name == "workers") {
            options.workers = number<int>(name, *value, 1, MAX_THREADS);
        } else if (name == "jobs") {
            options.jobs = number<int>(name, *value, 1, MAX_THREADS);
        } else if (name == "generations") {
            options.generations
                = number<std::int64_t>(name, *value, 1, std::numeric_limits<std::int64_t>::max());
        } else if (name == "depth") {
            options.depth = number<int>(name, *value, 1, MAX_DEPTH);
        } else {
            // state is the only known name left; an empty file name is refused here since number
            // does not check it.
            if (value->empty())
                throw UsageError("--state needs a file name");
            options.state = *value;
        }
    }
    return options;
}

} // namespace chess::tune

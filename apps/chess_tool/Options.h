#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Board.h"

namespace chess::tool {

// A usage error: main prints its text as one line on standard error and exits with status 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The arguments after the command name: "--name value" options and bare operands.
class Options
{
public:
    // `known` lists the option names the command accepts (without "--"); a command that takes
    // --moves takes --fen too.
    Options(const std::vector<std::string>& args, const std::vector<std::string>& known);

    std::optional<std::string> get(const std::string& name) const;
    const std::vector<std::string>& operands() const { return m_operands; }

    // The board of --variant, or the position of --fen, with the --moves played from it;
    // throws UsageError naming a bad FEN or move, or a --variant that the FEN contradicts.
    std::unique_ptr<Board> position(Promotions promotions = Promotions::ALL) const;
    // An integer option within [min, max], or `fallback` when absent.
    long long integer(
        const std::string& name, long long fallback, long long min, long long max) const;

private:
    std::map<std::string, std::string> m_values;
    std::vector<std::string> m_operands;
};

// Parses a whole decimal integer within [min, max]; throws UsageError naming `what`.
long long parseInteger(
    const std::string& text, const std::string& what, long long min, long long max);

} // namespace chess::tool

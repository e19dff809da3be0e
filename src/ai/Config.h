#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ai/Properties.h"

namespace chess::ai {

// One engine configuration as numbers: key to double, nothing else. The tuning run keeps one
// per member of its population and turns it into a table for each player it makes.
class Config
{
public:
    // The twelve keys, in the order every walk over a configuration takes.
    static constexpr std::array<std::string_view, 12> PLIST = { "depth", "Pawn", "Knight", "Bishop",
        "Rook", "Queen", "King", "Chancellor", "Archbishop", "material", "safety", "mobility" };

    Config() = default;
    // The twelve keys of PLIST read as numbers; throws ConfigError for a missing or bad one.
    explicit Config(const Properties& props);

    // The twelve values in the number text form, "null" for a key without a value.
    Properties getProperties() const;
    // "depth=4.0,Pawn=1.0,...,mobility=0.01," on one line, trailing comma included.
    std::string toString() const;

    void put(std::string_view key, double value);
    std::optional<double> get(std::string_view key) const;

private:
    std::map<std::string, double, std::less<>> m_values;
};

} // namespace chess::ai

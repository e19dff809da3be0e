/*
 * Holds engine settings as doubles keyed by name, filled from a Properties table one PLIST key at
 * a time and written back out in PLIST order, with "null" for any key left without a value; put
 * overwrites an existing value and get yields nullopt for an absent key.
 */
#include "ai/Config.h"

#include "ai/NumberText.h"

namespace chess::ai {

Config::Config(const Properties& props)
{
    for (const std::string_view key : PLIST)
        put(key, requireNumber(props, key));
}

Properties Config::getProperties() const
{
    Properties table;
    for (const std::string_view key : PLIST) {
        const std::optional<double> value = get(key);
        // A key put outside PLIST is stored, but neither this table nor toString ever shows it.
        table.insert_or_assign(std::string(key), value ? numberText(*value) : "null");
    }
    return table;
}

std::string Config::toString() const
{
    std::string text;
    for (const std::string_view key : PLIST) {
        const std::optional<double> value = get(key);
        text += key;
        text += '=';
        text += value ? numberText(*value) : "null";
        text += ',';
    }
    return text;
}

void Config::put(std::string_view key, double value)
{
    m_values.insert_or_assign(std::string(key), value);
}

std::optional<double> Config::get(std::string_view key) const
{
    // The map's std::less<> comparator is transparent, so the string_view is looked up without
    // building a std::string.
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

} // namespace chess::ai

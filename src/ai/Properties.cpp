/*
 * Parses key=value text into a Properties map and reads single values as numbers. readProperties
 * splits the text at line ends and hands each line to readLine, which skips blank and comment
 * lines and stores the key and the rest of the line. requireNumber looks a key up and converts its
 * value with parseNumber, throwing ConfigError when either step fails.
 */
#include "ai/Properties.h"

#include "ai/NumberText.h"

namespace chess::ai {

namespace {

    bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\f';
    }

    void readLine(std::string_view line, Properties& table)
    {
        std::size_t i = 0;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size() || line[i] == '#' || line[i] == '!')
            return;
        const std::size_t keyStart = i;
        while (i < line.size() && !isBlank(line[i]) && line[i] != '=' && line[i] != ':')
            ++i;
        // The key may be empty: in "=5" the scan stops at '=' at once, giving key "" and value
        // "5".
        const std::string_view key = line.substr(keyStart, i - keyStart);
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i < line.size() && (line[i] == '=' || line[i] == ':')) {
            ++i;
            while (i < line.size() && isBlank(line[i]))
                ++i;
        }
        // Trailing blanks stay in the value; a later line with the same key replaces it.
        table.insert_or_assign(std::string(key), std::string(line.substr(i)));
    }

} // namespace

void readProperties(std::string_view text, Properties& table)
{
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos)
            end = text.size();
        readLine(text.substr(0, end), table);
        std::size_t next = end;
        if (next < text.size())
            next += text.substr(next, 2) == "\r\n" ? 2 : 1;
        text.remove_prefix(next);
    }
}

double requireNumber(const Properties& table, std::string_view key)
{
    const auto it = table.find(key);
    if (it == table.end())
        throw ConfigError("configuration has no key '" + std::string(key) + "'");
    // parseNumber trims blanks, so the trailing blanks readLine keeps are harmless here.
    const std::optional<double> number = parseNumber(it->second);
    if (!number) {
        throw ConfigError(
            "configuration key '" + std::string(key) + "' is not a number: '" + it->second + "'");
    }
    return *number;
}

} // namespace chess::ai

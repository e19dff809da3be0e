/*
 * Reads the text that chess engines print, in the UCI and the xboard protocols: option
 * declarations, "feature" name/value pairs and search-progress lines, plus names for protocols and
 * option types. Every reader first splits the line into words with splitWords, which returns views
 * into the caller's text, and turns numbers with number, which accepts only a fully consumed
 * value. A line that breaks the expected shape gives nullopt, or for features stops the list,
 * instead of a partial result. The EngineInfo lookups compare names case-insensitively through
 * lower.
 */
#include "engines/EngineText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace chess::engines {

namespace {

    // A leading '+' is skipped because from_chars does not take one. All of the text must be the
    // number: "12x", an empty text or an out-of-range value gives nullopt.
    template <class T> std::optional<T> number(std::string_view text)
    {
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        T value {};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    std::string lower(std::string_view text)
    {
        std::string result(text);
        // The cast to unsigned char keeps tolower away from negative values, which it does not
        // accept.
        std::transform(result.begin(), result.end(), result.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return result;
    }

    // Joins the half-open range [from, to) with single spaces, so runs of blanks in the source
    // become one; from == to gives an empty string.
    std::string join(const std::vector<std::string_view>& words, std::size_t from, std::size_t to)
    {
        std::string text;
        for (std::size_t i = from; i < to; ++i) {
            if (i > from)
                text += ' ';
            text += words[i];
        }
        return text;
    }

    // Maps the UCI type words; any other word gives nullopt and rejects the whole option.
    std::optional<EngineOption::Type> uciType(std::string_view name)
    {
        if (name == "spin")
            return EngineOption::Type::SPIN;
        if (name == "check")
            return EngineOption::Type::CHECK;
        if (name == "combo")
            return EngineOption::Type::COMBO;
        if (name == "string")
            return EngineOption::Type::STRING;
        if (name == "button")
            return EngineOption::Type::BUTTON;
        return std::nullopt;
    }

    // Only spaces and tabs are trimmed, the same blanks splitWords splits on.
    std::string_view trim(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    }

} // namespace

const char* protocolName(Protocol protocol)
{
    // Any protocol other than UCI is named "xboard".
    return protocol == Protocol::UCI ? "UCI" : "xboard";
}

const char* optionTypeName(EngineOption::Type type)
{
    switch (type) {
    case EngineOption::Type::SPIN:
        return "spin";
    case EngineOption::Type::CHECK:
        return "check";
    case EngineOption::Type::COMBO:
        return "combo";
    case EngineOption::Type::STRING:
        return "string";
    case EngineOption::Type::BUTTON:
        return "button";
    }
    // Reached only for a value outside the enumeration.
    return "string";
}

bool EngineInfo::plays(BoardKind kind) const
{
    return std::find(boards.begin(), boards.end(), kind) != boards.end();
}

const EngineOption* EngineInfo::option(std::string_view wanted) const
{
    // Case-insensitive: asking for "hash" finds an option declared "Hash". On duplicates the first
    // one declared wins; nullptr when none matches.
    const std::string key = lower(wanted);
    for (const EngineOption& candidate : options) {
        if (lower(candidate.name) == key)
            return &candidate;
    }
    return nullptr;
}

// Only spaces and tabs separate words; an empty or blank line gives no words. The views point into
// `line`, which must outlive them.
std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool isBinary(std::string_view line)
{
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters other than tab, and DEL, count as binary; bytes of 0x80 and above do
        // not, so UTF-8 text passes.
        return (byte < 0x20 && byte != '\t') || byte == 0x7f;
    });
}

std::optional<EngineOption> readUciOption(std::string_view line)
{
    const std::vector<std::string_view> words = splitWords(line);
    // The shortest valid form, "option name X type T", has five words.
    if (words.size() < 5 || words[0] != "option" || words[1] != "name")
        return std::nullopt;
    // The keywords end the text before them; a name or value may hold any other word.
    static constexpr std::string_view KEYWORDS[] = { "type", "default", "min", "max", "var" };
    const auto isKeyword = [](std::string_view word) {
        return std::find(std::begin(KEYWORDS), std::end(KEYWORDS), word) != std::end(KEYWORDS);
    };
    EngineOption option;
    std::size_t i = 2;
    std::size_t nameEnd = i;
    // The name runs to the first "type", so a name may hold any word but that one: "option name
    // Skill Level type spin default 5 min 0 max 20" gives the name "Skill Level".
    while (nameEnd < words.size() && words[nameEnd] != "type")
        ++nameEnd;
    // Rejects an empty name or a "type" with no type word after it.
    if (nameEnd == i || nameEnd + 1 >= words.size())
        return std::nullopt;
    option.name = join(words, i, nameEnd);
    const std::optional<EngineOption::Type> type = uciType(words[nameEnd + 1]);
    if (!type)
        return std::nullopt;
    option.type = *type;
    std::optional<std::int64_t> min;
    std::optional<std::int64_t> max;
    i = nameEnd + 2;
    // Each keyword's value runs to the next keyword, so "var Fast mode var Slow" gives the choices
    // "Fast mode" and "Slow". A word after the type name that is no keyword also ends in the
    // rejecting branch below.
    while (i < words.size()) {
        const std::string_view key = words[i];
        std::size_t end = i + 1;
        while (end < words.size() && !isKeyword(words[end]))
            ++end;
        const std::string value = join(words, i + 1, end);
        if (key == "default")
            option.defaultValue = value == "<empty>" ? "" : value;
        else if (key == "min")
            min = number<std::int64_t>(value);
        else if (key == "max")
            max = number<std::int64_t>(value);
        else if (key == "var")
            option.choices.push_back(value);
        else
            return std::nullopt; // a second "type"
        i = end;
    }
    if (option.type == EngineOption::Type::SPIN) {
        // A spin needs both bounds with min not above max; its default is not checked against
        // them. Other types ignore min and max.
        if (!min || !max || *min > *max)
            return std::nullopt;
        option.min = *min;
        option.max = *max;
    }
    return option;
}

std::vector<BoardKind> boardsOfVariants(const std::vector<std::string>& variants)
{
    std::vector<BoardKind> boards;
    const auto add = [&boards](BoardKind kind) {
        if (std::find(boards.begin(), boards.end(), kind) == boards.end())
            boards.push_back(kind);
    };
    for (const std::string& variant : variants) {
        // Variant names are compared case-insensitively; names of unknown variants are dropped.
        const std::string name = lower(variant);
        if (name == "chess" || name == "standard" || name == "normal")
            add(BoardKind::STANDARD);
        else if (name == "gothic")
            add(BoardKind::GOTHIC);
    }
    // Sorted in enumeration order, so the result does not depend on the order the engine listed
    // its variants in.
    std::sort(boards.begin(), boards.end());
    return boards;
}

// Reads name=value pairs: `myname="Some Engine" setboard=1` gives ("myname", "Some Engine") and
// ("setboard", "1"). The first malformed pair ends the list; the pairs before it are kept.
std::vector<std::pair<std::string, std::string>> readFeatures(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> features;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size())
            break;
        const std::size_t equals = text.find('=', i);
        // A missing '=' or an empty name ends the list.
        if (equals == std::string_view::npos || equals == i)
            break;
        std::string name(text.substr(i, equals - i));
        // In "a b=1" the name would be "a b", which holds a blank, so the list ends there.
        if (name.find_first_of(" \t\"") != std::string::npos)
            break;
        i = equals + 1;
        std::string value;
        // A quoted value may hold blanks; a quote that is not closed ends the list.
        if (i < text.size() && text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos)
                break;
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // An unquoted value runs to the next blank or the end; "x=" at the end gives an empty
            // value.
            const std::size_t end = std::min(text.find_first_of(" \t", i), text.size());
            value = text.substr(i, end - i);
            i = end;
        }
        features.emplace_back(std::move(name), std::move(value));
    }
    return features;
}

std::optional<EngineOption> readXboardOption(std::string_view text)
{
    // The type is the first word that starts with '-' and names one; the name is before it.
    const std::vector<std::string_view> words = splitWords(text);
    std::size_t at = 0;
    std::optional<EngineOption::Type> type;
    // A word starting with '-' that names no type stays part of the name, and so does every word
    // before the type: in "Style -combo Solid /// *Active" the name is "Style".
    for (; at < words.size(); ++at) {
        const std::string_view word = words[at];
        if (word.size() < 2 || word.front() != '-')
            continue;
        const std::string_view name = word.substr(1);
        if (name == "spin" || name == "slider")
            type = EngineOption::Type::SPIN;
        else if (name == "check")
            type = EngineOption::Type::CHECK;
        else if (name == "combo")
            type = EngineOption::Type::COMBO;
        else if (name == "string" || name == "file" || name == "path")
            type = EngineOption::Type::STRING;
        else if (name == "button" || name == "save" || name == "reset")
            type = EngineOption::Type::BUTTON;
        if (type)
            break;
    }
    // A type word must be found, and there must be at least one name word before it.
    if (!type || at == 0)
        return std::nullopt;
    EngineOption option;
    option.name = join(words, 0, at);
    option.type = *type;
    // The arguments as written, blanks kept: a string's default may hold several.
    const std::size_t typeEnd
        = static_cast<std::size_t>(words[at].data() - text.data()) + words[at].size();
    const std::string_view rest = trim(text.substr(typeEnd));
    const std::vector<std::string_view> args = splitWords(rest);
    switch (option.type) {
    case EngineOption::Type::SPIN: {
        // Three numbers, value then min then max: "-spin 4 1 16" gives default "4", min 1, max 16.
        // Further arguments are ignored, and the default is not checked against the range.
        if (args.size() < 3)
            return std::nullopt;
        const auto value = number<std::int64_t>(args[0]);
        const auto min = number<std::int64_t>(args[1]);
        const auto max = number<std::int64_t>(args[2]);
        if (!value || !min || !max || *min > *max)
            return std::nullopt;
        option.defaultValue = std::string(args[0]);
        option.min = *min;
        option.max = *max;
        break;
    }
    case EngineOption::Type::CHECK:
        // Only "0" or "1", turned into "false" or "true".
        if (args.empty() || (args[0] != "0" && args[0] != "1"))
            return std::nullopt;
        option.defaultValue = args[0] == "1" ? "true" : "false";
        break;
    case EngineOption::Type::COMBO: {
        // "a /// *b /// c": the star marks the default (the first choice otherwise).
        std::size_t from = 0;
        for (;;) {
            const std::size_t separator = rest.find("///", from);
            // When no separator is left, npos minus `from` exceeds the remaining length and substr
            // takes the rest of the text.
            std::string_view choice = trim(rest.substr(from, separator - from));
            // If several choices carry a star, the last of them is the default.
            if (!choice.empty() && choice.front() == '*') {
                choice.remove_prefix(1);
                option.defaultValue = std::string(choice);
            }
            // Empty pieces, as between two adjacent separators, are no choices.
            if (!choice.empty())
                option.choices.emplace_back(choice);
            if (separator == std::string_view::npos)
                break;
            from = separator + 3;
        }
        if (option.choices.empty())
            return std::nullopt;
        if (option.defaultValue.empty())
            option.defaultValue = option.choices.front();
        break;
    }
    case EngineOption::Type::STRING:
        // The whole rest, inner blanks kept; it may be empty.
        option.defaultValue = std::string(rest);
        break;
    case EngineOption::Type::BUTTON:
        break;
    }
    return option;
}

// Reads a UCI "info" line: "info depth 12 score cp 34 nodes 100000 time 200 pv e2e4 e7e5" gives
// depth 12, 34 centipawns, 100000 nodes, 200 ms, nps 500000 and a two-move line. A line with
// neither depth nor pv, or with progress fields only, gives nullopt.
std::optional<AnalysisLine> readUciInfo(std::string_view line)
{
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty() || words[0] != "info")
        return std::nullopt;
    AnalysisLine info;
    bool hasDepth = false;
    bool hasPv = false;
    bool hasNps = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view key = words[i];
        const bool more = i + 1 < words.size();
        // Fields read before "string" are kept.
        if (key == "string")
            break; // free text to the end of the line
        if (key == "pv") {
            // The pv takes every remaining word, so nothing after it is read as a field.
            for (++i; i < words.size(); ++i)
                info.pv.emplace_back(words[i]);
            hasPv = true;
            break;
        }
        if (key == "score") {
            EngineScore score;
            // "cp" and "mate" may both follow one "score"; a value after either that is not a
            // number rejects the whole line.
            while (i + 2 < words.size() && (words[i + 1] == "cp" || words[i + 1] == "mate")) {
                const auto value = number<int>(words[i + 2]);
                if (!value)
                    return std::nullopt;
                if (words[i + 1] == "cp")
                    score.centipawns = *value;
                else
                    score.mate = *value;
                i += 2;
            }
            // A bound ("lowerbound", "upperbound") says the score is not exact: shown the same.
            while (i + 1 < words.size()
                && (words[i + 1] == "lowerbound" || words[i + 1] == "upperbound"))
                ++i;
            if (score.centipawns || score.mate)
                info.score = score;
            continue;
        }
        // A key on the last word has no value; the fields read so far are kept.
        if (!more)
            break;
        if (key == "depth") {
            // A bad depth rejects the line, while bad nodes, nps or time count as 0 and a bad
            // multipv as 1.
            const auto value = number<int>(words[++i]);
            if (!value)
                return std::nullopt;
            info.depth = *value;
            hasDepth = true;
        } else if (key == "nodes") {
            info.nodes = number<std::uint64_t>(words[++i]).value_or(0);
        } else if (key == "nps") {
            info.nps = number<std::uint64_t>(words[++i]).value_or(0);
            hasNps = true;
        } else if (key == "time") {
            info.milliseconds = number<std::int64_t>(words[++i]).value_or(0);
        } else if (key == "multipv") {
            // "multipv 0" or a negative count becomes 1.
            info.multipv = std::max(1, number<int>(words[++i]).value_or(1));
        } else if (key == "currmove" || key == "currmovenumber" || key == "refutation"
            || key == "currline") {
            return std::nullopt; // progress within an iteration, not a result
        } else {
            // Any other key is taken to carry one value, which is skipped.
            ++i; // seldepth, hashfull, tbhits, cpuload, wdl's first number...
        }
    }
    if (!hasDepth && !hasPv)
        return std::nullopt;
    if (!hasNps && info.milliseconds > 0)
        info.nps = info.nodes * 1000 / static_cast<std::uint64_t>(info.milliseconds);
    return info;
}

// Reads an xboard thinking line, "depth score time nodes pv...", with the time in centiseconds:
// "12 35 150 200000 e4 e5" gives depth 12, 35 centipawns, 1500 ms, nps 133333 and the line e4 e5.
std::optional<AnalysisLine> readXboardThinking(std::string_view line)
{
    const std::vector<std::string_view> words = splitWords(line);
    if (words.size() < 4)
        return std::nullopt;
    // The depth may carry a mark ("12." or "12&" in some engines).
    std::string_view depthText = words[0];
    // "12." and "12&" both give depth 12.
    while (!depthText.empty() && (depthText.back() == '.' || depthText.back() == '&'))
        depthText.remove_suffix(1);
    const auto depth = number<int>(depthText);
    const auto score = number<std::int64_t>(words[1]);
    const auto time = number<std::int64_t>(words[2]);
    const auto nodes = number<std::uint64_t>(words[3]);
    // The score may be negative; a negative depth or time rejects the line.
    if (!depth || !score || !time || !nodes || *depth < 0 || *time < 0)
        return std::nullopt;
    AnalysisLine info;
    info.depth = *depth;
    const std::int64_t size = *score < 0 ? -*score : *score;
    const int sign = *score < 0 ? -1 : 1;
    EngineScore value;
    // At or above 100000 the excess is the mate count: 100003 gives mate 3, -100002 mate -2, and
    // exactly 100000 gives mate 1.
    if (size >= 100000 && size < 100000 + 1000) {
        value.mate = sign * static_cast<int>(std::max<std::int64_t>(1, size - 100000));
    } else if (size > 100000 - 1000 && size < 100000) {
        const std::int64_t plies = 100000 - size;
        value.mate = sign * static_cast<int>((plies + 1) / 2);
    } else if (size < 100000) {
        // Any other score below these bands is centipawns as given, such as -120.
        value.centipawns = static_cast<int>(*score);
    } else {
        // Scores of 101000 and more in size are rejected.
        return std::nullopt;
    }
    info.score = value;
    // Centiseconds to milliseconds: 150 becomes 1500.
    info.milliseconds = *time * 10;
    info.nodes = *nodes;
    if (info.milliseconds > 0)
        info.nps = info.nodes * 1000 / static_cast<std::uint64_t>(info.milliseconds);
    for (std::size_t i = 4; i < words.size(); ++i) {
        // Move numbers ("1." or "1...") and annotations are not moves.
        const std::string_view word = words[i];
        // Any word holding a dot is skipped, so "1." and "1..." go, as do the "<HT>" and "("
        // marks.
        if (word.find('.') != std::string_view::npos || word == "<HT>" || word == "(")
            continue;
        info.pv.emplace_back(word);
    }
    return info;
}

} // namespace chess::engines

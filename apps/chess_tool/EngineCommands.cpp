/*
 * Runs "chess-tool engines probe PROGRAM [ARGUMENT]...", which has EngineClient::probe start the
 * given program with default timeouts. It prints what the engine reports: protocol, name, author
 * if any, boards, analysis support and each option. A failed probe writes one line on standard
 * error and returns 1.
 */
#include <iostream>

#include "Commands.h"
#include "Options.h"
#include "engines/EngineClient.h"
#include "formats/Quote.h"

namespace chess::tool {

namespace {

    const char* boardName(BoardKind kind)
    {
        // Every kind other than GOTHIC prints as "standard".
        return kind == BoardKind::GOTHIC ? "gothic" : "standard";
    }

    void printOption(const engines::EngineOption& option, std::ostream& out)
    {
        using Type = engines::EngineOption::Type;
        out << "option: " << option.name << " (" << engines::optionTypeName(option.type) << ")";
        // A spin shows its default and range, a combo its default and choices joined by " | ", and
        // a button nothing more. Every other type shows its default quoted.
        if (option.type == Type::SPIN)
            out << " default " << option.defaultValue << ", " << option.min << " to " << option.max;
        else if (option.type == Type::COMBO) {
            out << " default " << option.defaultValue << ", one of";
            for (std::size_t i = 0; i < option.choices.size(); ++i)
                out << (i == 0 ? " " : " | ") << option.choices[i];
        } else if (option.type != Type::BUTTON)
            out << " default " << formats::quoted(option.defaultValue);
        out << '\n';
    }

} // namespace

int enginesCommand(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.empty() || args[0] != "probe")
        throw UsageError("usage: chess-tool engines probe PROGRAM [ARGUMENT]...");
    if (args.size() < 2)
        throw UsageError("engines probe: no program given");
    // Every argument after the program name goes to the program as its own arguments.
    const engines::EngineCommand command { args[1], { args.begin() + 2, args.end() } };
    engines::EngineFailure failure;
    const std::optional<engines::EngineInfo> info
        = engines::EngineClient::probe(command, engines::EngineTimeouts(), failure);
    if (!info) {
        std::cerr << "chess-tool: " << formats::oneLine(command.program) << ": "
                  << formats::oneLine(failure.message) << '\n';
        return 1;
    }
    out << "protocol: " << engines::protocolName(info->protocol) << '\n';
    out << "name: " << info->name << '\n';
    if (!info->author.empty())
        out << "author: " << info->author << '\n';
    out << "boards:";
    for (const BoardKind kind : info->boards)
        out << ' ' << boardName(kind);
    out << '\n';
    out << "analysis: " << (info->analyzes ? "yes" : "no") << '\n';
    for (const engines::EngineOption& option : info->options)
        printOption(option, out);
    return 0;
}

} // namespace chess::tool

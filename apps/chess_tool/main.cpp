// chess-tool: reproducible checks of the rules and the engine from the command line.
// Positions are a board kind and a move sequence from its starting setup.

#include "Commands.h"
#include "Options.h"

#include <iostream>
#include <map>
#include <sstream>

namespace {

const char* const USAGE = "usage: chess-tool moves|perft|eval|search|selfplay|bench "
                          "[--variant standard|gothic] "
                          "[--moves \"e2e4 e7e5 ...\"] ...";

} // namespace

int main(int argc, char** argv)
{
    using namespace chess::tool;
    const std::map<std::string, Command> commands = {
        {"moves", movesCommand},
        {"perft", perftCommand},
        {"eval", evalCommand},
        {"search", searchCommand},
        {"selfplay", selfplayCommand},
        {"bench", benchCommand},
    };
    if (argc < 2) {
        std::cerr << USAGE << '\n';
        return 2;
    }
    const auto command = commands.find(argv[1]);
    if (command == commands.end()) {
        std::cerr << "unknown command '" << argv[1] << "'; " << USAGE << '\n';
        return 2;
    }
    try {
        // Buffered, so that nothing reaches standard output when a usage error ends the run.
        std::ostringstream out;
        const int status = command->second({argv + 2, argv + argc}, out);
        std::cout << out.str() << std::flush;
        return status;
    } catch (const UsageError& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
}

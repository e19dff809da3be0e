#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace chess::tool {

// Each command checks its arguments before it writes its first line, so a usage error leaves
// standard output empty; from then on it writes each line to `out` as soon as it has it.
using Command = int (*)(const std::vector<std::string>& args, std::ostream& out);

int movesCommand(const std::vector<std::string>& args, std::ostream& out);
int perftCommand(const std::vector<std::string>& args, std::ostream& out);
int evalCommand(const std::vector<std::string>& args, std::ostream& out);
int searchCommand(const std::vector<std::string>& args, std::ostream& out);
int selfplayCommand(const std::vector<std::string>& args, std::ostream& out);
int fenCommand(const std::vector<std::string>& args, std::ostream& out);
int sanCommand(const std::vector<std::string>& args, std::ostream& out);
int pgnCommand(const std::vector<std::string>& args, std::ostream& out);
int benchCommand(const std::vector<std::string>& args, std::ostream& out);
int thinkCommand(const std::vector<std::string>& args, std::ostream& out);
int duelCommand(const std::vector<std::string>& args, std::ostream& out);
int enginesCommand(const std::vector<std::string>& args, std::ostream& out);

} // namespace chess::tool

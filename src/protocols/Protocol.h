#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chess::protocols {

// Who the engine says it is.
struct EngineIdentity
{
    std::string name; // "chess-engine 1.0"
    std::string author;
};

// One protocol's state machine, fed command lines by the reader thread.
class Protocol
{
public:
    virtual ~Protocol() = default;

    // One command, split into words (at least one). False once the engine is to end; by then
    // every search has been stopped and joined.
    virtual bool handle(const std::vector<std::string_view>& words) = 0;
    // The protocol's error line for a command that could not be read at all (too long).
    virtual void reject(std::string_view reason) = 0;
    // Input has ended: stop any search and join its threads.
    virtual void finish() = 0;
};

} // namespace chess::protocols

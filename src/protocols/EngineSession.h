#pragma once

#include <memory>
#include <string_view>

#include "protocols/Brain.h"
#include "protocols/LineOutput.h"
#include "protocols/Protocol.h"

namespace chess::protocols {

// A console engine session: the first command chooses the protocol ("uci" or "xboard"), which
// then gets every line until "quit" or the end of input.
//
// Threads: handle, reject and finish are called by one reader thread. The session owns the
// protocol, which owns the search thread; the brain and the output must outlive the session.
class EngineSession
{
public:
    EngineSession(Brain& brain, LineOutput& out, EngineIdentity identity);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // One command line; false once the session has ended ("quit").
    bool handle(std::string_view line);
    // A line that was too long to read (see CommandReader), answered with the protocol's error.
    void reject(std::string_view reason);
    // The end of input: stops any search and joins every thread.
    void finish();

private:
    Brain& m_brain;
    LineOutput& m_out;
    const EngineIdentity m_identity;
    std::unique_ptr<Protocol> m_protocol;
};

} // namespace chess::protocols

/*
 * Routes each command line to a protocol chosen by the first non-blank command. Until then only
 * uci, xboard and quit are understood, and anything else gets an error line. Rejections and the
 * end of input go to the protocol once one exists.
 */
#include "protocols/EngineSession.h"

#include "protocols/UciProtocol.h"
#include "protocols/Words.h"
#include "protocols/XboardProtocol.h"

namespace chess::protocols {

EngineSession::EngineSession(Brain& brain, LineOutput& out, EngineIdentity identity)
    : m_brain(brain)
    , m_out(out)
    , m_identity(std::move(identity))
{}

EngineSession::~EngineSession()
{
    // Stops and joins the protocol's threads even if the caller never called finish; finish can
    // therefore run twice.
    finish();
}

bool EngineSession::handle(std::string_view line)
{
    const std::vector<std::string_view> words = splitWords(line);
    // Blank lines are ignored and keep the session alive.
    if (words.empty())
        return true;
    if (!m_protocol) {
        if (words.front() == "uci") {
            m_protocol = std::make_unique<UciProtocol>(m_brain, m_out, m_identity);
        } else if (words.front() == "xboard") {
            m_protocol = std::make_unique<XboardProtocol>(m_brain, m_out, m_identity);
        } else if (words.front() == "quit") {
            return false;
        } else {
            m_out.line("Error (expected uci or xboard): " + echo(line));
            return true;
        }
    }
    // The line that chose the protocol is passed on to it as well, so the protocol answers uci or
    // xboard itself.
    return m_protocol->handle(words);
}

void EngineSession::reject(std::string_view reason)
{
    if (m_protocol)
        m_protocol->reject(reason);
    else
        m_out.line("Error (" + std::string(reason) + "): line ignored");
}

void EngineSession::finish()
{
    if (m_protocol)
        m_protocol->finish();
}

} // namespace chess::protocols

/*
 * Serializes whole lines under one mutex, either to a test sink or to a stream that is flushed and
 * checked after each line.
 */
#include "protocols/LineOutput.h"

#include <ostream>

namespace chess::protocols {

LineOutput::LineOutput(std::ostream& out, std::function<void()> failed)
    : m_out(&out)
    , m_onFailure(std::move(failed))
{}

LineOutput::LineOutput(std::function<void(std::string_view)> sink)
    : m_sink(std::move(sink))
{}

void LineOutput::line(std::string_view text)
{
    std::lock_guard lock(m_mutex);
    if (m_sink) {
        m_sink(text);
        return;
    }
    // After a write has failed, later lines are dropped, so the failure callback runs once.
    if (m_failed)
        return;
    *m_out << text << '\n';
    m_out->flush();
    if (!*m_out) {
        m_failed = true;
        if (m_onFailure)
            m_onFailure();
    }
}

} // namespace chess::protocols

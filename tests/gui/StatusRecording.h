#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/StatusDisplay.h"
#include "gui/ChessFrame.h"

namespace chess::gui::test {

// Keeps every status text the game and the computer player show, in order; written from the
// game's threads, read by the test.
class StatusLog
{
public:
    void add(const std::string& text)
    {
        std::lock_guard lock(m_mutex);
        m_texts.push_back(text);
    }
    std::vector<std::string> texts() const
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
};

// The window, logging the game's status texts.
class RecordingFrame : public ChessFrame
{
public:
    void setStatus(const std::string& status) override
    {
        log.add(status);
        ChessFrame::setStatus(status);
    }
    StatusLog log;
};

// Passes everything on to the window's status bar and logs the texts the player shows.
class TeeStatus : public StatusDisplay
{
public:
    TeeStatus(StatusDisplay& target, StatusLog& log)
        : m_target(target)
        , m_log(log)
    {}
    void setStatus(const std::string& text) override
    {
        m_log.add(text);
        m_target.setStatus(text);
    }
    void setValue(int value) override { m_target.setValue(value); }
    int getValue() const override { return m_target.getValue(); }
    void setMaximum(int maximum) override { m_target.setMaximum(maximum); }

private:
    StatusDisplay& m_target;
    StatusLog& m_log;
};

} // namespace chess::gui::test

#pragma once

#include <functional>
#include <iosfwd>
#include <mutex>
#include <string_view>

namespace chess::protocols {

// Whole lines to one stream, each flushed at once, from any thread: the reader thread's answers
// and the search thread's reports never interleave within a line.
//
// A write that fails (the host has gone) calls `failed` once, with the lock held; the engine
// decides there what to do, the tests record it.
class LineOutput
{
public:
    LineOutput(std::ostream& out, std::function<void()> failed);
    // Every line to `sink` instead, called with the lock held (for tests).
    explicit LineOutput(std::function<void(std::string_view)> sink);

    void line(std::string_view text);

private:
    std::mutex m_mutex; // guards the stream and m_failed
    std::ostream* m_out = nullptr;
    std::function<void(std::string_view)> m_sink;
    std::function<void()> m_onFailure;
    bool m_failed = false;
};

} // namespace chess::protocols

#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Patience.h"
#include "boards/Notation.h"
#include "formats/Fen.h"
#include "protocols/EngineSession.h"
#include "protocols/LineOutput.h"
#include "protocols/MinimaxBrain.h"

namespace chess::protocols::test {

using chess::test::patient;

// How soon a stopped search must answer in a test. The promise is 50 ms on an idle machine; the
// bound is far above it, for loaded machines and sanitizers, and still far below the minutes a
// search that ignored stop would take.
inline std::chrono::milliseconds stopBound()
{
    return patient(std::chrono::seconds(3));
}

// A session of the engine driven line by line from the test, the test thread acting as the
// reader; the answers are collected as they come, from whichever thread writes them.
class Transcript
{
public:
    // A session with the classic player (Standard level), or with `brain`.
    explicit Transcript(std::unique_ptr<Brain> brain = std::make_unique<MinimaxBrain>())
        : m_brain(std::move(brain))
        , m_out([this](std::string_view line) {
            {
                std::lock_guard lock(m_mutex);
                m_lines.emplace_back(line);
            }
            m_added.notify_all();
        })
        , m_session(*m_brain, m_out, { "test-engine 1.0", "the testers" })
    {}

    // The session's answer to one line: false once it has ended.
    bool send(std::string_view line) { return m_session.handle(line); }
    void finish() { m_session.finish(); }

    // The next unread line starting with `prefix`, skipping the others; absent after `timeout`
    // (by default a bound that only a hang reaches).
    std::optional<std::string> expect(std::string_view prefix,
        std::chrono::milliseconds timeout = patient(std::chrono::seconds(60)))
    {
        std::unique_lock lock(m_mutex);
        std::optional<std::string> found;
        m_added.wait_for(lock, timeout, [&] {
            for (; m_read < m_lines.size(); ++m_read) {
                if (m_lines[m_read].starts_with(prefix)) {
                    found = m_lines[m_read++];
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // The unread lines up to the first starting with `prefix`, that one included; all of them
    // after `timeout`.
    std::vector<std::string> until(std::string_view prefix,
        std::chrono::milliseconds timeout = patient(std::chrono::seconds(60)))
    {
        std::vector<std::string> lines;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (const std::optional<std::string> next = expect("",
                   std::chrono::duration_cast<std::chrono::milliseconds>(
                       end - std::chrono::steady_clock::now()))) {
            lines.push_back(*next);
            if (next->starts_with(prefix))
                break;
        }
        return lines;
    }

    // Every line not read yet; marks them read.
    std::vector<std::string> unread()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> lines(m_lines.begin() + static_cast<long>(m_read), m_lines.end());
        m_read = m_lines.size();
        return lines;
    }

    // Sends `line` and then `marker`, and returns what came before the marker's answer
    // (`answer`): the reply to `line` alone, once the session has handled it.
    std::vector<std::string> replyTo(
        std::string_view line, std::string_view marker, std::string_view answer)
    {
        unread();
        send(line);
        send(marker);
        std::vector<std::string> lines;
        for (;;) {
            const std::optional<std::string> next = expect("");
            if (!next || *next == answer)
                return lines;
            lines.push_back(*next);
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_added;
    std::vector<std::string> m_lines;
    std::size_t m_read = 0;
    std::unique_ptr<Brain> m_brain;
    LineOutput m_out;
    EngineSession m_session; // last: ends, and joins its threads, first
};

// Whether `text` is a legal move after `moves` from the start of `kind`.
inline bool isLegalAfter(BoardKind kind, std::string_view moves, std::string_view text)
{
    std::string error;
    const std::unique_ptr<Board> board = replay(kind, moves, error);
    return board && findLegalMove(*board, text).has_value();
}

// Whether `text` is a legal move after `moves` from the position of `fen`.
inline bool isLegalIn(std::string_view fen, std::string_view moves, std::string_view text)
{
    formats::Result<std::unique_ptr<Board>> board = formats::boardFromFen(fen);
    std::string error;
    return board && playLine(**board, moves, error) && findLegalMove(**board, text).has_value();
}

} // namespace chess::protocols::test

/*
 * Reads and writes PGN time-control and clock texts, and keeps a two-sided chess clock. The clock
 * stores its readings as of m_since for the running side. reading() derives the live values by
 * subtracting the time elapsed since then. start, stop and press each fold that live value back
 * into m_reading before changing which side runs, so spent time is neither lost nor counted twice.
 * parseSeconds reads the seconds part for both fromPgn and parsePgnClock.
 */
#include "core/Clock.h"

#include <charconv>
#include <cstdio>

namespace chess {

namespace {

    // A whole number of seconds with an optional decimal part, as milliseconds.
    std::optional<Millis> parseSeconds(std::string_view text)
    {
        long long whole = 0;
        const char* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, whole);
        // Capping the whole seconds at 1e9 keeps whole * 1000 well inside long long.
        if (ec != std::errc() || p == text.data() || whole < 0 || whole > 1'000'000'000)
            return std::nullopt;
        long long millis = whole * 1000;
        if (p != end) {
            // A dot with no digits after it, as in "5.", is refused, as is any other trailing
            // character.
            if (*p != '.' || p + 1 == end)
                return std::nullopt;
            // Decimal digits weigh 100, 10 and 1 ms, and later digits get a scale of 0, so they
            // are truncated: "2.3456" gives 2000 + 300 + 40 + 5 = 2345.
            long long scale = 100;
            for (++p; p != end; ++p) {
                if (*p < '0' || *p > '9')
                    return std::nullopt;
                millis += (*p - '0') * scale;
                scale /= 10;
            }
        }
        return Millis(millis);
    }

} // namespace

std::string TimeControl::pgnText() const
{
    const auto seconds = [](Millis t) {
        const long long ms = t.count();
        std::string text = std::to_string(ms / 1000);
        // Only a nonzero remainder is written, so stripping zeros always leaves a digit: 1500 ms
        // gives ".500", which becomes "1.5".
        if (ms % 1000 != 0) {
            char fraction[8];
            std::snprintf(fraction, sizeof fraction, ".%03lld", ms % 1000);
            std::string f(fraction);
            while (f.back() == '0')
                f.pop_back();
            text += f;
        }
        return text;
    };
    std::string text;
    if (movesPerPeriod > 0)
        text = std::to_string(movesPerPeriod) + "/";
    text += seconds(base);
    if (increment.count() > 0) {
        text += '+'; // appended apart: GCC 12 warns falsely on "+" + a temporary string
        text += seconds(increment);
    }
    return text;
}

std::optional<TimeControl> TimeControl::fromPgn(std::string_view text)
{
    TimeControl control;
    // For "40/5400+30" this takes 40 moves per period and leaves "5400+30" for the base and
    // increment.
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        const std::string_view moves = text.substr(0, slash);
        auto [p, ec]
            = std::from_chars(moves.data(), moves.data() + moves.size(), control.movesPerPeriod);
        if (ec != std::errc() || p != moves.data() + moves.size() || control.movesPerPeriod <= 0
            || control.movesPerPeriod > 1000)
            return std::nullopt;
        text.remove_prefix(slash + 1);
    }
    std::string_view base = text;
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        base = text.substr(0, plus);
        const std::optional<Millis> increment = parseSeconds(text.substr(plus + 1));
        if (!increment)
            return std::nullopt;
        control.increment = *increment;
    }
    const std::optional<Millis> seconds = parseSeconds(base);
    // A zero base is refused; a zero or missing increment is allowed.
    if (!seconds || seconds->count() == 0)
        return std::nullopt;
    control.base = *seconds;
    return control;
}

GameClock::GameClock(TimeControl control)
    : m_control(control)
    , m_reading { control.base, control.base }
{}

ClockReading GameClock::reading(TimePoint now) const
{
    ClockReading reading = m_reading;
    if (m_running) {
        Millis& left = reading.of(*m_running);
        // Only the running side's reading falls, by the time since m_since.
        left -= std::chrono::duration_cast<Millis>(now - m_since);
        if (left.count() < 0)
            left = Millis(0);
    }
    return reading;
}

void GameClock::setReading(ClockReading reading, TimePoint now)
{
    m_reading = reading;
    m_since = now;
}

void GameClock::start(Side side, TimePoint now)
{
    // Folding the elapsed time in first keeps what the previously running side spent before the
    // other starts.
    m_reading = reading(now);
    m_running = side;
    m_since = now;
}

void GameClock::stop(TimePoint now)
{
    m_reading = reading(now);
    m_running.reset();
}

void GameClock::press(Side mover, int moveNumber, TimePoint now)
{
    m_reading = reading(now);
    Millis& left = m_reading.of(mover);
    left += m_control.increment;
    // With 40 moves per period, the mover's 40th, 80th, ... moves add the base on top of the
    // increment.
    if (m_control.movesPerPeriod > 0 && moveNumber > 0
        && moveNumber % m_control.movesPerPeriod == 0)
        left += m_control.base;
    m_running = Piece::opposite(mover);
    m_since = now;
}

std::optional<Side> GameClock::flagged(TimePoint now) const
{
    const ClockReading now_ = reading(now);
    // White is tested first, so if both sides are at zero, White is reported.
    if (now_.white.count() <= 0)
        return Side::WHITE;
    if (now_.black.count() <= 0)
        return Side::BLACK;
    return std::nullopt;
}

std::string clockText(Millis time)
{
    const long long ms = std::max<long long>(0, time.count());
    char text[32];
    if (ms < 10'000) {
        // Below ten seconds the tenths are shown, rounded down: 9470 ms gives "9.4".
        std::snprintf(text, sizeof text, "%lld.%lld", ms / 1000, ms / 100 % 10);
        return text;
    }
    const long long seconds = ms / 1000;
    // 3723 s gives "1:02:03"; 297 s gives "4:57".
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
            seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

std::string pgnClockText(Millis time)
{
    const long long seconds = std::max<long long>(0, time.count()) / 1000;
    char text[32];
    std::snprintf(
        text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::optional<Millis> parsePgnClock(std::string_view text)
{
    // The loop reads hours, then minutes, and each must be followed by a colon.
    long long parts[2] {};
    for (long long& part : parts) {
        const auto colon = text.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        auto [p, ec] = std::from_chars(text.data(), text.data() + colon, part);
        if (ec != std::errc() || p != text.data() + colon || part < 0 || part > 100'000)
            return std::nullopt;
        text.remove_prefix(colon + 1);
    }
    if (parts[1] >= 60)
        return std::nullopt;
    const std::optional<Millis> seconds = parseSeconds(text);
    if (!seconds || *seconds >= Millis(60'000))
        return std::nullopt;
    // "0:04:57" gives (0 * 3600 + 4 * 60) * 1000 + 57000 = 297000 ms.
    return Millis((parts[0] * 3600 + parts[1] * 60) * 1000) + *seconds;
}

} // namespace chess

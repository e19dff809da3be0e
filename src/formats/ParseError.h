#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace chess::formats {

// Why a reader refused its input. The message is one line that quotes the offending input with
// control characters escaped (see quoted), fit to print as it is.
struct ParseError
{
    std::string message;
    int line = 0; // 1-based line of multi-line input (PGN); 0 when not applicable
    int column = 0; // 1-based column or character offset; 0 when not applicable
};

// A reader's answer: a value or a ParseError (GCC 12 has no std::expected).
template <class T> class Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {}
    Result(ParseError error)
        : m_error(std::move(error))
    {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value()
    {
        assert(ok());
        return *m_value;
    }
    const T& value() const
    {
        assert(ok());
        return *m_value;
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

    // Only when !ok().
    const ParseError& error() const
    {
        assert(!ok());
        return m_error;
    }

private:
    std::optional<T> m_value;
    ParseError m_error;
};

} // namespace chess::formats

#pragma once

#include <string>

namespace chess {

// A status line with a progress bar (the window's status bar). Every operation may be called
// from any thread; an implementation only stores the value and requests a repaint.
class StatusDisplay
{
public:
    virtual ~StatusDisplay() = default;
    virtual void setStatus(const std::string& text) = 0;
    // The bar keeps its value within [0, maximum].
    virtual void setValue(int value) = 0;
    virtual int getValue() const = 0;
    // A maximum below 1 is raised to 1.
    virtual void setMaximum(int maximum) = 0;
};

} // namespace chess

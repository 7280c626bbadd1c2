#pragma once

// Shows the hourglass for its lifetime and restores the previous cursor when it goes out of
// scope, also when the work in between throws. Guards nest.
class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();

    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Input for the editor that a stop cuts off for good, and the user's own input holds back. A stop is requested on
// the window's thread while a worker sends; once the request has returned, no click, key or close request goes out
// any more, not even one that was about to. Once the user's own mouse or keyboard input has come, nothing goes out
// either: the batch is paused until it begins again with a new fence.
#pragma once
#include <functional>
#include <mutex>
#include <stop_token>

#include "ui_driver/user_input.h"

namespace plemora {

enum class Sent { Yes, Refused, Stopped, Paused };

class InputFence {
public:
    // `user`, when given, is watched from now on: what the user did before no longer counts, unless
    // `keepEarlier` (no countdown let them look away since the last fence: their input then still pauses).
    explicit InputFence(std::stop_token stop, UserInput* user = nullptr, bool keepEarlier = false);
    InputFence(const InputFence&) = delete;
    InputFence& operator=(const InputFence&) = delete;

    // Runs `send` unless stopped or paused.
    Sent Send(const std::function<void()>& send);
    // Runs `send` only when `check` holds right before it, inside the fence: nothing the check saw can change
    // on this side between the two. Refused when the check failed.
    Sent SendIf(const std::function<bool()>& check, const std::function<void()>& send);
    // Yes while input may still go out; what comes before the input (raising the editor, moving the pointer)
    // asks first.
    Sent Allowed();
    // Moves the pointer through `move`: the user's input is told apart from that move.
    void MovePointer(const std::function<void()>& move);
    const std::stop_token& Stop() const { return stop_; }

private:
    std::stop_token stop_;
    UserInput* user_;
    std::recursive_mutex sending_;
    // Runs inside the stop request and waits for a send under way. Declared last: it goes first.
    std::stop_callback<std::function<void()>> fence_;
};

}  // namespace plemora

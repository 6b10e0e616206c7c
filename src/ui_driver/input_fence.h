// Input for the editor that a stop cuts off for good. A stop is requested on the window's thread while a
// worker sends; once the request has returned, no click, key or close request goes out any more, not even
// one that was about to.
#pragma once
#include <functional>
#include <mutex>
#include <stop_token>

namespace plemora {

enum class Sent { Yes, Refused, Stopped };

class InputFence {
public:
    explicit InputFence(std::stop_token stop);
    InputFence(const InputFence&) = delete;
    InputFence& operator=(const InputFence&) = delete;

    // Runs `send` unless stopped; false when stopped.
    bool Send(const std::function<void()>& send);
    // Runs `send` only when `check` holds right before it, inside the fence: nothing the check saw can change
    // on this side between the two. Refused when the check failed.
    Sent SendIf(const std::function<bool()>& check, const std::function<void()>& send);
    const std::stop_token& Stop() const { return stop_; }

private:
    std::stop_token stop_;
    std::recursive_mutex sending_;
    // Runs inside the stop request and waits for a send under way. Declared last: it goes first.
    std::stop_callback<std::function<void()>> fence_;
};

}  // namespace plemora

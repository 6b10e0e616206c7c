// The user's own mouse and keyboard while a batch drives the editor, told apart from the input the batch sends.
// What the system hears (the low-level hooks on Windows) is judged here; the input fence asks before every input
// it lets out, so that once the user's hand is on the mouse or keyboard the batch sends nothing more.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ui_driver/desktop.h"

namespace plemora {

class UserInput {
public:
    virtual ~UserInput() = default;
    // The user's own input came since the last Forget.
    virtual bool Seen() = 0;
    // What came so far no longer counts, and the pointer rests where it is now.
    virtual void Forget() = 0;
    // The batch moves the pointer from now until PointerPlaced: the system may tell of that move as of a hand's
    // (under Wine it does, the pointer's motion coming back from the X server).
    virtual void PointerMoving() = 0;
    // The batch has put the pointer where it is now: found there, it was not the user who moved it.
    virtual void PointerPlaced() = 0;
};

// One event as a low-level hook hears it.
struct HeardInput {
    enum class Kind { Move, Press, Release, Wheel };  // Press: a button or key goes down
    Kind kind;
    bool injected;  // sent by a program (SendInput and its kin), the batch among them
    Point at{};     // the pointer's, for the mouse
    int button = 0;  // a mouse press's: 1 left, 2 right, 3 any other
    int key = 0;     // a key's virtual-key code
};

// Moves within this many pixels of where the pointer rests are a hand resting on the mouse.
inline constexpr int kPointerJitterPixels = 5;

// A press of a button or key, or a turn of the wheel, counts at once. A release does not: it ends a press made
// before the watch began (the click or key that started the batch, or 继续). A move counts once it takes the
// pointer farther than kPointerJitterPixels from every place it rested or the batch put it since the last Forget,
// and not while the batch moves it: a window that comes up under a resting pointer makes the system report a move
// to where it already is.
class UserInputLatch final : public UserInput {
public:
    // `pointer`: where the pointer is, in the coordinates the hooks report.
    explicit UserInputLatch(std::function<Point()> pointer) : pointer_(std::move(pointer)) {}
    // From any thread, the hooks' own in particular.
    void Heard(const HeardInput& input);
    bool Seen() override { return seen_; }
    void Forget() override;
    void PointerMoving() override { moving_ = true; }
    void PointerPlaced() override;

private:
    bool Rested(Point at);

    std::function<Point()> pointer_;
    std::atomic<bool> seen_{false}, moving_{false};
    std::mutex mutex_;
    std::vector<Point> rests_;  // oldest first, a few at most
};

#ifdef _WIN32
// What the user does, heard by low-level hooks on a thread of their own that serves its messages (a hook's call
// must return at once), for as long as the object lives. Where the system refuses the hooks nothing is heard, and
// nothing pauses the batch.
class UserInputHook final : public UserInput {
public:
    UserInputHook();
    // `also` hears every event too, on the hooks' thread, before it goes on to its window: it must return at once.
    explicit UserInputHook(std::function<void(const HeardInput&)> also);
    ~UserInputHook() override;
    UserInputHook(const UserInputHook&) = delete;
    UserInputHook& operator=(const UserInputHook&) = delete;

    bool Listening() const;
    bool Seen() override;
    void Forget() override;
    void PointerMoving() override;
    void PointerPlaced() override;

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;
};
#endif

}  // namespace plemora

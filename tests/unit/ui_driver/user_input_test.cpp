// What of the system's input is the user's own: the judge of what the low-level hooks hear.
#include "ui_driver/user_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace plemora {
namespace {

using Kind = HeardInput::Kind;

TEST(UserInput, OnlyTheUsersOwnPressesAndMovesCount) {
    struct Case {
        const char* name;
        std::vector<Point> placed;  // where the batch put the pointer after the watch began
        std::vector<HeardInput> heard;
        bool seen;
    };
    // The pointer rests at (100, 100) as the watch begins.
    const Case cases[] = {
        {"nothing", {}, {}, false},
        {"a click", {}, {{Kind::Press, false, {100, 100}}}, true},
        {"a key", {}, {{Kind::Press, false}}, true},
        {"the wheel", {}, {{Kind::Wheel, false, {100, 100}}}, true},
        {"the batch's own click and key", {}, {{Kind::Press, true, {640, 480}}, {Kind::Press, true}}, false},
        {"the batch's own move", {}, {{Kind::Move, true, {640, 480}}}, false},
        {"the release of a press before the watch", {}, {{Kind::Release, false}, {Kind::Release, false, {100, 100}}},
         false},
        {"a hand resting on the mouse", {}, {{Kind::Move, false, {103, 98}}, {Kind::Move, false, {105, 105}}}, false},
        {"a move away", {}, {{Kind::Move, false, {106, 100}}}, true},
        {"a slow move, pixel by pixel", {},
         {{Kind::Move, false, {101, 100}}, {Kind::Move, false, {103, 101}}, {Kind::Move, false, {107, 102}}}, true},
        {"a window come up under the pointer the batch put there", {{640, 480}, {100, 100}},
         {{Kind::Move, false, {640, 480}}, {Kind::Move, false, {100, 100}}}, false},
        {"a move from where the batch put the pointer", {{640, 480}}, {{Kind::Move, false, {660, 480}}}, true},
    };
    // Told of while the batch moves the pointer, its own move is no hand's; a click then is. Once the pointer is in
    // place, moves are judged again.
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "a click meanwhile" : "the move alone");
        Point pointer{100, 100};
        UserInputLatch latch([&] { return pointer; });
        latch.Forget();
        latch.PointerMoving();
        latch.Heard({Kind::Move, false, {391, 408}});
        if (click) latch.Heard({Kind::Press, false, {391, 408}});
        pointer = {391, 408};
        latch.PointerPlaced();
        latch.Heard({Kind::Move, false, {392, 408}});
        EXPECT_EQ(latch.Seen(), click);
        latch.Heard({Kind::Move, false, {420, 408}});
        EXPECT_TRUE(latch.Seen());
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Point pointer{100, 100};
        UserInputLatch latch([&] { return pointer; });
        latch.Heard({Kind::Press, false});  // before the watch: forgotten
        latch.Forget();
        for (const Point& p : k.placed) {
            pointer = p;
            latch.PointerPlaced();
        }
        for (const HeardInput& input : k.heard) latch.Heard(input);
        EXPECT_EQ(latch.Seen(), k.seen);
        latch.Forget();
        EXPECT_FALSE(latch.Seen());
    }
}

}  // namespace
}  // namespace plemora

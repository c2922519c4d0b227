/*
 * Checks the gathering queue with tick values passed in by hand, so no real time goes by. The
 * first change fixes when a channel is due, later ones join it, and taking the due channels
 * removes them.
 */
#include "watch/ChangeQueue.h"

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

TEST(ChangeQueueTest, AChannelIsDueAGatheringTimeAfterItsFirstChange)
{
    ChangeQueue queue(100);
    EXPECT_EQ(queue.untilNextDue(0), std::nullopt);
    queue.noteChange(3, 1000);
    queue.noteChange(3, 1060); // joins the first change's run
    queue.noteChange(1, 1050);
    // Channel 3 is due at 1000 + 100 = 1100, which leaves 40; counted from its second change it
    // would be 100.
    EXPECT_EQ(queue.untilNextDue(1060), 40);
    EXPECT_TRUE(queue.takeDue(1099).empty());
    EXPECT_EQ(queue.takeDue(1100), std::vector<int>{3});
    EXPECT_EQ(queue.untilNextDue(1100), 50);
    EXPECT_EQ(queue.takeDue(1200), std::vector<int>{1});
    EXPECT_TRUE(queue.isEmpty());
}

TEST(ChangeQueueTest, DueChannelsComeInListOrderAndLeaveTheQueue)
{
    ChangeQueue queue(100);
    for (const int channel : {5, 0, 2})
        queue.noteChange(channel, 10);
    EXPECT_EQ(queue.untilNextDue(500), 0);
    EXPECT_EQ(queue.takeDue(500), (std::vector<int>{0, 2, 5}));
    EXPECT_TRUE(queue.takeDue(1000).empty());
    queue.noteChange(2, 1000);
    EXPECT_EQ(queue.untilNextDue(1000), 100) << "a change after its run waits for a run of its own";
}

TEST(ChangeQueueTest, TheTickCountMayWrapAroundWhileAChannelWaits)
{
    ChangeQueue queue(100);
    queue.noteChange(0, 0xFFFFFFF0u);
    // The change came 16 ticks before the wrap and 0x10 is 16 after it, so 32 have passed and 68
    // remain. At 0x54, which is 84, the full 100 are reached.
    EXPECT_EQ(queue.untilNextDue(0x10), 68);
    EXPECT_TRUE(queue.takeDue(0x10).empty());
    EXPECT_EQ(queue.takeDue(0x54), std::vector<int>{0});
}

} // namespace
} // namespace zolvarin::test

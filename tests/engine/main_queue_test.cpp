// The hand-over from SDK threads to the frame loop.
#include "engine/main_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tq {
namespace {

// Callbacks posted from any thread are held until drain() runs them on the draining thread. These
// tests pin down the contract: each callback runs once, in order within its posting thread, and
// each post calls the waker, if one is set, after queueing. drain() returns whether it ran
// anything.
TEST(MainQueue, PostsFromManyThreadsRunOnceEachInOrderPerThread) {
    constexpr int kThreads = 8, kPosts = 2000;
    MainQueue queue;
    std::vector<std::vector<int>> seen(kThreads);  // touched only by the draining thread
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i)
                queue.post([&seen, t, i] { seen[size_t(t)].push_back(i); });
        });
    // Drain while they post, as the frame loop would.
    for (int spins = 0; spins < 1000; ++spins) queue.drain();
    // Joining first means no post can arrive after the final drain, which then picks up whatever
    // the spinning drains missed.
    for (auto& th : threads) th.join();
    queue.drain();
    EXPECT_TRUE(queue.empty());
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[size_t(t)].size(), size_t(kPosts)) << "thread " << t;
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[size_t(t)][size_t(i)], i) << "thread " << t;
    }
    EXPECT_FALSE(queue.drain()) << "nothing runs twice";
}

TEST(MainQueue, CallbackPostedWhileDrainingWaitsForTheNextDrain) {
    MainQueue queue;
    std::vector<int> ran;
    queue.post([&] {
        ran.push_back(1);
        // Runs in the second drain, so a callback that keeps reposting itself cannot trap one
        // drain forever.
        queue.post([&] { ran.push_back(2); });
    });
    EXPECT_FALSE(queue.empty());
    EXPECT_TRUE(queue.drain());
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_FALSE(queue.empty());
    EXPECT_TRUE(queue.drain());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE(queue.drain());
}

TEST(MainQueue, EveryPostWakesTheLoopOnThePostingThreadAfterTheCallbackIsQueued) {
    MainQueue queue;
    std::vector<bool> queued_when_woken;  // written by the posting thread only
    std::thread::id woken_on;
    queue.set_waker([&] {
        // The waker calls back into the queue, so post() must tolerate empty() being called from
        // inside it.
        queued_when_woken.push_back(!queue.empty());
        woken_on = std::this_thread::get_id();
    });
    std::thread poster([&] {
        queue.post([] {});
        queue.post([] {});
    });
    // Read before join(), since a joined thread reports the empty id.
    const std::thread::id poster_id = poster.get_id();
    poster.join();
    EXPECT_EQ(queued_when_woken, (std::vector<bool>{true, true}));
    EXPECT_EQ(woken_on, poster_id);
    queue.set_waker(nullptr);
    queue.post([] {});
    EXPECT_EQ(queued_when_woken.size(), 2u) << "no waker, nothing woken";
}

}  // namespace
}  // namespace tq

/*
 * Drives the process message queue with real POSIX signals as well as posted messages. Posted
 * messages must come back in the order they went in, raised signals must turn into messages, and a
 * wait must block only while nothing is pending. The fixture wraps each of its tests in the host's
 * signal handlers and an empty queue, because both are shared by the whole process. The last test
 * needs neither and checks how a scripted queue takes the process queue's place for as long as it
 * lives.
 */
#include "host/HostWindow.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

#include "tests/support/Fakes.h"

namespace {

constexpr int HandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGUSR1};

// Tests of the process's own queue; the signal handlers they install are taken back afterwards.
class ProcessQueueTest : public testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < std::size(HandledSignals); ++i) {
      // A null new action makes sigaction only report the current one. This has to run before
      // InstallSignalHandlers, or TearDown would put back the host's handlers instead of the
      // earlier ones.
      sigaction(HandledSignals[i], nullptr, &saved_[i]);
    }
    host::InstallSignalHandlers();
    Drain();
  }
  void TearDown() override {
    Drain();
    for (size_t i = 0; i < std::size(HandledSignals); ++i) {
      sigaction(HandledSignals[i], &saved_[i], nullptr);
    }
  }
  static void Drain() {
    host::TMessage message;
    while (host::MessageQueue().PeekMessage(message)) {
    }
  }

 private:
  struct sigaction saved_[std::size(HandledSignals)]{};
};

TEST_F(ProcessQueueTest, PostedMessagesComeBackInOrder) {
  host::TMessageQueue& queue = host::MessageQueue();
  queue.PostMessage({host::msgActivate, 1, 2});
  queue.PostMessage({host::msgClose, 0, 0});
  host::TMessage message;
  ASSERT_TRUE(queue.PeekMessage(message));
  EXPECT_EQ(message.Kind, host::msgActivate);
  EXPECT_EQ(message.Param1, 1);
  EXPECT_EQ(message.Param2, 2);
  ASSERT_TRUE(queue.PeekMessage(message));
  EXPECT_EQ(message.Kind, host::msgClose);
  EXPECT_FALSE(queue.PeekMessage(message));
}

TEST_F(ProcessQueueTest, SignalsBecomeMessages) {
  const std::pair<int, host::TMessageKind> cases[] = {
      {SIGINT, host::msgQuit},
      {SIGTERM, host::msgQuit},
      {SIGHUP, host::msgQuit},
      {SIGUSR1, host::msgActivateRequest},
  };
  for (const auto& [signal, kind] : cases) {
    SCOPED_TRACE(signal);
    // raise returns only after the handler has run in this thread, so the message can be peeked
    // without waiting.
    ASSERT_EQ(raise(signal), 0);
    host::TMessage message;
    ASSERT_TRUE(host::MessageQueue().PeekMessage(message));
    EXPECT_EQ(message.Kind, kind);
    EXPECT_FALSE(host::MessageQueue().PeekMessage(message));
  }
}

TEST_F(ProcessQueueTest, WaitReturnsAtOnceWhenSomethingIsPending) {
  alarm(10);  // a wait that blocks ends the suite instead of hanging it
  host::MessageQueue().PostMessage({host::msgDisplayChange, 0, 0});
  host::MessageQueue().WaitMessage();
  // Empties the queue so that the second wait can be satisfied by the signal alone.
  Drain();
  raise(SIGUSR1);
  host::MessageQueue().WaitMessage();
  host::TMessage message;
  ASSERT_TRUE(host::MessageQueue().PeekMessage(message));
  EXPECT_EQ(message.Kind, host::msgActivateRequest);
  alarm(0);
}

TEST_F(ProcessQueueTest, WaitBlocksUntilASignalArrives) {
  alarm(10);
  auto start = std::chrono::steady_clock::now();
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(getpid(), SIGTERM);
  });
  host::MessageQueue().WaitMessage();
  auto waited = std::chrono::steady_clock::now() - start;
  sender.join();
  alarm(0);
  // The sleep begins after the clock was read, so about 50 ms must pass; 40 leaves some slack.
  EXPECT_GE(waited, std::chrono::milliseconds(40));
  host::TMessage message;
  ASSERT_TRUE(host::MessageQueue().PeekMessage(message));
  EXPECT_EQ(message.Kind, host::msgQuit);
}

TEST(MessageQueueTest, InstalledQueueReplacesTheProcessQueue) {
  host::TMessageQueue* own = &host::MessageQueue();
  {
    testing_support::TScriptedQueue scripted;
    EXPECT_EQ(&host::MessageQueue(), &scripted);
    host::MessageQueue().PostMessage({host::msgClose, 0, 0});
    EXPECT_EQ(scripted.Pending.size(), 1u);
  }
  EXPECT_EQ(&host::MessageQueue(), own);
}

}  // namespace

#include "platform/core/channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Channel;

struct Recorder {
  std::vector<std::string>* log;
  std::string name;
  void onPing() { log->push_back(name); }
  void onValue(int v) { log->push_back(name + std::to_string(v)); }
};

TEST(Channel, RaiseCallsInSubscriptionOrderAndNothingWhenEmpty) {
  std::vector<std::string> log;
  Recorder a{&log, "a"}, b{&log, "b"};
  Channel<int> ch;
  ch.raise(1);
  EXPECT_TRUE(log.empty());
  ch.subscribe(&a, &Recorder::onValue);
  ch.subscribe(&b, &Recorder::onValue);
  ch.raise(7);
  EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7"}));
}

TEST(Channel, UnsubscribeRemovesTheLastEqualPairOnly) {
  std::vector<std::string> log;
  Recorder a{&log, "a"}, b{&log, "b"};
  Channel<> ch;
  ch.subscribe(&a, &Recorder::onPing);
  ch.subscribe(&b, &Recorder::onPing);
  ch.subscribe(&a, &Recorder::onPing);
  ch.unsubscribe(&a, &Recorder::onPing);
  ch.raise();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  ch.unsubscribe(&b, &Recorder::onPing);
  ch.unsubscribe(&b, &Recorder::onPing);  // none left: nothing happens
  EXPECT_EQ(ch.subscriberCount(), 1u);
}

struct Mutator {
  Channel<>* ch;
  Recorder* other;
  std::vector<std::string>* log;
  int raises = 0;
  void unsubscribeOther() {
    log->push_back("m");
    ch->unsubscribe(other, &Recorder::onPing);
    ch->subscribe(other, &Recorder::onPing);
    ch->subscribe(other, &Recorder::onPing);
  }
  void nested() {
    log->push_back("n");
    if (raises++ == 0) ch->raise();
  }
};

TEST(Channel, RaiseUsesTheListAsItWasWhenTheRaiseBegan) {
  std::vector<std::string> log;
  Recorder b{&log, "b"};
  Channel<> ch;
  Mutator m{&ch, &b, &log};
  ch.subscribe(&m, &Mutator::unsubscribeOther);
  ch.subscribe(&b, &Recorder::onPing);
  ch.raise();  // b was unsubscribed and added twice during the raise: still called once now
  EXPECT_EQ(log, (std::vector<std::string>{"m", "b"}));
  log.clear();
  ch.unsubscribe(&m, &Mutator::unsubscribeOther);
  ch.raise();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "b"}));
}

TEST(Channel, NestedRaiseRunsToItsEndBeforeTheOuterGoesOn) {
  std::vector<std::string> log;
  Recorder b{&log, "b"};
  Channel<> ch;
  Mutator m{&ch, &b, &log};
  ch.subscribe(&m, &Mutator::nested);
  ch.subscribe(&b, &Recorder::onPing);
  ch.raise();
  EXPECT_EQ(log, (std::vector<std::string>{"n", "n", "b", "b"}));
}

}  // namespace

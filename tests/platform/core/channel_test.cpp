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

// Changes made inside a nested raise: the inner and the outer raise each finish the list they
// began with, and the changed list is the one the next raise sees.
struct NestedChanger {
  Channel<>* ch;
  Recorder* drop;
  Recorder* add;
  std::vector<std::string>* log;
  int calls = 0;
  void onPing() {
    log->push_back("m");
    int call = ++calls;
    if (call == 1) ch->raise();
    if (call == 2) {
      ch->unsubscribe(drop, &Recorder::onPing);
      ch->subscribe(add, &Recorder::onPing);
    }
  }
};

TEST(Channel, ChangesInsideANestedRaiseLeaveBothWalksIntact) {
  std::vector<std::string> log;
  Recorder a{&log, "a"}, b{&log, "b"}, d{&log, "d"};
  Channel<> ch;
  NestedChanger m{&ch, &a, &d, &log};
  ch.subscribe(&m, &NestedChanger::onPing);
  ch.subscribe(&a, &Recorder::onPing);
  ch.subscribe(&b, &Recorder::onPing);
  ch.raise();
  EXPECT_EQ(log, (std::vector<std::string>{"m", "m", "a", "b", "a", "b"}));
  log.clear();
  ch.raise();
  EXPECT_EQ(log, (std::vector<std::string>{"m", "b", "d"}));
}

struct OtherKind {
  std::vector<std::string>* log;
  void onValue(int v) { log->push_back("o" + std::to_string(v)); }
};

TEST(Channel, ReceiversOfOneKindSideBySideKeepTheirOrderAmongOthers) {
  std::vector<std::string> log;
  Recorder a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
  OtherKind o{&log};
  Channel<int> ch;
  ch.subscribe(&a, &Recorder::onValue);
  ch.subscribe(&b, &Recorder::onValue);
  ch.subscribe(&o, &OtherKind::onValue);
  ch.subscribe(&c, &Recorder::onValue);
  ch.subscribe(&a, &Recorder::onValue);
  ch.raise(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a3", "b3", "o3", "c3", "a3"}));
  ch.unsubscribe(&a, &Recorder::onValue);  // the last one
  log.clear();
  ch.raise(4);
  EXPECT_EQ(log, (std::vector<std::string>{"a4", "b4", "o4", "c4"}));
}

// A handler given at compile time keeps every rule of the channel: order among the other form's
// entries, the list as it was when the raise began, and its own subscriptions for unsubscribe.
struct FixedChanger {
  Channel<int>* ch;
  Recorder* other;
  std::vector<std::string>* log;
  void onValue(int v) {
    log->push_back("f" + std::to_string(v));
    ch->unsubscribe<&Recorder::onValue>(other);
    ch->subscribe<&Recorder::onValue>(other);
  }
};

TEST(Channel, CompileTimeHandlersKeepOrderChangesDuringARaiseAndTheirOwnUnsubscribe) {
  std::vector<std::string> log;
  Recorder a{&log, "a"}, b{&log, "b"};
  Channel<int> ch;
  FixedChanger f{&ch, &b, &log};
  ch.subscribe<&Recorder::onValue>(&a);
  ch.subscribe(&b, &Recorder::onValue);
  ch.subscribe<&FixedChanger::onValue>(&f);
  ch.subscribe<&Recorder::onValue>(&b);
  ch.subscribe<&Recorder::onValue>(&a);
  ch.raise(1);  // f moves b's compile-time entry to the end: seen from the next raise on
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "f1", "b1", "a1"}));
  log.clear();
  ch.raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "f2", "a2", "b2"}));
  log.clear();
  ch.unsubscribe(&a, &Recorder::onValue);  // the other form: no such subscription, nothing happens
  EXPECT_EQ(ch.subscriberCount(), 5u);
  ch.unsubscribe<&Recorder::onValue>(&a);  // the last of a's
  ch.unsubscribe<&FixedChanger::onValue>(&f);
  ch.raise(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a3", "b3", "b3"}));
}

}  // namespace

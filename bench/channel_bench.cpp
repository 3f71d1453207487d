// Raising an engine::Channel against a plain std::vector of std::function and Boost.Signals2,
// with 1, 16 and 256 subscribers, and a raise during which one handler unsubscribes itself and
// subscribes again (the list changes under the raise every time). Every handler adds its
// argument to a counter of its own receiver, so the work per call is the same for all three.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <boost/signals2/signal.hpp>

#include "platform/core/channel.h"

namespace {

struct Receiver {
  std::int64_t total = 0;
  void onValue(int v) { total += v; }
};

// ---------------------------------------------------------------- engine::Channel

void BM_ChannelRaise(benchmark::State& state) {
  engine::Channel<int> channel;
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
  for (Receiver& r : receivers) channel.subscribe(&r, &Receiver::onValue);
  int v = 1;
  for (auto _ : state) {
    channel.raise(v);
    benchmark::DoNotOptimize(receivers.front().total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same with the handler given at compile time.
void BM_ChannelRaiseFixedHandler(benchmark::State& state) {
  engine::Channel<int> channel;
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
  for (Receiver& r : receivers) channel.subscribe<&Receiver::onValue>(&r);
  int v = 1;
  for (auto _ : state) {
    channel.raise(v);
    benchmark::DoNotOptimize(receivers.front().total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A receiver that leaves the channel when called and comes back at once, as a component that
// disables and re-enables itself in a handler would.
struct Churner {
  engine::Channel<int>* channel = nullptr;
  std::int64_t total = 0;
  void onValue(int v) {
    total += v;
    channel->unsubscribe(this, &Churner::onValue);
    channel->subscribe(this, &Churner::onValue);
  }
};

void BM_ChannelRaiseWithUnsubscribe(benchmark::State& state) {
  engine::Channel<int> channel;
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)) - 1);
  Churner churner{&channel};
  channel.subscribe(&churner, &Churner::onValue);
  for (Receiver& r : receivers) channel.subscribe(&r, &Receiver::onValue);
  for (auto _ : state) {
    channel.raise(1);
    benchmark::DoNotOptimize(churner.total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------- std::vector<std::function>

void BM_VectorOfFunctionRaise(benchmark::State& state) {
  std::vector<std::function<void(int)>> handlers;
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
  for (Receiver& r : receivers) handlers.emplace_back([&r](int v) { r.onValue(v); });
  int v = 1;
  for (auto _ : state) {
    for (auto& h : handlers) h(v);
    benchmark::DoNotOptimize(receivers.front().total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The plain vector cannot change while it is walked: the usual remedy is to walk a copy.
void BM_VectorOfFunctionRaiseWithUnsubscribe(benchmark::State& state) {
  using Handler = std::pair<int, std::function<void(int)>>;  // (subscriber id, handler)
  std::vector<Handler> handlers;
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)) - 1);
  std::int64_t churnTotal = 0;
  std::function<void(int)> churn = [&](int v) {
    churnTotal += v;
    auto it = std::find_if(handlers.begin(), handlers.end(), [](const Handler& h) { return h.first == 0; });
    Handler again = std::move(*it);
    handlers.erase(it);
    handlers.push_back(std::move(again));
  };
  handlers.emplace_back(0, churn);
  for (std::size_t i = 0; i < receivers.size(); ++i) {
    Receiver* r = &receivers[i];
    handlers.emplace_back(static_cast<int>(i) + 1, [r](int v) { r->onValue(v); });
  }
  for (auto _ : state) {
    std::vector<Handler> snapshot = handlers;
    for (auto& h : snapshot) h.second(1);
    benchmark::DoNotOptimize(churnTotal);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------- Boost.Signals2

void BM_Signals2Raise(benchmark::State& state) {
  boost::signals2::signal<void(int)> signal;
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
  for (Receiver& r : receivers) signal.connect([&r](int v) { r.onValue(v); });
  int v = 1;
  for (auto _ : state) {
    signal(v);
    benchmark::DoNotOptimize(receivers.front().total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Signals2RaiseWithUnsubscribe(benchmark::State& state) {
  boost::signals2::signal<void(int)> signal;
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)) - 1);
  std::int64_t churnTotal = 0;
  boost::signals2::connection churnConnection;
  std::function<void(int)> churn;
  churn = [&](int v) {
    churnTotal += v;
    churnConnection.disconnect();
    churnConnection = signal.connect(churn);
  };
  churnConnection = signal.connect(churn);
  for (Receiver& r : receivers) signal.connect([&r](int v) { r.onValue(v); });
  for (auto _ : state) {
    signal(1);
    benchmark::DoNotOptimize(churnTotal);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void counts(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(16)->Arg(256)->ArgName("subscribers"); }
void churnCounts(benchmark::internal::Benchmark* b) { b->Arg(16)->Arg(256)->ArgName("subscribers"); }

BENCHMARK(BM_ChannelRaise)->Apply(counts);
BENCHMARK(BM_ChannelRaiseFixedHandler)->Apply(counts);
BENCHMARK(BM_VectorOfFunctionRaise)->Apply(counts);
BENCHMARK(BM_Signals2Raise)->Apply(counts);
BENCHMARK(BM_ChannelRaiseWithUnsubscribe)->Apply(churnCounts);
BENCHMARK(BM_VectorOfFunctionRaiseWithUnsubscribe)->Apply(churnCounts);
BENCHMARK(BM_Signals2RaiseWithUnsubscribe)->Apply(churnCounts);

}  // namespace

BENCHMARK_MAIN();

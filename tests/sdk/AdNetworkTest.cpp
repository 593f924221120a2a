#include "sdk/AdNetwork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Fields.h"
#include "sdk/MainThreadExecutor.h"
#include "support/HeadlessFixture.h"

namespace {

// Something on the scene that can run work later in the frame than the network's tick.
class LaterInTheFrame : public engine::Component {
  GF_COMPONENT(LaterInTheFrame)
 public:
  template <class V>
  void Fields(V&) {}
};
GF_COMPONENT_FIELDS(LaterInTheFrame)

}  // namespace

namespace gapfill::test {
namespace {

using AdNetworkTest = HeadlessFixture;

// A handler on the event thread hands work to the main thread while the main
// thread hands over work of its own in the same frame. However the two
// threads race (a loaded phone, a handler that logs to disk), the handler's
// work runs at the frame of its event and in the same place, so a run at a
// fixed step replays the same way.
TEST_F(AdNetworkTest, WorkFromTheEventThreadRunsAtItsFrameInTheSamePlaceHoweverTheThreadsRace) {
  using namespace std::chrono_literals;
  for (bool eventThreadFirst : {true, false}) {
    SCOPED_TRACE(eventThreadFirst ? "the event thread posts first" : "the main thread posts first");
    sdk::AdNetwork::Reset();
    sdk::AdNetworkSettings::SetCurrent(
        sdk::AdNetworkSettings::Parse(R"({"eventThread": "background", "initLatency": 0})", "test settings"));
    std::vector<std::string> ran;
    std::promise<void> eventPosted, mainPosted;
    std::thread::id handlerThread;
    sdk::AdNetwork::Initialize([&](const sdk::InitializationStatus&) {
      handlerThread = std::this_thread::get_id();
      // The waits only order the two posts; they give up rather than hang if the frame went otherwise.
      if (!eventThreadFirst) mainPosted.get_future().wait_for(10s);
      sdk::MainThreadExecutor::ExecuteInUpdate([&] { ran.push_back("event"); });
      eventPosted.set_value();
    });
    auto* later = engine().CreateGameObject("Later")->AddComponent<LaterInTheFrame>();
    later->Invoke(
        [&] {
          if (eventThreadFirst) eventPosted.get_future().wait_for(10s);
          sdk::MainThreadExecutor::ExecuteInUpdate([&] { ran.push_back("main"); });
          mainPosted.set_value();
        },
        0);
    Step();  // the event is due at once: delivered, and both posts run, in this frame
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "event"}));
    EXPECT_NE(handlerThread, std::this_thread::get_id());
  }
}

}  // namespace
}  // namespace gapfill::test

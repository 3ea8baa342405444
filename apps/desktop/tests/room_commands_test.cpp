// The room, plan, task, contact and artifact commands driven through the
// dispatch against the stand-in daemon's world: the arguments the page sends,
// the one request the daemon receives, and what the page gets back.
#include "core_fixture.hpp"
#include "world.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing {
namespace {

class RoomCommandsTest : public CoreTest {
protected:
  std::optional<stub::ZeldStub> daemon;
  void SetUp() override { manage_state(); }
  // A fresh stand-in serving the committed world.
  void serve_world() {
    daemon.emplace(socket);
    auto world = stub::World::load(std::filesystem::path(ZEL_SOURCE_DIR) / "tests/support/zeld-stub/world.json");
    ASSERT_TRUE(world.has_value()) << world.error();
    (*world)->serve(*daemon);
  }
  // The requests the daemon received, as "METHOD target body", "|"-separated.
  std::string requests() const {
    std::string out;
    for (const auto& r : daemon->requests()) {
      if (r.target == "/v1/events") continue;
      out += (out.empty() ? "" : "|") + r.method + " " + r.target + " " + r.body;
    }
    return out;
  }
};

struct Relayed {
  std::string command, args;
  std::string request;  // what the daemon receives
  std::string result;   // what the page receives
};

const std::string kOrg = R"({"folders":[{"id":"f1","name":"Work"}],"assignments":{"c-launch":"f1"},)"
                         R"("pinned":["c-daemon"],"collapsed":[],"archived":{"t#1":17}})";
const std::string kEmptyOrg = R"({"folders":[],"assignments":{},"pinned":[],"collapsed":[],"archived":{}})";

TEST_F(RoomCommandsTest, EachCommandSendsItsRequestAndAnswersTheDaemonsRecord) {
  const std::vector<Relayed> cases = {
      {"room_org", R"({"profile":"work"})", R"(POST /v1/roomOrg {"profile":"work"})", kEmptyOrg},
      // The organisation goes whole: unknown rooms kept, other keys dropped, absent keys empty.
      {"set_room_org", R"({"profile":"work","org":)" + kOrg.substr(0, kOrg.size() - 1) + R"(,"x":1}})",
       R"(POST /v1/setRoomOrg {"profile":"work","org":)" + kOrg + "}", "null"},
      {"set_room_org", R"({"profile":"","org":{}})", R"(POST /v1/setRoomOrg {"profile":"","org":)" + kEmptyOrg + "}",
       "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args);
    serve_world();
    EXPECT_EQ(call(c.command, c.args), resolved(c.result));
    EXPECT_EQ(requests(), c.request);
  }
}

}  // namespace
}  // namespace zel::desktop::testing

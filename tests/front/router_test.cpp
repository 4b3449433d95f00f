// The first scene's router: where the game goes once the intro has played.

#include <stdexcept>

#include "front/scene_navigator.h"
#include "tests/campaign/campaign_fixture.h"

namespace corvane::testing {
namespace {

// Stands in for a stored list that cannot be read: the question the router asks throws. The router
// must catch this and go on to the map, since the game would otherwise stop at its first scene.
class UnreadableSacks : public engine::Component, public RunLootSacks {
 public:
  bool HasStoredSacks() const override { throw std::runtime_error("damaged list"); }
};

// NoList means that the sacks object has no list component; EmptyList has one that answers no.
enum class Stored { NoList, EmptyList, OneSack, Damaged };

struct RouteCase {
  const char* name;
  Stored stored;
  const char* scene;
};

void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.name; }

class RouterTest : public HeadlessTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouterTest, OpensTheLootSceneOnlyWhenSacksAreStored) {
  const RouteCase& route = GetParam();
  // At 0.05 seconds a frame, 38 frames make 1.9 seconds and 42 make 2.1, one check on each side of
  // the two-second intro.
  backend().set_frame_delta(0.05);
  engine().RegisterScene("map", [](engine::Engine&) {});
  engine().RegisterScene("LootHorse", [](engine::Engine&) {});
  engine().RegisterScene("intro", [&route](engine::Engine& live) {
    // This object exists in every case, so the router has to cope with finding it without a list
    // on it.
    engine::GameObject& sacks = live.CreateObject(std::string(RunLootSacks::kObjectName));
    if (route.stored == Stored::Damaged) {
      sacks.AddComponent<UnreadableSacks>();
    } else if (route.stored != Stored::NoList) {
      sacks.AddComponent<FakeSacks>().stored = route.stored == Stored::OneSack;
    }
    live.CreateObject(std::string(SceneNavigator::kObjectName)).AddComponent<SceneNavigator>();
  });
  LogCapture log;
  engine().LoadSceneNow("intro");
  RunFrames(38);
  EXPECT_EQ(engine().active_scene(), "intro") << "the intro plays its two seconds";
  RunFrames(4);
  EXPECT_EQ(engine().active_scene(), route.scene);
  // Works both ways: a damaged list must be logged as an error, and the other three cases must log
  // none.
  EXPECT_EQ(log.Count(engine::LogLevel::Error) > 0, route.stored == Stored::Damaged);
}

INSTANTIATE_TEST_SUITE_P(Routes, RouterTest,
                         ::testing::Values(RouteCase{"NoList", Stored::NoList, "map"},
                                           RouteCase{"AnEmptyList", Stored::EmptyList, "map"},
                                           RouteCase{"OneSack", Stored::OneSack, "LootHorse"},
                                           RouteCase{"ADamagedList", Stored::Damaged, "map"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::testing

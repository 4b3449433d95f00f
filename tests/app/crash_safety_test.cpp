// The whole game killed at random moments of a new player's journey: after every kill the next
// start works, every stored file loads or was set aside with a word in the log, and no completed
// step is lost, nor anything paid twice.

#include <fcntl.h>
#include <sys/inotify.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "economy/items.h"
#include "economy/loot_bag.h"
#include "economy/loot_grant.h"
#include "engine/files.h"
#include "engine/preferences.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/store/raw_files.h"
#include "foundation/ui/map_start_up_flag.h"
#include "tests/support/kill_at_random_moments.h"
#include "tests/support/test_support.h"
#include "tools/journey/journey.h"

namespace corvane::testing {
namespace {

using journey::StoredState;

constexpr int kKills = 200;
constexpr double kFrameDelta = 0.05;
const std::set<std::string> kWallClockSteps{"bot_duel", "online_duel"};

// What the player holds, counting what the sacks not opened yet will give.
struct Holdings {
  StoredState state;
  int gold_with_sacks = 0;
  std::map<std::string, int> boosters_with_sacks;

  bool operator==(const Holdings&) const = default;
  nlohmann::json ToJson() const {
    return {{"state", state.ToJson()}, {"gold_with_sacks", gold_with_sacks}, {"boosters_with_sacks", boosters_with_sacks}};
  }
  static Holdings FromJson(const nlohmann::json& json) {
    Holdings holdings;
    holdings.state = StoredState::FromJson(json.at("state")).value();
    holdings.gold_with_sacks = json.at("gold_with_sacks").get<int>();
    holdings.boosters_with_sacks = json.at("boosters_with_sacks").get<std::map<std::string, int>>();
    return holdings;
  }
};

Holdings ReadHoldings(engine::Engine& engine) {
  Holdings holdings;
  holdings.state = journey::ReadStoredState(engine);
  holdings.gold_with_sacks = holdings.state.gold;
  holdings.boosters_with_sacks = holdings.state.boosters;
  for (const LootBag& bag : LootSerializer::Load(engine).bags) {
    holdings.gold_with_sacks += bag.GetGold();
    for (const BoosterEntry& entry : bag.GetBoosters()) {
      const BoosterItem& item = entry.GetItemData();
      holdings.boosters_with_sacks[std::string(BoosterTypeName(item.booster_type))] += item.count;
    }
  }
  return holdings;
}

// The part of the state whose stores are written at once, on the main thread, as each change is
// made. The journey is the same in every child, and the reference reads these stores after every
// frame, so it sees every combination of them the game stands in between two frames; a kill leaves
// one of those, unless one change writes two of its stores apart (paid, and the goods not yet
// given), which is the fault this shows. The wanteds' progress and the sacks are written in the
// background and may lag behind the rest: they are bounded on their own.
nlohmann::json WrittenAtOnce(const StoredState& state) {
  nlohmann::json json = state.ToJson();
  json.erase("complete_wanteds");
  json.erase("stored_loot_sacks");
  return json;
}

struct RoundFiles {
  explicit RoundFiles(const std::string& folder)
      : data(folder + "/data"),
        steps(folder + "/steps.log"),
        samples(folder + "/samples.log"),
        failure(folder + "/failure.txt") {}
  std::string data;
  std::string steps;
  std::string samples;
  std::string failure;
};

// Appends lines that are on the disk once Append returns.
class DurableLog {
 public:
  explicit DurableLog(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644)) {}
  ~DurableLog() {
    if (fd_ >= 0) ::close(fd_);
  }
  DurableLog(const DurableLog&) = delete;
  DurableLog& operator=(const DurableLog&) = delete;

  bool Append(const std::string& line) {
    const std::string text = line + "\n";
    return fd_ >= 0 && ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
           ::fsync(fd_) == 0;
  }

 private:
  int fd_;
};

// The whole lines of a log; a last line a kill cut short is left out.
std::vector<nlohmann::json> ReadLog(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  const std::string all = text.str();
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  for (std::size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', start)) {
    lines.push_back(nlohmann::json::parse(all.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

const GameContent& Content() {
  static const GameContent content = LoadGameContent(CORVANE_TEST_ASSETS_DIR);
  return content;
}

// Calls `sample` at the end of every frame in which a file of the data folder was written or
// removed: the stores change only then.
class HoldingsSampler final : public engine::Component {
 public:
  std::function<void()> sample;
  int changes = -1;
  void LateUpdate() override {
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    while (::read(changes, buffer, sizeof buffer) > 0) changed = true;
    if (changed) sample();
  }
};

// Plays the journey on the round's data folder, each step's record appended to the steps' log; a
// journey that stops on its own leaves why in the failure's file. With `samples`, also what the
// stores hold after every frame that wrote one (the background writes flushed each time, so the
// moments between the steps can be told apart), in the samples' log.
void PlayTheJourney(const std::string& folder, KillChild* child, bool samples) {
  const RoundFiles files(folder);
  std::filesystem::create_directories(files.data);
  engine::HeadlessBackend backend;
  backend.set_frame_delta(kFrameDelta);
  engine::Engine engine(backend, TestPlatformSettings(files.data));
  DurableLog steps(files.steps);
  DurableLog sample_log(files.samples);
  int steps_done = 0;
  std::optional<Holdings> last;
  std::vector<std::string> waiting;
  const int changes = samples ? ::inotify_init1(IN_NONBLOCK) : -1;
  if (samples) {
    ::inotify_add_watch(changes, files.data.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE);
    engine::GameObject& object = engine.CreateObject("HoldingsSampler");
    HoldingsSampler& sampler = object.AddComponent<HoldingsSampler>();
    sampler.changes = changes;
    sampler.sample = [&] {
      if (Find<KilnApplicationDataProvider>(engine) == nullptr) return;  // no data folder yet
      const Holdings now = ReadHoldings(engine);
      if (last && *last == now) return;
      last = now;
      waiting.push_back(nlohmann::json{{"during", steps_done}, {"holdings", now.ToJson()}}.dump());
    };
    engine.DontDestroyOnLoad(object);
  }
  const auto write_samples = [&] {
    for (const std::string& line : waiting) sample_log.Append(line);
    waiting.clear();
  };
  journey::JourneyOptions options;
  options.on_step = [&](const journey::StepRecord& record) {
    write_samples();
    nlohmann::json line{{"step", record.step}, {"state", record.after.ToJson()}};
    if (samples) line["holdings"] = ReadHoldings(engine).ToJson();
    steps.Append(line.dump());
    ++steps_done;
  };
  journey::JourneyPlayer player(engine, journey::ScriptedClicker(engine, backend.script()), options);
  if (child != nullptr) child->WindowOpens();
  const std::string failure = player.Play();
  write_samples();
  if (!failure.empty()) DurableLog(files.failure).Append(failure);
  engine.Session<MapStartUpFlag>().in_map_init_animation = false;
  if (changes >= 0) ::close(changes);
}

// The reference journey, unkilled: what the stores held at each step's end, and every state they
// were in during each step (during[i]: after i steps were done).
struct Reference {
  std::vector<std::string> step_names;
  std::vector<Holdings> ends;
  std::vector<std::vector<Holdings>> during;

  // Every state a kill after `done` steps may leave: the last step's end, the moments of the next
  // step, and its end.
  std::vector<Holdings> Reachable(int done) const {
    std::vector<Holdings> states;
    states.push_back(done > 0 ? ends[done - 1] : Holdings{});  // at first, the empty folder
    states.insert(states.end(), during[done].begin(), during[done].end());
    if (done < static_cast<int>(ends.size())) states.push_back(ends[done]);
    return states;
  }
};

Reference ReadReference(const std::string& folder) {
  const RoundFiles files(folder);
  Reference reference;
  for (const nlohmann::json& line : ReadLog(files.steps)) {
    reference.step_names.push_back(line.at("step").get<std::string>());
    reference.ends.push_back(Holdings::FromJson(line.at("holdings")));
  }
  reference.during.resize(reference.ends.size() + 1);
  for (const nlohmann::json& line : ReadLog(files.samples)) {
    reference.during.at(line.at("during").get<std::size_t>()).push_back(Holdings::FromJson(line.at("holdings")));
  }
  return reference;
}

bool IsSetAside(const std::string& name) {
  return name.find(".damaged") != std::string::npos || name.find(".unreadable") != std::string::npos;
}

// Every file the next start left in the data folder reads by the store's rules, or was moved
// aside with a log line that names its key.
void ExpectEveryFileLoads(const std::string& data, const LogCapture& log) {
  engine::HeadlessBackend backend;
  engine::Engine engine(backend, TestPlatformSettings(data));
  CreateManager<KilnApplicationDataProvider>(engine);
  const std::set<std::string> markers{LootGrantJournal::kStreakChestPaidKey, "showed_rv_for_loot"};
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file()) {
      ADD_FAILURE() << name << " is not a file";
      continue;
    }
    if (name.ends_with(".tmp")) continue;  // a write the kill cut short; the next one replaces it
    if (IsSetAside(name)) {
      const std::string key = name.substr(0, name.find('.'));
      const auto lines = log.lines();
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const LogCapture::Line& line) {
        return line.message.find('"' + key + '"') != std::string::npos || line.message.find(name) != std::string::npos;
      })) << name << " was set aside without a word";
      continue;
    }
    if (name == engine::Preferences::kFileName) {
      LogCapture preferences_log;
      const engine::Preferences preferences(data);
      EXPECT_EQ(preferences_log.Count(engine::LogLevel::Error), 0) << name << " does not load";
      continue;
    }
    if (markers.contains(name)) continue;  // its presence is the state
    const std::optional<std::string> text = engine::ReadFile(entry.path().string());
    try {
      if (text && text->starts_with("corvane-int")) {
        SingleIntFile(engine, name).Load();
      } else {
        DataSerializer<nlohmann::json>(engine, name).Load();
      }
    } catch (const std::exception& error) {
      ADD_FAILURE() << name << " does not load: " << error.what();
    }
  }
}

std::string Listed(const std::vector<Holdings>& states) {
  std::string text;
  for (const Holdings& state : states) text += "\n  " + state.ToJson().dump();
  return text;
}

// What the stores hold after the kill and the next start, against the reference: at least what
// the steps the child finished gave, and nothing the reference never held during the step the
// kill cut short.
// Progress only grows: a completed wanted, an owned skin and today's gift of the last step the
// child logged stay.
void ExpectProgressKept(const StoredState& now, const StoredState& finished, const std::string& step) {
  for (const std::string& wanted : finished.complete_wanteds) {
    EXPECT_NE(std::find(now.complete_wanteds.begin(), now.complete_wanteds.end(), wanted), now.complete_wanteds.end())
        << wanted << " was complete after " << step;
  }
  for (const std::string& skin : finished.owned_skins) {
    EXPECT_NE(std::find(now.owned_skins.begin(), now.owned_skins.end(), skin), now.owned_skins.end())
        << skin << " was owned after " << step;
  }
  EXPECT_TRUE(now.daily_gift_claimed_today || !finished.daily_gift_claimed_today) << "the gift claimed today";
}

void ExpectNothingLostOrPaidTwice(const Holdings& after, const Reference& reference, int done) {
  const std::vector<Holdings> reachable = reference.Reachable(done);
  const StoredState& now = after.state;
  // The wallet, the skins, the daily gift and the streak stand as the reference stood at one
  // moment between the end of the last step the child logged and the end of the next: the log line
  // follows the step's flushed writes, so the stores are at least that far and at most one step on.
  const nlohmann::json written = WrittenAtOnce(now);
  EXPECT_TRUE(std::any_of(reachable.begin(), reachable.end(),
                          [&](const Holdings& state) { return WrittenAtOnce(state.state) == written; }))
      << "a state the journey never stood in after " << done << " steps:\n  " << after.ToJson().dump()
      << "\nwhere the reference stood in:" << Listed(reachable);

  // The wanteds and the sacks are held to the most those moments reach: a background write that
  // lags leaves an older list, never one past the step. The sacks' gold and boosters count with
  // the wallet's: a sack still stored when its gold is in the wallet would be paid twice, and the
  // sum rises above every moment's (a lagging sack list only lowers it).
  std::set<std::string> wanteds;
  int most_sacks = 0;
  int most_gold = 0;
  std::map<std::string, int> most_boosters;
  for (const Holdings& state : reachable) {
    wanteds.insert(state.state.complete_wanteds.begin(), state.state.complete_wanteds.end());
    most_sacks = std::max(most_sacks, state.state.stored_loot_sacks);
    most_gold = std::max(most_gold, state.gold_with_sacks);
    for (const auto& [booster, count] : state.boosters_with_sacks) {
      most_boosters[booster] = std::max(most_boosters[booster], count);
    }
  }
  for (const std::string& wanted : now.complete_wanteds) {
    EXPECT_TRUE(wanteds.contains(wanted)) << wanted << " complete before its run";
  }
  EXPECT_LE(now.stored_loot_sacks, most_sacks);
  EXPECT_LE(after.gold_with_sacks, most_gold) << "gold counted twice";
  for (const auto& [booster, count] : after.boosters_with_sacks) {
    EXPECT_LE(count, most_boosters[booster]) << booster << " counted twice";
  }
}

void CheckTheNextStart(const KillRound& round, const Reference& reference) {
  SCOPED_TRACE("round " + std::to_string(round.index) +
               (round.killed ? ", killed " + std::to_string(round.moment_us) + " us in" : ", ran to its end") +
               ", in " + round.folder);
  const RoundFiles files(round.folder);
  const std::vector<nlohmann::json> logged = ReadLog(files.steps);
  const int done = static_cast<int>(logged.size());
  ASSERT_LE(done, static_cast<int>(reference.ends.size()));
  // The journey may stop on its own (a wait it gives up on a busy machine) or play a step
  // otherwise than the reference did; such a child is held to its own log alone.
  int alike = 0;
  while (alike < done && logged[alike].at("state") == reference.ends[alike].state.ToJson()) ++alike;
  const std::optional<std::string> stopped = engine::ReadFile(files.failure);
  if (stopped) std::cout << "round " << round.index << ": the journey stopped on its own: " << *stopped;
  if (alike < done) {
    std::cout << "round " << round.index << ": the journey played " << reference.step_names[alike]
              << " otherwise than the reference\n";
  }

  LogCapture log;
  Holdings after;
  {
    engine::HeadlessBackend backend;
    backend.set_frame_delta(kFrameDelta);
    engine::Engine engine(backend, TestPlatformSettings(files.data));
    RegisterScenes(engine, Content());
    engine.LoadSceneNow(kIntroScene);
    engine.RunFrames(300);
    const std::string scene = engine.active_scene();
    EXPECT_TRUE(scene == kMapScene || scene == kGameScene || scene == kLootHorseScene)
        << "the start stands in \"" << scene << "\"";
    after = ReadHoldings(engine);
    engine.Session<MapStartUpFlag>().in_map_init_animation = false;
  }
  for (const LogCapture::Line& line : log.lines()) {
    if (line.level != engine::LogLevel::Error) continue;
    EXPECT_NE(line.message.find("moved aside"), std::string::npos) << "the start logged: " << line.message;
  }
  ExpectEveryFileLoads(files.data, log);
  if (done > 0) {
    ExpectProgressKept(after.state, StoredState::FromJson(logged[done - 1].at("state")).value(),
                       logged[done - 1].at("step").get<std::string>());
  }
  if (stopped || alike < done) return;
  // The duels on the PvP tab wait on the wall clock (the search, the countdown), so where they
  // go differs from run to run: a kill during one is held to its own log above.
  if (done < static_cast<int>(reference.step_names.size()) && kWallClockSteps.contains(reference.step_names[done])) {
    return;
  }
  ExpectNothingLostOrPaidTwice(after, reference, done);
}

std::uint32_t Seed() {
  if (const char* chosen = std::getenv("CORVANE_CRASH_SEED"); chosen != nullptr && *chosen != '\0') {
    return static_cast<std::uint32_t>(std::strtoul(chosen, nullptr, 10));
  }
  return std::random_device{}();
}

TEST(CrashSafety, AJourneyKilledAtAnyMomentLosesNoStepAndPaysNothingTwice) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  Content();  // read once here, not in every child
  const auto started = std::chrono::steady_clock::now();

  // The reference: one journey with the stores read after every frame that wrote one, in a child
  // of its own, so the threads the game starts never run in the process the kills fork from. One
  // that stops on its own is played again, three times at most.
  Reference reference;
  for (int attempt = 0; attempt < 3 && reference.step_names != journey::StepNames(); ++attempt) {
    KillSchedule once;
    once.rounds = 0;
    KillAtRandomMoments(
        once, nullptr,
        [](KillChild& child) {
          child.WindowOpens();
          PlayTheJourney(child.folder(), nullptr, true);
          return std::string();
        },
        [&](const KillRound& round) {
          if (!std::filesystem::exists(RoundFiles(round.folder).failure)) reference = ReadReference(round.folder);
        });
  }
  ASSERT_EQ(reference.step_names, journey::StepNames()) << "the reference journey played every step";
  std::cout << "crash safety: the reference journey in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
            << " ms\n";

  const std::uint32_t seed = Seed();
  std::cout << "crash safety: seed " << seed << " (CORVANE_CRASH_SEED=" << seed << " draws these moments again)\n";
  SCOPED_TRACE("seed " + std::to_string(seed));
  KillSchedule schedule;
  schedule.kills = kKills;
  // A child whose journey went quicker than the calibrating one, or stopped on its own on a busy
  // machine, ends before its moment: another child takes the same moment, and the rounds go on
  // until the kills are made.
  schedule.rounds = kKills * 4;
  schedule.retries = 1;
  schedule.seed = seed;
  schedule.children_at_once = 8;
  schedule.clock = KillClock::ProcessCpu;
  schedule.beyond_end = 0.05;
  schedule.checks_in_children = true;
  const KillSummary summary = KillAtRandomMoments(
      schedule, nullptr,
      [](KillChild& child) {
        PlayTheJourney(child.folder(), &child, false);
        return std::string();
      },
      [&](const KillRound& round) { CheckTheNextStart(round, reference); });
  EXPECT_GE(summary.killed, kKills) << "the kills land within the journey";
  std::cout << "crash safety: " << summary.killed << " kills over " << summary.window_us / 1000
            << " ms of processor time, " << summary.ran_to_the_end << " journeys ended first, in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
            << " ms\n";
}

}  // namespace
}  // namespace corvane::testing

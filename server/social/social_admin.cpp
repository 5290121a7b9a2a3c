#include "server/social/social_admin.h"

#include <algorithm>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "server/social/social_store.h"
#include "server/store/store.h"

namespace vxs {
namespace {

constexpr const char* kUsage =
    "usage: social add ID NAME [EMAIL [PICTURE_COLOUR|none [playing]]] | social befriend ID1 ID2 | social list | "
    "social seed-demo";

bool IsColour(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

bool IsId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (unsigned char c : id)
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

}  // namespace

int SocialAdmin::Run(const std::vector<std::string>& w, std::string& out, std::string& error) {
  try {
    std::filesystem::path db(settings_.SocialDatabase());
    if (db.has_parent_path()) std::filesystem::create_directories(db.parent_path());
    if (w.size() >= 4 && w.size() <= 7 && w[1] == "add") {
      // An account counts as playing once it signs in to the game; "playing" marks it so at once.
      SocialAccount a{w[2], w[3], w.size() > 4 ? w[4] : "", w.size() > 5 && w[5] != "none" ? w[5] : "",
                      w.size() > 6 && w[6] == "playing"};
      if (!IsId(a.id) || a.name.empty() || (w.size() > 6 && w[6] != "playing")) {
        error = std::string(kUsage) + " (ids: letters, digits, '.', '_', '-', up to 64)";
        return 2;
      }
      if (!a.picture.empty() && !IsColour(a.picture)) {
        error = "social add: the picture is a colour #RRGGBB or none";
        return 2;
      }
      SocialStore(db.string()).SaveAccount(a);
      out = "added " + a.id + "\n";
      return 0;
    }
    if (w.size() == 4 && w[1] == "befriend") {
      if (!SocialStore(db.string()).Befriend(w[2], w[3])) {
        error = "social befriend: both accounts must exist and differ";
        return 1;
      }
      out = w[2] + " and " + w[3] + " are friends\n";
      return 0;
    }
    if (w.size() == 2 && w[1] == "list") {
      SocialStore store(db.string());
      nlohmann::json list = nlohmann::json::array();
      for (const SocialAccount& a : store.Accounts()) {
        bool more = false;
        nlohmann::json friends = nlohmann::json::array();
        for (bool playing : {true, false})
          for (const SocialAccount& f : store.Friends(a.id, playing, 1000, 0, more)) friends.push_back(f.id);
        list.push_back({{"id", a.id}, {"name", a.name}, {"email", a.email}, {"picture", a.picture}, {"plays", a.plays},
                        {"friends", friends}, {"app_requests", store.AppRequestsTo(a.id).size()}});
      }
      out = list.dump(1) + "\n";
      return 0;
    }
    if (w.size() == 2 && w[1] == "seed-demo") return SeedDemo(out);
  } catch (const std::exception& e) {
    error = std::string("social: ") + e.what();
    return 1;
  }
  error = kUsage;
  return 2;
}

SocialAdmin::DemoWin SocialAdmin::DemoWinOf(int level, int skill, int pace) {
  const int holes = 2 + level % 2;
  const int extra = (level + skill) % 3;        // 0: a shot a hole; 1 and 2: more tries
  const int tries = holes * (1 + 2 * extra);    // the game: 3 stars up to 2 tries a hole, 2 up to 4
  const int balls_left = std::max(0, 6 - tries);
  const int seconds_left = std::max(0, 90 - 3 * tries - (pace + level) % 8);  // a level of 90 s
  DemoWin win;
  win.tries = tries;
  win.stars = tries <= 2 * holes ? 3 : tries <= 4 * holes ? 2 : 1;
  win.score = holes * 1100 + seconds_left * 50 + balls_left * 500 - (tries / holes) * 100;
  return win;
}

int SocialAdmin::SeedDemo(std::string& out) {
  struct Demo {
    const char* id;
    const char* name;
    const char* picture;
    bool plays;
    int highest;  // levels of world 1 episode 1 finished
    int skill;    // 0 plays best; it shifts which levels took the friend more tries
    int pace;     // seconds a level took the friend beyond the shots (so that few results tie)
  };
  // The player the demo signs in as, five friends who play (one without a picture) and five who
  // could be invited (one without a picture, which the invitable list leaves out).
  static constexpr Demo kDemo[] = {
      {"10001", "Alex Player", "#3B7DD8", false, 0, 0, 0},   {"10002", "Bea Martin", "#D8553B", true, 6, 0, 3},
      {"10003", "Carlos Ruiz", "#3BAA5E", true, 3, 1, 1},    {"10004", "Dana Chen", "#9B59B6", true, 4, 2, 5},
      {"10005", "Eli Novak", "#E0A030", true, 12, 1, 4},     {"10006", "Fay Okafor", "", true, 2, 0, 7},
      {"20001", "Anaconda Smith", "#2E8B57", false, 0, 0, 0}, {"20002", "Banana Jones", "#E5C100", false, 0, 0, 0},
      {"20003", "Cherry Lee", "#C2185B", false, 0, 0, 0},    {"20004", "Dmitri Volkov", "", false, 0, 0, 0},
      {"20005", "Élodie Martín", "#D2691E", false, 0, 0, 0},
  };
  SocialStore social(settings_.SocialDatabase());
  for (const Demo& d : kDemo) {
    std::string id = d.id;
    social.SaveAccount({id, d.name, id == "10001" ? "alex@example.org" : "", d.picture, d.plays});
    if (id != "10001") social.Befriend("10001", id);
  }
  if (social.AppRequestsTo("10001").empty()) social.AddAppRequest("10002", "10001", "A gift for you", R"({"type":"gift"})");

  // The friends' results on the game server, so that podiums and level buttons show them: each
  // level won as the game scores a win (Arcade, two or three holes), so that more stars always
  // come with fewer tries and a higher score, as in play.
  std::string database = settings_.Database();
  if (database.starts_with("sqlite:") && settings_.database.empty())
    std::filesystem::create_directories(settings_.data_dir);
  std::unique_ptr<Store> store = Store::Open(database, 2);
  for (const Demo& d : kDemo) {
    if (!d.plays) continue;
    store->SaveUser(d.id, d.name, "");
    for (int level = 1; level <= d.highest; ++level) {
      const DemoWin win = DemoWinOf(level, d.skill, d.pace);
      store->SaveLevelScore(d.id, {1, 1, level}, {win.score, win.stars, win.tries, 0});
    }
    int last = d.highest + 1;
    store->SaveHighestLevel(d.id, {1, 1 + (last - 1) / 20, 1 + (last - 1) % 20});
  }
  out = "demo accounts seeded: sign in as \"Alex Player\" (10001)\n";
  return 0;
}

}  // namespace vxs

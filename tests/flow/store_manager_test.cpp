#include <gtest/gtest.h>

#include <vector>

#include "catalogue/data_manager.h"
#include "flow/flow_test_support.h"
#include "flow/secure_preferences.h"
#include "flow/store_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/core/file_system.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

// Members are destroyed in reverse order, so the subscription goes before the vector its callback
// writes to. Stored values must be written before Boot, because the ledger reads them while
// starting.
class LedgerTest : public ::testing::Test {
 protected:
  // The constructor body runs after the members exist, so the address handed over is that of a
  // finished object. It is set before a ledger is created, so start-up can already reach the
  // server.
  LedgerTest() { StoreManager::SetServer(&server); }

  // The ledger's object as the main scene holds it, woken and past its first frame.
  StoreManager& Boot() {
    events.clear();
    // Subscribed before the component exists, so the balance announced during start-up is recorded
    // too. Tests that care about later events clear the list after Boot.
    subscription = Subscription(StoreManager::OnCoinsBalanceChangedEvent, [this](int v) { events.push_back(v); });
    GameObject* object = game.engine().CreateObject("StoreManager");
    store = object->AddComponent<StoreManager>();
    // One coin per ball makes coins and quantities the same number: buying 3 balls commits 3
    // coins.
    store->BoosterPrices = {{"Balls", 1}};
    game.Frames(1);
    return *store;
  }
  // A plain function pointer is enough because the callers pass lambdas without captures, which
  // convert to one.
  void ExpectBackOffAfterAnsweredPing(void (*fail)(StoreManager&));
  SecurePreferences Secure() { return SecurePreferences(game.engine().System<Services>().prefs()); }
  // Values as the previous run left them in the preference file.
  void Stored(int balance, int spent, int mark, std::optional<int> backup = std::nullopt) {
    // Each value is encrypted under its own password, and the backup under the device id. Reading
    // with the wrong one does not give the number back.
    auto secure = Secure();
    secure.SetInt("Theme", balance, TestSettings().theme_password);
    secure.SetInt("UILanguage", spent, TestSettings().ui_language_password);
    secure.SetInt("MaxLevelsInfo", mark, TestSettings().max_levels_password);
    // Left out when no backup is given, so a missing backup and a backup of 0 remain different
    // cases.
    if (backup) secure.SetInt("PctPrg", *backup, game.engine().System<Services>().deviceId());
    ASSERT_TRUE(game.engine().System<Services>().prefs().Save());
  }

  RestartableEngine game;
  RecordingStoreServer server;
  StoreManager* store = nullptr;
  std::vector<int> events;
  Subscription subscription;
};

TEST_F(LedgerTest, FreshDeviceStartsEmptyAtTheFirstLevel) {
  StoreManager& s = Boot();
  EXPECT_EQ(s.CoinsBalance(), 0);
  EXPECT_EQ(s.SpentCoins(), 0);
  EXPECT_EQ(s.LastUnlockedLevel(), 10101);
  EXPECT_FALSE(game.engine().System<Services>().prefs().HasKey("PctPrg"));
  // The starting balance is announced once even though it is 0, so listeners get a first value
  // without asking.
  EXPECT_EQ(events, std::vector<int>{0});
  EXPECT_FALSE(s.IsStoreAvailable());
  EXPECT_EQ(DataManager::Instance().unlockLedger(), &s);
}

TEST_F(LedgerTest, ServerAnswers) {
  struct Case {
    const char* name;
    int stored_balance, stored_spent, stored_mark;
    std::optional<int> backup;
    int server_balance, server_unlocked;
    int want_balance, want_mark;
    // Uploads caused by the server's answer alone. An empty list means the answer needs no reply:
    // in the third case a local mark of 10110 against the server's 10105 does not cause an upload
    // by itself.
    std::vector<RecordingStoreServer::Upload> want_uploads;
  };
  const Case cases[] = {
      {"backup above the server's balance wins and is uploaded", 15, 0, 10101, 15, 5, 10101, 15, 10101, {{15, 10101}}},
      {"unconfirmed spending is taken off the server's balance", 10, 3, 10101, std::nullopt, 10, 10101, 7, 10101, {{7, 10101}}},
      {"the mark never goes down", 0, 0, 10110, std::nullopt, 0, 10105, 0, 10110, {}},
      {"a higher server mark is taken", 0, 0, 10103, std::nullopt, 4, 10112, 4, 10112, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restart ends the previous case's ledger before its preferences are wiped, so it cannot carry
    // values into the next case.
    game.Restart();
    game.engine().System<Services>().prefs().DeleteAll();
    Stored(c.stored_balance, c.stored_spent, c.stored_mark, c.backup);
    // Assigning over the object keeps its address, which is what SetServer was given.
    server = {};
    StoreManager& s = Boot();
    server.uploads.clear();  // a start-up backup upload is not what this case checks
    s.QueryBalanceResultOK(c.server_balance, c.server_unlocked);
    EXPECT_EQ(s.CoinsBalance(), c.want_balance);
    EXPECT_EQ(s.LastUnlockedLevel(), c.want_mark);
    EXPECT_EQ(server.uploads, c.want_uploads);
    EXPECT_TRUE(s.IsStoreAvailable());
  }
}

TEST_F(LedgerTest, ConfirmedUploadClearsSpentAndBackup) {
  Stored(10, 3, 10101, 12);
  StoreManager& s = Boot();
  s.QueryBalanceResultOK(10, 10101);  // 12 from the backup, minus 3 spent
  EXPECT_EQ(s.CoinsBalance(), 9);
  // The server now holds 9, so the 3 spent coins and the backup of 12 have done their work. Kept
  // any longer, they would be applied again at the next start.
  s.SaveBalanceResultOK(9, 10101);
  EXPECT_EQ(s.SpentCoins(), 0);
  EXPECT_FALSE(game.engine().System<Services>().prefs().HasKey("PctPrg"));
  game.Restart();  // and it stays so on disk
  StoreManager::SetServer(&server);
  StoreManager& again = Boot();
  EXPECT_EQ(again.SpentCoins(), 0);
  EXPECT_EQ(again.CoinsBalance(), 9);
}

// A purchase has two steps. BuyBooster only commits coins, and the event then carries what is left
// to spend, 1 - 1 = 0. SubmitLevelPurchases turns the commitment into real spending and uploads
// the new balance.
TEST_F(LedgerTest, BoosterPurchaseCommitsThenSpends) {
  Stored(1, 0, 10101);
  StoreManager& s = Boot();
  events.clear();
  ASSERT_TRUE(s.CanBuyBooster("Balls"));
  ASSERT_TRUE(s.BuyBooster("Balls"));
  EXPECT_EQ(s.WIPCoinsBalance(), 1);
  EXPECT_EQ(events, std::vector<int>{0});
  s.SubmitLevelPurchases();
  EXPECT_EQ(s.CoinsBalance(), 0);
  EXPECT_EQ(s.SpentCoins(), 1);
  EXPECT_EQ(s.WIPCoinsBalance(), 0);
  // The second 0 is the balance 0 with nothing committed. Releasing the commitment before lowering
  // the balance would briefly announce 1.
  EXPECT_EQ(events, (std::vector<int>{0, 0}));  // no transient value in between
  EXPECT_EQ(server.uploads.back(), (RecordingStoreServer::Upload{0, 10101}));
}

TEST_F(LedgerTest, RefusedPurchasesChangeNothing) {
  Stored(2, 0, 10101);
  StoreManager& s = Boot();
  events.clear();
  server.uploads.clear();
  EXPECT_FALSE(s.BuyBooster("Balls", 3));
  // Accepting a negative count would commit -1 coin and so raise the amount left to spend.
  EXPECT_FALSE(s.BuyBooster("Balls", -1));
  // This name has no entry in BoosterPrices. A missing price means refusal, not a price of 0.
  EXPECT_FALSE(s.BuyBooster("Rockets"));
  EXPECT_FALSE(s.CanBuyBooster("Rockets"));
  s.SubmitLevelPurchases();  // nothing committed: nothing spent
  EXPECT_EQ(s.CoinsBalance(), 2);
  EXPECT_EQ(s.WIPCoinsBalance(), 0);
  EXPECT_EQ(s.SpentCoins(), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(server.uploads.empty());
  // Returning more than was committed leaves 0 committed.
  ASSERT_TRUE(s.BuyBooster("Balls"));
  // One ball is committed and five come back. Without the floor at 0 the commitment would be -4
  // and the spendable balance 6 instead of 2.
  ASSERT_TRUE(s.ReturnBooster("Balls", 5));
  EXPECT_EQ(s.WIPCoinsBalance(), 0);
  EXPECT_EQ(s.GetCoinsBalance(), 2);
}

TEST_F(LedgerTest, FreeCoinsAreBackedUpAndFlushedBeforeTheEvent) {
  StoreManager& s = Boot();
  std::optional<std::string> on_disk_when_told;
  // The probe opens the preference file afresh inside the callback, so it sees what has reached
  // the disk at that moment and not what the running engine holds in memory.
  Subscription probe(StoreManager::OnCoinsBalanceChangedEvent, [&](int) {
    Preferences from_disk(game.engine().System<Services>().prefs().file());
    std::string plain;
    on_disk_when_told = from_disk.GetText("Theme");
    // If decryption fails the raw text stays in place, so the comparison below fails and prints
    // it.
    if (on_disk_when_told && SecurePreferences::Decrypt(*on_disk_when_told, TestSettings().theme_password, plain))
      on_disk_when_told = plain;
  });
  s.AddCoins(10);
  EXPECT_EQ(on_disk_when_told, "10");
  EXPECT_EQ(s.GetCoinsBalance(), 10);
  EXPECT_EQ(Secure().GetInt("PctPrg", game.engine().System<Services>().deviceId()), 10);
  EXPECT_EQ(server.uploads.back(), (RecordingStoreServer::Upload{10, 10101}));
  auto& played = game.engine().System<AudioMixer>().recording().played;
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back().clip, "Coin");
}

TEST_F(LedgerTest, BalanceSurvivesARestartAndTamperingReadsZero) {
  StoreManager& s = Boot();
  s.AddCoins(25);
  std::string stored = *game.engine().System<Services>().prefs().GetText("Theme");
  EXPECT_EQ(stored.find("25"), std::string::npos);  // not in plain text
  game.Restart();
  StoreManager::SetServer(&server);
  EXPECT_EQ(Boot().GetCoinsBalance(), 25);

  // Someone edits the stored balance: it reads as 0, is not written over, and is not uploaded
  // before the server's balance is known.
  game.Restart();
  Preferences& prefs = game.engine().System<Services>().prefs();
  std::string tampered = *prefs.GetText("Theme");
  // Swaps one character for another that is sure to differ and keeps the length, so the text is
  // still there but no longer decrypts to the stored balance.
  tampered[2] = tampered[2] == 'A' ? 'B' : 'A';
  prefs.SetString("Theme", tampered);
  // The backup of the 25 added coins has to go as well, or the balance could be restored from it.
  prefs.DeleteKey("PctPrg");
  ASSERT_TRUE(prefs.Save());
  server.uploads.clear();
  StoreManager& after = Boot();
  EXPECT_EQ(after.CoinsBalance(), 0);
  EXPECT_FALSE(after.IsBalanceKnown());
  // Moving the mark normally uploads it together with the balance. Here the mark is kept locally
  // and the upload held back.
  after.UpdateLastUnlocked(10104);
  EXPECT_TRUE(server.uploads.empty()) << "a lost balance of 0 would replace the server's coins";
  EXPECT_EQ(game.engine().System<Services>().prefs().GetText("Theme"), tampered);
  game.Restart();  // still lost at the next start
  StoreManager& later = Boot();
  EXPECT_FALSE(later.IsBalanceKnown());
  later.QueryBalanceResultOK(40, 10101);
  EXPECT_TRUE(later.IsBalanceKnown());
  EXPECT_EQ(later.CoinsBalance(), 40);
  later.AddCoins(5);
  // 40 from the server plus 5 added. The mark 10104 was stored while the balance was unknown, and
  // the server's lower 10101 did not replace it.
  EXPECT_EQ(server.uploads.back(), (RecordingStoreServer::Upload{45, 10104}));
}

TEST_F(LedgerTest, ValuesUnderOtherPasswordsStopTheLedgerBeforeAnythingIsWritten) {
  Stored(30, 2, 10112);
  Settings other = TestSettings();
  other.theme_password = "AnotherThemePasswrd";
  other.ui_language_password = "AnotherUiLangPassw";
  other.max_levels_password = "AnotherMaxLevelsPw1";
  Settings::SetForTesting(other);
  game.Restart();
  // Taken after the restart and before Boot, so any byte the ledger writes from here on shows as a
  // difference.
  std::optional<std::string> before = FileSystem::ReadText(game.engine().System<Services>().prefs().file());
  StoreManager& s = Boot();
  EXPECT_TRUE(s.IsHalted());
  EXPECT_FALSE(s.AddCoins(10));
  // A halted ledger ignores the server's answer too. Taking it would store 99 over a value that is
  // still readable under the right password.
  s.QueryBalanceResultOK(99, 10130);
  EXPECT_TRUE(server.uploads.empty());
  EXPECT_EQ(FileSystem::ReadText(game.engine().System<Services>().prefs().file()), before);

  // No usable settings at all: the same, and nothing is ever stored under an empty password.
  Settings none;
  none.fault = "no settings file Settings/settings.json";
  Settings::SetForTesting(none);
  game.Restart();
  StoreManager& bare = Boot();
  EXPECT_TRUE(bare.IsHalted());
  bare.SubmitLevelPurchases();
  EXPECT_FALSE(bare.SetCoinsBalance(5));
  EXPECT_EQ(FileSystem::ReadText(game.engine().System<Services>().prefs().file()), before);
}

// Backup 10 minus 3 spent gives 7 at each start. Ignoring the spending would give 10, and taking
// it off a result already reduced would give 4 at the second start, which is why the loop runs
// twice.
TEST_F(LedgerTest, SpendingIsNeverGivenBackByTheBackupOfAddedCoins) {
  StoreManager& s = Boot();
  s.AddCoins(10);  // backup 10, the upload never confirmed
  ASSERT_TRUE(s.BuyBooster("Balls", 3));
  s.SubmitLevelPurchases();
  ASSERT_EQ(s.CoinsBalance(), 7);
  for (int start = 0; start < 2; ++start) {  // offline starts
    game.Restart();
    StoreManager::SetServer(&server);
    EXPECT_EQ(Boot().CoinsBalance(), 7) << "start " << start;
  }
  // Online, the server never got anything: the backup minus the unconfirmed spending.
  server.uploads.clear();
  store->QueryBalanceResultOK(0, 10101);
  EXPECT_EQ(store->CoinsBalance(), 7);
  EXPECT_EQ(server.uploads.back(), (RecordingStoreServer::Upload{7, 10101}));
  store->SaveBalanceResultOK(7, 10101);
  game.Restart();
  StoreManager::SetServer(&server);
  StoreManager& confirmed = Boot();
  EXPECT_EQ(confirmed.CoinsBalance(), 7);
  EXPECT_EQ(confirmed.SpentCoins(), 0);
}

TEST_F(LedgerTest, ABalanceThatCannotBeSavedIsToldAndRetriedAndOnlyThenAnnounced) {
  StoreManager& s = Boot();
  s.AddCoins(1234);
  std::filesystem::path temp = game.engine().System<Services>().prefs().file().string() + ".tmp";
  // Saving goes through a temporary file beside the real one. A directory of that name, not empty,
  // blocks the write and leaves the old file whole.
  std::filesystem::create_directories(temp / "blocked");  // the write fails as on a full disk
  events.clear();
  {
    test::LogCapture log;
    EXPECT_FALSE(s.SetCoinsBalance(1500));
    EXPECT_TRUE(s.HasUnsavedChanges());
  }
  EXPECT_TRUE(events.empty()) << "nothing is announced that is not on disk";
  Preferences on_disk(game.engine().System<Services>().prefs().file());
  EXPECT_EQ(SecurePreferences(on_disk).GetInt("Theme", TestSettings().theme_password), 1234);
  std::filesystem::remove_all(temp);
  // Half a second past the retry interval, so the retry has run whatever the length of a frame.
  game.Advance(StoreManager::kSaveRetry + 0.5);
  EXPECT_FALSE(s.HasUnsavedChanges());
  EXPECT_EQ(events, std::vector<int>{1500});
  Preferences saved(game.engine().System<Services>().prefs().file());
  EXPECT_EQ(SecurePreferences(saved).GetInt("Theme", TestSettings().theme_password), 1500);
}

TEST_F(LedgerTest, FailedPingsBackOff) {
  StoreManager& s = Boot();
  std::vector<double> waits;
  double last = game.engine().time().unscaledTime();
  for (int i = 0; i < 6; ++i) {
    // The loop below gives up after 400 seconds, more than the longest wait of 300, so a ping that
    // stays away ends in a failed comparison and not in a hang.
    int pings = server.pings;
    s.PingError("unreachable");
    // Run until the scheduled ping goes out.
    double started = game.engine().time().unscaledTime();
    while (server.pings == pings && game.engine().time().unscaledTime() - started < 400) game.Frames(30);
    double now = game.engine().time().unscaledTime();
    // Frames run 30 at a time, so the ping is noticed slightly late. Rounding removes that
    // fraction.
    waits.push_back(std::round(now - last));
    last = now;
  }
  // Each failure lengthens the wait by 60 seconds up to 300, then the sequence starts again at 60.
  // Six rounds are needed to see the wrap.
  EXPECT_EQ(waits, (std::vector<double>{60, 120, 180, 240, 300, 60}));
  s.PingOK();
  EXPECT_EQ(s.TimeOut(), 60.0f);
  EXPECT_EQ(server.queries, 1);  // not yet available: the balance is asked for
}

TEST_F(LedgerTest, FailedUploadMarksTheServerUnavailableAndPingsAtOnce) {
  StoreManager& s = Boot();
  s.QueryBalanceResultOK(3, 10101);
  ASSERT_TRUE(s.IsStoreAvailable());
  // Counted from here, because start-up may have pinged already.
  int pings = server.pings;
  s.SaveBalanceResultError("HTTP 500");
  EXPECT_FALSE(s.IsStoreAvailable());
  EXPECT_EQ(server.pings, pings + 1);
  s.PingOK();
  EXPECT_EQ(server.queries, 1);
}

// Each round a ping answers and then the balance query (or the upload it leads to) fails, the way
// a server with a broken balance answer behaves: without a back-off this loops as fast as it answers.
void LedgerTest::ExpectBackOffAfterAnsweredPing(void (*fail)(StoreManager&)) {
  StoreManager& s = Boot();
  // Start-up traffic is dropped so the counts below belong to this exchange alone.
  server.pings = server.queries = 0;
  test::LogCapture log;
  s.PingOK();
  ASSERT_EQ(server.queries, 1);
  fail(s);
  EXPECT_EQ(server.pings, 1) << "a failure pings at once";
  s.PingOK();
  EXPECT_EQ(server.queries, 1) << "the answered ping waits before asking again";
  EXPECT_EQ(s.ScheduledPings(), 1);
  // The ping now waiting uses the 60 second step. TimeOut already holds the wait for the failure
  // after it.
  EXPECT_EQ(s.TimeOut(), 120.0f);
  game.Advance(StoreManager::kPingStep + 1);
  EXPECT_EQ(server.pings, 2);
  s.PingOK();
  EXPECT_EQ(server.queries, 2);
  // A balance that comes through and an upload taken end it: the next failure asks at once.
  s.QueryBalanceResultOK(3, 10101);
  s.SaveBalanceResultOK(3, 10101);
  fail(s);
  s.PingOK();
  // Success has cleared the back-off, so this ping's answer leads straight to the third query.
  EXPECT_EQ(server.queries, 3);
  EXPECT_EQ(s.TimeOut(), 60.0f);
}

TEST_F(LedgerTest, AServerThatAnswersPingsButNotTheBalanceIsAskedAgainOnlyAfterTheBackOff) {
  ExpectBackOffAfterAnsweredPing([](StoreManager& s) { s.QueryBalanceResultError("not a JSON object"); });
}

TEST_F(LedgerTest, AServerThatAnswersPingsButRefusesUploadsIsAskedAgainOnlyAfterTheBackOff) {
  ExpectBackOffAfterAnsweredPing([](StoreManager& s) { s.SaveBalanceResultError("HTTP 500"); });
}

TEST_F(LedgerTest, WithoutAClientPingsFailAndBackOff) {
  StoreManager::SetServer(nullptr);
  StoreManager& s = Boot();
  s.PingStore();
  game.Frames(1);
  EXPECT_EQ(s.ScheduledPings(), 1);
  EXPECT_EQ(s.TimeOut(), 120.0f);
  // Long enough for the 60 second wait and too short for the 120 second one after it, so exactly
  // one more failure happens.
  game.Advance(61);
  EXPECT_EQ(s.ScheduledPings(), 1);  // the first chain pinged and failed again
  EXPECT_EQ(s.TimeOut(), 180.0f);
  EXPECT_FALSE(s.IsStoreAvailable());
}

TEST_F(LedgerTest, BuyingALevelMovesTheMarkAndPlaysTheUnlockSound) {
  StoreManager& s = Boot();
  s.UpdateLastUnlocked(10103);
  EXPECT_EQ(s.LastUnlockedLevel(), 10103);
  EXPECT_EQ(server.uploads.back(), (RecordingStoreServer::Upload{0, 10103}));
  EXPECT_TRUE(s.CanBuyLevel(nullptr));  // every level costs 0
  // Being able to afford a level does not make the purchase succeed: without a level there is
  // nothing to buy.
  EXPECT_FALSE(s.BuyLevel(nullptr));
}

}  // namespace
}  // namespace vx::test

// The window's media controls over MPRIS 2 on a private session bus.
#include <QDBusObjectPath>
#include <QTest>
#include <memory>

#include "FormFixture.h"
#include "MprisClient.h"
#include "PrivateSessionBus.h"
#include "desktop/Mpris.h"

namespace {

// Adds to the window fixture a private bus, the window's MPRIS controls on that bus, and a client
// on the same bus. Members are built in declaration order, after the base, so bus_ is running
// before controls_ and client take its address.
class MprisTest : public FormFixture {
 protected:
  MprisTest() : controls_(CreateMprisMediaControls(bus_.Address())), client(bus_.Address()) {
    form->PublishMediaControls(*controls_);
  }
  // The window is destroyed here, before the members, so controls_ and the bus still exist while
  // it is torn down. The base's own reset would run only after they are gone.
  ~MprisTest() override { form.reset(); }

  // Calls a method of the player interface; the call itself must succeed.
  void Player(const QString& method, const QVariantList& arguments = {}) {
    const QDBusMessage reply = client.Call(MprisClient::kPlayer, method, arguments);
    // An ASSERT in a void helper returns only from the helper, so the test continues after a
    // failed call.
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }
  QString TrackId() {
    // mpris:trackid is an object path; path() gives its text, which is empty when the metadata has
    // none.
    return client.Metadata().value("mpris:trackid").value<QDBusObjectPath>().path();
  }

  PrivateSessionBus bus_;
  std::unique_ptr<MediaControls> controls_;
  MprisClient client;
};

TEST_F(MprisTest, ThePlayerIsKnownByItsNameIdentityAndDesktopEntry) {
  EXPECT_TRUE(client.BusNames().contains(MprisClient::kService));
  const QVariantMap expected = {{"Identity", QStringLiteral("Tirvo Přehrávač")},
                                {"DesktopEntry", QStringLiteral("tirvo-prehravac")},
                                {"CanRaise", true},
                                {"CanQuit", true},
                                {"HasTrackList", false}};
  for (auto property = expected.begin(); property != expected.end(); ++property)
    EXPECT_EQ(client.Get(MprisClient::kRoot, property.key()), property.value())
        << property.key().toStdString();
  EXPECT_EQ(client.Get(MprisClient::kPlayer, "CanGoNext"), false);
  EXPECT_EQ(client.Get(MprisClient::kPlayer, "CanGoPrevious"), false);
  EXPECT_EQ(client.Get(MprisClient::kPlayer, "CanControl"), true);
  EXPECT_EQ(client.Status(), QStringLiteral("Stopped"));
  // With no track loaded, the id is the MPRIS NoTrack path.
  EXPECT_EQ(TrackId(), QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

TEST_F(MprisTest, PlayPauseStartsASetAndPausesIt) {
  // CanPlay is false while the list is empty. Listing files makes it true, and the first
  // PropertiesChanged announces that.
  EXPECT_EQ(client.Get(MprisClient::kPlayer, "CanPlay"), false);
  ListFiles({"a.mp3", "b.mp3"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !client.changes.isEmpty(); }, 5000));
  EXPECT_EQ(client.changes.first().value("CanPlay"), true);
  Player("PlayPause");
  ASSERT_TRUE(client.AwaitStatus("Playing")) << client.AnnouncedStatuses().join(' ').toStdString();
  EXPECT_TRUE(form->ProgramRunning);
  EXPECT_EQ(client.Status(), QStringLiteral("Playing"));
  // The fake device moves only when told to. Advancing 4000 ms makes the position after the pause
  // a known value.
  SetDevice().Advance(4000);
  Player("PlayPause");
  ASSERT_TRUE(client.AwaitStatus("Paused")) << client.AnnouncedStatuses().join(' ').toStdString();
  EXPECT_EQ(client.AnnouncedStatuses(), QStringList({"Playing", "Paused"}));
  EXPECT_EQ(ui().Image2->Tag(), kPlayFace);
  // MPRIS positions are in microseconds, so 4000 ms on the device reads as 4000000.
  EXPECT_EQ(client.Position(), 4000000);
}

TEST_F(MprisTest, StatusAndMetadataFollowTheTracks) {
  ListFiles({"a.mp3", "b.mp3"});
  SetDevice().SetLength("b.mp3", 61000);
  // SpinEdit4 sets how many tracks the set has, so the set is complete after the second track.
  ui().SpinEdit4->SetValue(2);
  Player("PlayPause");
  ASSERT_TRUE(client.AwaitStatus("Playing"));
  QVariantMap metadata = client.Metadata();
  EXPECT_EQ(metadata.value("xesam:title"), QStringLiteral("a.mp3"));
  // a.mp3 has no scripted length, so the fake's default of 180000 ms is announced as 180000000 µs.
  EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 180000000);
  EXPECT_TRUE(metadata.value("xesam:url").toString().endsWith("/a.mp3"));
  EXPECT_EQ(TrackId(), QStringLiteral("/io/github/tirvo/Prehravac/track/1"));

  // Copies the latest announced Metadata into metadata, which the checks below read. The earlier
  // value stays if no Metadata was announced.
  const auto announcedTitle = [&] {
    for (const QVariantMap& change : client.changes)
      if (change.contains("Metadata")) metadata = MprisClient::AsMap(change.value("Metadata"));
    return metadata.value("xesam:title").toString();
  };
  // The set device plays to its end and Timer1 ticks, which moves the set to b.mp3.
  EndTrack();
  ASSERT_TRUE(QTest::qWaitFor([&] { return announcedTitle() == "b.mp3"; }, 5000));
  // b.mp3 was scripted at 61000 ms and is announced as 61000000 µs.
  EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 61000000);
  EXPECT_EQ(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(),
            QStringLiteral("/io/github/tirvo/Prehravac/track/2"));
  EXPECT_EQ(client.Status(), QStringLiteral("Playing"));
  EndTrack();  // the set is complete
  ASSERT_TRUE(client.AwaitStatus("Stopped"));
}

TEST_F(MprisTest, StopReturnsToRest) {
  ListFiles({"a.mp3"});
  Player("Play");
  ASSERT_TRUE(client.AwaitStatus("Playing"));
  Player("Stop");
  ASSERT_TRUE(client.AwaitStatus("Stopped"));
  EXPECT_FALSE(form->ProgramRunning);
  EXPECT_TRUE(ui().Image3->isHidden());
  // After Stop, the track id is NoTrack again and the position reads 0.
  EXPECT_EQ(TrackId(), QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
  EXPECT_EQ(client.Position(), 0);
}

TEST_F(MprisTest, SeekAndSetPositionMoveThePositionAndAreAnnounced) {
  ListFiles({"a.mp3"});
  Player("PlayPause");
  ASSERT_TRUE(client.AwaitStatus("Playing"));
  SetDevice().SetPosition(10000);
  // Seek is relative: from 10000 ms, an offset of 50000000 µs (50000 ms) aims at 60000 ms.
  Player("Seek", {qlonglong{50000000}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !client.seeked.isEmpty(); }, 5000));
  // 60000 ms falls to the step below it: 214 steps of 280 ms give 59920 ms, announced as 59920000
  // µs.
  EXPECT_EQ(client.seeked, QList<qlonglong>{59920000});  // the knob's step is 280 ms
  EXPECT_EQ(client.Position(), 59920000);
  // SetPosition is absolute and names the current track id. 90000 ms comes down to 321 steps of
  // 280 ms, which is 89880 ms.
  Player("SetPosition", {QVariant::fromValue(QDBusObjectPath(TrackId())), qlonglong{90000000}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.seeked.size() == 2; }, 5000));
  EXPECT_EQ(client.seeked.last(), 89880000);
  // The device's position is in milliseconds, while the bus carries microseconds.
  EXPECT_EQ(form->MediaPlayer1.Position(), 89880);
}

TEST_F(MprisTest, AFailingOpenShowsOneErrorBoxAndTheCallIsStillAnswered) {
  ListFiles({"a.mp3"});
  // Only the first open on the set device fails; later opens succeed.
  SetDevice().FailNextOpen(QStringLiteral("The file cannot be played"));
  Player("PlayPause");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.boxes.empty(); }, 5000));
  // The status is still read after the failure: the player answers as before.
  EXPECT_EQ(client.Status(), QStringLiteral("Stopped"));
  // Exactly one box appears, and it shows the device's message with a full stop added.
  EXPECT_EQ(messages.Messages(), QStringList({"The file cannot be played."}));
  EXPECT_FALSE(form->ProgramRunning);
}

// Another player of ours, which asks for nothing.
class OtherPlayer : public MediaControlsTarget {
 public:
  void Raise() override {}
  void Quit() override {}
  void PlayPause() override {}
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  void Seek(qint64) override {}
  void SetPosition(const QString&, qint64) override {}
  qint64 PositionUs() override { return 0; }
};

// The window's controls already hold the well-known name, so the second player takes that name
// with .instance and the process id appended, and answers property reads under it.
TEST_F(MprisTest, ASecondPlayerTakesANameOfItsOwn) {
  OtherPlayer other;
  const std::unique_ptr<MediaControls> second = CreateMprisMediaControls(bus_.Address());
  second->Publish(other);
  const QString instance =
      MprisClient::kService + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
  const QStringList names = client.BusNames();
  EXPECT_TRUE(names.contains(MprisClient::kService)) << names.join(' ').toStdString();
  EXPECT_TRUE(names.contains(instance)) << names.join(' ').toStdString();
  const QDBusMessage reply = client.Call("org.freedesktop.DBus.Properties", "Get",
                                         {MprisClient::kRoot, "Identity"}, instance);
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

// Collects every message Qt logs while Record is installed.
QStringList said;

void Record(QtMsgType, const QMessageLogContext&, const QString& message) {
  said.append(message);
}

TEST(MprisWithoutBusTest, NothingIsPublishedAndNothingIsSaid) {
  // The session bus connection is made once per process; no other test here makes it.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tirvo-test-bus");
  // Record replaces the handler only for the calls below. The previous handler is restored before
  // the check, so a failure logs as usual.
  const QtMessageHandler previous = qInstallMessageHandler(Record);
  OtherPlayer player;
  {
    // No address is given here, so the controls use the session bus, which the variable above
    // points at a path that does not exist.
    const std::unique_ptr<MediaControls> controls = CreateMprisMediaControls();
    controls->Publish(player);
    NowPlaying playing;
    playing.status = NowPlaying::Status::Playing;
    controls->Update(playing);
    // Publish, Update and Seeked all run with no bus reachable; none of them may log anything.
    controls->Seeked(1000);
  }
  qInstallMessageHandler(previous);
  EXPECT_EQ(said, QStringList());
}

}  // namespace

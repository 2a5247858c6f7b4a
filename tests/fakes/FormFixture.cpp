/*
 * Builds a fresh window on fake services for each test. The skin pictures are copied into a
 * temporary application folder, so tests can remove or read them without touching the source tree.
 * The window starts in an empty folder, and a separate music folder is filled on demand. Each
 * media device the window makes is recorded in creation order: SetDevice takes the first and
 * PreviewDevice the second. Tick and EndTrack drive the window's timers by hand, so no test waits
 * for a real interval.
 */
#include "FormFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

FormFixture::FormFixture() {
  QDir(app_.path()).mkdir(QStringLiteral("Buttons"));
  const QDir source(QStringLiteral(TIRVO_SOURCE_DIR "/Buttons"));
  for (const QString& name : source.entryList(QDir::Files))
    QFile::copy(source.filePath(name), Skin(name));
  // The fixture's recording presenter takes the error boxes unless a test remakes the window with
  // another.
  MakeForm(messages);
}

void FormFixture::MakeForm(MessagePresenter& presenter) {
  // The old window goes first. The raw pointers in devices_ point at that window's devices, so
  // they are cleared with it and the new window's devices start again at index 0.
  form.reset();
  devices_.clear();
  const MediaDeviceFactory factory = [this] {
    auto device = std::make_unique<FakeMediaDevice>();
    devices_.push_back(device.get());
    return std::unique_ptr<MediaDevice>(std::move(device));
  };
  form = std::make_unique<TForm1>(Services{factory, power, clock, presenter});
  UseOwnSkins();
  // The start folder is the system drive's root, whose files the tests do not control.
  ui().DirectoryListBox1->SetDirectory(empty_.path());
}

void FormFixture::UseOwnSkins() {
  form->ApplicationPath = QDir::toNativeSeparators(app_.path()) + QDir::separator();
}

void FormFixture::Show() {
  form->show();
  QApplication::processEvents();
  // ApplicationPath is set again after the first events have run, so from here on the skin folder
  // is the fixture's own.
  UseOwnSkins();
}

void FormFixture::ShowActive() {
  form->show();
  form->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 5000)) << "the window never became active";
  UseOwnSkins();
}

FormFixture::~FormFixture() {
  form.reset();
}

void FormFixture::ListFiles(const QStringList& names) {
  for (const QString& name : names) {
    QFile file(QDir(music_.path()).filePath(name));
    file.open(QIODevice::WriteOnly);
  }
  ui().DirectoryListBox1->SetDirectory(music_.path());
}

QString FormFixture::Skin(const QString& name) const {
  return QDir(app_.path()).filePath(QStringLiteral("Buttons/") + name);
}

void FormFixture::RemoveSkin(const QString& name) {
  QFile::remove(Skin(name));
}

QImage FormFixture::SkinImage(const QString& name) const {
  return QImage(Skin(name));
}

void FormFixture::Tick(QTimer& timer) {
  // The timeout signal is invoked through the meta-object, so the connected handler runs at once
  // and no interval has to pass.
  QMetaObject::invokeMethod(&timer, "timeout");
}

void FormFixture::EndTrack() {
  // The set device is pushed to its end before the tick, so the handler sees a finished track.
  SetDevice().FinishTrack();
  Tick(form->Timer1);
}

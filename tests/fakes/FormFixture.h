#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include <QTest>
#include "FakeMediaDevice.h"
#include "FakeServices.h"
#include "QtPrinters.h"
#include "Unit1.h"

// A fresh window on fakes, with the skin pictures copied into a folder of its own and an empty
// folder for audio files.
class FormFixture : public testing::Test {
 protected:
  FormFixture();
  // Makes the window afresh, its error boxes shown by presenter, and points it at the
  // fixture's own skin pictures and an empty folder.
  void MakeForm(MessagePresenter& presenter);
  // Points the window at the fixture's own copy of the skin pictures.
  void UseOwnSkins();
  ~FormFixture() override;

  // Shows the window; its first activation is over when this returns.
  void Show();
  // Shows the window and waits until it is the active one, as a user's click makes it; the
  // window then loads the fixture's own skin pictures again.
  void ShowActive();
  // Creates empty files with these names in the music folder and lists that folder.
  void ListFiles(const QStringList& names);
  QString MusicDir() const { return music_.path(); }
  // Full path of a skin picture as the window loads it.
  QString Skin(const QString& name) const;
  void RemoveSkin(const QString& name);
  // The picture a picture control would show after loading this skin picture.
  QImage SkinImage(const QString& name) const;

  // Runs a timer's handler as its tick does, inside the window's exception barrier.
  static void Tick(QTimer& timer);
  // A click on a picture button as the mouse gives it, through the barrier.
  static void Click(TImage* image) { emit image->Click(); }
  // The set player's track plays to its end and Timer1 ticks.
  void EndTrack();

  FakeMediaDevice& SetDevice() { return *devices_.at(0); }
  FakeMediaDevice& PreviewDevice() { return *devices_.at(1); }
  Ui::TForm1& ui() { return form->Controls(); }

  FakeClock clock;
  RecordingPowerService power;
  RecordingPresenter messages;
  std::vector<FakeMediaDevice*> devices_;
  QTemporaryDir app_;
  QTemporaryDir music_;
  QTemporaryDir empty_;
  std::unique_ptr<TForm1> form;
};

#include "MediaModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include "rtl/Exceptions.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A closed file leaves megabytes of decoder buffers free in the heap; glibc keeps them mapped
// unless asked, and a set that has ended should not go on holding them.
void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

using Entry = MediaDevice* (*)();

// The module, loaded at most once per path and kept for the rest of the run: its devices may
// outlive any one player.
Entry LoadEntry(const QString& path) {
  static QMutex mutex;
  static QString loadedPath;
  static Entry entry = nullptr;
  QMutexLocker lock(&mutex);
  if (entry != nullptr && loadedPath == path) return entry;
  QLibrary module(path);
  module.setLoadHints(QLibrary::PreventUnloadHint);
  const auto found = reinterpret_cast<Entry>(module.resolve(kMediaModuleEntry));
  if (found == nullptr)
    throw EMCIDeviceError(QStringLiteral("Nelze načíst dekodéry: %1").arg(module.errorString()));
  loadedPath = path;
  entry = found;
  return entry;
}

// Stands for the module's device until the first Open, then passes every call to it.
class ModuleMediaDevice : public MediaDevice {
 public:
  explicit ModuleMediaDevice(QString modulePath) : modulePath_(std::move(modulePath)) {}

  void Open(const NativeName& path) override {
    if (!device_) device_.reset(LoadEntry(modulePath_)());
    device_->Open(path);
  }
  void Close() override {
    if (!IsOpen()) return;
    device_->Close();
    ReturnFreedMemory();
  }
  bool IsOpen() const override { return device_ && device_->IsOpen(); }
  void Play() override { device_->Play(); }
  void Pause() override { device_->Pause(); }
  void Stop() override { device_->Stop(); }
  TMPModes Mode() const override { return device_ ? device_->Mode() : mpNotReady; }
  int Length() const override { return device_->Length(); }
  int Position() const override { return device_->Position(); }
  void Seek(int position) override { device_->Seek(position); }

 private:
  QString modulePath_;
  std::unique_ptr<MediaDevice> device_;
};

}  // namespace

std::unique_ptr<MediaDevice> CreateModuleMediaDevice(const QString& modulePath) {
  return std::make_unique<ModuleMediaDevice>(modulePath);
}

std::unique_ptr<MediaDevice> CreateMediaDevice() {
  return CreateModuleMediaDevice(QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/media/" TIRVO_MEDIA_MODULE));
}

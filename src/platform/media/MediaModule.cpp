#include "MediaModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include "rtl/Exceptions.h"
#include "rtl/Heap.h"

namespace {

using Entry = const MediaModuleInfo* (*)();
using Create = MediaDevice* (*)();

EMCIDeviceError LoadError(const QString& reason) {
  return EMCIDeviceError(QStringLiteral("Nelze načíst dekodéry: %1").arg(reason));
}

// Why the module's entry is not one this program can use, or nothing when it is.
QString Mismatch(const MediaModuleInfo* info) {
  if (info == nullptr || info->magic != kMediaModuleMagic)
    return QStringLiteral("modul jiného programu");
  if (info->version != kMediaModuleVersion)
    return QStringLiteral("modul verze %1, program čeká verzi %2")
        .arg(info->version)
        .arg(kMediaModuleVersion);
  return {};
}

// The module, loaded at most once per path and kept for the rest of the run: its devices may
// outlive any one player.
Create LoadModule(const QString& path) {
  static QMutex mutex;
  static QString loadedPath;
  static Create create = nullptr;
  QMutexLocker lock(&mutex);
  if (create != nullptr && loadedPath == path) return create;
  QLibrary module(path);
  module.setLoadHints(QLibrary::PreventUnloadHint);
  const auto entry = reinterpret_cast<Entry>(module.resolve(kMediaModuleEntry));
  if (entry == nullptr) throw LoadError(module.errorString());
  const MediaModuleInfo* info = entry();
  if (const QString mismatch = Mismatch(info); !mismatch.isEmpty()) throw LoadError(mismatch);
  loadedPath = path;
  create = info->createDevice;
  return create;
}

// Stands for the module's device until the first Open, then passes every call to it.
class ModuleMediaDevice : public MediaDevice {
 public:
  explicit ModuleMediaDevice(QString modulePath) : modulePath_(std::move(modulePath)) {}

  void Open(const NativeName& path) override {
    if (!device_) device_.reset(LoadModule(modulePath_)());
    device_->Open(path);
  }
  void Close() override {
    if (!IsOpen()) return;
    device_->Close();
    // A closed file leaves megabytes of decoder buffers free; an ended set should not hold them.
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

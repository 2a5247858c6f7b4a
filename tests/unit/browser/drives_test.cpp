/*
 * Tests how drives are picked from the table of mounted volumes, how a folder is mapped to the
 * drive that holds it, and how the drive chooser works with the folder and file lists. DrivesAmong
 * filters and orders a given volume list, ListDrives reads this machine's volumes, and DriveOf
 * picks the mount point that holds a folder. The DriveComboTest fixture connects the chooser to a
 * DirectoryListBox, which in turn feeds a FileListBox. It installs a guard that collects exception
 * messages instead of letting them escape, and it supplies its own drive list so each test knows
 * the entries and their order. Many checks also look at the process's current directory, which the
 * chooser and the lists change as they enter folders.
 */
#include <QSignalSpy>

#include "BrowserSupport.h"
#include "QtPrinters.h"
#include "controls/DirectoryListBox.h"
#include "controls/DriveComboBox.h"
#include "controls/FileListBox.h"
#include "rtl/Exceptions.h"

namespace {

// Reduces the drive records to their mount points, in the order given, so a whole result can be
// compared with one QStringList.
QStringList DrivesOf(const std::vector<DriveInfo>& drives) {
  QStringList names;
  for (const DriveInfo& info : drives) names.append(info.drive);
  return names;
}

// The label is derived from the root, so "/boot" gets "label of /boot", and a test can tell which
// volume a drive's label came from. The last argument fills the record's final field; the overlay
// case passes false for /etc/hosts, a mount that is a file and not a folder.
MountedVolume Volume(const char* root, const char* device, const char* type, bool isFolder = true) {
  return {QString::fromUtf8(root), device, type, QStringLiteral("label of %1").arg(root), isFolder};
}

// One parameter set holds a description printed for the case, the volumes as the table lists them,
// and the mount points DrivesAmong must return, in order.
struct VolumesCase {
  const char* what;
  std::vector<MountedVolume> volumes;
  QStringList drives;
};

// Lets gtest print a failing case by its description instead of dumping its bytes.
void PrintTo(const VolumesCase& volumes, std::ostream* out) {
  *out << volumes.what;
}

class VolumesTest : public testing::TestWithParam<VolumesCase> {};

TEST_P(VolumesTest, KeepsTheRootAndRealFileSystems) {
  EXPECT_EQ(DrivesOf(DrivesAmong(GetParam().volumes)), GetParam().drives);
}

// The cases cover several behaviours. Pseudo and memory file systems are dropped. The root comes
// first and the rest are sorted by mount point. The root is added when the table is empty. An
// overlay root is kept while a file mount is dropped. Network shares are kept and squashfs images
// dropped. A mount point listed twice gives one drive. Cases are named by index because the
// descriptions hold spaces, which gtest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(
    Mounts, VolumesTest,
    testing::Values(
        VolumesCase{"pseudo file systems are no drives",
                    {Volume("/proc", "proc", "proc"), Volume("/", "/dev/vda", "ext4"),
                     Volume("/sys", "sysfs", "sysfs"), Volume("/dev", "devtmpfs", "devtmpfs"),
                     Volume("/dev/shm", "tmpfs", "tmpfs"), Volume("/run", "tmpfs", "tmpfs")},
                    {"/"}},
        VolumesCase{
            "the root comes first, the others by mount point",
            {Volume("/media/usb", "/dev/sdb1", "vfat"), Volume("/home", "/dev/sda3", "ext4"),
             Volume("/", "/dev/sda2", "ext4"), Volume("/boot", "/dev/sda1", "ext4")},
            {"/", "/boot", "/home", "/media/usb"}},
        VolumesCase{"the root is listed when the table lacks it", {}, {"/"}},
        VolumesCase{
            "a container's root on an overlay",
            {Volume("/", "overlay", "overlay"), Volume("/etc/hosts", "/dev/vda", "ext4", false)},
            {"/"}},
        VolumesCase{
            "network shares are drives, application images are not",
            {Volume("/", "/dev/sda2", "btrfs"), Volume("/snap/core/1", "/dev/loop3", "squashfs"),
             Volume("/mnt/nas", "nas:/music", "nfs4"), Volume("/mnt/win", "//pc/share", "cifs")},
            {"/", "/mnt/nas", "/mnt/win"}},
        VolumesCase{"a mount point mounted twice is one drive",
                    {Volume("/", "/dev/sda2", "ext4"), Volume("/data", "/dev/sdc1", "ext4"),
                     Volume("/data", "/dev/sdd1", "xfs")},
                    {"/", "/data"}}),
    [](const testing::TestParamInfo<VolumesCase>& info) { return std::to_string(info.index); });

TEST(Volumes, EachDriveKeepsItsLabel) {
  // The stick is given before the root, so sorting moves it to second place; each label must
  // follow its volume through that reordering rather than stay at its input position.
  const std::vector<DriveInfo> drives =
      DrivesAmong({Volume("/media/stick", "/dev/sdb1", "exfat"), Volume("/", "/dev/sda1", "ext4")});
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].label, QStringLiteral("label of /"));
  EXPECT_EQ(drives[1].label, QStringLiteral("label of /media/stick"));
}

TEST(Volumes, ThisMachineListsItsRootFirst) {
  // Reads the real mount table, so only properties every machine shares are checked: a nonempty
  // list led by the root, and none of the common pseudo file system mount points.
  const std::vector<DriveInfo> drives = ListDrives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front().drive, QStringLiteral("/"));
  for (const char* pseudo : {"/proc", "/sys", "/dev", "/dev/shm", "/run"})
    EXPECT_FALSE(DrivesOf(drives).contains(QString::fromUtf8(pseudo))) << pseudo;
}

// A folder and the mount point DriveOf must report for it.
struct DriveOfCase {
  const char* folder;
  const char* drive;
};

void PrintTo(const DriveOfCase& folder, std::ostream* out) {
  *out << folder.folder;
}

class DriveOfTest : public testing::TestWithParam<DriveOfCase> {};

TEST_P(DriveOfTest, TakesTheLongestMountPointThatHoldsTheFolder) {
  // The nested mount points, with /media/usb/inner inside /media/usb, check that the deepest
  // holder wins; the labels are empty because DriveOf only looks at the roots.
  const std::vector<DriveInfo> drives{{"/", ""}, {"/media/usb", ""}, {"/media/usb/inner", ""}};
  EXPECT_EQ(DriveOf(QString::fromUtf8(GetParam().folder), drives),
            QString::fromUtf8(GetParam().drive));
}

// /media/usb2 starts with the characters of /media/usb yet lies outside it, so a plain prefix test
// would pick the wrong drive; it must fall back to the root. /media/usb/inner/x picks the longer
// of its two holders.
INSTANTIATE_TEST_SUITE_P(Folders, DriveOfTest,
                         testing::Values(DriveOfCase{"/", "/"}, DriveOfCase{"/home/me", "/"},
                                         DriveOfCase{"/media/usb", "/media/usb"},
                                         DriveOfCase{"/media/usb/Music", "/media/usb"},
                                         DriveOfCase{"/media/usb2", "/"},
                                         DriveOfCase{"/media/usb/inner/x", "/media/usb/inner"}));

// The chooser over folders of a temporary tree that stand in for drives.
class DriveComboTest : public BrowserTest {
 protected:
  // The lists are chained before the chooser is shown: the mask is set first so the file list has
  // something to match, then the folder list is linked to the file list, then the chooser to the
  // folder list.
  DriveComboTest() {
    // A trailing slash makes a folder; gone exists when the chooser first fills, and a test
    // removes it later to get a drive that can no longer be entered.
    tree.Make(
        {QStringLiteral("usb/Music/a.mp3"), QStringLiteral("nas/b.mp3"), QStringLiteral("gone/")});
    files.SetMask(QStringLiteral("*.mp3"));
    folders.SetFileList(&files);
    drives.SetDirList(&folders);
    // Both controls run their actions through this guard, which turns an Exception into its
    // message in failures; a test can then check that an error was reported and that the controls
    // kept their previous state.
    const auto guard = [this](const std::function<void()>& action) {
      try {
        action();
      } catch (const Exception& error) {
        failures.append(error.Message());
      }
    };
    drives.SetGuard(guard);
    folders.SetGuard(guard);
    // The source lists the root, then gone, nas and usb from the tree; only nas and usb have
    // labels, so both the bracketed label and its absence can be checked.
    drives.SetDriveSource([this] {
      std::vector<DriveInfo> list{{"/", ""},
                                  {tree.Path(QStringLiteral("gone")), ""},
                                  {tree.Path(QStringLiteral("nas")), QStringLiteral("NAS")},
                                  {tree.Path(QStringLiteral("usb")), QStringLiteral("STICK")}};
      // Once a test sets inserted, the next refill gains a fifth drive, new, appended last so it
      // lands at index 4; it is never made on disk.
      if (inserted) list.push_back({tree.Path(QStringLiteral("new")), QString()});
      return list;
    });
    drives.show();
  }

  // Each item carries its drive's root as data, so a drive's row is found by its root; findData
  // gives -1 when the drive is not listed.
  int IndexOf(const QString& drive) const { return drives.findData(drive); }

  FileListBox files;
  DirectoryListBox folders;
  DriveComboBox drives;
  QStringList failures;
  bool inserted = false;
};

TEST_F(DriveComboTest, ItemsShowTheRootAndTheLabel) {
  EXPECT_EQ(drives.itemText(0), QStringLiteral("/"));
  // An item shows the root followed by the label in square brackets; the root has no label and so
  // shows bare.
  EXPECT_EQ(drives.itemText(IndexOf(tree.Path(QStringLiteral("usb")))),
            tree.Path(QStringLiteral("usb")) + QStringLiteral(" [STICK]"));
}

TEST_F(DriveComboTest, OpeningTheListShowsMediaInsertedMeanwhile) {
  drives.SetDrive(tree.Path(QStringLiteral("usb")));
  inserted = true;
  EXPECT_EQ(IndexOf(tree.Path(QStringLiteral("new"))), -1);
  // The chooser asks its source again when its list is opened, not before, so new is missing
  // before showPopup and present after. The refill keeps usb current, raises no failure and leaves
  // the current directory on usb.
  drives.showPopup();
  EXPECT_EQ(IndexOf(tree.Path(QStringLiteral("new"))), 4);
  EXPECT_EQ(drives.currentIndex(), IndexOf(tree.Path(QStringLiteral("usb"))));
  EXPECT_EQ(failures, QStringList());
  EXPECT_EQ(GetCurrentDir(), tree.Path(QStringLiteral("usb")));
  drives.hidePopup();
}

TEST_F(DriveComboTest, AChangeOfDriveEntersItAndPassesItOn) {
  // Setting a drive enters it and passes it down the chain: the folder list and, through it, the
  // file list both move to the drive's root, and so does the process's current directory.
  drives.SetDrive(tree.Path(QStringLiteral("usb")));
  EXPECT_EQ(drives.Drive(), tree.Path(QStringLiteral("usb")));
  EXPECT_EQ(drives.currentIndex(), IndexOf(tree.Path(QStringLiteral("usb"))));
  EXPECT_EQ(folders.Directory(), tree.Path(QStringLiteral("usb")));
  EXPECT_EQ(files.Directory(), tree.Path(QStringLiteral("usb")));
  EXPECT_EQ(GetCurrentDir(), tree.Path(QStringLiteral("usb")));
}

TEST_F(DriveComboTest, TheDriveAlreadyChosenChangesNothing) {
  drives.SetDrive(tree.Path(QStringLiteral("usb")));
  folders.SetDirectory(tree.Path(QStringLiteral("usb/Music")));
  QSignalSpy change(&files, &FileListBox::Change);
  // Choosing the drive that is already current changes nothing: the folder list stays in the
  // subfolder entered meanwhile, the file list raises no Change, and the current directory is not
  // reset to the drive's root.
  drives.SetDrive(tree.Path(QStringLiteral("usb")));
  EXPECT_EQ(change.count(), 0);
  EXPECT_EQ(folders.Directory(), tree.Path(QStringLiteral("usb/Music")));
  EXPECT_EQ(GetCurrentDir(), tree.Path(QStringLiteral("usb/Music")));
}

TEST_F(DriveComboTest, AFolderOnAnotherDriveSwitchesTheChooser) {
  drives.SetDrive(QStringLiteral("/"));
  // A folder entered in the folder list moves the chooser to the drive holding it, here usb for
  // usb/Music; a file count of 1 shows that the file list followed to that folder's a.mp3.
  folders.SetDirectory(tree.Path(QStringLiteral("usb/Music")));
  EXPECT_EQ(drives.Drive(), tree.Path(QStringLiteral("usb")));
  EXPECT_EQ(drives.currentIndex(), IndexOf(tree.Path(QStringLiteral("usb"))));
  EXPECT_EQ(files.Count(), 1);

  // The tree's own folder lies under none of the listed drives except the root, so the chooser
  // returns to row 0.
  folders.SetDirectory(tree.Path());
  EXPECT_EQ(drives.Drive(), QStringLiteral("/"));
  EXPECT_EQ(drives.currentIndex(), 0);
}

TEST_F(DriveComboTest, ChoosingADriveByKeysGoesThroughTheGuard) {
  drives.SetDrive(tree.Path(QStringLiteral("nas")));
  drives.setFocus();
  // Down moves from nas to the next item, usb. With no failures recorded, the folder list and the
  // current directory both follow the keyboard change as they do after SetDrive.
  QTest::keyClick(&drives, Qt::Key_Down);
  EXPECT_EQ(failures, QStringList());
  EXPECT_EQ(drives.Drive(), tree.Path(QStringLiteral("usb")));
  EXPECT_EQ(folders.Directory(), tree.Path(QStringLiteral("usb")));
  EXPECT_EQ(GetCurrentDir(), tree.Path(QStringLiteral("usb")));
}

TEST_F(DriveComboTest, ADriveThatCannotBeEnteredLeavesTheChooserOnThePreviousOne) {
  drives.SetDrive(tree.Path(QStringLiteral("nas")));
  // gone is removed after the chooser was filled, so it is still offered but can no longer be
  // entered.
  tree.Remove(QStringLiteral("gone"));
  QSignalSpy change(&files, &FileListBox::Change);

  // Selecting the row starts the change. The guard records the I/O error's message, and the
  // chooser, folder list, file list and current directory all stay on nas, with no Change from the
  // file list.
  drives.setCurrentIndex(IndexOf(tree.Path(QStringLiteral("gone"))));
  EXPECT_EQ(failures, QStringList{QStringLiteral("File not found")});
  EXPECT_EQ(drives.Drive(), tree.Path(QStringLiteral("nas")));
  EXPECT_EQ(drives.currentIndex(), IndexOf(tree.Path(QStringLiteral("nas"))));
  EXPECT_EQ(folders.Directory(), tree.Path(QStringLiteral("nas")));
  EXPECT_EQ(files.Count(), 1);
  EXPECT_EQ(change.count(), 0);
  EXPECT_EQ(GetCurrentDir(), tree.Path(QStringLiteral("nas")));
}

}  // namespace

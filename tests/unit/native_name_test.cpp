// Native names: the bytes the file system gave, kept exactly, and the text shown for them.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include "QtPrinters.h"
#include "RawNames.h"
#include "rtl/NativeName.h"

namespace {

// Runs once for each raw name from RawNames(), each with its bytes and the text it should show.
class ShownTest : public testing::TestWithParam<RawName> {};

TEST_P(ShownTest, ANameIsShownReadablyAndKeepsItsBytes) {
  const NativeName name = NativeName::FromBytes(GetParam().bytes);
  EXPECT_EQ(name.Bytes(), GetParam().bytes);
  EXPECT_EQ(name.Text(), GetParam().shown);
  // Even bytes that are not valid UTF-8 are shown without replacement characters.
  EXPECT_FALSE(name.Text().contains(QChar::ReplacementCharacter));
  // Qt's own decoding loses the bytes; this is the name the list would otherwise open.
  EXPECT_NE(NativeName(QString::fromUtf8(GetParam().bytes)), name);
}

TEST_P(ShownTest, EachPartOfAPathIsShownOnItsOwn) {
  const NativeName path =
      NativeName::FromBytes("/hudba/P\xC3\xADsn\xC4\x9B/" + GetParam().bytes);  // UTF-8 "Písně"
  // Each part is decoded on its own, so UTF-8 parent folders and a raw last part show side by
  // side; Joined puts the separator between the two names.
  EXPECT_EQ(path.Text(), QStringLiteral("/hudba/Písně/") + GetParam().shown);
  EXPECT_EQ(
      path,
      NativeName(QStringLiteral("/hudba/Písně")).Joined(NativeName::FromBytes(GetParam().bytes)));
}

TEST_P(ShownTest, AFileUrlPercentEncodesTheBytesAndGivesThemBack) {
  const NativeName path = NativeName::FromBytes("/tmp/a b/" + GetParam().bytes);
  const QString url = FileUrl(path);
  EXPECT_TRUE(url.startsWith(QStringLiteral("file:///tmp/a%20b/"))) << url.toStdString();
  // Latin-1 and UTF-8 encodings agree only when every character is ASCII, so the URL carries no
  // raw non-ASCII characters.
  EXPECT_EQ(url.toLatin1(), url.toUtf8()) << "not plain ASCII: " << url.toStdString();
  EXPECT_EQ(LocalFileName(QUrl(url)), path);
}

TEST_P(ShownTest, ARelativeNameIsMadeAbsoluteWithItsBytes) {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  // The relative name resolves against this folder; the previous current directory is set back at
  // the end.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const NativeName relative =
      NativeName::FromBytes("x/./" + GetParam().bytes + "/../" + GetParam().bytes);
  // "." and ".." are resolved, so x/./N/../N becomes x/N under the temporary folder.
  EXPECT_EQ(AbsoluteName(relative).Bytes(), dir.path().toUtf8() + "/x/" + GetParam().bytes);
  QDir::setCurrent(previous);
}

INSTANTIATE_TEST_SUITE_P(Names, ShownTest, testing::ValuesIn(RawNames()));

TEST(NativeNameTest, NamesAreTheSameWhenTheirBytesAre) {
  // "é" in UTF-8 and in CP1250: shown alike, two different files.
  const NativeName utf8(QStringLiteral("café.wav"));
  const NativeName cp1250 = NativeName::FromBytes("caf\xE9.wav");
  EXPECT_EQ(utf8.Text(), cp1250.Text());
  // The same shown text does not make two names equal; only the same bytes do.
  EXPECT_NE(utf8, cp1250);
  EXPECT_EQ(utf8, NativeName::FromBytes("caf\xC3\xA9.wav"));
  EXPECT_TRUE(NativeName().isEmpty());
  EXPECT_EQ(NativeName(QStringLiteral("/")).Joined(cp1250).Bytes(), "/caf\xE9.wav");
  // Bytes that are not UTF-8 are percent-encoded one by one.
  EXPECT_EQ(FileUrl(NativeName::FromBytes("/m/b-\xE8\xE9.wav")), "file:///m/b-%E8%E9.wav");
}

}  // namespace

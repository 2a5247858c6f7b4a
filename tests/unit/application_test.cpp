/*
 * Table-driven checks of two static helpers of Application. TitleOf turns an executable path into
 * a title, and BoxText decides whether a message gets a closing full stop. Each case pairs a UTF-8
 * input with the exact text expected back.
 */
#include <gtest/gtest.h>

#include "Application.h"
#include "QtPrinters.h"

namespace {

struct TitleCase {
  const char* path;
  const char* title;
};

class TitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, TakesTheNameBeforeItsFirstDotWithLaterLettersInLowerCase) {
  EXPECT_EQ(Application::TitleOf(QString::fromUtf8(GetParam().path)),
            QString::fromUtf8(GetParam().title));
}

// The title is the last path part up to its first dot, first letter kept and the rest lowered.
// "PLAYER.EXE" gives "Player" and "my.player.bin" gives "my", while the dot in the folder "ABC.d"
// cuts nothing.
INSTANTIATE_TEST_SUITE_P(Executables, TitleTest,
                         testing::Values(TitleCase{"/usr/bin/Player", "Player"},
                                         TitleCase{"C:/Apps/PLAYER.EXE", "Player"},
                                         TitleCase{"/opt/my.player.bin", "my"},
                                         TitleCase{"/opt/přehrávač", "přehrávač"},
                                         TitleCase{"/opt/ABC.d/xYZ", "xyz"}));

struct BoxTextCase {
  const char* message;
  const char* shown;
};

class BoxTextTest : public testing::TestWithParam<BoxTextCase> {};

TEST_P(BoxTextTest, AppendsAFullStopOnlyAfterCharactersAboveIt) {
  EXPECT_EQ(Application::BoxText(QString::fromUtf8(GetParam().message)),
            QString::fromUtf8(GetParam().shown));
}

// By these cases, a stop follows a last character whose code lies above the full stop's. '/' sits
// just above '.' and gets one; ')' and '-' lie below and get none, as does '.' itself. An empty
// message stays empty.
INSTANTIATE_TEST_SUITE_P(Messages, BoxTextTest,
                         testing::Values(BoxTextCase{"No MCI device open", "No MCI device open."},
                                         BoxTextCase{"Already ends.", "Already ends."},
                                         BoxTextCase{"I/O error 21", "I/O error 21."},
                                         BoxTextCase{"ends in a bracket)", "ends in a bracket)"},
                                         BoxTextCase{"ends in a hyphen-", "ends in a hyphen-"},
                                         BoxTextCase{"ends in a slash/", "ends in a slash/."},
                                         BoxTextCase{"Přehrávač", "Přehrávač."},
                                         BoxTextCase{"", ""}));

}  // namespace

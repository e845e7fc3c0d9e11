// A READ or WRITE on a unit number that was never opened connects it on the fly, under a name
// from the command line or from the user.
#include <gtest/gtest.h>

#include <string>

#include "support/runtime_fixture.h"

namespace temphist::testing {
namespace {

class ImplicitConnection : public RuntimeTest {
 protected:
  const std::string question = "File name missing or blank - please enter file name\r\nUNIT 7? ";
};

TEST_F(ImplicitConnection, AReadTakesTheNextCommandLineArgumentWithoutAsking) {
  create_file(dir.file("IN.DAT"), "first\n");
  platform.set_arguments({"  " + dir.file("IN.DAT") + "  "});
  start();
  EXPECT_EQ(read(7), "first");
  EXPECT_EQ(platform.stdout_text(), "");
}

TEST_F(ImplicitConnection, WithoutArgumentsTheUserIsAskedAfterTheOwedLineEnd) {
  create_file(dir.file("IN.DAT"), "first\n");
  platform.set_input(dir.file("IN.DAT") + "\r\n");
  start();
  write(CONSOLE_UNIT, " box");
  EXPECT_EQ(read(7), "first");
  EXPECT_EQ(platform.stdout_text(), "box\r\n" + question);
}

TEST_F(ImplicitConnection, AReadOpensOnlyAnExistingFile) {
  platform.set_arguments({dir.file("MISSING.DAT"), dir.file("MISSING.DAT")});
  start();
  std::string text;
  EXPECT_EQ(read(7, text, {true, false}), 6416);
  EXPECT_EQ(unit_position(*rt, 7), -1);
  EXPECT_FALSE(platform.exists(dir.file("MISSING.DAT")));
  // Without a status the report is the OPEN's, naming the file.
  EXPECT_EQ(expect_exit([&] { read(7, text, {false, true}); }), 1);
  EXPECT_EQ(platform.stderr_text(), "\r\nrun-time error F6416: OPEN(" + dir.file("MISSING.DAT") +
                                        ")\r\n- file not found\r\n");
}

TEST_F(ImplicitConnection, AWriteCreatesAMissingFileAndReplacesAnExistingOne) {
  create_file(dir.file("OLD.TXT"), "old content\r\n");
  platform.set_arguments({dir.file("NEW.TXT"), dir.file("OLD.TXT")});
  start();
  EXPECT_EQ(write(7, " made"), 0);
  EXPECT_EQ(write(8, " replaced"), 0);
  EXPECT_EQ(expect_exit([&] { rt->stop_statement(); }), 0);
  EXPECT_EQ(contents_of(dir.file("NEW.TXT")), " made\r\n");
  EXPECT_EQ(contents_of(dir.file("OLD.TXT")), " replaced\r\n");
}

TEST_F(ImplicitConnection, EndOfInputWhileAskingIsReportedForTheReadInProgress) {
  start();
  std::string text;
  EXPECT_EQ(expect_exit([&] { read(7, text, {true, true}); }), 1);
  EXPECT_EQ(platform.stdout_text(), question);
  EXPECT_EQ(platform.stderr_text(),
            "\r\nrun-time error F6501: READ()\r\n- end of file encountered\r\n");
}

TEST_F(ImplicitConnection, ADeviceNameConnectsTheDevice) {
  platform.set_arguments({"con.txt", "nul"});
  platform.set_input("typed\nagain\n");
  start();
  EXPECT_EQ(read(7), "typed");
  // Once connected, the unit still reads the console, not a file of its own.
  EXPECT_EQ(read(7), "again");
  EXPECT_EQ(write(8, " discarded"), 0);
  EXPECT_EQ(platform.stdout_text(), "");
}

}  // namespace
}  // namespace temphist::testing

// Closing at the end of the program: devices keep their handles and get their last line end,
// files get their pending output, and a failure while closing is reported once.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/runtime_fixture.h"
#include "units/close_statement.h"

namespace temphist::testing {
namespace {

class CloseUnits : public RuntimeTest {};

TEST_F(CloseUnits, DeviceUnitsShowTheirRecordsAndEndTheLastLineAtTheEnd) {
  start();
  ASSERT_EQ(open(13, "PRN.DAT"), 0);
  ASSERT_EQ(open(14, "err"), 0);
  ASSERT_EQ(open(15, "NUL.INF"), 0);
  // The first character controls the paper and is not shown: a blank starts a new line, "0" leaves
  // an empty one before it. A line's end is owed until the next record or the closing. So " one"
  // gives "one", "0two" gives "\r\n\r\ntwo", and the stop adds the last "\r\n".
  for (const std::int16_t unit : {std::int16_t{13}, std::int16_t{14}, std::int16_t{15}}) {
    EXPECT_EQ(write(unit, " one"), 0);
    EXPECT_EQ(write(unit, "0two"), 0);
  }
  EXPECT_EQ(expect_exit([&] { rt->stop_statement(); }), 0);
  EXPECT_EQ(platform.output_text(PRINTER_HANDLE), "one\r\n\r\ntwo\r\n");
  EXPECT_EQ(platform.stderr_text(), "one\r\n\r\ntwo\r\n");
  EXPECT_EQ(platform.stdout_text(), "Stop - Program terminated.\r\n");
}

TEST_F(CloseUnits, AFullDeviceWhileClosingIsReportedForTheUnitBeingClosed) {
  struct Case {
    const char* name;
    bool open_last;  // the last statement before STOP is an OPEN
    const char* kind_text;
  };
  // The report mixes two sources: the kind is that of the last statement run, the name is that of
  // the file being closed.
  const Case cases[] = {{"after a WRITE", false, ": WRITE("}, {"after an OPEN", true, ": OPEN("}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeSession s;
    s.start();
    ASSERT_EQ(s.open(11, s.dir.file("T.BND"), "NEW"), 0);
    ASSERT_EQ(s.open(12, s.dir.file("I.INF")), 0);
    s.write(11, " table");
    s.write(12, " info");
    if (c.open_last) {
      ASSERT_EQ(s.open(13, s.dir.file("X.TXT")), 0);
    }
    // Room for the first file's pending record only.
    s.platform.device_full_after(8);
    // " table\r\n" is exactly 8 bytes, so T.BND is written whole and I.INF meets the full device.
    // Both records were still buffered when the limit was set.
    EXPECT_EQ(s.expect_exit([&] { s.rt->stop_statement(); }), 1);
    EXPECT_EQ(s.platform.stderr_text(), "\r\nrun-time error F6422" + std::string(c.kind_text) +
                                            s.dir.file("I.INF") +
                                            ")\r\n- no space left on device\r\n");
    EXPECT_EQ(s.platform.stdout_text(), "Stop - Program terminated.\r\n");
    EXPECT_EQ(contents_of(s.dir.file("T.BND")), " table\r\n");
    // The failure must not stop the closing: no handle may stay open.
    EXPECT_EQ(s.platform.open_file_count(), 0u);
  }
}

TEST_F(CloseUnits, AFailedDeleteAtTheEndNamesTheScratchFileThatIsAlreadyClosed) {
  start();
  ASSERT_EQ(open_statement(*rt, 20, {true, false}, std::nullopt), 0);
  // The last statement's unit is the scratch unit, which closing frees before its delete fails.
  ASSERT_EQ(write(20, " scratch"), 0);
  platform.fail_removes(FileError::AccessDenied);
  EXPECT_EQ(expect_exit([&] { rt->stop_statement(); }), 1);
  // The scratch name is not known beforehand, so the fixed head and tail are compared and the name
  // is what remains between them.
  const std::string report = platform.stderr_text();
  const std::string head = "\r\nrun-time error F6404: WRITE(";
  const std::string tail = ")\r\n- DELETE illegal for read-only file\r\n";
  // Keeps the unsigned subtractions below from wrapping round when the report is too short.
  ASSERT_GT(report.size(), head.size() + tail.size());
  EXPECT_EQ(report.substr(0, head.size()), head);
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
  const std::string name = report.substr(head.size(), report.size() - head.size() - tail.size());
  EXPECT_EQ(name.substr(0, 2), "ZZ");
  EXPECT_EQ(platform.open_file_count(), 0u);
  // The refused delete left the file in the working directory, outside the fixture's own, so the
  // test removes it through the real file system.
  std::filesystem::remove(name);
}

TEST_F(CloseUnits, ACloseStatementWritesOutKeepsOrDeletesAndIgnoresAnUnconnectedNumber) {
  start();
  ASSERT_EQ(open(11, dir.file("KEEP.TXT")), 0);
  ASSERT_EQ(open(12, dir.file("GONE.TXT")), 0);
  ASSERT_EQ(write(11, " kept"), 0);
  ASSERT_EQ(write(12, " gone"), 0);
  // Without a disposition the file is kept; only the explicit Delete on unit 12 removes one.
  EXPECT_EQ(close_statement(*rt, 11, {true, false}), 0);
  EXPECT_EQ(close_statement(*rt, 12, {true, false}, Disposition::Delete), 0);
  // Unit 13 was never opened: closing it succeeds and does nothing.
  EXPECT_EQ(close_statement(*rt, 13, {true, false}), 0);
  // A number closed is unconnected: it connects anew, to another file.
  EXPECT_EQ(unit_position(*rt, 11), -1);
  ASSERT_EQ(open(11, dir.file("AGAIN.TXT")), 0);
  ASSERT_EQ(write(11, " again"), 0);
  EXPECT_EQ(close_statement(*rt, 11, {true, false}), 0);
  EXPECT_EQ(contents_of(dir.file("AGAIN.TXT")), " again\r\n");
  EXPECT_EQ(contents_of(dir.file("KEEP.TXT")), " kept\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("GONE.TXT")));
  EXPECT_EQ(platform.open_file_count(), 0u);
}

}  // namespace
}  // namespace temphist::testing

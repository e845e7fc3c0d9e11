// OPEN: statuses, the cause table, devices, blank names, reopening, and the end of the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/runtime_fixture.h"

namespace temphist::testing {
namespace {

class Open : public RuntimeTest {};

TEST_F(Open, MissingFileWithStatusWantedIs6416AndLeavesTheUnitUnconnected) {
  start();
  EXPECT_EQ(open(10, dir.file("MISSING.DAT"), "OLD"), 6416);
  EXPECT_EQ(unit_position(*rt, 10), -1);
  // With a status wanted, the number is the only sign of the failure: nothing is printed and the
  // program goes on.
  EXPECT_EQ(platform.stdout_text() + platform.stderr_text(), "");
}

TEST_F(Open, NewOnAnExistingFileIs6415AndTheFileStaysAsItWas) {
  create_file(dir.file("DATA.BND"), "keep me\r\n");
  start();
  EXPECT_EQ(open(11, dir.file("DATA.BND"), "NEW"), 6415);
  EXPECT_EQ(contents_of(dir.file("DATA.BND")), "keep me\r\n");
}

TEST_F(Open, FailureCausesMapToTheirErrors) {
  // Two causes share one number: AccessDenied and Other both become 6414, so the status alone
  // cannot tell them apart.
  const std::pair<FileError, IoStatus> cases[] = {
      {FileError::NotFound, 6416},    {FileError::AccessDenied, 6414}, {FileError::Exists, 6415},
      {FileError::TooManyOpen, 6417}, {FileError::Invalid, 6412},      {FileError::Other, 6414},
  };
  for (auto [cause, expected] : cases) {
    SCOPED_TRACE(expected);
    // A session of its own for each cause keeps the forced failure and the unit's state from
    // reaching the next case.
    RuntimeSession s;
    s.platform.fail_opens(cause, "");
    s.start();
    EXPECT_EQ(open_statement(*s.rt, 12, {true, false}, s.dir.file("X.INF")), expected);
    EXPECT_EQ(s.platform.open_file_count(), 0u);
  }
}

TEST_F(Open, AReadOnlyFileOpensThroughTheReadOnlyAttempt) {
  // Root passes the permission check, so the read-write attempt would succeed and the fallback
  // would not be tested.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  create_file(dir.file("RO.DAT"), "x\n");
  ::chmod(dir.file("RO.DAT").c_str(), 0444);
  start();
  EXPECT_EQ(open(10, dir.file("RO.DAT"), "OLD"), 0);
  EXPECT_EQ(read(10), "x");
}

TEST_F(Open, WithoutAModeTheAttemptsAreReadWriteThenReadThenWrite) {
  create_file(dir.file("RO.DAT"), "x\n");
  create_file(dir.file("WO.DAT"), "");
  create_file(dir.file("GIVEN.DAT"), "");
  // Read-write stays denied for the rest of the test; only the other two modes are switched below.
  platform.deny_access(Access::ReadWrite, true);
  start();
  // A file that may only be read opens through the read-only attempt, and reading works.
  platform.deny_access(Access::Read, false);
  EXPECT_EQ(open(10, dir.file("RO.DAT"), "OLD"), 0);
  EXPECT_EQ(read(10), "x");
  // One that may only be written opens through the third attempt.
  platform.deny_access(Access::Read, true);
  EXPECT_EQ(open(11, dir.file("WO.DAT"), "OLD"), 0);
  EXPECT_EQ(write(11, " y", false, {true, false}), 0);
  // A mode that is given is not changed: the failure is the answer.
  EXPECT_EQ(open_statement(*rt, 12, {true, false}, dir.file("GIVEN.DAT"),
                           {OpenSpecifier::keyword(Specifier::Mode, "READWRITE")}),
            6414);
  // When every attempt fails, the last one's cause decides.
  platform.deny_access(Access::Write, true);
  EXPECT_EQ(open(13, dir.file("GIVEN.DAT"), "OLD"), 6414);
}

TEST_F(Open, WithoutStatusWantedAFailureIsReportedAndTheProgramEnds) {
  platform.fail_opens(FileError::AccessDenied, "");
  start();
  std::string name = dir.file("DATA.INF");
  // Empty options mean that no status is wanted: the same 6414 now goes to the error output and
  // the program ends with code 1.
  EXPECT_EQ(expect_exit([&] { open_statement(*rt, 12, {}, name); }), 1);
  EXPECT_EQ(platform.stderr_text(),
            "\r\nrun-time error F6414: OPEN(" + name + ")\r\n- access not allowed\r\n");
}

TEST_F(Open, UnknownStatusCreatesAMissingFileAndReplacesAnOldOneFromTheFirstWrite) {
  create_file(dir.file("OLD.INF"), "old content\r\n");
  start();
  EXPECT_EQ(open(12, dir.file("OLD.INF")), 0);
  EXPECT_EQ(open(13, dir.file("NEW.INF")), 0);
  write(12, " new");
  write(13, " made");
  // The records may still be buffered, so the contents are compared only after the stop has
  // written them out.
  EXPECT_EQ(expect_exit([&] { rt->stop_statement(); }), 0);
  EXPECT_EQ(contents_of(dir.file("OLD.INF")), " new\r\n");
  EXPECT_EQ(contents_of(dir.file("NEW.INF")), " made\r\n");
}

TEST_F(Open, ReopeningWithTheSameNameKeepsThePositionAnotherNameStartsAfresh) {
  create_file(dir.file("A.DAT"), "a1\na2\na3\n");
  create_file(dir.file("B.DAT"), "b1\n");
  start();
  ASSERT_EQ(open(10, dir.file("A.DAT"), "OLD"), 0);
  // This read moves the position to the second record. A connection made anew would give "a1"
  // again below, one that is kept gives "a2".
  EXPECT_EQ(read(10), "a1");
  // Names compare without regard to case: this is the same connection, not a new file.
  EXPECT_EQ(open(10, dir.file("a.dat"), "OLD"), 0);
  EXPECT_EQ(read(10), "a2");
  // NEW on a name already connected to the same unit is not looked at again.
  ASSERT_EQ(open(11, dir.file("T.BND"), "NEW"), 0);
  EXPECT_EQ(open(11, dir.file("T.BND"), "NEW"), 0);
  // The new name replaces the connection of unit 10, which now holds B.DAT; that is why unit 12 is
  // refused below.
  EXPECT_EQ(open(10, dir.file("B.DAT"), "OLD"), 0);
  EXPECT_EQ(read(10), "b1");
  // One file, one unit number.
  EXPECT_EQ(open(12, dir.file("B.DAT"), "OLD"), 6413);
}

TEST_F(Open, DeviceNamesWithExtensions) {
  platform.set_input("from the console\n");
  start();
  // Con.dat is the console; its derived names find the console unit first.
  EXPECT_EQ(open(10, "Con.dat", "OLD"), 0);
  // NEW on the console is no 6415, and a second unit number may share it, unlike the printer
  // below.
  EXPECT_EQ(open(11, "Con.BND", "NEW"), 0);
  EXPECT_EQ(read(10), "from the console");
  // NUL reads fail; PRN can be connected to one unit number only.
  EXPECT_EQ(open(12, "NUL.DAT", "OLD"), 0);
  std::string text;
  EXPECT_EQ(read(12, text), 6500);
  EXPECT_EQ(open(13, "PRN.DAT", "OLD"), 0);
  // Neither case nor extension makes another device: "prn.bnd" is the printer that unit 13 already
  // holds.
  EXPECT_EQ(open(14, "prn.bnd", "NEW"), 6413);
}

TEST_F(Open, BlankNameTakesTheCommandLineArgumentsThenAsks) {
  create_file(dir.file("FIRST.DAT"), "1\n");
  create_file(dir.file("SECOND.DAT"), "2\n");
  platform.set_arguments({dir.file("FIRST.DAT")});
  // Unit 11 uses up all three lines: the empty one and the blank one are no names and bring the
  // question back, the third is accepted. So the question appears three times.
  platform.set_input("\n   \n" + dir.file("SECOND.DAT") + "\r\n");
  start();
  write(CONSOLE_UNIT, " give the file name please ---> ", true);
  EXPECT_EQ(open(10, "            ", "OLD"), 0);
  // Unit 10 got its name from the command line, so nothing was asked and the prompt's line is
  // still open.
  EXPECT_EQ(platform.stdout_text(), "give the file name please ---> ");
  EXPECT_EQ(read(10), "1");
  EXPECT_EQ(open(11, "", "OLD"), 0);
  EXPECT_EQ(read(11), "2");
  // The owed console line ends once, before the first question only.
  const std::string question = "File name missing or blank - please enter file name\r\nUNIT 11? ";
  EXPECT_EQ(platform.stdout_text(),
            "give the file name please ---> \r\n" + question + question + question);
}

TEST_F(Open, TheRestOfAnOverlongAnswerIsNeverTakenAsTheNextName) {
  create_file(dir.file("NEXT.DAT"), "n\n");
  platform.set_input(std::string(150, 'x') + "\r\n" + dir.file("NEXT.DAT") + "\r\n");
  start();
  // No file has the overlong name, hence 6416. If the rest of the x's stayed in the input, the
  // second open would take them as its name and fail too, instead of finding NEXT.DAT.
  EXPECT_EQ(open(10, "", "OLD"), 6416);
  EXPECT_EQ(open(10, "", "OLD"), 0);
  EXPECT_EQ(read(10), "n");
}

TEST_F(Open, BlankNameAtTheEndOfInputEndsTheProgramAsAnEndOfFile) {
  start();
  // The same helper returns other failures as a status, but here the program ends all the same. No
  // name was ever obtained, so the parentheses in the report are empty.
  EXPECT_EQ(expect_exit([&] { open(10, " ", "OLD"); }), 1);
  EXPECT_EQ(platform.stderr_text(),
            "\r\nrun-time error F6501: OPEN()\r\n- end of file encountered\r\n");
}

TEST_F(Open, KeywordsAndTheirErrors) {
  start();
  // Each call gives a single specifier on unit 20, so the number returned can only come from that
  // one.
  auto with = [&](OpenSpecifier s) {
    return open_statement(*rt, 20, {true, false}, dir.file("K.DAT"), {s});
  };
  EXPECT_EQ(with(OpenSpecifier::status(" bogus ")), 6304);
  EXPECT_EQ(with(OpenSpecifier::keyword(Specifier::Mode, "READING")), 6305);
  EXPECT_EQ(with(OpenSpecifier::keyword(Specifier::Access, "random")), 6306);
  EXPECT_EQ(with(OpenSpecifier::keyword(Specifier::Blank, "x")), 6307);
  EXPECT_EQ(with(OpenSpecifier::keyword(Specifier::Form, "x")), 6308);
  EXPECT_EQ(with(OpenSpecifier::keyword(Specifier::Share, "x")), 6309);
  EXPECT_EQ(with(OpenSpecifier::code(Specifier::RecordLength, 0)), 6315);
  // The keyword is understood in small letters; what is wrong is its combination with a file name.
  EXPECT_EQ(with(OpenSpecifier::status("scratch")), 6301);
  // The one call that succeeds stands last, because from here on unit 20 is connected and a case
  // added after it would not start from a free unit.
  EXPECT_EQ(with(OpenSpecifier::keyword(Specifier::Form, "unformatted")), 0);
  EXPECT_EQ(open_statement(*rt, CONSOLE_UNIT, {true, false}, dir.file("K2.DAT")), 6314);
  // DIRECT is a valid keyword, unlike "random" above; it is refused only because the console
  // cannot be accessed that way.
  EXPECT_EQ(open_statement(*rt, 21, {true, false}, "CON",
                           {OpenSpecifier::keyword(Specifier::Access, "DIRECT")}),
            6202);
}

TEST_F(Open, ScratchFilesAreDeletedAtTheEnd) {
  // Scratch files are made in the working directory. Moving into the empty test directory lets the
  // test count them: one entry while the unit is open, none after the stop.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  start();
  EXPECT_EQ(open_statement(*rt, 30, {true, false}, std::nullopt), 0);
  write(30, " temporary");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_EQ(expect_exit([&] { rt->stop_statement(); }), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

TEST_F(Open, AScratchOpenOutOfNamesNamesNoFileWhateverAnEarlierOpenNamed) {
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // Every name a scratch file of this process may take exists already.
  const std::string digits = std::to_string(1000000 + platform.process_id() % 1000000).substr(2);
  for (char letter = 'a'; letter <= 'z'; ++letter)
    create_file(dir.file(std::string("ZZ") + letter + digits), "");
  start();
  // Leaves a file name behind from a failed OPEN. The scratch OPEN that fails next must not report
  // it, so its parentheses stay empty.
  EXPECT_EQ(open(10, dir.file("MISSING.DAT"), "OLD"), 6416);
  EXPECT_EQ(expect_exit([&] { open_statement(*rt, 30, {}, std::nullopt); }), 1);
  EXPECT_EQ(platform.stderr_text(),
            "\r\nrun-time error F6701: OPEN()\r\n- scratch file name limit exceeded\r\n");
}

TEST_F(Open, FullDiskWhileWritingIsReportedAndEveryOtherFileIsStillClosedWithItsData) {
  start();
  ASSERT_EQ(open(11, dir.file("T.BND"), "NEW"), 0);
  ASSERT_EQ(open(12, dir.file("I.INF")), 0);
  write(12, " saved");
  platform.device_full_after(0);
  // The table's first block fills its buffer and meets the full device.
  std::string line(100, 'x');
  // Twenty records of 100 characters and a line end make 2040 bytes, enough to fill the buffer, so
  // the failure comes up in a WRITE and not in the closing.
  int code = expect_exit([&] {
    for (int i = 0; i < 20; ++i) write(11, line);
  });
  EXPECT_EQ(code, 1);
  // Closing I.INF meets the full device as well, but only the first failure is reported.
  EXPECT_EQ(platform.stderr_text(), "\r\nrun-time error F6422: WRITE(" + dir.file("T.BND") +
                                        ")\r\n- no space left on device\r\n");
  EXPECT_EQ(platform.open_file_count(), 0u);
  EXPECT_EQ(contents_of(dir.file("I.INF")), "");  // nothing more could be written anywhere
  EXPECT_EQ(contents_of(dir.file("T.BND")), "");
}

}  // namespace
}  // namespace temphist::testing

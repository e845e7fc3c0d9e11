// Ending an input record on a file: everything up to and including the next LF goes with it,
// wherever that LF lies in the buffer or beyond it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/record_io.h"
#include "support/runtime_fixture.h"

namespace temphist::testing {
namespace {

// A READ that takes the first `count` characters of its record and then ends the record.
class TakeAndEnd : public TransferStatement {
 public:
  TakeAndEnd(Runtime& rt) : TransferStatement(rt, StatementKind::Read, {true, true}) {}

  IoStatus run_on(std::int16_t number, int count, std::string& taken) {
    run([&] {
      select_unit(rt_, number, false, false);
      begin_read(rt_);
      for (int i = 0; i < count; ++i) taken += static_cast<char>(next_char(rt_));
      end_input_record(rt_);
    });
    return status();
  }
};

class EndInputRecord : public RuntimeTest {
 protected:
  void open_data(const std::string& bytes) {
    create_file(dir.file("DATA.DAT"), bytes);
    start();
    ASSERT_EQ(open(10, dir.file("DATA.DAT"), "OLD"), 0);
  }
  // Runs `check` over the file read as a regular file, then as each pipe split delivers it.
  template <class Check>
  void in_every_split(Check check) {
    for (std::size_t split = 0; split <= PIPE_SPLITS.size(); ++split) {
      SCOPED_TRACE(split == 0 ? std::string("regular file")
                              : "pipe split " + std::to_string(split));
      platform.deliver_as_pipe(split == 0 ? std::vector<std::size_t>{} : PIPE_SPLITS[split - 1]);
      check();
      close_all_units(*rt);
    }
    platform.deliver_as_pipe({});
  }
  std::string take_and_end(int count) {
    std::string taken;
    IoStatus status = TakeAndEnd(*rt).run_on(10, count, taken);
    return status == 0 ? taken : "<status " + std::to_string(status) + ">";
  }
};

TEST_F(EndInputRecord, TheNextRecordStartsAfterTheLineEndWhereverItLies) {
  // The record "a" followed by 0 to 16 further characters and CR LF (its LF on each place of the
  // sixteen bytes looked at first, and beyond them), placed so that its LF falls on each byte
  // around the end of the first 1024-byte block.
  in_every_split([&] {
    for (int rest = 0; rest <= 16; ++rest) {
      for (int lf_at = 1016; lf_at <= 1032; ++lf_at) {
        SCOPED_TRACE(::testing::Message()
                     << rest << " characters after the one taken, LF at " << lf_at);
        const int record_length = 1 + rest;
        const int filler_length =
            lf_at - record_length - 1 - 2;  // its own CR LF, then the record's CR
        const std::string record = "a" + std::string(static_cast<std::size_t>(rest), 'b');
        open_data(std::string(static_cast<std::size_t>(filler_length), 'f') + "\r\n" + record +
                  "\r\nnext\r\n");
        EXPECT_EQ(read(10).size(), static_cast<std::size_t>(filler_length));
        EXPECT_EQ(take_and_end(1), "a");
        EXPECT_EQ(unit_position(*rt, 10), lf_at + 1);
        EXPECT_EQ(read(10), "next");
        close_all_units(*rt);
      }
    }
  });
}

// The look for the LF eight and sixteen bytes at a time: the first one wherever it lies, with
// bytes next to LF in value before it and further LFs, and bytes whose subtraction borrows,
// after it.
TEST(FirstLf, FindsTheFirstLfOfTheWordAndOfTheBlock) {
  for (const char before : {'x', '\x0b', '\x09', '\x8a', '\0', '\xff'}) {
    for (const std::string& after :
         {std::string(15, '\n'), std::string("\x0b\x01\n\0\x8a\x0b\n\x8a\n\0\x01\x0b\n\n\xff", 15),
          std::string(15, '\x01')}) {
      for (const std::size_t size : {8, 16}) {
        for (std::size_t place = 0; place <= size; ++place) {
          std::string bytes(size, before);
          if (place < size) {
            bytes[place] = '\n';
            bytes.replace(place + 1, std::string::npos, after.substr(0, size - 1 - place));
          }
          SCOPED_TRACE(::testing::Message() << "before " << int{before} << ", place " << place);
          if (size == 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data(), sizeof word);
            EXPECT_EQ(first_lf_in_word(word), static_cast<int>(place));
          } else {
            EXPECT_EQ(first_lf_in_block(bytes.data()), static_cast<int>(place));
          }
        }
      }
    }
  }
}

TEST_F(EndInputRecord, LinesEndedByCrAloneGoWithTheRecordUpToTheNextLf) {
  in_every_split([&] {
    open_data("a1\rb2\rc3\nnext\n\rlast\r\n");
    EXPECT_EQ(take_and_end(1), "a");
    EXPECT_EQ(read(10), "next");
    // An empty record: its CR is the first character after the LF that ended "next".
    EXPECT_EQ(take_and_end(0), "");
    EXPECT_EQ(read(10), "<status -1>");
  });
}

TEST_F(EndInputRecord, ALastLineWithoutLineEndEndsWithTheFile) {
  in_every_split([&] {
    open_data("one\r\nlast");
    EXPECT_EQ(take_and_end(1), "o");
    EXPECT_EQ(take_and_end(2), "la");
    EXPECT_EQ(unit_position(*rt, 10), 9);
    EXPECT_EQ(take_and_end(0), "<status -1>");
  });
}

}  // namespace
}  // namespace temphist::testing

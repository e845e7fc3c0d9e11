// The line-end scan a skip uses, in blocks of 8 and of 16 characters and with a window around a
// short span, against the characters looked at one by one.
#include "records/record_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace temphist {
namespace {

std::int64_t first_line_end(const std::string& text, std::int64_t span) {
  std::int64_t i = 0;
  while (i < span && text[static_cast<std::size_t>(i)] != '\r' &&
         text[static_cast<std::size_t>(i)] != '\n')
    ++i;
  return i;
}

// Every span up to 40 characters, with no line end and with a CR or an LF at each place, among
// characters that mark a block without being line ends (tab, NUL, Ctrl-Z; sixteen at a time the
// bytes from 0x80 on too) and ordinary ones. The characters after the span are line ends, which
// the scan must not see, also those a window around the span reads.
TEST(LineEndScan, FindsTheFirstLineEndWithinTheSpanAtEveryLengthAndPlace) {
  for (const char filler : {'x', '\t', '\0', '\x1a', '\x0c', '\x0e', '\x7f', '\x80', '\xe9'}) {
    for (std::int64_t span = 0; span <= 40; ++span) {
      for (std::int64_t place = -1; place < span; ++place) {
        for (const char end : {'\r', '\n'}) {
          std::string text(static_cast<std::size_t>(span), filler);
          if (place >= 0) text[static_cast<std::size_t>(place)] = end;
          text += std::string(16, '\n');
          const std::int64_t expected = first_line_end(text, span);

          SCOPED_TRACE("filler " + std::to_string(int{filler}) + " span " + std::to_string(span) +
                       " place " + std::to_string(place));
          EXPECT_EQ(line_end_in_blocks<8>(text.data(), span), expected);
#if defined(__SSE2__)
          EXPECT_EQ(line_end_in_blocks<16>(text.data(), span), expected);
#endif
          EXPECT_EQ(line_end_in(text.data(), span), expected);
          // Line ends around the span must not be seen; ordinary characters must not hide the
          // span's own.
          for (const char frame : {'\n', 'x'}) {
            const std::string framed = std::string(16, frame) +
                                       text.substr(0, static_cast<std::size_t>(span)) +
                                       std::string(16, frame);
            EXPECT_EQ(line_end_in_window<false>(framed.data() + 16, span), expected);
            EXPECT_EQ(line_end_in_window<true>(framed.data() + 16, span), expected);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace temphist

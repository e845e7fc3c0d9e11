#include "platform/copy_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace temphist {
namespace {

// Every length up to past the widest paired copy, at every alignment of both ends: the bytes
// copied and none beside them touched.
TEST(CopyBytes, EveryShortLengthCopiesItsBytesAndNoOthers) {
  std::string source(64, '\0');
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('A' + i % 50);
  for (std::size_t count = 0; count <= 40; ++count) {
    for (std::size_t from = 0; from < 8; ++from) {
      for (std::size_t to = 0; to < 8; ++to) {
        SCOPED_TRACE(testing::Message() << count << " " << from << " " << to);
        std::string target(64, '.');
        copy_bytes(target.data() + to, source.data() + from, count);
        const std::string expected =
            std::string(to, '.') + source.substr(from, count) + std::string(64 - to - count, '.');
        ASSERT_EQ(target, expected);
      }
    }
  }
}

}  // namespace
}  // namespace temphist

// Bytes read from a handle that cannot be read again, kept until they are wanted. They are held
// as runs of equal bytes, so that a long run of Ctrl-Z or NUL bytes takes little room.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace temphist {

class ReadAhead {
 public:
  std::int64_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void append(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (pieces_.size() > front_ && pieces_.back().byte == bytes[i]) {
        ++pieces_.back().count;
      } else {
        pieces_.push_back({bytes[i], 1});
      }
    }
    size_ += static_cast<std::int64_t>(count);
  }

  // Moves up to `count` bytes from the front to `out`; returns how many were moved.
  std::size_t take(char* out, std::size_t count) {
    std::size_t moved = 0;
    while (moved < count && front_ < pieces_.size()) {
      Piece& piece = pieces_[front_];
      const auto k = static_cast<std::size_t>(std::min<std::int64_t>(piece.count, count - moved));
      std::memset(out + moved, piece.byte, k);
      moved += k;
      piece.count -= static_cast<std::int64_t>(k);
      if (piece.count == 0) ++front_;
    }
    size_ -= static_cast<std::int64_t>(moved);
    if (front_ == pieces_.size()) clear();
    return moved;
  }

  void clear() {
    pieces_.clear();
    front_ = 0;
    size_ = 0;
  }

 private:
  struct Piece {
    char byte;
    std::int64_t count;
  };
  std::vector<Piece> pieces_;
  std::size_t front_ = 0;
  std::int64_t size_ = 0;
};

}  // namespace temphist

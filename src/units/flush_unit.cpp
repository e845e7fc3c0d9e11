#include "units/unit_output.h"

namespace temphist {

void flush_unit(Runtime& rt, IoUnit& u) {
  if (!u.has(FlagWriting)) return;
  std::int32_t index = u.next_index;
  if (u.has(FlagUnwritten)) write_out(rt, u, static_cast<std::size_t>(index));
  // The buffer is left exhausted at the same position, ready for input.
  u.next_index = index;
  u.last_index = index - 1;
  u.added_bytes = 0;
  u.clear(FlagWriting);
}

FileError cut_file(Platform& platform, int handle, std::int64_t offset) {
  std::int64_t end = platform.seek(handle, 0, Whence::End);
  platform.seek(handle, offset, Whence::Start);
  FileError result = platform.truncate_here(handle);
  if (end >= 0) platform.seek(handle, end, Whence::Start);
  return result;
}

}  // namespace temphist

/*
 * Connects a unit number to a device, a file or a standard handle that is already open, by filling
 * a free slot of the unit table. connect_unit takes the file name from name_area and the rest from
 * the table's open parameters, so both must be set beforehand. It settles devices, conflicts and
 * an earlier connection of the number before it opens anything. The finished unit enters its slot
 * last, so a failed open leaves the slot free.
 */
#include "units/name_text.h"
#include "units/unit_operations.h"

namespace temphist {

namespace {

// An open that fails for a cause outside the known ones is tried this many times in all.
constexpr int OTHER_CAUSE_ATTEMPTS = 3;

// Reached once open_file has given up. Causes without a case of their own are reported as a denied
// access.
ErrorNumber open_error(FileError cause) {
  switch (cause) {
    case FileError::NotFound:
      return ErrorNumber::FileNotFound;
    case FileError::AccessDenied:
      return ErrorNumber::AccessNotAllowed;
    case FileError::Exists:
      return ErrorNumber::FileAlreadyExists;
    case FileError::TooManyOpen:
      return ErrorNumber::TooManyOpenFiles;
    case FileError::Invalid:
      return ErrorNumber::ShareNotInstalled;
    default:
      return ErrorNumber::AccessNotAllowed;
  }
}

Access access_of(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      return Access::Read;
    case OpenMode::Write:
      return Access::Write;
    case OpenMode::ReadWrite:
      break;
  }
  return Access::ReadWrite;
}

// `created` lets connect_unit start a new file in the writing state.
struct Opened {
  int handle;
  bool created;
};

// The mode that finally worked stays in `p.mode`, from where connect_unit copies it to the unit:
// without a given mode, a file that refuses read and write access but allows reading ends up as
// Read.
Opened open_file(Runtime& rt, OpenParameters& p, const std::string& name) {
  Platform& platform = rt.platform();
  int others = 0;
  for (;;) {
    // Decided afresh in each round, since with status Unknown the file may appear or vanish
    // between attempts.
    const bool create = p.status == OpenStatus::New || p.status == OpenStatus::Scratch ||
                        (p.status == OpenStatus::Unknown && !platform.exists(name));
    OpenResult r = create ? platform.create_new(name, access_of(p.mode))
                          : platform.open_existing(name, access_of(p.mode));
    if (r.error == FileError::None) return {r.handle, create};
    bool known = r.error == FileError::NotFound || r.error == FileError::AccessDenied ||
                 r.error == FileError::Exists || r.error == FileError::TooManyOpen ||
                 r.error == FileError::Invalid;
    // The counter runs across changes of mode: the first and second unknown failures try again,
    // and the third falls through to the error.
    if (!known && ++others < OTHER_CAUSE_ATTEMPTS) continue;
    // Without a given mode, read and write access is tried first, then read only, then write
    // only.
    if (known && !p.mode_given && p.mode == OpenMode::ReadWrite) {
      p.mode = OpenMode::Read;
      continue;
    }
    if (known && !p.mode_given && p.mode == OpenMode::Read) {
      p.mode = OpenMode::Write;
      continue;
    }
    raise_error(open_error(r.error));
    return {-1, false};
  }
}

// The buffer has one byte more than its stated size. `buffer` points into `storage`, so it is
// valid only as long as the unit keeps that storage.
std::unique_ptr<IoUnit> make_unit(const std::string& name, UnitKind kind,
                                  std::int32_t buffer_size) {
  auto unit = std::make_unique<IoUnit>();
  unit->name = name;
  unit->kind = kind;
  unit->buffer_size = buffer_size;
  unit->storage = std::make_unique<char[]>(static_cast<std::size_t>(buffer_size) + 1);
  unit->buffer = unit->storage.get();
  return unit;
}

// The search begins at 1, which leaves 0 free to mean that every slot is taken.
int free_slot(const UnitTable& t) {
  for (int i = 1; i < UNIT_SLOTS; ++i)
    if (!t.slots[i].unit) return i;
  return 0;
}

}  // namespace

void connect_unit(Runtime& rt, std::int16_t number, UnitKind kind) {
  // close_unit marks a freed slot with this number, so no connection may carry it.
  if (number == CONSOLE_UNIT) return raise_error(ErrorNumber::IllegalUnitNumber);
  UnitTable& t = rt.units();
  OpenParameters& p = t.parameters;

  // Must come before the names are compared, because it cuts the extension off name_area when it
  // finds a device: "con.txt" becomes "con".
  std::optional<int> device = device_handle(rt);
  // A device is opened under its name without the extension, and a report names it so.
  if (device && rt.context().names_file) rt.context().report_file = t.name_area;
  std::int32_t buffer_size = p.block_size;
  if (device) {
    // Formatted sequential access to a device becomes terminal access with a buffer size of its
    // own; binary access keeps the requested block size, and other kinds are refused.
    if (kind == UnitKind::SequentialFormatted) {
      kind = UnitKind::Terminal;
      buffer_size = TERMINAL_BUFFER_SIZE;
    } else if (kind != UnitKind::SequentialBinary) {
      return raise_error(ErrorNumber::TerminalNotAsOpened);
    }
  }
  const std::string& name = t.name_area;

  // A file can be connected to one unit number only (the null device to any number).
  for (int i = 0; i < UNIT_SLOTS; ++i) {
    // Index 0 stands for the console. A match there ends the search without a conflict, so several
    // numbers can be opened on CON.
    IoUnit* other = i == 0 ? t.console_slot : t.slots[i].unit.get();
    if (other == nullptr || !equal_ignoring_case(other->name, name)) continue;
    if (i != 0 && t.slots[i].number != number && other->handle != NULL_DEVICE_HANDLE)
      return raise_error(ErrorNumber::ConnectedToOtherUnit);
    break;
  }

  // For 5 and 6 without a slot this finds a console unit, so opening them on CON again also counts
  // as a repeated opening.
  if (IoUnit* existing = find_unit(rt, number, StatementKind::Open)) {
    if (equal_ignoring_case(existing->name, name)) {
      // Opening a connected unit on its own file again keeps the connection and its position;
      // only the blank setting is taken over.
      if (existing->kind != kind) return raise_error(ErrorNumber::OpenParameterMismatch);
      if (p.blank == OpenBlank::Zero) {
        existing->set(FlagBlankZero);
      } else {
        existing->clear(FlagBlankZero);
      }
      return;
    }
    // Closing first frees the number's old slot for the search below, so a full table does not
    // prevent moving a unit to another file.
    close_unit(rt, number, Disposition::Default);
  }

  // Slot and memory are secured before the file is opened, so a shortage of either neither creates
  // a file nor leaves a handle open.
  int slot = free_slot(t);
  if (slot == 0) return raise_error(ErrorNumber::TooManyUnitsConnected);

  std::unique_ptr<IoUnit> unit;
  try {
    unit = make_unit(name, kind, buffer_size);
  } catch (const std::bad_alloc&) {
    return raise_error(ErrorNumber::HeapLimit);
  }
  if (device) {
    unit->handle = *device;
    // FlagConsole makes find_unit pass over this unit in favour of the console units, so the blank
    // setting has to go to the one that reads.
    if (kind == UnitKind::Terminal && *device == STDOUT_HANDLE) {
      unit->set(FlagConsole);
      if (p.blank == OpenBlank::Zero) t.console_input->set(FlagBlankZero);
    } else if (p.blank == OpenBlank::Zero) {
      unit->set(FlagBlankZero);
    }
  } else {
    Opened opened = open_file(rt, p, name);
    if (opened.handle < 0) return;
    unit->handle = opened.handle;
    unit->stream = !rt.platform().is_regular_file(opened.handle);
    if (opened.created) unit->set(FlagWriting);
    if (p.status == OpenStatus::Scratch) unit->set(FlagDeleteOnClose);
    unit->mode = p.mode;
    unit->share = p.share;
    unit->record_length = p.record_length;
    if (p.append) {
      // Positioned at the end of the file, before any trailing Ctrl-Z and NUL bytes.
      Platform& platform = rt.platform();
      std::int64_t end = platform.seek(unit->handle, 0, Whence::End);
      std::int64_t position = end;
      char byte = 0;
      // For the bytes A, B, Ctrl-Z, NUL, NUL the position goes from 5 down to 2, and writing
      // continues right after B. A failed read also ends the search.
      while (position > 0) {
        platform.seek(unit->handle, position - 1, Whence::Start);
        if (platform.read(unit->handle, &byte, 1).count != 1 || (byte != CTRL_Z && byte != 0))
          break;
        --position;
      }
      // The reads above have moved the handle, so it is set back to the position found.
      platform.seek(unit->handle, position, Whence::Start);
      unit->buffer_position = position;
      unit->set(FlagWriting);
    } else if (kind == UnitKind::SequentialUnformatted) {
      unit->set(FlagEmptyNew);
    }
    if (p.blank == OpenBlank::Zero) unit->set(FlagBlankZero);
  }
  t.slots[slot].number = number;
  t.slots[slot].unit = std::move(unit);
}

// Opens nothing; `name` only labels the unit. The number should not be connected yet, as no
// earlier connection is looked for here.
void connect_standard_handle(Runtime& rt, std::int16_t number, int handle, std::string_view name) {
  UnitTable& t = rt.units();
  int slot = free_slot(t);
  if (slot == 0) return raise_error(ErrorNumber::TooManyUnitsConnected);
  auto unit = make_unit(std::string(name), UnitKind::SequentialFormatted, DEFAULT_BLOCK_SIZE);
  unit->handle = handle;
  unit->stream = !rt.platform().is_regular_file(handle);
  // Output continues whatever the handle already holds: nothing is cut.
  if (handle != STDIN_HANDLE) unit->set(FlagWriting);
  t.slots[slot].number = number;
  t.slots[slot].unit = std::move(unit);
}

}  // namespace temphist

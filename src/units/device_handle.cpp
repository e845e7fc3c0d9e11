#include "units/name_text.h"
#include "units/unit_operations.h"

namespace temphist {

namespace {

struct Device {
  std::string_view name;
  int handle;
};

constexpr Device DEVICES[] = {
    {"CON", STDOUT_HANDLE},   {"USER", STDOUT_HANDLE}, {"PRN", PRINTER_HANDLE},
    {"LPT1", PRINTER_HANDLE}, {"COM1", AUX_HANDLE},    {"AUX", AUX_HANDLE},
    {"LINE", AUX_HANDLE},     {"ERR", STDERR_HANDLE},  {"NUL", NULL_DEVICE_HANDLE},
};

}  // namespace

std::optional<int> device_handle(Runtime& rt) {
  std::string& name = rt.units().name_area;
  // The base name is what stands before the last point; a device name keeps its meaning
  // whatever extension follows it.
  std::size_t point = name.rfind('.');
  std::string_view base =
      std::string_view(name).substr(0, point == std::string::npos ? name.size() : point);
  if (base.size() != 3 && base.size() != 4) return std::nullopt;
  for (const Device& d : DEVICES) {
    if (equal_ignoring_case(base, d.name)) {
      name.resize(base.size());
      return d.handle;
    }
  }
  return std::nullopt;
}

}  // namespace temphist

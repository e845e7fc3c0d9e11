/*
 * Runs an OPEN: settles the file name, then the settings, then calls connect_unit. Name and
 * settings travel in the unit table's name_area and parameters rather than as arguments, so both
 * must be complete before that call. A failure on the way leaves the steps as a RunTimeError, and
 * the caller gets the statement's status.
 */
#include <unistd.h>

#include <string>

#include "units/name_text.h"
#include "units/statement.h"
#include "units/unit_operations.h"

namespace temphist {

namespace {

constexpr std::size_t NAME_AREA_LIMIT = 79;

// A name "ZZ" + a letter + five digits for a scratch file, the letter counting up from "a"
// until no file of that name exists.
std::string scratch_name(Runtime& rt) {
  // Adding 1000000 keeps leading zeros: process 42 gives "1000042", then "000042", and the second
  // cut below leaves "00042", so the first name tried is "ZZa00042".
  std::string digits = std::to_string(1000000 + rt.platform().process_id() % 1000000).substr(1);
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    std::string name = "ZZ";
    name += letter;
    name += digits.substr(1);
    if (!rt.platform().exists(name)) return name;
  }
  raise_error(ErrorNumber::ScratchNameLimit);
  return {};
}

UnitKind kind_of(const OpenParameters& p) {
  const bool direct = p.access == OpenAccess::Direct;
  switch (p.form) {
    case OpenForm::Binary:
      return direct ? UnitKind::DirectBinary : UnitKind::SequentialBinary;
    case OpenForm::Unformatted:
      return direct ? UnitKind::DirectUnformatted : UnitKind::SequentialUnformatted;
    default:
      return direct ? UnitKind::DirectFormatted : UnitKind::SequentialFormatted;
  }
}

class OpenStatement : public Statement {
 public:
  OpenStatement(Runtime& rt, StatementChoices choices)
      : Statement(rt, StatementKind::Open, choices) {}

  IoStatus perform(std::int16_t number, std::optional<std::string_view> file_name,
                   std::initializer_list<OpenSpecifier> specifiers) {
    run([&] {
      StatementContext& c = rt_.context();
      UnitTable& t = rt_.units();
      c.names_file = true;
      c.report_file.clear();
      // Starts from the defaults, so nothing is left over from an earlier OPEN or implicit
      // connection.
      t.parameters = OpenParameters{};
      OpenParameters& p = t.parameters;
      if (file_name) {
        t.name_area = trim_blanks(file_name->substr(0, NAME_AREA_LIMIT));
        c.report_file = t.name_area;
        if (t.name_area.empty()) ask_file_name(rt_, number);
      } else {
        // Slot 0 means the number is not connected; a connected unit passes on its present file
        // name.
        int slot = t.slot_of(number);
        t.name_area = slot != 0 ? t.slots[slot].unit->name : scratch_name(rt_);
      }
      c.report_file = t.name_area;
      for (const OpenSpecifier& s : specifiers) apply_specifier(p, s);
      // This and the form default wait until all specifiers are applied, because the form depends
      // on the final access.
      if (p.access == OpenAccess::Append) {
        p.access = OpenAccess::Sequential;
        p.append = true;
      }
      if (p.form == OpenForm::NotGiven)
        p.form = p.access == OpenAccess::Direct ? OpenForm::Unformatted : OpenForm::Formatted;
      if (file_name && p.status == OpenStatus::Scratch)
        raise_error(ErrorNumber::ScratchIllegalForNamedFile);
      // Replaces any STATUS given, also when the name came from a connected unit.
      if (!file_name) p.status = OpenStatus::Scratch;
      UnitKind kind = kind_of(p);
      // A record length of 80 becomes 82; the largest RECL, 65530, becomes 65532 and still fits 16
      // bits.
      if (kind == UnitKind::DirectFormatted)
        p.record_length = static_cast<std::uint16_t>(p.record_length + 2);
      connect_unit(rt_, number, kind);
    });
    return status();
  }
};

}  // namespace

IoStatus open_statement(Runtime& rt, std::int16_t number, StatementChoices choices,
                        std::optional<std::string_view> file_name,
                        std::initializer_list<OpenSpecifier> specifiers) {
  return OpenStatement(rt, choices).perform(number, file_name, specifiers);
}

}  // namespace temphist

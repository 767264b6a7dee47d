#include "recio/unit_table.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>

#include "recio/failure_cleanup.h"
#include "recio/fixed_text.h"
#include "recio/termination.h"

namespace recio {
namespace {

// `word` without trailing blanks, in upper case.
std::string keyword(std::string_view word) {
  std::string out(trim_trailing_blanks(word));
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The outcome of an open refused with the system's error `err`. The refusals a user
// mends by naming another path name it; the rest carry the system's own text. A file
// that is not there is named only where it had to exist (status "OLD").
IoStatus open_refusal(int err, const std::string& path, bool must_exist) {
  switch (err) {
    case ENOENT:
      if (must_exist) return IoStatus::system(err, "File '" + path + "' does not exist");
      break;
    case EISDIR: return IoStatus::system(err, "'" + path + "' is a directory");
    case EACCES:
      return IoStatus::system(err, "Permission denied trying to open file '" + path + "'");
    default: break;
  }
  return IoStatus::system(err);
}

bool is_console_unit(int unit) {
  return unit == kStdinUnit || unit == kStdoutUnit || unit == kStderrUnit;
}

// A new file beside `target`, ".NAME.XXXXXX" in its folder: a name no result takes, made
// for this open alone. Sets `made` to its path; -1 and `err` when none can be made.
int create_beside(const std::string& target, std::string& made, int& err) {
  static std::mt19937_64 random{std::random_device{}()};
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
#if defined(_WIN32)
  const std::size_t slash = target.find_last_of("/\\");
#else
  const std::size_t slash = target.rfind('/');
#endif
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  // A long name is shortened so that the new one stays within the system's limit.
  const std::string stem = target.substr(0, name_at) + "." + target.substr(name_at, 200) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem;
    for (int i = 0; i < 6; ++i) name += kLetters[random() % kLetters.size()];
    const int fd = system_calls().create_new(name, err);
    if (fd >= 0) {
      made = std::move(name);
      return fd;
    }
    if (err != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

UnitTable& UnitTable::instance() {
  static UnitTable table;
  return table;
}

void UnitTable::connect_console() {
  struct Console {
    int unit;
    int fd;
    const char* name;
    Access access;
  };
  for (const Console& c : {Console{kStdinUnit, 0, "stdin", Access::read_only},
                           Console{kStdoutUnit, 1, "stdout", Access::write_only},
                           Console{kStderrUnit, 2, "stderr", Access::write_only}}) {
    // A console stream is never treated as a repositionable file, even when it has
    // been redirected to one: its traffic goes straight through.
    FileInfo info;
    units_[c.unit] =
        std::make_unique<FileUnit>(c.unit, c.name, c.fd, Form::formatted, c.access, info, false);
  }
}

IoStatus UnitTable::open(int unit, std::string_view path, std::string_view status,
                         std::string_view form) {
  return open_for(Use::any, unit, path, status, form, nullptr);
}

IoStatus UnitTable::open_input(int unit, std::string_view path, std::string_view form) {
  return open_for(Use::input, unit, path, "OLD", form, nullptr);
}

IoStatus UnitTable::open_output(int unit, std::string_view path, std::string_view form,
                                bool* created) {
  return open_for(Use::staged_output, unit, path, "UNKNOWN", form, created);
}

IoStatus UnitTable::open_in_place(int unit, std::string_view path, std::string_view form,
                                  bool* created) {
  return open_for(Use::output, unit, path, "UNKNOWN", form, created);
}

IoStatus UnitTable::open_for(Use use, int unit, std::string_view path_text,
                             std::string_view status_word, std::string_view form_word,
                             bool* created) {
  if (created != nullptr) *created = false;
  const std::string path(trim_trailing_blanks(path_text));
  const std::string status = keyword(status_word);
  const std::string form_name = keyword(form_word);
  if (status != "OLD" && status != "UNKNOWN") return IoStatus::error(code::bad_option);
  if (form_name != "FORMATTED" && form_name != "UNFORMATTED") {
    return IoStatus::error(code::bad_option);
  }
  const Form form = form_name == "FORMATTED" ? Form::formatted : Form::unformatted;
  if (path.size() > kMaxPathLength) return IoStatus::system(ENAMETOOLONG);

  FileInfo existing;
  int err = 0;
  const bool exists = system_calls().inspect_path(path, existing, err) == 0;

  if (FileUnit* current = find(unit)) {
    if (exists && !current->is_console() && current->identity() == existing.identity) {
      // The same file again: only properties that may change are taken over.
      if (current->form() != form) {
        return IoStatus::error(code::bad_option, "Cannot change FORM parameter in OPEN statement");
      }
      if (status != "OLD") {
        return IoStatus::error(code::bad_option,
                               "Cannot change STATUS parameter in OPEN statement");
      }
      return {};
    }
    close(unit);
  }
  if (exists) {
    for (auto& [number, other] : units_) {
      if (!is_console_unit(number) && !other->is_console() &&
          other->identity() == existing.identity) {
        return IoStatus::error(code::already_open);
      }
    }
  }

  if (status == "OLD" && !exists && err == ENOENT) return open_refusal(ENOENT, path, true);
  if (exists && existing.directory) return open_refusal(EISDIR, path, true);
  if (use == Use::staged_output) {
    if (!exists || existing.regular) {
      if (std::optional<IoStatus> staged = open_staged(unit, path, form, exists, existing)) {
        if (staged->ok() && created != nullptr) *created = !exists;
        return *staged;
      }
    }
    use = Use::output;  // written in place
  }

  // Read and write first; then read only, then write only, as permissions
  // allow. An input asks for reading alone and an output never settles for
  // reading.
  const bool create = status == "UNKNOWN";
  Access access = use == Use::input ? Access::read_only : Access::read_write;
  int fd = system_calls().open(path, create, access, err);
  if (fd < 0 && use != Use::input && (err == EACCES || err == EROFS)) {
    const int refusal = err;
    if (use == Use::any) {
      access = Access::read_only;
      fd = system_calls().open(path, false, access, err);
    }
    if (fd < 0 && (use == Use::output || err == EACCES)) {
      access = Access::write_only;
      fd = system_calls().open(path, create, access, err);
    }
    // A file that is not there could not be created: that refusal is the one to report.
    if (fd < 0 && err == ENOENT) err = refusal;
  }
  if (fd < 0) return open_refusal(err, path, status == "OLD");
  FileInfo info;
  if (system_calls().inspect(fd, info, err) < 0) {
    int ignored = 0;
    system_calls().close(fd, ignored);
    return IoStatus::system(err);
  }
  units_[unit] = std::make_unique<FileUnit>(unit, path, fd, form, access, info, true);
  if (created != nullptr) *created = !exists;
  return {};
}

std::optional<IoStatus> UnitTable::open_staged(int unit, const std::string& path, Form form,
                                               bool exists, const FileInfo& existing) {
  int err = 0;
  std::string target = path;
  if (exists) {
    // An output that cannot be written is refused at its open, as one written in place is.
    const int fd = system_calls().open(path, false, Access::write_only, err);
    if (fd < 0) return open_refusal(err, path, false);
    int ignored = 0;
    system_calls().close(fd, ignored);
    target = system_calls().real_path(path);  // a link stays, its target is replaced
  }
  if (is_staged_target(target)) return IoStatus::error(code::already_open);
  std::string temporary;
  const int fd = create_beside(target, temporary, err);
  if (fd < 0) {
    // A folder that takes no new file: an existing output is written in place instead.
    if (exists && (err == EACCES || err == EROFS || err == EPERM || err == ENAMETOOLONG)) {
      return std::nullopt;
    }
    return open_refusal(err, path, false);
  }
  FileInfo info;
  int ignored = 0;
  if ((exists && system_calls().set_mode(fd, existing.mode, err) < 0) ||
      system_calls().inspect(fd, info, err) < 0) {
    system_calls().close(fd, ignored);
    system_calls().remove(temporary, ignored);
    return IoStatus::system(err);
  }
  units_[unit] = std::make_unique<FileUnit>(unit, path, fd, form, Access::read_write, info, true);
  staged_[unit] = temporary;
  stage_output(std::move(temporary), std::move(target));
  return IoStatus{};
}

void UnitTable::open_or_stop(int unit, std::string_view path, std::string_view status,
                             std::string_view form, source_location where) {
  IoStatus result = open(unit, path, status, form);
  if (!result.ok()) {
    // The placing line names the unit and the path that was asked for.
    fatal_io_error(result, unit, std::string(trim_trailing_blanks(path)), where);
  }
}

void UnitTable::open_input_or_stop(int unit, std::string_view path, std::string_view form,
                                   source_location where) {
  IoStatus result = open_input(unit, path, form);
  if (!result.ok()) fatal_io_error(result, unit, std::string(trim_trailing_blanks(path)), where);
}

void UnitTable::open_output_or_stop(int unit, std::string_view path, std::string_view form,
                                    source_location where) {
  IoStatus result = open_output(unit, path, form);
  if (!result.ok()) fatal_io_error(result, unit, std::string(trim_trailing_blanks(path)), where);
}

void UnitTable::open_in_place_or_stop(int unit, std::string_view path, source_location where) {
  IoStatus result = open_in_place(unit, path);
  if (!result.ok()) fatal_io_error(result, unit, std::string(trim_trailing_blanks(path)), where);
}

IoStatus UnitTable::close_and_remove(int unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return {};
  std::string path = it->second->path();
  if (auto staged = staged_.find(unit); staged != staged_.end()) {
    path = staged->second;  // the new file goes; the output keeps what it held
    drop_staged_output(path);
    staged_.erase(staged);
  }
  it->second->abandon();
  units_.erase(it);
  int err = 0;
  if (system_calls().remove(path, err) < 0) return IoStatus::system(err);
  return {};
}

IoStatus UnitTable::close(int unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return {};
  staged_.erase(unit);  // put in place, or removed, at the end of the run
  IoStatus status = it->second->close();
  units_.erase(it);
  return status;
}

void UnitTable::close_or_stop(int unit, source_location where) {
  FileUnit* connection = find(unit);
  if (connection == nullptr) return;
  const std::string path = connection->path();
  IoStatus status = close(unit);
  if (!status.ok()) fatal_io_error(status, unit, path, where);
}

FileUnit* UnitTable::find(int unit) {
  auto it = units_.find(unit);
  return it == units_.end() ? nullptr : it->second.get();
}

FileUnit& UnitTable::get(int unit, source_location where) {
  if (FileUnit* found = find(unit)) return *found;
  fatal_io_error(IoStatus::error(code::unattached_unit), unit, "", where);
}

FileUnit& UnitTable::attach(std::unique_ptr<FileUnit> unit) {
  const int number = unit->number();
  close(number);
  FileUnit& ref = *unit;
  units_[number] = std::move(unit);
  return ref;
}

IoStatus UnitTable::close_all() {
  IoStatus first;
  for (auto& [number, unit] : units_) {
    IoStatus status = unit->close();
    if (first.ok() && !status.ok()) first = status;
  }
  units_.clear();
  staged_.clear();
  return first;
}

void UnitTable::discard_all() {
  // Nothing is flushed: the buffers belong to another process.
  for (auto& [number, unit] : units_) unit->abandon();
  units_.clear();
  staged_.clear();
}

}  // namespace recio

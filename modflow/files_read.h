#pragma once
// The files that a reading of the model opens. Each is opened for reading on a unit of
// its own and closed again on every way out of the reader (ModelFile), and joins the list
// of the files read (FilesRead), which the reader hands back with its result.

#include <string>
#include <string_view>
#include <vector>

#include "recio/file_unit.h"
#include "recio/io_status.h"

namespace modflow {

// Paths as opened (without trailing blanks), each once, in the order first opened.
class FilesRead {
 public:
  void add(const std::string& path);
  // A file an array's control record names (OPEN/CLOSE) in the file `naming`, whose
  // values the reading passes over without opening it: the run reads it no more than
  // the model does, but an output must not be it either. A relative path is taken from
  // the folder of `naming`, where the model is run.
  void add_named(std::string_view path, const std::string& naming);
  // The files opened, then the files named, each once.
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

class ModelFile {
 public:
  // Opens `path` for reading on unit `number`; status() tells how the open went. A file
  // that opens joins `files`.
  ModelFile(int number, std::string_view path, FilesRead& files,
            std::string_view form = "FORMATTED");
  ~ModelFile() { close(); }
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;

  const recio::IoStatus& status() const { return status_; }
  // The unit, while the file is open.
  recio::FileUnit& unit();
  // Closes the file before the end of the scope.
  void close();

 private:
  int number_;
  recio::IoStatus status_;
  bool open_ = false;
};

}  // namespace modflow

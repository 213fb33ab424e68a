// Where a run's declarations go. By default the shared header, only ever appended to: an append
// holds an exclusive lock on the file from measuring its length to the end of any cut-back, so
// that runs sharing one header each add, and on failure remove, only their own bytes. For build
// systems that give each table an include file of its own, a file replaced whole instead, written
// like the generated file. A path that ends in a separator names only the directory of the
// outputs: the declarations then go nowhere (the table's own header has them).
#pragma once

#include <cstdio>
#include <string>

#include "generated_file.hpp"
#include "platform.hpp"

namespace strtab2c {

class IncludeFile {
 public:
  // replace: the file is replaced by the declarations (a temporary file beside it takes its
  // place on add()), not appended to.
  IncludeFile(const std::string& path, bool replace)
      : path_(path), replace_(replace), none_(!path.empty() && ends_in_separator(path)) {}
  IncludeFile(const IncludeFile&) = delete;
  IncludeFile& operator=(const IncludeFile&) = delete;
  // A shared header this run created and added nothing to is removed: a failed run leaves the
  // include file as it found it.
  ~IncludeFile();
  const std::string& path() const { return path_; }
  // The shared header is opened for reading and appending ("a+", text mode), created when
  // missing; false with *err saying why.
  bool open(std::string* err);
  // Whether the include file is the file other is (true too when it cannot be told apart:
  // refuse, not guess). One to be replaced that does not exist yet is none.
  bool is(const FileId& other) const;
  bool is(std::FILE* other) const;
  // Adds text (line feeds as text mode writes them); false with *err saying why. An append is
  // one unbuffered write; on failure the file is cut back to its earlier length.
  bool add(const std::string& text, std::string* err);
  bool close(std::string* err);

 private:
  bool append(const std::string& text, std::string* err);
  // Locks the file that the path names now: a failed run that created the header empty removes
  // it, and this run may hold that file open.
  bool lock_current(std::string* err);

  static bool ends_in_separator(const std::string& path) {
    return path.back() == '/' || path.back() == '\\';
  }

  std::string path_;
  bool replace_;
  bool none_;             // a directory: no include file
  bool created_ = false;  // the shared header was missing, and open() made it
  bool added_ = false;
  File file_;                  // the shared header
  GeneratedFile replacement_;  // the file that replaces it
};

// The path of the argument that the generated file at out_path would clobber, if any: the file
// standing there (not followed, since a link there is replaced) compared with the include file
// and the input. An existing file that cannot be identified is taken for the include file.
const std::string* overwritten_input(const std::string& out_path, const IncludeFile& include,
                                     std::FILE* input, const std::string& input_path);

}  // namespace strtab2c

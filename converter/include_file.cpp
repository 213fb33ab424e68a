#include "include_file.hpp"

#include "naming.hpp"

namespace strtab2c {

IncludeFile::~IncludeFile() {
  if (!created_ || added_ || !file_ || !lock_file(file_.get())) return;
  // Under the lock, so that no other run appends in between; a run that holds the file open
  // finds it gone when it locks, and opens the path again (lock_current()).
  std::uint64_t size = 0;
  if (std::fseek(file_.get(), 0, SEEK_END) != 0 || !tell_file(file_.get(), &size) || size > 0) {
    return;
  }
  if (remove_file(path_)) return;
  // Windows removes no open file: closed first, and removed only if still empty (a run that
  // holds it open keeps it from being removed).
  close_file(file_);
  File again(open_file(path_, "rb"));
  if (again && regular_file_size(again.get(), &size) && size == 0 && close_file(again)) {
    remove_file(path_);
  }
}

bool IncludeFile::open(std::string* err) {
  if (none_) return true;
  if (replace_) return replacement_.open(path_, err);
  FileId id;
  created_ = path_id(path_, &id) == PathState::kMissing;
  file_ = File(open_file(path_, "a+"));
  if (!file_) {
    *err = why_not_opened(path_);
    return false;
  }
  // Unbuffered, so a failed write leaves nothing in a buffer for the close to write later.
  std::setvbuf(file_.get(), nullptr, _IONBF, 0);
  return true;
}

bool IncludeFile::is(std::FILE* other) const {
  FileId id;
  return file_id(other, &id) && is(id);  // a pipe has no identity: it is no file of ours
}

bool IncludeFile::is(const FileId& other) const {
  FileId id;
  if (none_) return false;
  if (!replace_) return !file_id(file_.get(), &id) || id == other;
  const PathState state = path_id(path_, &id);
  return state == PathState::kUnknown || (state == PathState::kFound && id == other);
}

bool IncludeFile::add(const std::string& text, std::string* err) {
  if (none_) return true;
  if (!replace_) return added_ = append(text, err);
  for (char c : text) {
    if (c == '\n' && kNativePaths == PathStyle::kWindows) replacement_.append("\r");  // text mode
    replacement_.append(std::string_view(&c, 1));
  }
  return replacement_.close(err) && replacement_.commit(err);
}

bool IncludeFile::lock_current(std::string* err) {
  for (int attempt = 0; attempt < 2 && lock_file(file_.get()); ++attempt) {
    FileId held, named;
    if (!file_id(file_.get(), &held) ||
        (path_id(path_, &named, true) == PathState::kFound && named == held)) {
      return true;
    }
    unlock_file(file_.get());
    file_ = File(open_file(path_, "a+"));
    if (!file_) break;
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
  }
  *err = reason(path_);
  return false;
}

bool IncludeFile::append(const std::string& text, std::string* err) {
  if (!lock_current(err)) return false;
  std::FILE* f = file_.get();
  std::uint64_t length = 0;
  bool ok = std::fseek(f, 0, SEEK_END) == 0 && tell_file(f, &length);
  if (ok) {
    cut_back_if_interrupted(f, length);
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    if (!ok) {
      *err = reason(path_);
      std::clearerr(f);
      truncate_file(f, length);
    }
    cut_back_if_interrupted(nullptr, 0);
  } else {
    *err = reason(path_);
  }
  unlock_file(f);
  return ok;
}

bool IncludeFile::close(std::string* err) {
  if (close_file(file_)) return true;
  *err = reason(path_);
  return false;
}

const std::string* overwritten_input(const std::string& out_path, const IncludeFile& include,
                                     std::FILE* input, const std::string& input_path) {
  FileId out;
  const PathState state = path_id(out_path, &out);
  if (state == PathState::kMissing) return nullptr;
  if (state == PathState::kUnknown || include.is(out)) return &include.path();
  FileId id;
  if (file_id(input, &id) && id == out) return &input_path;  // a pipe has none: no victim
  return nullptr;
}

}  // namespace strtab2c

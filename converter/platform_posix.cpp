/*
 * Carries out the converter's platform operations with POSIX calls: positioned reads, file sizes
 * and identities, exclusive creation, renames, whole-file locks and error text. prepare_process()
 * must run first, because it fills closed standard descriptors and installs on_interrupt for
 * SIGINT, SIGTERM and SIGHUP. The run then registers files to delete and an append length to
 * restore, and the handler reads only those statics.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "platform.hpp"

namespace strtab2c {

// off_t carries every offset and length given to pread and ftruncate; a 32-bit one would wrap the
// uint64_t values cast into it past 2 GiB.
static_assert(sizeof(off_t) == 8, "build with 64-bit file offsets");

namespace {

// What an interrupted run cleans up; only these are touched in the signal handler.
constexpr int kCleanupSlots = 4;
// A null entry marks a free slot. Each entry is the c_str() of the caller's string, so that string
// must live until forget_file() clears the slot.
const char* volatile cleanup_paths[kCleanupSlots] = {};
volatile int append_fd = -1;
volatile off_t append_length = 0;
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Calls only unlink, ftruncate, signal and raise, which may run in a handler. Restoring the
// default action before raising makes the process end with this signal's status.
void on_interrupt(int sig) {
  for (const char* path : cleanup_paths) {
    if (path) unlink(path);
  }
  if (append_fd >= 0) {
    const int rc = ftruncate(append_fd, append_length);
    static_cast<void>(rc);
  }
  signal(sig, SIG_DFL);
  raise(sig);  // delivered once the handler returns: the process dies by it
}

}  // namespace

int remove_if_interrupted(const std::string& path) {
  for (int slot = 0; slot < kCleanupSlots; ++slot) {
    if (!cleanup_paths[slot]) {
      cleanup_paths[slot] = path.c_str();
      return slot;
    }
  }
  return -1;
}

void forget_file(int slot) {
  if (slot >= 0 && slot < kCleanupSlots) cleanup_paths[slot] = nullptr;
}

void cut_back_if_interrupted(std::FILE* file, std::uint64_t length) {
  // The descriptor is cleared first, so a signal arriving mid-update sees either no descriptor or
  // the new descriptor with its new length, never a mixed pair.
  append_fd = -1;
  append_length = static_cast<off_t>(length);
  append_fd = file ? fileno(file) : -1;
}

// *got counts what data already holds and grows in place. The result is true once size bytes are
// in or the file ends (*got then short), and false on a read error with errno set.
bool read_at(std::FILE* file, std::uint64_t at, char* data, std::size_t size, std::size_t* got) {
  while (*got < size) {
    const ssize_t n = pread(fileno(file), data + *got, size - *got, static_cast<off_t>(at + *got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    *got += static_cast<std::size_t>(n);
  }
  return true;
}

bool regular_file_size(std::FILE* file, std::uint64_t* size) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

void prepare_process() {
  // If 0, 1 or 2 were closed, the next open() would hand one out, and standard output could land
  // in a file the run opened; /dev/null takes the place instead.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // open() takes the lowest free descriptor: this one.
      if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) _exit(255);
    }
  }
  // With these ignored, a write past the file size limit or into a closed pipe fails with EFBIG or
  // EPIPE and is reported, instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_interrupt;
  sigfillset(&action.sa_mask);  // one cleanup, not interrupted by the next signal
  for (int sig : kInterrupts) {
    struct sigaction old;
    // A signal the caller ignores (nohup, a background job) stays ignored.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
      sigaction(sig, &action, nullptr);
    }
  }
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::FILE* output_stream() { return stdout; }  // prepare_process() made sure it is open

std::FILE* open_file(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::FILE* create_new_file(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) close(fd);
  return file;
}

bool replace_file(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool remove_file(const std::string& path) { return unlink(path.c_str()) == 0; }

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::size_t name_max(const std::string& dir) {
  const long n = pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
  return n > 0 ? static_cast<std::size_t>(n) : 255;
}

static FileId to_id(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool file_id(std::FILE* file, FileId* id) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0) return false;
  *id = to_id(st);
  return true;
}

// ENOENT or ENOTDIR means nothing is there; any other failure, such as EACCES, leaves the answer
// unknown.
PathState path_id(const std::string& path, FileId* id, bool follow) {
  struct stat st;
  if ((follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) == 0) {
    *id = to_id(st);
    return PathState::kFound;
  }
  return errno == ENOENT || errno == ENOTDIR ? PathState::kMissing : PathState::kUnknown;
}

bool truncate_file(std::FILE* file, std::uint64_t size) {
  return ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
}

bool tell_file(std::FILE* file, std::uint64_t* pos) {
  const off_t at = ftello(file);
  if (at < 0) return false;
  *pos = static_cast<std::uint64_t>(at);
  return true;
}

static bool set_lock(std::FILE* file, short type) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;  // start 0, length 0: the whole file, however it grows
  // F_SETLKW waits until the lock is granted; a signal handled during the wait returns EINTR and
  // the wait starts again.
  while (fcntl(fileno(file), F_SETLKW, &lock) == -1) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool lock_file(std::FILE* file) { return set_lock(file, F_WRLCK); }
void unlock_file(std::FILE* file) { set_lock(file, F_UNLCK); }

std::string last_error_text() { return std::strerror(errno); }
std::string error_text(int code) { return std::strerror(code); }
unsigned long process_id() { return static_cast<unsigned long>(getpid()); }

}  // namespace strtab2c

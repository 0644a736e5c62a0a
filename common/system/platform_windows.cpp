/*
 * Carries out the same platform operations with Windows calls and its C runtime. File names go
 * through refused() and then widen() to reach the wide-character functions, and text from the
 * system comes back through narrow(). The questions about a file's identity and kind share
 * open_for_information, whose handle the caller must close. Failures reach the caller as errno
 * values, except from replace_file, whose system codes reason_for_code words. Noting unfinished
 * files, holding signals and populating memory do nothing here.
 */
#include <windows.h>
// After windows.h, which they need:
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "common/system/platform.h"

namespace common {

// Each code page is tried with two calls, the first for the length and the second for the text.
// The bytes C3 A9 are valid UTF-8 and give one character; a lone E9 is not, so it is read in the
// ANSI code page.
std::wstring widen(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  for (const UINT code_page : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
    // Without this flag, invalid bytes would be replaced instead of refused, and the ANSI code
    // page would never get its turn.
    const DWORD flags = code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int n = ::MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
    if (n <= 0) continue;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(code_page, flags, text.data(), length, wide.data(), n);
    return wide;
  }
  return {};
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int n =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string bytes(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), n, nullptr, nullptr);
  return bytes;
}

std::string system_message(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // Asks for English first, then for whatever language the system has, and falls back to the bare
  // number. The system allocates the buffer and stores its address in text, hence the cast;
  // LocalFree must release it.
  DWORD n = ::FormatMessageW(flags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                             reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0)
    n = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0) return "system error " + std::to_string(code);
  std::wstring message(text, n);
  ::LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  return narrow(message);
}

bool seek_file(std::FILE* file, std::uint64_t offset) {
  return ::_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

std::size_t unnameable_byte(std::string_view name) {
  // The cast matters for UTF-8 names: as a signed char, the byte C3 is -61 and would count as a
  // control character.
  for (std::size_t i = 0; i < name.size(); ++i)
    if (static_cast<unsigned char>(name[i]) < 32) return i;
  return std::string_view::npos;
}

namespace {

// A name the system would take in part only, or not at all.
bool refused(const std::string& path) {
  if (unnameable_byte(path) == std::string_view::npos) return false;
  errno = EINVAL;
  return true;
}

// An errno value near the system's reason for a failed call.
int errno_of(DWORD code) {
  // Serves create_new_file, which has only a GetLastError code but promises errno. Codes not
  // listed become EIO.
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

}  // namespace

std::FILE* open_file(const std::string& path, const char* mode) {
  if (refused(path)) return nullptr;
  // "N": not inherited by started programs.
  return ::_wfopen(widen(path).c_str(), (widen(mode) + L"N").c_str());
}

int remove_file(const std::string& path) {
  if (refused(path)) return EINVAL;
  return ::_wremove(widen(path).c_str()) == 0 ? 0 : errno;
}

int replace_file(const std::string& from, const std::string& to) {
  if (refused(from) || refused(to)) return ERROR_INVALID_NAME;
  // Copying is not allowed by these flags, so a move to another volume fails instead of replacing
  // the file in more than one step.
  if (::MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return 0;
  }
  return static_cast<int>(::GetLastError());
}

std::string reason_for_code(int code) {
  return system_message(static_cast<unsigned long>(code));
}

bool is_directory(const std::string& path) {
  if (refused(path)) return false;
  const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit among them, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::FILE* create_new_file(const std::string& path) {
  if (refused(path)) return nullptr;
  const HANDLE h = ::CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = errno_of(::GetLastError());
    return nullptr;
  }
  // On success the descriptor owns the handle, so from then on _close alone closes both. On each
  // failure the file is closed before it is deleted, because it was opened without sharing for
  // deletion.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    ::DeleteFileW(widen(path).c_str());
    errno = EIO;
    return nullptr;
  }
  std::FILE* f = ::_fdopen(fd, "wb");
  if (f == nullptr) {
    ::_close(fd);
    ::DeleteFileW(widen(path).c_str());
    errno = EIO;
  }
  return f;
}

unsigned long process_number() {
  return ::GetCurrentProcessId();
}

// A console's Ctrl+C ends the process from a thread of its own, and an open
// file cannot be removed there: a stopped run may leave its temporary files.
int note_unfinished_file(const std::string&) {
  return -1;
}
void forget_unfinished_file(int) {}
void remove_unfinished_files() noexcept {}

StopSignalsHeld::StopSignalsHeld() {
  held_ = false;
}
StopSignalsHeld::~StopSignalsHeld() {}

namespace {

// A handle for reading a file's information (no access right is needed, and
// folders open too), or INVALID_HANDLE_VALUE.
HANDLE open_for_information(const std::string& path) {
  // Links are followed to their target, since no flag asks for the link itself. Sharing reads,
  // writes and deletion lets this open a file that is being written elsewhere.
  return ::CreateFileW(widen(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::optional<FileIdentity> identify_file(const std::string& path) {
  if (refused(path)) return std::nullopt;
  const HANDLE h = open_for_information(path);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (!ok) return std::nullopt;
  // The index comes in two 32-bit halves: high 1 and low 5 make 4294967301. The cast comes before
  // the shift because a 32-bit value cannot be shifted by 32.
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool is_regular_file(const std::string& path) {
  if (refused(path)) return false;
  const HANDLE h = open_for_information(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  // The file type rules out pipes and consoles; folders count as disk files too, so the attribute
  // decides those.
  const bool ok = ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  ::CloseHandle(h);
  return ok;
}

bool is_replaceable_file(const std::string& path) {
  if (refused(path)) return false;
  const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    // A missing folder on the way gives ERROR_PATH_NOT_FOUND instead, and the answer is then
    // false.
    return code == ERROR_FILE_NOT_FOUND;
  }
  // These are the attributes of the name itself, so a link is caught here, before
  // open_for_information would follow it.
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) != 0)
    return false;
  const HANDLE h = open_for_information(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool single = ::GetFileType(h) == FILE_TYPE_DISK &&
                      ::GetFileInformationByHandle(h, &info) != 0 && info.nNumberOfLinks == 1;
  ::CloseHandle(h);
  return single;
}

void prepare_process() {}

void keep_freed_memory() {}

// Windows sends no signals to threads: a console's Ctrl+C runs a handler
// thread of its own.
// Pages are given as they are first touched.
void populate_memory(const void*, std::size_t) {}
void populate_stretch(const void*, std::size_t, std::size_t, std::size_t, std::size_t) {}

int available_cores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  // Each set bit is one core: the mask 1011 gives 3. The mask is 0 for a process with threads in
  // several processor groups, and the hardware count is used instead.
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
    return std::popcount(static_cast<std::uint64_t>(process));
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

std::thread start_signal_free_thread(std::function<void()> work) {
  return std::thread(std::move(work));
}

// Call before the streams are first used. Text mode would also change input, turning CR LF into LF
// and taking Ctrl+Z as the end.
void binary_standard_streams() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

bool standard_error_is_terminal() {
  return ::_isatty(::_fileno(stderr)) != 0;
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  int n = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  // The words the C runtime prepared serve only when the system cannot split its own command line.
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) words.push_back(narrow(wide[i]));
  ::LocalFree(wide);
  return words;
}

std::optional<std::string> environment_variable(const char* name) {
  const std::wstring wide_name = widen(name);
  const DWORD n = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (n == 0) {
    if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(n, L'\0');
  // The first call counts the ending NUL and this one does not: for the value "abc", n is 4 and
  // written is 3, so the resize drops the NUL.
  const DWORD written = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), n);
  value.resize(written < n ? written : 0);
  return narrow(value);
}

std::string executable_path() {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    // A path that does not fit is cut and the full buffer size returned, so only a smaller n
    // proves it whole. The buffer otherwise doubles, from 260 to 520 and on.
    const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0) return {};
    if (n < self.size()) {
      self.resize(n);
      return narrow(self);
    }
    self.resize(self.size() * 2);
  }
}

}  // namespace common

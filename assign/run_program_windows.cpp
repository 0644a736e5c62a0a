/*
 * Starts a program with CreateProcessW, waits for it to end and returns its exit code, or the
 * system's message for the step that failed. A name without a separator or colon is first resolved
 * through PATH; anything else goes to the system as it stands. The child is created suspended,
 * placed in a job and only then resumed, so none of its code runs outside the job. Locals own the
 * handles, the attribute list and the job, so an early return releases them too.
 */
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "assign/run_program.h"
#include "common/system/platform.h"

namespace assign {
namespace {

// Closes a handle when it goes out of scope.
struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The result keeps started false, so succeeded() is false whatever the message says.
ProgramResult failure(DWORD code) {
  ProgramResult result;
  result.error = common::system_message(code);
  return result;
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A dot counts only when no separator follows it: in dir.x\tool it belongs to the directory, so
// the answer is false.
bool has_extension(const std::wstring& name) {
  const std::size_t dot = name.rfind(L'.');
  return dot != std::wstring::npos && name.find_first_of(L"\\/", dot) == std::wstring::npos;
}

// A bare name is looked up in the directories of PATH only (never in the
// working directory, which holds the user's data files).
std::wstring search_path(std::wstring name) {
  if (!has_extension(name)) name += L".exe";
  const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  // The size from the first call counts the terminating null and the result of the second does
  // not, so this resize drops it from the string.
  path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), size));
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find(L';', begin);
    if (end == std::wstring::npos) end = path.size();
    std::wstring dir = path.substr(begin, end - begin);
    std::erase(dir, L'"');
    // An empty entry, as in a;;b, is skipped; back() below needs at least one character.
    if (!dir.empty()) {
      if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
      if (is_file(dir + name)) return dir + name;
    }
    begin = end + 1;
  }
  return {};
}

// An inheritable copy of a standard handle for the started program, or null
// when the run has none.
bool inheritable_copy(DWORD which, Handle& copy) {
  const HANDLE h = ::GetStdHandle(which);
  // Having no such handle is a success that leaves the copy null; only a failed duplication
  // returns false.
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return true;
  HANDLE duplicate = nullptr;
  const HANDLE self = ::GetCurrentProcess();
  if (!::DuplicateHandle(self, h, self, &duplicate, 0, TRUE, DUPLICATE_SAME_ACCESS)) return false;
  copy.reset(duplicate);
  return true;
}

}  // namespace

ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments) {
  // A word the system would cut at a NUL byte is not passed on in part.
  for (const std::string& word : arguments)
    if (word.find('\0') != std::string::npos) return failure(ERROR_INVALID_PARAMETER);
  std::wstring application = common::widen(program);
  if (application.find_first_of(L"\\/:") == std::wstring::npos) {
    application = search_path(application);
    if (application.empty()) return failure(ERROR_FILE_NOT_FOUND);
  }
  // The child sees the program name as the caller gave it, not the path found through PATH.
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::wstring command_line = common::widen(windows_command_line(words));

  // The program inherits the three standard handles and nothing else: no
  // file the run has open.
  Handle input, output, error;
  if (!inheritable_copy(STD_INPUT_HANDLE, input) || !inheritable_copy(STD_OUTPUT_HANDLE, output) ||
      !inheritable_copy(STD_ERROR_HANDLE, error))
    return failure(::GetLastError());
  // Null handles stay out of the list. If all three are null, the attribute is not set and the
  // child is created with inheritance off.
  std::vector<HANDLE> inherited;
  for (const Handle* h : {&input, &output, &error})
    if (*h) inherited.push_back(h->get());

  // The first call is expected to fail: it only reports how many bytes a list of one attribute
  // takes.
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> storage(size);
  const auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size))
    return failure(::GetLastError());
  // Declared after the storage, so the list is deleted before its memory is freed.
  const std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, decltype(&::DeleteProcThreadAttributeList)>
      attribute_guard(attributes, &::DeleteProcThreadAttributeList);
  if (!inherited.empty() && !::UpdateProcThreadAttribute(
                                attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                inherited.size() * sizeof(HANDLE), nullptr, nullptr))
    return failure(::GetLastError());

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = output.get();
  startup.StartupInfo.hStdError = error.get();
  startup.lpAttributeList = attributes;

  // The program belongs to a job that ends it when the job's last handle
  // closes: it cannot outlive this process, however this process ends.
  Handle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job) return failure(::GetLastError());
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // The job handle is not inheritable, so this process holds the only one. Returning closes it,
  // which also ends whatever the program left running in the job.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits))
    return failure(::GetLastError());

  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr,
                        inherited.empty() ? FALSE : TRUE,
                        CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                        &startup.StartupInfo, &process))
    return failure(::GetLastError());
  const Handle process_handle(process.hProcess);
  const Handle thread_handle(process.hThread);
  if (!::AssignProcessToJobObject(job.get(), process.hProcess)) {
    // The code is saved before TerminateProcess can replace it. The child must be ended by hand
    // here: it is not in the job, so closing the job would leave it suspended.
    const DWORD code = ::GetLastError();
    ::TerminateProcess(process.hProcess, 1);
    return failure(code);
  }
  // The child holds its own inherited handles by now, so these copies need not stay open during
  // the wait.
  input.reset();
  output.reset();
  error.reset();
  ::ResumeThread(process.hThread);

  ProgramResult result;
  DWORD exit_code = 0;
  if (::WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(process.hProcess, &exit_code))
    return failure(::GetLastError());
  result.started = true;
  // Codes above INT_MAX turn negative: 0xC0000005 becomes -1073741819, still nonzero and so not a
  // success.
  result.exit_status = static_cast<int>(exit_code);
  return result;
}

std::string locate_program(const std::string& name, const std::string& /*argv0*/) {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0) return name;
    // A result equal to the buffer size means the path was cut, so the buffer doubles (260, 520,
    // and so on) until the path fits.
    if (n < self.size()) {
      self.resize(n);
      break;
    }
    self.resize(self.size() * 2);
  }
  const std::size_t slash = self.find_last_of(L"\\/");
  if (slash != std::wstring::npos) {
    const std::wstring candidate = self.substr(0, slash + 1) + common::widen(name) + L".exe";
    // The returned path holds a separator, so run_program starts exactly this file without
    // searching PATH.
    if (is_file(candidate)) return common::narrow(candidate);
  }
  return name;
}

}  // namespace assign

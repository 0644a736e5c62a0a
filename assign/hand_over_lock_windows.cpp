// A named mutex for the folder, which every run of the assigner in the same
// session takes the same way. Its name is made from the folder's full path
// (mutex names cannot hold backslashes and are limited in length, hence a
// hash of it).
#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "assign/hand_over_lock.h"
#include "common/system/failure.h"
#include "common/system/platform.h"

namespace assign {

std::unique_ptr<HandOverLock> HandOverLock::acquire(const std::string& file) {
  const std::filesystem::path path(common::widen(file));
  std::error_code ec;
  std::wstring folder = std::filesystem::absolute(path, ec).parent_path().wstring();
  for (wchar_t& c : folder) c = static_cast<wchar_t>(std::towlower(c));
  const std::wstring name =
      L"Local\\Quorvel-hand-over-" + std::to_wstring(std::hash<std::wstring>{}(folder));
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
  const std::string shown_folder = folder.empty() ? file : common::narrow(folder);
  if (mutex == nullptr)
    throw common::Failure::io("cannot lock", shown_folder,
                              common::system_message(::GetLastError()));
  const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
  // An abandoned mutex (its run ended while holding it) is held now as well.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    const DWORD code = ::GetLastError();
    ::CloseHandle(mutex);
    throw common::Failure::io("cannot lock", shown_folder, common::system_message(code));
  }
  return std::unique_ptr<HandOverLock>(new HandOverLock(mutex));
}

HandOverLock::~HandOverLock() {
  ::ReleaseMutex(handle_);
  ::CloseHandle(handle_);
}

}  // namespace assign

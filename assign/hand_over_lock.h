// Two runs of the assigner in one folder must never read each other's
// pre-processor output: the hand-over of a compound profile file, from the
// deletion of a stale file until the new one has been read, is held by one
// run at a time.
#pragma once

#include <memory>
#include <string>

namespace assign {

class HandOverLock {
 public:
  // Waits until no other run holds the hand-over for the folder that `file`
  // is in, then holds it until the lock is destroyed. When the folder cannot
  // be locked (it cannot be opened, no descriptor is left, the system has no
  // lock to give), common::Failure "cannot lock <folder>" with the
  // system's reason: the hand-over is never made without the lock.
  static std::unique_ptr<HandOverLock> acquire(const std::string& file);
  ~HandOverLock();
  HandOverLock(const HandOverLock&) = delete;
  HandOverLock& operator=(const HandOverLock&) = delete;

 private:
  explicit HandOverLock(void* handle) : handle_(handle) {}
  void* handle_;  // the system's lock
};

}  // namespace assign

#include "host/server/allocator_thread.h"

#include <dlfcn.h>

namespace playdock::host {
namespace {

using AllocatorCall = void (*)();

// Looked up at run time: the calls belong to the engine's allocator, not to its interface.
struct AllocatorCalls {
  AllocatorCall suspend = reinterpret_cast<AllocatorCall>(dlsym(RTLD_DEFAULT, "pas_scavenger_suspend"));
  AllocatorCall resume = reinterpret_cast<AllocatorCall>(dlsym(RTLD_DEFAULT, "pas_scavenger_resume"));
  bool Offered() const { return suspend != nullptr && resume != nullptr; }
};

const AllocatorCalls& Calls() {
  static const AllocatorCalls calls;
  return calls;
}

}  // namespace

bool ParkAllocatorThread() {
  if (!Calls().Offered()) {
    return false;
  }
  Calls().suspend();  // returns once the thread has ended
  return true;
}

void ResumeAllocatorThread() {
  if (Calls().Offered()) {
    Calls().resume();
  }
}

}  // namespace playdock::host

#pragma once

namespace playdock::host {

// The engine's allocator runs a thread of its own from the moment its library is loaded; it ends by itself
// after some ten seconds of idleness and starts again when there is memory to return. Parking it stops it
// until it is resumed. Where the allocator offers no such call, parking does nothing and says so.
//
// Returns true when the thread is parked (it has ended); every true must be followed by one resume.
bool ParkAllocatorThread();
void ResumeAllocatorThread();

}  // namespace playdock::host

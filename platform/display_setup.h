#pragma once

namespace playdock::platform {

// While it lives, the toolkit opening the display is told not to probe for GL.
//
// No window of this program draws with GL: pages draw in the engine's own processes, and the views that
// show them draw in software. Probing costs about 120 ms when the display opens and maps the software
// rasteriser (LLVM with it) into the process. A GL setting of the user's own is left as it is, and
// programs started later see the environment as it was.
//
// Made before the toolkit starts threads of its own: the environment is not safe to change beside them.
class DisplayWithoutGl {
 public:
  DisplayWithoutGl();
  ~DisplayWithoutGl();
  DisplayWithoutGl(const DisplayWithoutGl&) = delete;
  DisplayWithoutGl& operator=(const DisplayWithoutGl&) = delete;

 private:
  bool set_ = false;
};

// Leaves this process's EGL without any driver, for the rest of its life.
//
// The engine opens an EGL display in every process that makes a web context, only to learn what the
// display can share with its web processes. That maps the GL driver and, with the software rasteriser,
// LLVM: some 27 MB per process, 9 MB of it written by relocation and so private to each host. Our views
// draw in software and never use that display. The engine's own processes open displays of their own
// and keep their drivers, so WebGL in pages is untouched; so do programs started later, as the
// environment is left as it was. A driver list the user chose is kept.
//
// Called before other threads start: the environment is not safe to change beside them.
void KeepEglDriversOut();

}  // namespace playdock::platform

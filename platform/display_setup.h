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

}  // namespace playdock::platform

#pragma once

#include "platform/class_registry.h"

namespace playdock::host {

// The class whose objects `playdock -Embedding` serves, one host process per object.
const platform::LocalServerClass& WebControlClass();

}  // namespace playdock::host

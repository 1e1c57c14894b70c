#include "host/contract/web_control_class.h"

namespace playdock::host {

const platform::LocalServerClass& WebControlClass() {
  static const platform::LocalServerClass web_control{
      .class_id = "{811A05A3-1504-4C73-AA44-27BF392940B0}",
      .description = "WebControl Object",
      .program_id = "playdock.WebControl",
      .type_library_id = "{4B34BE85-CB22-4E9C-88FB-6715DBCD9612}",
      .type_library_name = "playdock",
      .type_library_version = "1.0",
  };
  return web_control;
}

}  // namespace playdock::host

#pragma once

#include <string>
#include <string_view>

namespace playdock::host {

// Where a login field lives: a frame of the page ("" for the top document) and the field's name or id
// there.
struct FieldAddress {
  std::string frame;
  std::string name;
  bool operator==(const FieldAddress&) const = default;
};

// The key of a frame as its host reports it: the frame document's origin and path, without query or
// fragment, with "%", "#" and "=" escaped as %25, %23 and %3D. It always holds "://" after its scheme and
// never a "#" or "=", so it can stand before a field's name in a saved login ("name=value" lines).
std::string FrameKey(std::string_view origin_and_path);

// The name a field is saved and filled under: its name alone in the top document (as always), else
// frame key + "#" + name.
std::string QualifiedFieldName(std::string_view frame, std::string_view name);
// The other way: a name that does not begin with a frame key is a field of the top document.
FieldAddress SplitFieldName(std::string_view qualified);

// "host:port" of a frame key, for showing where a field comes from.
std::string FrameHost(std::string_view frame);

}  // namespace playdock::host

/*
 * Writes, removes and looks up the registry entries that tie a class id to the program serving it.
 * All three operations build the class key through the same helper, so the LocalServer32 text that
 * registration writes is the one the lookup reads back.
 */
#include "platform/class_registry.h"

namespace playdock::platform {
namespace {

const std::string kClassesRoot = "Software\\Classes\\";

std::string ClassKey(const std::string& class_id) { return kClassesRoot + "CLSID\\" + class_id; }

RegistryValue Text(std::string data) { return {RegistryValueType::kString, std::move(data)}; }

}  // namespace

void RegisterLocalServer(UserRegistry& registry, const LocalServerClass& server_class,
                         const std::string& server_program) {
  const std::string class_key = ClassKey(server_class.class_id);
  // Arguments are handed to the server as a vector, never through a command line, so a path with
  // spaces needs no short form or quoting here.
  registry.Write(class_key, "", Text(server_class.description));
  registry.Write(class_key + "\\LocalServer32", "", Text(server_program));
  registry.Write(class_key + "\\ProgID", "", Text(server_class.program_id));
  registry.Write(class_key + "\\TypeLib", "", Text(server_class.type_library_id));
  // The program id has a key of its own beside CLSID, and its Clsid value leads from that name
  // back to the class id.
  registry.Write(kClassesRoot + server_class.program_id, "", Text(server_class.description));
  registry.Write(kClassesRoot + server_class.program_id + "\\Clsid", "", Text(server_class.class_id));
  const std::string library_key =
      kClassesRoot + "TypeLib\\" + server_class.type_library_id + "\\" + server_class.type_library_version;
  registry.Write(library_key, "", Text(server_class.type_library_name));
  registry.Write(library_key + "\\0\\linux", "", Text(server_program));
}

void UnregisterLocalServer(UserRegistry& registry, const LocalServerClass& server_class) {
  registry.DeleteTree(ClassKey(server_class.class_id));
  registry.DeleteTree(kClassesRoot + server_class.program_id);
  // Deletes at the library id, one level above the version key that registration writes, so a
  // library registered under 1.0 goes together with any other version below the same id.
  registry.DeleteTree(kClassesRoot + "TypeLib\\" + server_class.type_library_id);
}

std::optional<std::string> FindLocalServer(const UserRegistry& registry, const std::string& class_id) {
  auto value = registry.Read(ClassKey(class_id) + "\\LocalServer32", "");
  // An entry with empty text counts as no registration, so a returned program is never an empty
  // string.
  if (!value || value->data.empty()) {
    return std::nullopt;
  }
  return value->data;
}

}  // namespace playdock::platform

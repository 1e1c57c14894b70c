/*
 * Takes the store's row keys from the platform's GUID generator.
 */
#include "store/record_id.h"

#include "platform/record_id.h"

namespace playdock::store {

std::string NewRecordId() { return platform::NewGuidText(); }

}  // namespace playdock::store

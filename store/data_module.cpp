/*
 * Turns the exception of a failed open into a plain result.
 */
#include "store/data_module.h"

namespace playdock::store {

bool TData::DataModuleCreate() {
  try {
    FDatabase.Open(file_name_);
    return true;
  } catch (const DatabaseError&) {
    return false;
  }
}

}  // namespace playdock::store

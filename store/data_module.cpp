#include "store/data_module.h"

#include <stdexcept>

#include "platform/prompts.h"

namespace playdock::store {
namespace {
TData* installed = nullptr;
}

void TData::DataModuleCreate() {
  try {
    FDatabase.Open(file_name_);
  } catch (const DatabaseError&) {
    platform::ShowMessage("初始化本地数据失败！", "提示", platform::MessageIcon::kError);
  }
}

TData& Data() {
  if (installed == nullptr) {
    throw std::logic_error("the data module is not created");
  }
  return *installed;
}

void InstallDataModule(TData* data) { installed = data; }

}  // namespace playdock::store

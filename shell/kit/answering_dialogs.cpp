#include "shell/kit/answering_dialogs.h"

#include <nlohmann/json.hpp>

namespace playdock::shell {
namespace {

std::string JsonLine(const nlohmann::json& line) {
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

AddressAnswer ScriptedShellDialogs::AskAddress(const AddressRequest& request) {
  return addresses_.Take(request, ShellDialogs::AskAddress(request));
}

CloseTypeAnswer ScriptedShellDialogs::AskCloseType(const CloseTypeRequest& request) {
  return close_types_.Take(request, ShellDialogs::AskCloseType(request));
}

AddFavoriteAnswer ScriptedShellDialogs::AskAddFavorite(const AddFavoriteRequest& request) {
  return add_favorites_.Take(request, ShellDialogs::AskAddFavorite(request));
}

void ScriptedShellDialogs::RunAccountManager(const AccountManagerRequest& request) {
  if (const auto done = account_managers_.Take(request, {})) {
    done(request);
  }
}

void ScriptedShellDialogs::OrganizeFavorites(const OrganizeFavoritesRequest& request) {
  if (const auto done = organizers_.Take(request, {})) {
    done(request);
  }
}

AddressAnswer LoggingShellDialogs::AskAddress(const AddressRequest& request) {
  log_.Append(JsonLine({{"kind", "address"},
                        {"game_id", request.game_id},
                        {"description", request.description},
                        {"address", request.address},
                        {"category", request.category},
                        {"default", "cancel"}}));
  return ShellDialogs::AskAddress(request);
}

CloseTypeAnswer LoggingShellDialogs::AskCloseType(const CloseTypeRequest& request) {
  nlohmann::json line{{"kind", "close-type"},
                      {"caption", request.caption.empty() ? platform::ApplicationTitle() : request.caption},
                      {"choice", request.choice},
                      {"save", request.save},
                      {"default", "cancel"}};
  if (request.settings) {
    line["restoreSession"] = request.settings->restore_session;
    line["activeSoundOnly"] = request.settings->active_sound_only;
  }
  log_.Append(JsonLine(line));
  return ShellDialogs::AskCloseType(request);
}

AddFavoriteAnswer LoggingShellDialogs::AskAddFavorite(const AddFavoriteRequest& request) {
  log_.Append(JsonLine({{"kind", "add-favorite"},
                        {"name", request.name},
                        {"url", request.url},
                        {"folders", request.folders},
                        {"default", "cancel"}}));
  return ShellDialogs::AskAddFavorite(request);
}

}  // namespace playdock::shell

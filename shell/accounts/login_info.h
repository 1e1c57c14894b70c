#pragma once

#include <string>
#include <utility>
#include <vector>

namespace playdock::shell {

// The login info of a tab: its account's fields as "name=value" lines. Written joined by carriage
// returns (no line break after the last); read split at CR, LF or CR LF.
using LoginField = std::pair<std::string, std::string>;

std::string JoinLoginInfo(const std::vector<LoginField>& fields);

// The fields to fill, in line order: a text of fewer than two lines gives none; a name that comes more than
// once (in any letter case) takes the value of its first line.
std::vector<LoginField> LoginFields(const std::string& login_info);

}  // namespace playdock::shell

#pragma once
// Key-redacted account views. No key, token or password ever lives here.

#include <optional>
#include <string>

#include "zel/domain/credential.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

struct AccountIdentity {
  std::string user_id;
  std::string email;
  std::string first_name;
  std::string last_name;
  std::string handle;
  std::string install_id;
  std::string issuer;
  std::string client_id;
  bool operator==(const AccountIdentity&) const = default;
};

struct AccountInfo {
  std::string profile;
  std::string base_url;
  bool signed_in = false;
  std::optional<AccountIdentity> identity;
  AuthKind auth_kind = AuthKind::ApiKey;
  AccountAuthState auth_state = AccountAuthState::Active;
  bool operator==(const AccountInfo&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::AccountIdentity)
ZEL_JSON_DECLARE(zel::domain::AccountInfo)

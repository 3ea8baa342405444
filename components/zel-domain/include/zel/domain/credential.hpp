#pragma once
// How an account authenticates and its live authentication state.

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class AuthKind { ApiKey, Oauth };

enum class AccountAuthState { Active, AuthRequired, Superseded };

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::AuthKind)
ZEL_JSON_DECLARE(zel::domain::AccountAuthState)

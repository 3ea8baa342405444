#pragma once
// How an account authenticates and its live authentication state.

namespace zel::domain {

enum class AuthKind { ApiKey, Oauth };

enum class AccountAuthState { Active, AuthRequired, Superseded };

}  // namespace zel::domain

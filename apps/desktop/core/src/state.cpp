#include "zel/desktop/core/state.hpp"

namespace zel::desktop {

AppState::AppState(std::shared_ptr<const client::Control> client) : client(std::move(client)) {}

void AppState::clear_sign_in_attempt(std::string_view attempt) {
  sign_in_attempt.with([&](std::optional<ActiveSignIn>& active) {
    if (active && active->attempt == attempt) active.reset();
  });
}

} // namespace zel::desktop

#include "zel/analytics/contract.hpp"

#include <array>

namespace zel::analytics {

std::string_view property_value(AnalyticsEmitter emitter) {
  return emitter == AnalyticsEmitter::Desktop ? "desktop" : "daemon";
}

std::string_view property_value(AnalyticsSurface surface) {
  switch (surface) {
  case AnalyticsSurface::Public:
    return "public";
  case AnalyticsSurface::Full:
    return "full";
  case AnalyticsSurface::Daemon:
    return "daemon";
  }
  return "full";
}

std::string_view message_name(AnalyticsEmitter emitter) {
  return emitter == AnalyticsEmitter::Desktop ? "Desktop" : "Daemon";
}

std::string_view message_name(AnalyticsSurface surface) {
  switch (surface) {
  case AnalyticsSurface::Public:
    return "Public";
  case AnalyticsSurface::Full:
    return "Full";
  case AnalyticsSurface::Daemon:
    return "Daemon";
  }
  return "Full";
}

std::string_view event_name(const ProductEvent& event) {
  static constexpr std::array<std::string_view, std::variant_size_v<ProductEvent>> names{
      "app_started",
      "setup_state_observed",
      "setup_step_started",
      "setup_step_completed",
      "product_area_opened",
      "work_kicked_off",
      "shared_work_completed",
      "setup_ready_reached",
      "agent_identity_created",
      "agent_runtime_started",
      "work_item_created",
      "participant_added_to_room",
      "participant_add_refused",
      "artifact_shared",
      "daemon_startup_observed",
      "daemon_process_started",
      "daemon_background_setting_changed"};
  return names[event.index()];
}

ProductEvent to_product_event(const FrontendAnalyticsEvent& event) {
  return std::visit(
      [](const auto& e) -> ProductEvent {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, frontend_event::SetupStateObserved>)
          return product::SetupStateObserved{e.state};
        else if constexpr (std::is_same_v<E, frontend_event::SetupStepStarted>)
          return product::SetupStepStarted{e.step};
        else if constexpr (std::is_same_v<E, frontend_event::SetupStepCompleted>)
          return product::SetupStepCompleted{e.step};
        else if constexpr (std::is_same_v<E, frontend_event::ProductAreaOpened>)
          return product::ProductAreaOpened{e.area};
        else if constexpr (std::is_same_v<E, frontend_event::ParticipantAddedToRoom>)
          return product::ParticipantAddedToRoom{e.participant, ParticipantKind::User};
        else
          return product::ArtifactShared{SharedArtifactKind::File, SharedArtifactSource::Ui};
      },
      static_cast<const FrontendAnalyticsEvent::variant&>(event));
}

} // namespace zel::analytics

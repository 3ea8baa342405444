#include "zel/desktop/supervision/notifier.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "zel/desktop/supervision/supervision_log.hpp"
#include "zel/domain/agent_event.hpp"
#include "zel/domain/event.hpp"
#include "zel/domain/inbox.hpp"
#include "zel/domain/permission.hpp"
#include "zel/platform/rfc3339.hpp"

namespace zel::desktop {

namespace asio = boost::asio;
using domain::AttentionCandidate;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::string_view kNotifyTarget = "zel_desktop::notify";

std::string profile_of_peer(std::string_view peer) {
  constexpr std::string_view prefix = "human/";
  return peer.starts_with(prefix) ? std::string(peer.substr(prefix.size())) : std::string();
}

} // namespace

std::optional<std::chrono::milliseconds> message_age(std::string_view t,
                                                     std::chrono::system_clock::time_point now) {
  auto read = platform::read_rfc3339(t);
  if (!read) return std::nullopt;
  auto age = std::chrono::duration_cast<std::chrono::milliseconds>(now - read->instant());
  return age.count() < 0 ? std::chrono::milliseconds(0) : age;
}

void MentionBatch::add(AttentionCandidate candidate, Instant now) {
  if (items_.empty()) maximum_ = now + timing_.maximum;
  quiet_ = now + timing_.quiet;
  items_.push_back(std::move(candidate));
}

std::optional<MentionBatch::Instant> MentionBatch::deadline() const {
  if (items_.empty()) return std::nullopt;
  return std::min(maximum_, quiet_);
}

std::vector<AttentionCandidate> MentionBatch::take() {
  return std::exchange(items_, {});
}

void flush_mention_batch(NotificationState& state, NotifyHost& host,
                         const std::vector<AttentionCandidate>& batch) {
  std::vector<AttentionCandidate> kept;
  for (const auto& candidate : batch) {
    if (auto still = state.revalidate_queued_candidate(candidate)) kept.push_back(std::move(*still));
  }
  if (auto notification = build_mention_notification(kept)) host.show_notification(*notification);
}

asio::awaitable<void> run_notification_batch_worker(std::shared_ptr<NotificationState> state,
                                                    std::shared_ptr<NotifyHost> host,
                                                    std::shared_ptr<CandidateQueue> inbox,
                                                    BatchTiming timing) {
  auto executor = co_await asio::this_coro::executor;
  auto timer = std::make_shared<asio::steady_timer>(executor);
  inbox->set_waker([executor, weak = std::weak_ptr<asio::steady_timer>(timer)] {
    asio::post(executor, [weak] {
      if (auto t = weak.lock()) t->cancel();
    });
  });
  MentionBatch batch(timing);
  while (true) {
    auto arrived = inbox->drain();
    const auto now = Clock::now();
    for (auto& candidate : arrived)
      batch.add(std::move(candidate), now);
    const bool closed = inbox->closed() && arrived.empty();
    if (!batch.empty() && (closed || now >= *batch.deadline())) {
      flush_mention_batch(*state, *host, batch.take());
      continue;
    }
    if (closed) break;
    if (!arrived.empty()) continue; // drain again before sleeping
    timer->expires_at(batch.empty() ? Clock::time_point::max() : *batch.deadline());
    boost::system::error_code ec;
    co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ec));
  }
  inbox->set_waker({});
}

Notifier::Notifier(std::shared_ptr<NotificationState> state, std::shared_ptr<NotifyHost> host,
                   asio::any_io_executor executor, BatchTiming timing)
    : state_(std::move(state)), host_(std::move(host)), executor_(std::move(executor)), timing_(timing) {}

void Notifier::notification_setup() {
  auto inbox = state_->take_worker_inbox();
  if (!inbox) return;
  asio::co_spawn(asio::make_strand(executor_),
                 run_notification_batch_worker(state_, host_, std::move(inbox), timing_), asio::detached);
}

void Notifier::admit_attention_candidate(const AttentionCandidate& candidate) {
  if (!state_->account_instance_matches(candidate)) return;
  if (state_->admit_candidate(candidate)) {
    resolve_visible_candidate(OutstandingMention{candidate.profile, candidate.message_id, candidate.chat_id,
                                                 candidate.account_instance, candidate.mutation_sequence});
    return;
  }
  if (!state_->queue_candidate(candidate)) {
    log_line(LogLevel::Warn, kNotifyTarget, "attention notification batch worker stopped");
  }
}

void Notifier::resolve_visible_candidate(OutstandingMention mention) {
  asio::co_spawn(
      executor_,
      [state = state_, host = host_, mention = std::move(mention)]() -> asio::awaitable<void> {
        auto resolved = co_await host->resolve_seen(mention);
        if (!resolved) {
          state->restore_outstanding_mention(mention);
          log_line(LogLevel::Warn, kNotifyTarget, "visible attention resolution failed",
                   {{"err", resolved.error()}});
        }
      },
      asio::detached);
}

asio::awaitable<void> Notifier::resolve_seen_mentions(std::vector<OutstandingMention> mentions) {
  for (auto& mention : mentions) {
    auto resolved = co_await host_->resolve_seen(mention);
    if (!resolved) {
      state_->restore_outstanding_mention(mention);
      log_line(LogLevel::Warn, kNotifyTarget, "visible attention resolution failed",
               {{"err", resolved.error()}});
    }
  }
}

void Notifier::notify_task_updates(const std::string& peer, const domain::ChatId& room,
                                   const std::vector<domain::WorkItem>& items) {
  for (const auto& notification : state_->task_update_notifications(peer, room, items)) {
    host_->show_notification(notification);
  }
}

void Notifier::notify_presence(const domain::RoomMessage& message, const std::string& peer) {
  auto age = message_age(message.inserted_at, std::chrono::system_clock::now());
  if (auto notification =
          state_->presence_notification(host_->main_window_focused(), Clock::now(), age, message, peer)) {
    host_->show_notification(*notification);
  }
}

void Notifier::notify_human_request(std::string_view title, std::string_view text,
                                    std::optional<OpenChat> chat) {
  if (!state_->preferences().human_requests) return;
  host_->show_notification({std::string(title), truncate_notification_body(text), std::move(chat)});
}

void Notifier::show_daemon_stop_hint(const std::optional<std::string>& version) {
  if (state_->first_stop_hint(version)) host_->show_notification(daemon_stop_hint(version));
}

// What one event leaves for the steps after it reached the page.
struct NotificationObserver::Held {
  std::optional<AttentionCandidate> candidate;
  std::vector<OutstandingMention> seen;
  std::optional<std::string> human_request;
  std::optional<OpenChat> human_request_chat;
  std::optional<std::tuple<std::string, domain::ChatId, std::vector<domain::WorkItem>>> tasks;
  std::optional<domain::RoomMessage> presence;
  std::string presence_peer;
};

namespace {

// The steps before the event reaches the page, apart from a preferences change.
template <class Held> void prepare_event(const domain::Event& event, Held& held, NotificationState& state) {
  namespace events = domain::events;
  const std::string& peer = event.peer.value;
  if (const auto* changed = std::get_if<events::InboxAttentionChanged>(&event.kind)) {
    state.note_account_instance(profile_of_peer(peer), changed->account_instance);
  } else if (const auto* mutation = std::get_if<events::RoomMessageMutation>(&event.kind)) {
    state.note_account_instance(profile_of_peer(peer), mutation->account_instance);
  } else if (const auto* asked = std::get_if<events::AgentQuestionsAsked>(&event.kind)) {
    if (!asked->questions.empty()) {
      held.human_request = asked->questions.front().prompt;
      held.human_request_chat = OpenChat{peer, asked->room.value};
    }
  } else if (const auto* permission = std::get_if<events::RuntimePermissionRequested>(&event.kind)) {
    held.human_request = truncate_notification_body(permission->record.request.description);
    held.human_request_chat = OpenChat{peer, permission->record.request.chat_id.value};
  } else if (const auto* inbox = std::get_if<events::InboxSnapshot>(&event.kind)) {
    held.seen = state.collect_attention(inbox->profile, inbox->snapshot.account_instance,
                                        inbox->snapshot.account_generation, inbox->snapshot.direct_mentions);
  } else if (const auto* work = std::get_if<events::WorkItems>(&event.kind)) {
    held.tasks.emplace(peer, work->room, work->items);
  } else if (const auto* message = std::get_if<events::RoomMessage>(&event.kind)) {
    if (message->message.system_event) {
      held.presence = message->message;
      held.presence_peer = peer;
    }
  } else if (const auto* candidate = std::get_if<events::AttentionCandidate>(&event.kind)) {
    held.candidate = candidate->candidate;
  }
}

} // namespace

// A preferences change: the daemon's current answer is stored and forwarded
// in place of the event's own; without an answer the event's own are kept.
asio::awaitable<void> NotificationObserver::before_forward(domain::Event& event) {
  held_ = std::make_shared<Held>();
  auto* change = std::get_if<domain::events::NotificationPreferencesChanged>(&event.kind);
  if (!change) {
    prepare_event(event, *held_, notifier_->state());
    co_return;
  }
  auto fetched = co_await notifier_->fetch_preferences();
  if (fetched) {
    change->preferences = std::move(*fetched);
  } else {
    log_line(LogLevel::Warn, "zel_desktop::events", "notification preference refresh after change failed",
             {{"err", fetched.error()}});
  }
  notifier_->state().set_preferences(change->preferences);
}

asio::awaitable<void> NotificationObserver::after_forward() {
  auto held = std::exchange(held_, nullptr);
  if (!held) co_return;
  if (held->candidate) notifier_->admit_attention_candidate(*held->candidate);
  if (!held->seen.empty()) co_await notifier_->resolve_seen_mentions(std::move(held->seen));
  if (held->human_request)
    notifier_->notify_human_request(kHumanRequestTitle, *held->human_request,
                                    std::move(held->human_request_chat));
  if (held->tasks) {
    auto& [peer, room, items] = *held->tasks;
    notifier_->notify_task_updates(peer, room, items);
  }
  if (held->presence) notifier_->notify_presence(*held->presence, held->presence_peer);
}

// The attention bookkeeping is forgotten and the preferences fetched afresh;
// a failed fetch keeps the cached ones, unlogged.
asio::awaitable<void> NotificationObserver::on_resync() {
  notifier_->state().on_resync();
  if (auto fetched = co_await notifier_->fetch_preferences())
    notifier_->state().set_preferences(std::move(*fetched));
}

asio::awaitable<void> refresh_notification_preferences(NotificationState& state,
                                                       const client::Control& client) {
  if (auto fetched = co_await client.notification_preferences()) state.set_preferences(std::move(*fetched));
}

} // namespace zel::desktop

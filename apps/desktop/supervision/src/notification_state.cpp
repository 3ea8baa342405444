#include "zel/desktop/supervision/notification_state.hpp"

#include <algorithm>
#include <limits>

#include "zel/domain/sysevent.hpp"
#include "zel/platform/utf8.hpp"
#include "zel/service/registration.hpp"

namespace zel::desktop {

using domain::AttentionCandidate;
using domain::ChatId;
using domain::TaskNotificationMode;
using domain::WorkStatus;

namespace {

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

OutstandingMention mention_of(const AttentionCandidate& c) {
  return {c.profile, c.message_id, c.chat_id, c.account_instance, c.mutation_sequence};
}

std::uint64_t wall_clock_micros() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  if (since.count() < 0) return std::numeric_limits<std::uint64_t>::max();
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
  return static_cast<std::uint64_t>(micros);
}

} // namespace

NotifySwitches read_notify_switches(const EnvLookup& env) {
  NotifySwitches s;
  // Set is set: a value that is not valid Unicode is compared as bytes, and
  // so is one of the "other values".
  if (auto v = env("ZEL_NOTIFY")) s.direct_mentions = ascii_lower(*v) != "off";
  if (auto v = env("ZEL_NOTIFY_TASKS")) {
    auto lower = ascii_lower(*v);
    s.tasks = lower == "off"  ? TaskNotificationMode::Off
              : lower == "on" ? TaskNotificationMode::StartedAndCompleted
                              : TaskNotificationMode::CompletedOnly;
  }
  if (auto v = env("ZEL_NOTIFY_SYSTEM")) {
    auto lower = ascii_lower(*v);
    if (lower == "deaths") s.presence = NotifySwitches::Presence::OfflineOnly;
    if (lower == "off") s.presence = NotifySwitches::Presence::Off;
  }
  return s;
}

std::string truncate_notification_body(std::string_view text) {
  std::string joined;
  std::string_view rest = text;
  while (!rest.empty()) {
    rest = service::trim_unicode_space(rest); // drops leading blanks of the next piece
    if (rest.empty()) break;
    // The piece ends at the next white space: find it by trimming a growing prefix.
    std::size_t end = 0;
    while (end < rest.size()) {
      std::size_t len = zel::platform::utf8_char_length(rest, end);
      if (service::trim_unicode_space(rest.substr(end, len)).empty()) break;
      end += len;
    }
    if (!joined.empty()) joined += ' ';
    joined.append(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  std::size_t chars = 0;
  for (std::size_t i = 0; i < joined.size(); i += zel::platform::utf8_char_length(joined, i)) {
    if (chars == 140) return joined.substr(0, i) + "…";
    ++chars;
  }
  return joined;
}

bool CandidateQueue::push(AttentionCandidate candidate) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    items_.push_back(std::move(candidate));
    wake = waker_;
  }
  if (wake) wake();
  return true;
}

std::vector<AttentionCandidate> CandidateQueue::drain() {
  std::lock_guard lock(mutex_);
  std::vector<AttentionCandidate> out(std::make_move_iterator(items_.begin()),
                                      std::make_move_iterator(items_.end()));
  items_.clear();
  return out;
}

void CandidateQueue::close() {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    wake = waker_;
  }
  if (wake) wake();
}

bool CandidateQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void CandidateQueue::set_waker(std::function<void()> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

NotificationState::NotificationState(NotifySwitches switches)
    : switches_(switches), worker_inbox_(std::make_shared<CandidateQueue>()),
      candidates_(worker_inbox_), preferences_{1, true, true, TaskNotificationMode::CompletedOnly} {}

NotificationState::~NotificationState() {
  candidates_->close();
}

domain::NotificationPreferences NotificationState::preferences() const {
  std::lock_guard lock(preferences_mutex_);
  return preferences_;
}

void NotificationState::set_preferences(domain::NotificationPreferences preferences) {
  std::lock_guard lock(preferences_mutex_);
  preferences_ = std::move(preferences);
}

void NotificationState::set_active_chat(std::optional<ChatId> chat) {
  std::lock_guard lock(active_chat_mutex_);
  active_chat_ = std::move(chat);
}

std::optional<ChatId> NotificationState::active_chat() const {
  std::lock_guard lock(active_chat_mutex_);
  return active_chat_;
}

// A report is applied whole: under the reports lock, two reports of one
// window (or a report and the window's blur) cannot interleave.
std::vector<OutstandingMention>
NotificationState::apply_window_attention(const std::string& label,
                                          const domain::WindowAttentionSnapshot& snapshot) {
  std::lock_guard reports(reports_mutex_);
  if (snapshot.focused) {
    std::lock_guard lock(blur_mutex_);
    if (auto it = blur_stamps_.find(label);
        it != blur_stamps_.end() && it->second >= snapshot.observed_at_micros) {
      return {};
    }
  }
  {
    std::lock_guard lock(order_mutex_);
    if (auto it = report_order_.find(label); it != report_order_.end()) {
      auto [epoch, revision] = it->second;
      bool newer = snapshot.renderer_epoch > epoch ||
                   (snapshot.renderer_epoch == epoch && snapshot.report_revision > revision);
      if (!newer) return {};
    }
    report_order_[label] = {snapshot.renderer_epoch, snapshot.report_revision};
  }
  {
    std::lock_guard lock(windows_mutex_);
    if (snapshot.focused)
      window_attention_[label] = snapshot;
    else
      window_attention_.erase(label);
  }
  auto taken = take_visible_mentions();
  drop_queued(taken);
  return taken;
}

// The user has seen these: their waiting pop-ups go, even if resolving them
// at the daemon fails and they become outstanding again.
void NotificationState::drop_queued(const std::vector<OutstandingMention>& seen) {
  if (seen.empty()) return;
  std::lock_guard lock(queued_mutex_);
  std::erase_if(queued_, [&](const auto& entry) {
    const AttentionCandidate& queued = entry.second;
    return std::ranges::any_of(seen, [&](const OutstandingMention& m) {
      return m.profile == queued.profile && m.message_id == queued.message_id;
    });
  });
}

void NotificationState::forget_window_attention(const std::string& label) {
  forget_window_attention_at(label, wall_clock_micros());
}

void NotificationState::forget_window_attention_at(const std::string& label, std::uint64_t now_micros) {
  std::lock_guard reports(reports_mutex_);
  {
    std::lock_guard lock(windows_mutex_);
    window_attention_.erase(label);
  }
  std::lock_guard lock(blur_mutex_);
  blur_stamps_[label] = now_micros;
}

bool NotificationState::visible_locked(const OutstandingMention& m) const {
  std::lock_guard lock(windows_mutex_);
  for (const auto& [label, r] : window_attention_) {
    if (!r.focused || r.profile != m.profile) continue;
    if (m.account_instance && r.account_instance != *m.account_instance) continue;
    for (const auto& room : r.rooms) {
      if (room.chat_id == m.chat_id && room.applied_mutation_sequence >= m.mutation_sequence &&
          std::find(room.visible_message_ids.begin(), room.visible_message_ids.end(), m.message_id) !=
              room.visible_message_ids.end()) {
        return true;
      }
    }
  }
  return false;
}

// Driven by what the focused windows list, not by the outstanding mentions:
// a report names at most its visible ids, while thousands may be outstanding.
// The window lock nests inside the outstanding lock, never the other way.
std::vector<OutstandingMention> NotificationState::take_visible_mentions() {
  std::lock_guard lock(outstanding_mutex_);
  std::vector<OutstandingMention> taken;
  if (outstanding_.empty()) return taken;
  std::lock_guard windows(windows_mutex_);
  for (const auto& [label, report] : window_attention_) {
    if (!report.focused) continue;
    for (const auto& room : report.rooms) {
      for (const auto& id : room.visible_message_ids) {
        auto it = outstanding_.find(MentionView(report.profile, id));
        if (it == outstanding_.end()) continue;
        const OutstandingMention& m = it->second;
        if (m.chat_id != room.chat_id || room.applied_mutation_sequence < m.mutation_sequence) continue;
        if (m.account_instance && report.account_instance != *m.account_instance) continue;
        taken.push_back(std::move(it->second));
        outstanding_.erase(it);
      }
    }
  }
  return taken;
}

void NotificationState::restore_outstanding_mention(OutstandingMention mention) {
  std::lock_guard lock(outstanding_mutex_);
  MentionKey key{mention.profile, mention.message_id};
  outstanding_[std::move(key)] = std::move(mention);
}

void NotificationState::restore_outstanding_mentions(std::vector<OutstandingMention> mentions) {
  std::lock_guard lock(outstanding_mutex_);
  for (auto& mention : mentions) {
    MentionKey key{mention.profile, mention.message_id};
    outstanding_[std::move(key)] = std::move(mention);
  }
}

bool NotificationState::is_mention_visible(const OutstandingMention& mention) const {
  return visible_locked(mention);
}

bool NotificationState::is_chat_visible(const ChatId& chat) const {
  std::lock_guard lock(windows_mutex_);
  for (const auto& [label, r] : window_attention_) {
    if (!r.focused) continue;
    for (const auto& room : r.rooms) {
      if (room.chat_id == chat) return true;
    }
  }
  return false;
}

bool NotificationState::account_instance_matches(const AttentionCandidate& candidate) const {
  std::lock_guard lock(instances_mutex_);
  auto it = account_instances_.find(candidate.profile);
  return it != account_instances_.end() && it->second == candidate.account_instance;
}

std::optional<OutstandingMention> NotificationState::outstanding(const std::string& profile,
                                                                 const std::string& message_id) const {
  std::lock_guard lock(outstanding_mutex_);
  auto it = outstanding_.find({profile, message_id});
  if (it == outstanding_.end()) return std::nullopt;
  return it->second;
}

void NotificationState::note_account_instance(const std::string& profile,
                                              const std::string& account_instance) {
  if (profile.empty() || account_instance.empty()) return;
  std::optional<std::string> previous;
  {
    std::lock_guard lock(instances_mutex_);
    auto [it, inserted] = account_instances_.try_emplace(profile, account_instance);
    if (!inserted) previous = std::exchange(it->second, account_instance);
  }
  if (!previous || *previous == account_instance) return;
  {
    std::lock_guard lock(outstanding_mutex_);
    std::erase_if(outstanding_, [&](const auto& entry) { return entry.second.profile == profile; });
  }
  std::lock_guard lock(queued_mutex_);
  std::erase_if(queued_, [&](const auto& entry) { return entry.second.profile == profile; });
}

std::vector<OutstandingMention>
NotificationState::collect_attention(const std::string& profile, const std::string& account_instance,
                                     std::uint64_t account_generation,
                                     const std::vector<domain::DirectMentionAttention>& mentions) {
  {
    std::lock_guard lock(generations_mutex_);
    if (auto it = generations_.find(profile); it != generations_.end()) {
      const auto& [g0, a0] = it->second;
      bool accepted =
          account_generation > g0 ||
          (account_generation == g0 && (account_instance.empty() || a0.empty() || account_instance == a0));
      if (!accepted) return {};
    }
    generations_[profile] = {account_generation, account_instance};
  }
  {
    std::lock_guard lock(instances_mutex_);
    account_instances_[profile] = account_instance;
  }
  {
    std::lock_guard lock(outstanding_mutex_);
    std::erase_if(outstanding_, [&](const auto& entry) { return entry.second.profile == profile; });
    for (const auto& m : mentions) {
      outstanding_[{profile, m.message.id}] =
          OutstandingMention{profile, m.message.id, m.message.chat_id, account_instance, m.mutation_sequence};
    }
  }
  {
    std::lock_guard lock(queued_mutex_);
    std::erase_if(queued_, [&](const auto& entry) {
      const AttentionCandidate& c = entry.second;
      if (c.profile != profile) return false;
      if (c.account_instance != account_instance) return true;
      return std::none_of(mentions.begin(), mentions.end(), [&](const domain::DirectMentionAttention& m) {
        return m.message.id == c.message_id && m.mutation_sequence == c.mutation_sequence;
      });
    });
  }
  return take_visible_mentions();
}

bool NotificationState::admit_candidate(const AttentionCandidate& candidate) {
  OutstandingMention mention = mention_of(candidate);
  {
    std::lock_guard lock(outstanding_mutex_);
    outstanding_[{mention.profile, mention.message_id}] = mention;
  }
  if (!is_mention_visible(mention)) return false;
  std::lock_guard lock(outstanding_mutex_);
  outstanding_.erase({mention.profile, mention.message_id});
  return true;
}

bool NotificationState::queue_candidate(const AttentionCandidate& candidate) {
  {
    std::lock_guard lock(queued_mutex_);
    queued_[{candidate.account_instance, candidate.message_id}] = candidate;
  }
  return candidates_->push(candidate);
}

std::vector<Notification>
NotificationState::task_update_notifications(const std::string& peer, const ChatId& room,
                                             const std::vector<domain::WorkItem>& items) {
  std::optional<std::vector<domain::WorkItem>> previous;
  {
    std::lock_guard lock(tasks_mutex_);
    auto [it, inserted] = task_snapshots_.try_emplace({peer, room}, items);
    if (!inserted) previous = std::exchange(it->second, items);
  }
  if (!previous) return {};
  const TaskNotificationMode mode = task_mode();
  if (mode == TaskNotificationMode::Off) return {};

  std::map<std::string, WorkStatus> before;
  for (const auto& item : *previous)
    before[item.id] = item.status;
  const std::string title = "zel — " + peer;
  const OpenChat chat{peer, room.value};
  std::vector<Notification> out;
  for (const auto& item : items) {
    auto old = before.find(item.id);
    const bool known = old != before.end();
    if (item.status == WorkStatus::InProgress && (!known || old->second == WorkStatus::Pending) &&
        mode == TaskNotificationMode::StartedAndCompleted) {
      out.push_back({title, "▶ Started: " + truncate_notification_body(item.subject), chat});
    } else if (item.status == WorkStatus::Completed && (!known || old->second != WorkStatus::Completed)) {
      out.push_back({title, "✓ Done: " + truncate_notification_body(item.subject), chat});
    }
  }
  if (!out.empty() && is_chat_visible(room)) return {};
  if (out.size() > 2) {
    const std::size_t dropped = out.size() - 2;
    out.resize(2);
    out.push_back(
        {title, "+" + std::to_string(dropped) + " more task update" + (dropped == 1 ? "" : "s"), chat});
  }
  return out;
}

std::optional<Notification>
NotificationState::presence_notification(bool main_focused, Instant now,
                                         std::optional<std::chrono::milliseconds> age,
                                         const domain::RoomMessage& m, const std::string& peer) {
  using Presence = NotifySwitches::Presence;
  if (switches_.presence == Presence::Off) return std::nullopt;
  const std::string event = m.system_event.value_or("");
  const bool online = event == "agent_online" && switches_.presence == Presence::OnlineAndOffline;
  if (!online && event != "agent_offline") return std::nullopt;
  if (!age || *age > std::chrono::milliseconds(120'000)) return std::nullopt;
  {
    std::lock_guard lock(presence_mutex_);
    if (!presence_seen_.insert(m.id).second) return std::nullopt;
    presence_order_.push_back(m.id);
    while (presence_order_.size() > 128) {
      presence_seen_.erase(presence_order_.front());
      presence_order_.pop_front();
    }
  }
  if (main_focused && active_chat() == m.chat_id) return std::nullopt;
  if (is_chat_visible(m.chat_id)) return std::nullopt;
  {
    std::lock_guard lock(throttle_mutex_);
    auto key = std::make_tuple(m.sender_id, m.chat_id, event);
    if (auto it = presence_throttle_.find(key);
        it != presence_throttle_.end() &&
        std::chrono::duration_cast<std::chrono::seconds>(now - it->second) < std::chrono::seconds(120)) {
      return std::nullopt;
    }
    presence_throttle_[key] = now;
  }
  std::string_view body = m.content;
  if (auto marker = domain::parse_system_event(m.content)) body = marker->body;
  return Notification{"zel — " + m.sender_name, truncate_notification_body(body),
                      OpenChat{peer, m.chat_id.value}};
}

void NotificationState::on_resync() {
  {
    std::lock_guard lock(generations_mutex_);
    generations_.clear();
  }
  {
    std::lock_guard lock(outstanding_mutex_);
    outstanding_.clear();
  }
  {
    std::lock_guard lock(queued_mutex_);
    queued_.clear();
  }
  std::lock_guard lock(instances_mutex_);
  account_instances_.clear();
}

std::shared_ptr<CandidateQueue> NotificationState::take_worker_inbox() {
  std::lock_guard lock(inbox_mutex_);
  return std::exchange(worker_inbox_, nullptr);
}

std::optional<AttentionCandidate>
NotificationState::revalidate_queued_candidate(const AttentionCandidate& c) {
  AttentionCandidate q;
  {
    std::lock_guard lock(queued_mutex_);
    auto it = queued_.find({c.account_instance, c.message_id});
    if (it == queued_.end() || it->second.mutation_sequence != c.mutation_sequence) return std::nullopt;
    q = std::move(it->second);
    queued_.erase(it);
  }
  if (!account_instance_matches(q)) return std::nullopt;
  OutstandingMention mention = mention_of(q);
  {
    std::lock_guard lock(outstanding_mutex_);
    auto it = outstanding_.find({q.profile, q.message_id});
    if (it == outstanding_.end() || it->second != mention) return std::nullopt;
  }
  if (is_mention_visible(mention)) return std::nullopt;
  if (!direct_mentions_on()) return std::nullopt;
  return q;
}

std::size_t NotificationState::queued_count() const {
  std::lock_guard lock(queued_mutex_);
  return queued_.size();
}

bool NotificationState::first_stop_hint(const std::optional<std::string>& version) {
  std::lock_guard lock(hints_mutex_);
  return shown_hints_.insert(version).second;
}

std::optional<Notification> build_mention_notification(const std::vector<AttentionCandidate>& kept) {
  if (kept.empty()) return std::nullopt;
  // Mentions of one chat lead to it; a batch over several chats to none of them.
  std::optional<OpenChat> chat;
  const AttentionCandidate& first = kept.front();
  if (std::ranges::all_of(kept, [&](const AttentionCandidate& c) {
        return c.chat_id == first.chat_id && c.profile == first.profile;
      })) {
    chat = OpenChat{"human/" + (first.profile.empty() ? std::string("default") : first.profile),
                    first.chat_id.value};
  }
  if (kept.size() == 1) {
    return Notification{"zel — mention from " + first.sender_name, truncate_notification_body(first.excerpt),
                        std::move(chat)};
  }
  return Notification{"zel — Inbox updated",
                      std::to_string(kept.size()) + " new mentions need your attention.", std::move(chat)};
}

Notification daemon_stop_hint(const std::optional<std::string>& version) {
  if (!version) {
    return {
        "zel — daemon",
        "Couldn't stop zel — a background service keeps it alive. Run `zel daemon uninstall` to remove it.",
        std::nullopt};
  }
  return {"zel — daemon",
          "A different zel (v" + *version +
              ") is running, managed by the zel CLI background service. Run `zel daemon uninstall` "
              "and relaunch zel.",
          std::nullopt};
}

} // namespace zel::desktop

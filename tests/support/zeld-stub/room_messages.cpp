#include "room_messages.hpp"

#include <iterator>

#include "zel/json/codec.hpp"

namespace zel::stub {

namespace {

std::string member_text(const json::Value& v, std::string_view key) {
  const json::Value* found = v.is_object() ? v.find(key) : nullptr;
  return found && found->is_string() ? found->as_string() : std::string();
}

json::Value tree_of(const std::string& text) {
  json::Value out;
  json::Error error;
  // Written by this class from a tree: it reads back.
  json::parse_value(text, out, error);
  return out;
}

constexpr std::string_view kBefore = "before:";

} // namespace

RoomMessages::Place RoomMessages::place_of(const json::Value& message) {
  return {member_text(message, "inserted_at"), member_text(message, "id")};
}

// The time holds no "|": the first one ends it, whatever the id holds.
std::string RoomMessages::cursor_before(const Place& place) {
  return std::string(kBefore) + place.inserted_at + "|" + place.id;
}

std::optional<RoomMessages::Place> RoomMessages::place_of_cursor(std::string_view cursor) {
  if (!cursor.starts_with(kBefore)) return std::nullopt;
  cursor.remove_prefix(kBefore.size());
  const auto bar = cursor.find('|');
  if (bar == std::string_view::npos) return Place{std::string(cursor), ""};
  return Place{std::string(cursor.substr(0, bar)), std::string(cursor.substr(bar + 1))};
}

void RoomMessages::put(const json::Value& message) {
  Place place = place_of(message);
  if (auto held = inserted_at_by_id_.find(place.id); held != inserted_at_by_id_.end()) {
    by_place_.erase(Place{held->second, place.id});
    held->second = place.inserted_at;
  } else {
    inserted_at_by_id_.emplace(place.id, place.inserted_at);
  }
  by_place_.insert_or_assign(std::move(place), json::to_compact_text(message));
}

bool RoomMessages::erase(const std::string& id) {
  const auto held = inserted_at_by_id_.find(id);
  if (held == inserted_at_by_id_.end()) return false;
  by_place_.erase(Place{held->second, id});
  inserted_at_by_id_.erase(held);
  return true;
}

RoomMessages::Slice RoomMessages::newest_before(const std::optional<Place>& end, std::size_t count) const {
  auto last = end ? by_place_.lower_bound(*end) : by_place_.end();
  auto first = last;
  for (std::size_t n = 0; n < count && first != by_place_.begin(); ++n)
    --first;
  Slice slice;
  slice.messages.reserve(static_cast<std::size_t>(std::distance(first, last)));
  for (auto it = first; it != last; ++it)
    slice.messages.push_back(tree_of(it->second));
  slice.has_more = first != by_place_.begin();
  return slice;
}

std::vector<json::Value> RoomMessages::all() const {
  std::vector<json::Value> out;
  out.reserve(by_place_.size());
  for (const auto& [place, text] : by_place_)
    out.push_back(tree_of(text));
  return out;
}

} // namespace zel::stub

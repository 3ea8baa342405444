#include "room_messages.hpp"

#include <algorithm>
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

RoomMessages::NumberedPage RoomMessages::numbered_page(std::size_t page, std::size_t page_size) const {
  NumberedPage out;
  out.page = page == 0 ? 1 : page;
  out.page_size = page_size == 0 ? 20 : page_size;
  const std::size_t size = by_place_.size();
  out.total_pages = std::max<std::size_t>(1, (size + out.page_size - 1) / out.page_size);
  out.has_more = out.page < out.total_pages;
  if (out.page > out.total_pages || size == 0) return out;
  // How many newer messages lie above the page (fewer than the room holds), and so where it starts.
  const std::size_t above = (out.page - 1) * out.page_size;
  const std::size_t count = std::min(out.page_size, size - above);
  const std::size_t first = size - above - count;
  // From whichever end is nearer.
  auto it = first <= size / 2 ? std::next(by_place_.begin(), static_cast<std::ptrdiff_t>(first))
                              : std::prev(by_place_.end(), static_cast<std::ptrdiff_t>(size - first));
  out.messages.reserve(count);
  for (std::size_t n = 0; n < count; ++n, ++it)
    out.messages.push_back(tree_of(it->second));
  return out;
}

std::vector<json::Value> RoomMessages::all() const {
  std::vector<json::Value> out;
  out.reserve(by_place_.size());
  for (const auto& [place, text] : by_place_)
    out.push_back(tree_of(text));
  return out;
}

} // namespace zel::stub

#pragma once
// One room's messages as the stand-in keeps them: in the daemon's order (by
// `inserted_at`, then by `id`), one per id. Putting, replacing or deleting a
// message costs the same in a room of 100 messages as in one of millions
// (a log of the room's size), so a test can flood a room that keeps what it
// is sent for as long as it likes. A message is held as its compact JSON
// text, a third of its parsed tree, and read back into a tree when a read
// asks for it.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zel/json/tree.hpp"

namespace zel::stub {

class RoomMessages {
public:
  // A message's place in the room.
  struct Place {
    std::string inserted_at;
    std::string id;
    auto operator<=>(const Place&) const = default;
  };
  static Place place_of(const json::Value& message);

  // The cursor that pages on below `place` ("before:" and the place), and
  // back; a cursor of another form names no place.
  static std::string cursor_before(const Place& place);
  static std::optional<Place> place_of_cursor(std::string_view cursor);

  // Puts the message in its place, in place of the one of its id when held
  // (an edit that moved it in time moves it).
  void put(const json::Value& message);
  // Whether a message of that id was held.
  bool erase(const std::string& id);
  std::size_t size() const { return by_place_.size(); }

  // At most `count` messages, the newest before `end` (before none: the
  // newest of all), oldest first; and whether older ones remain.
  struct Slice {
    std::vector<json::Value> messages;
    bool has_more = false;
  };
  Slice newest_before(const std::optional<Place>& end, std::size_t count) const;

  // A page as a daemon that numbers its pages gives it: page 1 holds the
  // newest `page_size` messages, page 2 the ones before them, and so on,
  // counted over the room as it stands now (a delete or an arrival above a
  // page moves what it holds). A page of 0 is page 1 and a size of 0 is 20.
  // `total_pages` is at least 1 (an empty room has one empty page); a page
  // past the last holds nothing. The cost is the page's depth in the room.
  struct NumberedPage {
    std::vector<json::Value> messages; // oldest first
    std::size_t page = 1;
    std::size_t page_size = 20;
    std::size_t total_pages = 1;
    bool has_more = false; // an older page holds messages
  };
  NumberedPage numbered_page(std::size_t page, std::size_t page_size) const;
  std::vector<json::Value> all() const;

private:
  std::map<Place, std::string> by_place_;
  std::unordered_map<std::string, std::string> inserted_at_by_id_;
};

} // namespace zel::stub

#pragma once
// Whom the user can bring into a room: the add-participants picker's candidates,
// the identities a local peer can reach, and whether each can be added now.

#include <string>
#include <vector>

#include "zel/domain/add_availability.hpp"
#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

struct AddablePeer {
  IdentityId id;
  std::string name;
  std::string handle;
  std::string kind;
  std::string description;
  std::vector<std::string> tags;
  bool is_external = false;
  bool listed_in_directory = false;
  bool is_contact = false;
  AddAvailability availability = AddAvailability::Available;
  bool operator==(const AddablePeer&) const = default;
};

struct ReachablePeer {
  std::string id;
  std::string name;
  std::string handle;
  std::string kind;
  AddAvailability availability = AddAvailability::Available;
  bool operator==(const ReachablePeer&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::AddablePeer)
ZEL_JSON_DECLARE(zel::domain::ReachablePeer)

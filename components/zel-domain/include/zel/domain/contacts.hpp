#pragma once
// Contacts and contact requests of one scope (the account or one local agent),
// and the overview of every scope of a profile.

#include <optional>
#include <string>
#include <vector>

#include "zel/json/codec.hpp"

namespace zel::domain {

struct Contact {
  std::string id;         // the relationship id: what remove takes
  std::string contact_id; // the counterpart's own id
  std::string kind;
  std::string name;
  std::string handle;
  std::string email;
  bool operator==(const Contact&) const = default;
};

// Received or sent: the list that holds the row says which.
struct ContactRequest {
  std::string id;
  std::string status;
  std::string message;
  std::string kind;
  std::string name;
  std::string handle;
  bool operator==(const ContactRequest&) const = default;
};

struct ResolvedContact {
  std::string kind;
  std::string name;
  std::string handle;
  bool operator==(const ResolvedContact&) const = default;
};

struct ContactsSnapshot {
  std::vector<Contact> contacts;
  std::vector<ContactRequest> received;
  std::vector<ContactRequest> sent;
  bool contacts_truncated = false;
  bool received_truncated = false;
  bool sent_truncated = false;
  bool operator==(const ContactsSnapshot&) const = default;
};

// One scope's slice: its snapshot, or why fetching it failed.
struct ContactsScopeSnapshot {
  std::string scope; // empty for the account's own contacts, else the agent id
  std::string label;
  std::optional<ContactsSnapshot> snapshot;
  std::string error;
  bool operator==(const ContactsScopeSnapshot&) const = default;
};

struct ContactsOverview {
  std::vector<ContactsScopeSnapshot> scopes;
  bool operator==(const ContactsOverview&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::Contact)
ZEL_JSON_DECLARE(zel::domain::ContactRequest)
ZEL_JSON_DECLARE(zel::domain::ResolvedContact)
ZEL_JSON_DECLARE(zel::domain::ContactsSnapshot)
ZEL_JSON_DECLARE(zel::domain::ContactsScopeSnapshot)
ZEL_JSON_DECLARE(zel::domain::ContactsOverview)

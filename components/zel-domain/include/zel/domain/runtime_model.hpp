#pragma once
// One model a live owned runtime advertises; its id is the vocabulary of the
// thread settings' `model`.

#include <string>

#include "zel/json/codec.hpp"

namespace zel::domain {

struct RuntimeModel {
  std::string id;
  std::string display_name; // empty when the runtime gives none
  bool is_default = false;
  bool operator==(const RuntimeModel&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::RuntimeModel)

#pragma once
// Writes the page's typed bindings module: one async function per command in
// catalogue order, one channel per typed event, and a type for every named
// definition of the collection.

#include <string>
#include <vector>

#include "zel/desktop/catalogue/catalogue.hpp"
#include "zel/json/describe.hpp"

namespace zel::bindings {

std::string typescript_module(const std::vector<desktop::FunctionDescription>& commands,
                              const std::vector<desktop::EventDescription>& events,
                              const json::TypeCollection& tc);

} // namespace zel::bindings

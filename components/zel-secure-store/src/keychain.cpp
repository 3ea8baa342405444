// The only file that includes libsecret (and so GLib).
#include <libsecret/secret.h>

#include "zel/secure_store/secure_store.hpp"

namespace zel::secure_store {

namespace {

const SecretSchema* schema() {
  static const SecretSchema s = {"com.quarnel.zel.Secret",
                                 SECRET_SCHEMA_DONT_MATCH_NAME,
                                 {{"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
  return &s;
}

struct Attributes {
  GHashTable* table;
  std::string target, user;
  Attributes(std::string_view service, std::string_view name)
      : table(g_hash_table_new(g_str_hash, g_str_equal)),
        target(std::string(name) + "." + std::string(service)), user(name) {
    g_hash_table_insert(table, const_cast<char*>("target"), target.data());
    g_hash_table_insert(table, const_cast<char*>("user"), user.data());
  }
  ~Attributes() { g_hash_table_unref(table); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
};

SecureStoreError backend(GError* error) {
  std::string text = error && error->message ? error->message : "unknown failure";
  if (error) g_error_free(error);
  return {BackendError{std::move(text)}};
}

} // namespace

std::string KeychainSecretProvider::debug_description() const {
  return "KeychainSecretProvider { service: \"" + service_ + "\" }";
}

Result<std::optional<Bytes>> KeychainSecretProvider::read(std::string_view name) const {
  Attributes attributes(service_, name);
  GError* error = nullptr;
  SecretValue* value = secret_password_lookupv_binary_sync(schema(), attributes.table, nullptr, &error);
  if (error) return std::unexpected(backend(error));
  if (!value) return std::nullopt;
  gsize length = 0;
  const gchar* data = secret_value_get(value, &length);
  Bytes out(data, length);
  secret_value_unref(value);
  return out;
}

Result<void> KeychainSecretProvider::write(std::string_view name, std::string_view value) const {
  Attributes attributes(service_, name);
  SecretValue* secret =
      secret_value_new(value.data(), static_cast<gssize>(value.size()), "application/octet-stream");
  GError* error = nullptr;
  const std::string label = "Zel secret " + attributes.target;
  secret_password_storev_binary_sync(schema(), attributes.table, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                     secret, nullptr, &error);
  secret_value_unref(secret);
  if (error) return std::unexpected(backend(error));
  return {};
}

Result<void> KeychainSecretProvider::remove(std::string_view name) const {
  Attributes attributes(service_, name);
  GError* error = nullptr;
  secret_password_clearv_sync(schema(), attributes.table, nullptr, &error);
  if (error) return std::unexpected(backend(error));
  return {};
}

} // namespace zel::secure_store

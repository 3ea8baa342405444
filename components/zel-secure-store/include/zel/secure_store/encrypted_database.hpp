#pragma once
// Opening the SQLCipher database under its raw key, read-write with the store's
// connection settings, or read-only without touching the file. A wrong key or a
// damaged file is `Unreadable`; other engine failures `DatabaseError`.

#include <filesystem>
#include <string_view>

#include "zel/secure_store/secure_store.hpp"
#include "zel/sqlcipher/sqlcipher.hpp"

namespace zel::secure_store {

Result<sqlcipher::Connection> open_encrypted_connection(const std::filesystem::path& db,
                                                        std::string_view key);

// Without a "-wal" file the database opens through an immutable=1 URI (no locks,
// no companion files are created); with one, through the plain path.
Result<sqlcipher::Connection> open_read_only_connection(const std::filesystem::path& db,
                                                        std::string_view key);

// The error of an engine failure at `db`: a damaged file or wrong key is Unreadable.
SecureStoreError classify_database_error(const std::filesystem::path& db, const sqlcipher::Error& error);

} // namespace zel::secure_store

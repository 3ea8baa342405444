#include "zel/install_state/records.hpp"

#include "zel/json/define.hpp"
#include "zel/json/enum_map.hpp"
#include "zel/platform/utf8.hpp"

#include <array>

using namespace zel::json;
using namespace zel::install_state;

namespace {

constexpr std::array<std::string_view, 3> provider_names{"claude", "copilot", "codex"};

// A path held as its text; anything but a string is refused as "path string".
template <class M> struct PathCodec {
  static bool read(TextReader& r, M& out) {
    int c = r.peek_ws();
    if constexpr (is_optional_v<M>) {
      if (c == 'n') {
        r.eat();
        out.reset();
        return r.parse_ident("ull");
      }
    }
    if (c == '"') {
      r.eat();
      std::string_view s;
      if (!r.parse_str(s)) return false;
      out = std::string(s);
      return true;
    }
    if (c < 0) return r.peek_fail(syntax::kEofValue);
    return r.invalid_type("path string");
  }
  template <class Tag> static bool read(const Tree<Tag>& v, M& out, Error& e) {
    if constexpr (is_optional_v<M>) {
      if (v.is_null()) {
        out.reset();
        return true;
      }
    }
    if (!v.is_string()) return fail_with(e, msg::invalid_type(v.found_text(), "path string"));
    out = v.as_string();
    return true;
  }
  static void write(Writer& w, const M& v) { Codec<M>::write(w, v); }
  static DataType describe(TypeCollection& tc) { return Codec<M>::describe(tc); }
};
using Path = PathCodec<std::string>;
using OptionalPath = PathCodec<std::optional<std::string>>;

constexpr const char* kModule = "zel_integration_install_state";

} // namespace

ZEL_JSON_DEFINE(ProviderKey, unit_enum<Self>("ProviderKey", kModule)
                                 .rename_all(Rename::Lowercase)
                                 .variants(variant(Self::Claude, "Claude"), variant(Self::Copilot, "Copilot"),
                                           variant(Self::Codex, "Codex")))

ZEL_JSON_DEFINE(ProviderDesiredState,
                unit_enum<Self>("ProviderDesiredState", kModule)
                    .rename_all(Rename::Lowercase)
                    .variants(variant(Self::Undecided, "Undecided"), variant(Self::Enabled, "Enabled"),
                              variant(Self::Disabled, "Disabled")))

ZEL_JSON_DEFINE(PickerClaim,
                record<Self>("PickerClaim", kModule)
                    .rename_all(Rename::CamelCase)
                    .fields(field("claim_id", &Self::claim_id), field("launch_nonce", &Self::launch_nonce),
                            field("pid", &Self::pid), field("process_start_ms", &Self::process_start_ms),
                            field("detected_providers", &Self::detected_providers)))

ZEL_JSON_DEFINE(FirstScanState,
                tagged_enum<Self>("FirstScanState", kModule)
                    .tag("kind")
                    .rename_all(Rename::CamelCase)
                    .variants(unit_variant<FirstScanUnscanned>("Unscanned"),
                              struct_variant<FirstScanPendingChoice>(
                                  "PendingChoice", field("claim", &FirstScanPendingChoice::claim)),
                              unit_variant<FirstScanComplete>("Complete")))

ZEL_JSON_DEFINE(ManagedFileType, unit_enum<Self>("ManagedFileType", kModule)
                                     .rename_all(Rename::Lowercase)
                                     .variants(variant(Self::Regular, "Regular")))

ZEL_JSON_DEFINE(ManagedFile,
                record<Self>("ManagedFile", kModule)
                    .rename_all(Rename::CamelCase)
                    .fields(field("relative_path", &Self::relative_path).via<Path>(),
                            field("file_type", &Self::file_type), field("sha256", &Self::sha256)))

ZEL_JSON_DEFINE(
    ProviderReceipt,
    record<Self>("ProviderReceipt", kModule)
        .rename_all(Rename::CamelCase)
        .fields(field("installed_version", &Self::installed_version),
                field("installation_home", &Self::installation_home).skip_if_none().via<OptionalPath>(),
                field("files", &Self::files).defaulted()))

ZEL_JSON_DEFINE(ProviderOwnership,
                tagged_enum<Self>("ProviderOwnership", kModule)
                    .tag("kind")
                    .rename_all(Rename::CamelCase)
                    .variants(unit_variant<OwnershipUnmanagedLegacy>("UnmanagedLegacy"),
                              struct_variant<OwnershipManaged>("Managed",
                                                               field("receipt", &OwnershipManaged::receipt))))

ZEL_JSON_DEFINE(ProviderRecord, record<Self>("ProviderRecord", kModule)
                                    .fields(field("desired", &Self::desired).defaulted(),
                                            field("ownership", &Self::ownership).defaulted()))

ZEL_JSON_DEFINE(CliTransactionStage,
                unit_enum<Self>("CliTransactionStage", kModule)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Prepared, "Prepared"),
                              variant(Self::AnchorWritten, "AnchorWritten"),
                              variant(Self::TargetWritten, "TargetWritten"),
                              variant(Self::Verified, "Verified"), variant(Self::Committed, "Committed")))

ZEL_JSON_DEFINE(ArtifactBackupKind,
                unit_enum<Self>("ArtifactBackupKind", kModule)
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::Missing, "Missing"), variant(Self::Regular, "Regular"),
                              variant(Self::Symlink, "Symlink")))

ZEL_JSON_DEFINE(ArtifactBackup,
                record<Self>("ArtifactBackup", kModule)
                    .rename_all(Rename::CamelCase)
                    .fields(field("path", &Self::path).via<Path>(), field("kind", &Self::kind),
                            field("sha256", &Self::sha256).defaulted(),
                            field("symlink_target", &Self::symlink_target).defaulted().via<OptionalPath>(),
                            field("unix_mode", &Self::unix_mode).defaulted()))

ZEL_JSON_DEFINE(
    CliTransactionJournal,
    record<Self>("CliTransactionJournal", kModule)
        .rename_all(Rename::CamelCase)
        .fields(field("stage", &Self::stage), field("transaction_dir", &Self::transaction_dir).via<Path>(),
                field("anchor", &Self::anchor), field("target", &Self::target),
                field("previous_cli_record", &Self::previous_cli_record).defaulted().via<OptionalPath>()))

ZEL_JSON_DEFINE(
    DisplacedCliTarget,
    record<Self>("DisplacedCliTarget", kModule)
        .rename_all(Rename::CamelCase)
        .fields(field("backup", &Self::backup), field("installed_sha256", &Self::installed_sha256),
                field("installed_symlink_target", &Self::installed_symlink_target).via<OptionalPath>()))

ZEL_JSON_DEFINE(IntegrationInstallRecord,
                record<Self>("IntegrationInstallRecord", kModule)
                    .rename_all(Rename::CamelCase)
                    .fields(field("schema_version", &Self::schema_version),
                            field("install_record_revision", &Self::install_record_revision),
                            field("first_scan", &Self::first_scan).defaulted(),
                            field("providers", &Self::providers)
                                .defaulted()
                                .via<EnumKeyedMap<ProviderKey, ProviderRecord>>(),
                            field("cli_journal", &Self::cli_journal).defaulted(),
                            field("displaced_cli_target", &Self::displaced_cli_target).defaulted()))

namespace zel::install_state {

namespace {

bool valid_utf8(std::string_view text) {
  return platform::utf8_lossy(text) == text;
}

bool valid_paths(const ArtifactBackup& b) {
  return valid_utf8(b.path) && (!b.symlink_target || valid_utf8(*b.symlink_target));
}

bool valid_paths(const IntegrationInstallRecord& record) {
  for (const auto& [key, provider] : record.providers) {
    if (!provider.ownership) continue;
    const auto* managed = std::get_if<OwnershipManaged>(&*provider.ownership);
    if (!managed) continue;
    if (managed->receipt.installation_home && !valid_utf8(*managed->receipt.installation_home)) return false;
    for (const auto& file : managed->receipt.files)
      if (!valid_utf8(file.relative_path)) return false;
  }
  if (const auto& j = record.cli_journal) {
    if (!valid_utf8(j->transaction_dir) || !valid_paths(j->anchor) || !valid_paths(j->target)) return false;
    if (j->previous_cli_record && !valid_utf8(*j->previous_cli_record)) return false;
  }
  if (const auto& d = record.displaced_cli_target) {
    if (!valid_paths(d->backup)) return false;
    if (d->installed_symlink_target && !valid_utf8(*d->installed_symlink_target)) return false;
  }
  return true;
}

} // namespace

std::string_view provider_key_name(ProviderKey key) {
  return provider_names[static_cast<std::size_t>(key)];
}

std::expected<std::string, std::string>
encode_integration_install_record(const IntegrationInstallRecord& record) {
  if (!valid_paths(record)) return std::unexpected(std::string("path contains invalid UTF-8 characters"));
  return json::to_pretty_text(record);
}

std::expected<IntegrationInstallRecord, json::Error> parse_integration_install_record(std::string_view text) {
  return json::from_text<IntegrationInstallRecord>(text);
}

} // namespace zel::install_state

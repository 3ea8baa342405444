#include "zel/desktop/records/cli_install.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::desktop;
using namespace zel::desktop::cli_install;

ZEL_JSON_DEFINE(CliInstallKind, unit_enum<Self>("CliInstallKind", "zel_desktop::cli_install")
                                    .rename_all(Rename::CamelCase)
                                    .variants(variant(Self::Symlink, "Symlink"), variant(Self::Copy, "Copy")))

ZEL_JSON_DEFINE(CliInstallRecord,
                record<Self>("CliInstallRecord", "zel_desktop::cli_install")
                    .rename_all(Rename::CamelCase)
                    .fields(field("target", &Self::target).defaulted(), field("hook", &Self::hook),
                            field("kind", &Self::kind), field("app_path", &Self::app_path),
                            field("version", &Self::version),
                            field("target_sha256", &Self::target_sha256).defaulted(),
                            field("hook_sha256", &Self::hook_sha256).defaulted(),
                            field("path_entry_added", &Self::path_entry_added).defaulted(),
                            field("path_dir", &Self::path_dir).defaulted()))

ZEL_JSON_DEFINE(CliInstallScope, unit_enum<Self>("CliInstallScope", "zel_desktop::cli_install")
                                     .rename_all(Rename::CamelCase)
                                     .variants(variant(Self::UserLocal, "UserLocal")))

ZEL_JSON_DEFINE(CliInstall,
                tagged_enum<Self>("CliInstall", "zel_desktop::cli_install")
                    .tag("kind")
                    .rename_all(Rename::CamelCase)
                    .variants(struct_variant<Linked>("Linked", field("path", &Linked::path),
                                                     field("dir_on_path", &Linked::dir_on_path)),
                              struct_variant<Copied>("Copied", field("path", &Copied::path),
                                                     field("version", &Copied::version),
                                                     field("dir_on_path", &Copied::dir_on_path)),
                              struct_variant<AlreadyOurs>("AlreadyOurs", field("path", &AlreadyOurs::path),
                                                          field("dir_on_path", &AlreadyOurs::dir_on_path)),
                              struct_variant<Repaired>("Repaired", field("path", &Repaired::path)),
                              struct_variant<Conflict>("Conflict", field("existing", &Conflict::existing),
                                                       field("version", &Conflict::version)),
                              struct_variant<NeedsPathEntry>("NeedsPathEntry",
                                                             field("dir", &NeedsPathEntry::dir)),
                              struct_variant<Failed>("Failed", field("reason", &Failed::reason))))

ZEL_JSON_DEFINE(CliUninstall,
                tagged_enum<Self>("CliUninstall", "zel_desktop::cli_install")
                    .tag("kind")
                    .rename_all(Rename::CamelCase)
                    .variants(struct_variant<Removed>("Removed", field("path", &Removed::path)),
                              unit_variant<NotInstalled>("NotInstalled"),
                              struct_variant<NotOurs>("NotOurs", field("existing", &NotOurs::existing)),
                              struct_variant<Failed>("Failed", field("reason", &Failed::reason))))

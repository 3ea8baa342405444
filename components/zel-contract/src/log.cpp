#include "zel/contract/log.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::contract::LogSource;

ZEL_JSON_DEFINE(LogSource,
                unit_enum<LogSource>("LogSource", "zel_contract")
                    .doc("Which local log file to read for the Settings Logs viewer.")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(LogSource::Daemon, "Daemon").doc("`zeld.log` — the daemon."),
                              variant(LogSource::Desktop, "Desktop").doc("`desktop.log` — the desktop app.")))

ZEL_JSON_DEFINE(
    zel::contract::LogTail,
    record<Self>("LogTail", "zel_contract")
        .doc("A bounded tail of a local log file.")
        .fields(field("text", &Self::text)
                    .doc("The last bytes of the file, decoded as UTF-8 (lossy). Empty when the file\n"
                         "does not exist yet."),
                field("truncated", &Self::truncated)
                    .doc("True when the file was longer than the requested window and `text` starts\n"
                         "mid-file.")))

ZEL_JSON_DEFINE(
    zel::contract::LogConfig,
    record<Self>("LogConfig", "zel_contract")
        .doc("The daemon's log configuration for the Settings Logs tab.")
        .fields(field("level", &Self::level)
                    .doc("The persisted daemon log level (`error`/`warn`/`info`/`debug`/`trace`).\n"
                         "It takes effect on the daemon's next start.")))

#include "zel/domain/plan.hpp"

#include <utility>

#include "zel/domain/text_enum.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::LiveSourceState;
using zel::domain::NodeOverlay;
using zel::domain::PlanContent;
using zel::domain::PlanSource;
using zel::domain::PlanSourceKind;
using zel::domain::RoomPlan;

ZEL_JSON_DEFINE(
    PlanSourceKind,
    zel::domain::text_only(
        unit_enum<Self>("PlanSourceKind", "zel_domain::plan")
            .doc("The durable source shape behind a room plan.")
            .rename_all(Rename::SnakeCase)
            .other_as(Self::Unknown)
            .variants(
                variant(Self::Markdown, "Markdown").doc("A local Markdown plan file."),
                variant(Self::ArchJson, "ArchJson").doc("A local standalone Arch JSON file."),
                variant(Self::Unknown, "Unknown").doc("A source kind written by a newer Zel version."))))

ZEL_JSON_DEFINE(
    LiveSourceState,
    zel::domain::text_only(
        unit_enum<Self>("LiveSourceState", "zel_domain::plan")
            .doc("Whether an attached source is currently observed for live changes.")
            .rename_all(Rename::SnakeCase)
            .other_as(Self::Unknown)
            .variants(variant(Self::Snapshot, "Snapshot").doc("Content has no live local file source."),
                      variant(Self::Live, "Live").doc("The daemon is watching the source."),
                      variant(Self::Degraded, "Degraded")
                          .doc("The source remains readable/refreshable, but live delivery is unavailable."),
                      variant(Self::Unknown, "Unknown")
                          .doc("An observation state written by a newer Zel version."))))

ZEL_JSON_DEFINE(
    PlanSource,
    record<Self>("PlanSource", "zel_domain::plan")
        .doc("Where a room's plan comes from. v1 is **local file only** — the daemon reads\n"
             "a canonicalized `.md` path; remote sources (https/GitHub/S3) are deferred.")
        .fields(
            field("raw", &Self::raw).doc("Exactly what the operator/agent passed to `zel plan set`."),
            field("canonical", &Self::canonical)
                .doc("The canonicalized absolute path the daemon actually reads."),
            field("label", &Self::label).doc("Display title; `\"\"` defaults to the file name.").defaulted(),
            field("attachment_id", &Self::attachment_id)
                .doc("Opaque generation identity, minted on every explicit attach/reattach.")
                .defaulted(),
            field("kind", &Self::kind)
                .doc("Source kind. Missing legacy values default to Markdown.")
                .defaulted(),
            field("event_profile", &Self::event_profile)
                .doc("Profile used only for event fanout and watcher rebuild.")
                .defaulted()))

// ---- reading: the wire forms and their conversion ---------------------------
namespace {

// A source as the daemon sends it: the kind may be left out (older daemons).
struct PlanSourceWire {
  std::string raw, canonical, label, attachment_id;
  std::optional<PlanSourceKind> kind;
  std::string event_profile;
};

const RecordDef<PlanSourceWire>& plan_source_wire() {
  using W = PlanSourceWire;
  static const auto def =
      record<W>("PlanSourceWire", "zel_domain::plan")
          .fields(field("raw", &W::raw), field("canonical", &W::canonical),
                  field("label", &W::label).defaulted(),
                  field("attachment_id", &W::attachment_id).defaulted(), field("kind", &W::kind).defaulted(),
                  field("event_profile", &W::event_profile).defaulted());
  return def;
}

} // namespace

// Reading only; the wire form is never written or described on its own.
template <> struct zel::json::Codec<PlanSourceWire> {
  static bool read(TextReader& r, PlanSourceWire& out) { return plan_source_wire().read(r, out); }
  template <class Tag> static bool read(const Tree<Tag>& v, PlanSourceWire& out, Error& e) {
    return plan_source_wire().read(v, out, e);
  }
  static void write(Writer& w, const PlanSourceWire& v) { plan_source_wire().write(w, v); }
  static DataType describe(TypeCollection& tc) { return plan_source_wire().describe_inline(tc); }
};

namespace {

struct RoomPlanWire {
  zel::domain::ChatId chat_id;
  std::optional<PlanSourceWire> source;
  std::optional<PlanContent> cache;
  std::string last_error;
  std::optional<LiveSourceState> live_source_state;
  std::string watch_error;
  NodeOverlay overlay;
  std::int64_t updated_at = 0;
  std::uint32_t doc_rev = 0;
};

const RecordDef<RoomPlanWire>& room_plan_wire() {
  using W = RoomPlanWire;
  static const auto def =
      record<W>("RoomPlanWire", "zel_domain::plan")
          .fields(field("chat_id", &W::chat_id), field("source", &W::source), field("cache", &W::cache),
                  field("last_error", &W::last_error).defaulted(),
                  field("live_source_state", &W::live_source_state).defaulted(),
                  field("watch_error", &W::watch_error).defaulted(),
                  field("overlay", &W::overlay).defaulted(), field("updated_at", &W::updated_at).defaulted(),
                  field("doc_rev", &W::doc_rev).defaulted());
  return def;
}

constexpr auto kNoLiveObservation = "live file observation is not available; use plan refresh after editing";

// Fills in what the daemon left unstated: a missing source kind follows the
// cached body (a pushed diagram is "arch"), and an unstated or unknown
// observation state follows the source: no live file is a snapshot, a live
// file without a stated watch is degraded, with a message when none was given.
RoomPlan to_room_plan(RoomPlanWire&& w) {
  RoomPlan p;
  p.chat_id = std::move(w.chat_id);
  p.cache = std::move(w.cache);
  p.last_error = std::move(w.last_error);
  p.watch_error = std::move(w.watch_error);
  p.overlay = std::move(w.overlay);
  p.updated_at = w.updated_at;
  p.doc_rev = w.doc_rev;
  if (w.source) {
    PlanSourceWire& s = *w.source;
    PlanSourceKind kind = PlanSourceKind::Markdown;
    if (s.kind)
      kind = *s.kind;
    else if (p.cache && p.cache->content_type == "arch")
      kind = PlanSourceKind::ArchJson;
    p.source = PlanSource{std::move(s.raw),
                          std::move(s.canonical),
                          std::move(s.label),
                          std::move(s.attachment_id),
                          kind,
                          std::move(s.event_profile)};
  }
  const LiveSourceState stated = w.live_source_state.value_or(LiveSourceState::Unknown);
  if (stated != LiveSourceState::Unknown) {
    p.live_source_state = stated;
  } else if (!p.source || p.source->canonical.empty()) {
    p.live_source_state = LiveSourceState::Snapshot;
  } else {
    p.live_source_state = LiveSourceState::Degraded;
    if (p.watch_error.empty()) p.watch_error = kNoLiveObservation;
  }
  return p;
}

// Written and described as `RoomPlan`; read through `RoomPlanWire` and converted.
class RoomPlanDef : public RecordDef<RoomPlan> {
public:
  explicit RoomPlanDef(RecordDef<RoomPlan> plan) : RecordDef<RoomPlan>(std::move(plan)) {}

  bool read(TextReader& r, RoomPlan& out) const {
    RoomPlanWire w;
    if (!room_plan_wire().read(r, w)) return false;
    out = to_room_plan(std::move(w));
    return true;
  }
  template <class Tag> bool read(const Tree<Tag>& v, RoomPlan& out, Error& e) const {
    RoomPlanWire w;
    if (!room_plan_wire().read(v, w, e)) return false;
    out = to_room_plan(std::move(w));
    return true;
  }
};

} // namespace

ZEL_JSON_DEFINE(
    RoomPlan,
    RoomPlanDef(
        record<Self>("RoomPlan", "zel_domain::plan")
            .doc("A room's full plan record: source + cached body + overlay. Per-`chat_id`\n"
                 "snapshot, last-write-wins, broadcast on a `room_plan` event (the `RoomBoard`/\n"
                 "`RoomOrg` precedent).")
            .fields(field("chat_id", &Self::chat_id).doc("The room this plan belongs to."),
                    field("source", &Self::source).doc("The attached source; `None` = no plan attached."),
                    field("cache", &Self::cache)
                        .doc("Last successful read; survives a failed refresh (stale beats blank)."),
                    field("last_error", &Self::last_error)
                        .doc("Last read failure, human-worded; `\"\"` = none.")
                        .defaulted(),
                    field("live_source_state", &Self::live_source_state)
                        .doc("Live observation state, separate from source document health.")
                        .defaulted(),
                    field("watch_error", &Self::watch_error)
                        .doc("Bounded operator-facing watcher/observation error.")
                        .defaulted(),
                    field("overlay", &Self::overlay).doc("The live \"where I'm working\" layer.").defaulted(),
                    field("updated_at", &Self::updated_at)
                        .doc("When anything here last changed (unix epoch millis).")
                        .defaulted()
                        .describe_as(as_f64),
                    field("doc_rev", &Self::doc_rev)
                        .doc("Document revision: bumped ONLY when the plan **document** changes (attach,\n"
                             "pushed diagram, a refresh that read different content, a clear) — never by\n"
                             "overlay focus/status writes, which ride the same record/event. The desktop's\n"
                             "\"plan updated\" badge keys on this; without it a client can't tell a\n"
                             "document write from an overlay heartbeat on its first sight of a record.\n"
                             "Monotonic across clear→reattach: `clear_plan` persists an empty tombstone\n"
                             "carrying the bumped revision, so a client that missed the clear can never\n"
                             "see two different documents at the same revision. `0` only on records\n"
                             "written by older daemons (clients fall back to comparing content) and on\n"
                             "never-attached rooms.")
                        .defaulted())))

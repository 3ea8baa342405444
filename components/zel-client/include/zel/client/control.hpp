#pragma once
// The daemon-control interface: the operations of operations.def in their
// fixed slot order. Every operation but `events` returns a lazy operation: calling it only stores the
// arguments; awaiting it writes the request, sends it and reads the reply.
// Text views and list views are borrowed until the operation completes.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "zel/client/cancel.hpp"
#include "zel/client/channel.hpp"
#include "zel/client/operation_rows.hpp"
#include "zel/contract/control_error.hpp"

// Records the operations carry; each is defined by the component that owns it.
namespace zel::contract {
struct ArchiveOpts;
struct ArtifactUpload;
struct CopilotBridgeDeliveries;
struct CopilotBridgePermissionDecision;
struct CopilotBridgeQuestionResponse;
struct CopilotBridgeRegistered;
struct CopilotBridgeReportAck;
struct CopilotBridgeStatus;
struct DockerSandboxSupport;
struct EnsureOpts;
struct InviteOutcome;
struct KickoffOutcome;
struct LaneTaskWriteResp;
struct LogConfig;
enum class LogSource;
struct LogTail;
struct RoomMsgQuery;
struct RuntimeProbeResult;
struct RuntimeTemplateOpts;
struct RuntimeTemplateSaveResult;
struct Target;
struct TaskApplyResp;
struct TaskListPage;
struct TaskOp;
struct UsageReportRequest;
struct UsageSessionsRequest;
} // namespace zel::contract

namespace zel::domain {
struct AccountIdentity;
struct AccountInfo;
struct AccountRoomSnapshot;
struct ActivityLogEntry;
struct ActivityQuery;
struct ActivityReport;
struct AddablePeer;
struct AgentQuestion;
struct AgentQuestionAnswer;
struct Artifact;
enum class AttentionResolution;
struct BillingBlock;
struct ChatMessage;
struct ChatRoom;
struct ContactRequest;
struct ContactsOverview;
struct ContactsSnapshot;
struct DashboardSnapshot;
struct DeploymentStatus;
struct DiscoverySnapshot;
struct Event;
struct ExperimentInfo;
struct ExperimentsSnapshot;
struct HostSessionView;
struct HostThreadSettings;
struct Message;
enum class NodeStatus;
struct NotificationPreferences;
struct OperatorBriefing;
struct OperatorBriefingFile;
struct OperatorBriefingView;
struct Participant;
struct PeerArchive;
struct PeerStatus;
struct RateLimitSnapshot;
struct ReachablePeer;
struct ReconcileRow;
struct ResolvedContact;
enum class RoomActivityLevel;
struct RoomBoard;
struct RoomHeadSnapshot;
struct RoomLocality;
struct RoomMessagePage;
struct RoomOrg;
struct RoomPlan;
enum class RoomRefreshReason;
struct RoomTask;
struct RoomWorkLane;
struct RuntimeDefaults;
struct RuntimeGaugeSnapshot;
struct RuntimeModel;
enum class RuntimePermissionOutcome;
struct RuntimePermissionRecord;
struct SendResult;
struct TaskChange;
enum class TimeRange;
struct UpdateStatus;
struct UsageRefreshOutcome;
struct UsageReport;
struct UsageSessionsReport;
struct UserProfile;
struct WorkItem;
struct WorkItemList;
enum class WorkStatus;
} // namespace zel::domain

namespace zel::client {

// Request records of the lane-task and Copilot bridge operations, and the
// two-field reply of pair_room (requests.hpp, bridge_requests.hpp, envelopes).
struct CopilotBridgeActivityReport;
struct CopilotBridgeFailedReport;
struct CopilotBridgeInjectedReport;
struct CopilotBridgePermissionRequest;
struct CopilotBridgePoll;
struct CopilotBridgeQuestionRequest;
struct CopilotBridgeRegistration;
struct CopilotBridgeSessionRef;
struct CopilotBridgeTodosSnapshot;
struct LaneTaskContext;
struct LaneTaskCreate;
struct LaneTaskFilter;
struct LaneTaskUpdate;
struct PairRoomResp;

template <class T> using Op = boost::asio::awaitable<std::expected<T, contract::ControlError>>;

class Control {
public:
  virtual ~Control() = default;

#define ZEL_OPERATION(name, method, route, path, body, reply, result, params)                                \
  virtual result name(ZEL_OP_PARAMS(params)) const = 0;
#include "zel/client/operations.def"
};

} // namespace zel::client

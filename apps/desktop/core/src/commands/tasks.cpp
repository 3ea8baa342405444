// The room task board, the one-send work kickoff, and the agents' work items
// and lanes. The daemon owns the board, the items and every rule about them;
// the desktop carries the arguments as read and the daemon's record back.
#include "relay.hpp"
#include "zel/contract/kickoff.hpp"
#include "zel/contract/target.hpp"
#include "zel/domain/roomboard.hpp"
#include "zel/domain/work_lane.hpp"
#include "zel/domain/workitem.hpp"

namespace zel::desktop {

namespace {

using client::Control;
using contract::Target;
using Text = std::string;
using TextList = std::vector<std::string>;

// The desktop links no native task id when it takes a task.
client::Op<domain::RoomTask> take_task(const Control& client, Target target, const Text& chat_id,
                                       const Text& uid) {
  return client.room_task_take(std::move(target), chat_id, uid, "");
}

constexpr CommandEntry kTaskCommands[] = {
    async_command("get_room_board", pass_through<&Control::get_room_board, Arg<"chatId", Text>>),
    async_command("room_task_create",
                  pass_through<&Control::room_task_create, Arg<"target", Target>, Arg<"chatId", Text>,
                               Arg<"subject", Text>, Arg<"detail", Text>, Arg<"componentNodeIds", TextList>>),
    async_command("room_task_take",
                  pass_through<&take_task, Arg<"target", Target>, Arg<"chatId", Text>, Arg<"uid", Text>>),
    async_command("room_task_set_status",
                  pass_through<&Control::room_task_set_status, Arg<"target", Target>, Arg<"chatId", Text>,
                               Arg<"uid", Text>, Arg<"status", domain::WorkStatus>>),
    async_command("room_task_remove", pass_through<&Control::room_task_remove, Arg<"target", Target>,
                                                   Arg<"chatId", Text>, Arg<"uid", Text>>),
    async_command("room_task_edit",
                  pass_through<&Control::room_task_edit, Arg<"target", Target>, Arg<"chatId", Text>,
                               Arg<"uid", Text>, OptArg<"subject", Text>, OptArg<"detail", Text>,
                               OptArg<"componentNodeIds", TextList>>),
    async_command("kickoff_work",
                  pass_through<&Control::kickoff_work, Arg<"profile", Text>, Arg<"agent", Target>,
                               Arg<"message", Text>, Arg<"artifactIds", TextList>>),
    async_command("list_work_items",
                  pass_through<&Control::list_work_items, Arg<"target", Target>, OptArg<"room", Text>>),
    async_command("list_room_work_lanes",
                  pass_through<&Control::list_room_work_lanes, Arg<"profile", Text>, Arg<"chatId", Text>>),
    async_command("work_item_history",
                  pass_through<&Control::work_item_history, Arg<"target", Target>, OptArg<"room", Text>,
                               OptArg<"storageLane", Text>, Arg<"itemId", Text>>),
    async_command("set_work_items",
                  pass_through<&Control::set_work_items, Arg<"target", Target>, OptArg<"room", Text>,
                               Arg<"items", std::vector<domain::WorkItem>>>),
};

}  // namespace

std::span<const CommandEntry> task_commands() { return kTaskCommands; }

}  // namespace zel::desktop

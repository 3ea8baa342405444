// Taking a task of the room task board. The board, the work kickoff and the
// agents' work items are otherwise relayed commands.
#include "zel/contract/target.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/domain/roomboard.hpp"

namespace zel::desktop {

namespace {

using client::Control;
using contract::Target;
using Text = std::string;

// The desktop links no native task id when it takes a task.
client::Op<domain::RoomTask> take_task(const Control& client, Target target, const Text& chat_id,
                                       const Text& uid) {
  return client.room_task_take(std::move(target), chat_id, uid, "");
}

constexpr CommandEntry kTaskCommands[] = {
    async_command("room_task_take",
                  pass_through<&take_task, Arg<"target", Target>, Arg<"chatId", Text>, Arg<"uid", Text>>),
};

} // namespace

std::span<const CommandEntry> task_commands() {
  return kTaskCommands;
}

} // namespace zel::desktop

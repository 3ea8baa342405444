// Loaded into the window's page process before it loads a page. The engine's
// allocator, as it starts, keeps pages it has partly used after each flood of
// events, and gives none of them back when asked to. Its compact mode (the
// one the engine uses where memory is short) gives free pages back sooner and
// packs small objects closer: after three two-minute floods the page process
// kept 12 MiB less of its own memory, with clicks answered as fast.
//
// The page may also ask for what it let go to be given back (`__zelRelease()`,
// on the main frame's window): once a room it left is made again in one go,
// the pages its old copies held are garbage that an idle page would keep for
// minutes. Above kReleaseAboveMiB of its own memory the process then gives
// back as the engine does when memory is short (a collection, the compiled
// code, the caches): after a read of 20,000 messages the page process went
// from 112 to 66 MiB of its own, where a collection alone gave back nothing.
//
// Neither the compact mode nor that release is part of the engine's public
// interface: both are looked up, and left alone where the engine lacks them.
#include <JavaScriptCore/JavaScript.h>
#include <dlfcn.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cstdio>

namespace {

// Above what the page holds at idle with a few rooms kept (55 to 61 MiB).
constexpr long kReleaseAboveMiB = 96;

// The process's own memory (its anonymous resident pages), in MiB.
long own_mib() {
  long size = 0, resident = 0, shared = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  const bool read = std::fscanf(statm, "%ld %ld %ld", &size, &resident, &shared) == 3;
  std::fclose(statm);
  return read ? (resident - shared) * sysconf(_SC_PAGESIZE) / (1024 * 1024) : 0;
}

void release(gpointer frame) {
  if (own_mib() <= kReleaseAboveMiB) return;
  // WTF::MemoryPressureHandler::singleton().releaseMemory(Critical::Yes, Synchronous::Yes)
  using Singleton = void* (*)();
  using ReleaseMemory = void (*)(void*, bool critical, bool synchronous);
  static auto* handler =
      reinterpret_cast<Singleton>(dlsym(RTLD_DEFAULT, "_ZN3WTF21MemoryPressureHandler9singletonEv"));
  static auto* release_memory = reinterpret_cast<ReleaseMemory>(
      dlsym(RTLD_DEFAULT, "_ZN3WTF21MemoryPressureHandler13releaseMemoryENS_8CriticalENS_11SynchronousE"));
  if (handler && release_memory) {
    release_memory(handler(), true, true);
    return;
  }
  // Without it, the public call: a hint that much was let go.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (auto context = webkit_frame_get_javascript_global_context(WEBKIT_FRAME(frame)))
    JSGarbageCollect(context);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void offer_release(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* call = jsc_value_new_function(context, "__zelRelease", G_CALLBACK(release), g_object_ref(frame),
                                          g_object_unref, G_TYPE_NONE, 0);
  jsc_context_set_value(context, "__zelRelease", call);
  g_object_unref(call);
  g_object_unref(context);
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  using Enable = void (*)(bool);
  if (auto* enable = reinterpret_cast<Enable>(dlsym(RTLD_DEFAULT, "_ZN3WTF18fastEnableMiniModeEb")))
    enable(true);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(offer_release),
                   nullptr);
}

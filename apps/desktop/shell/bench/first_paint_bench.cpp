// One start of the window for the first-paint and idle-memory comparisons:
//
//   zel_first_paint_bench app CONFIG_DIR [stay]   the desktop application itself
//   zel_first_paint_bench bare PAGE_FILE [stay]   a plain GTK window of the same size with a WebKit view
//                                                 loading the file
//   zel_first_paint_bench bare-unaccelerated PAGE_FILE [stay]
//                                                 the same, painting without GPU compositing as the
//                                                 application's windows do
//
// Prints "first-paint <ms since the epoch>" when the page's first contentful
// paint is recorded (or its first frame with content, see kFirstPaintProbe), then, after two idle seconds,
// "rss-kib <this process> <its descendants (WebKit's processes)>", and exits. With "stay" it
// runs on after the first line until it is stopped, for its memory to be read from outside
// (tests/e2e/idle_memory_bench.py).

#include "entry.hpp"
#include "zel/desktop/shell/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

long rss_kib(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

long descendants_rss_kib(int root) {
  std::multimap<int, int> children;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      int pid = std::atoi(entry->d_name);
      if (pid <= 0) continue;
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), {});
      auto close = text.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(text.substr(close + 2));
      char state = 0;
      int ppid = 0;
      rest >> state >> ppid;
      children.emplace(ppid, pid);
    }
    closedir(proc);
  }
  long total = 0;
  std::vector<int> pending{root};
  while (!pending.empty()) {
    int pid = pending.back();
    pending.pop_back();
    auto [begin, end] = children.equal_range(pid);
    for (auto it = begin; it != end; ++it) {
      total += rss_kib(it->second);
      pending.push_back(it->second);
    }
  }
  return total;
}

bool g_stay = false;

void report_and_exit_later(double first_paint) {
  std::printf("first-paint %.3f\n", first_paint);
  std::fflush(stdout);
  if (g_stay) return;
  g_timeout_add(
      2000,
      [](gpointer) -> gboolean {
        std::printf("rss-kib %ld %ld\n", rss_kib(getpid()), descendants_rss_kib(getpid()));
        std::fflush(stdout);
        std::_Exit(0);
      },
      nullptr);
}

int bare(const char* page_file, bool unaccelerated) {
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 720);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  // Module scripts load from files only with file access allowed.
  auto* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, TRUE);
  if (unaccelerated)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gchar* uri = g_filename_to_uri(page_file, nullptr, nullptr);
  webkit_web_view_load_uri(view, uri);
  g_free(uri);
  gtk_widget_show_all(window);
  g_timeout_add(
      5,
      [](gpointer data) -> gboolean {
        static bool reported = false;
        if (reported) return G_SOURCE_REMOVE;
        webkit_web_view_evaluate_javascript(
            WEBKIT_WEB_VIEW(data), zel::desktop::kFirstPaintProbe.data(),
            static_cast<gssize>(zel::desktop::kFirstPaintProbe.size()), nullptr, nullptr, nullptr,
            [](GObject* object, GAsyncResult* result, gpointer) {
              JSCValue* value =
                  webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, nullptr);
              double at = value && jsc_value_is_number(value) ? jsc_value_to_double(value) : -1;
              if (value) g_object_unref(value);
              if (at > 0 && !reported) {
                reported = true;
                report_and_exit_later(at);
              }
            },
            nullptr);
        return G_SOURCE_CONTINUE;
      },
      view);
  gtk_main();
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "stay")) {
    std::fputs(
        "usage: zel_first_paint_bench app CONFIG_DIR [stay] | bare PAGE_FILE [stay] | bare-unaccelerated "
        "PAGE_FILE [stay]\n",
        stderr);
    return 2;
  }
  g_stay = argc == 4;
  std::string mode = argv[1];
  if (mode == "bare" || mode == "bare-unaccelerated") return bare(argv[2], mode == "bare-unaccelerated");
  if (mode != "app") return 2;
  return zel::desktop::run({argv[0], "--config-dir", argv[2]}, report_and_exit_later);
}

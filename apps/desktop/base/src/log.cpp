#include "zel/desktop/base/log.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include <fmt/chrono.h>
#include <spdlog/details/file_helper.h>
#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace zel::desktop {

namespace {

namespace fs = std::filesystem;

// A file that is set aside, never deleted, when it reaches its size limit:
// "desktop.log" becomes "desktop_2026-12-17_01-52-03.log" (with "_N" added
// when that name is taken) and a new "desktop.log" is begun.
class KeepAllFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
  KeepAllFileSink(fs::path path, std::size_t max_size) : path_(std::move(path)), max_size_(max_size) {
    file_.open(path_.string(), false);
    size_ = file_.size();
  }

protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    if (size_ > 0 && size_ + line.size() > max_size_) set_aside();
    file_.write(line);
    size_ += line.size();
  }
  void flush_() override { file_.flush(); }

private:
  void set_aside() {
    file_.close();
    const auto stamp = fmt::format("{:%Y-%m-%d_%H-%M-%S}", fmt::localtime(std::time(nullptr)));
    fs::path aside = path_.parent_path() / (path_.stem().string() + "_" + stamp + path_.extension().string());
    for (int n = 1; fs::exists(aside); ++n)
      aside = path_.parent_path() /
              (path_.stem().string() + "_" + stamp + "_" + std::to_string(n) + path_.extension().string());
    std::error_code ec;
    fs::rename(path_, aside, ec);
    // When the rename fails the old content is kept and the file grows on.
    file_.open(path_.string(), false);
    size_ = file_.size();
  }

  fs::path path_;
  std::size_t max_size_;
  std::size_t size_ = 0;
  spdlog::details::file_helper file_;
};

// The time stamp comes from the sink; target and level are part of the text.
constexpr const char* kPattern = "[%Y-%m-%d][%H:%M:%S]%v";

spdlog::level::level_enum to_spdlog(LogLevel level) {
  switch (level) {
  case LogLevel::Trace:
    return spdlog::level::trace;
  case LogLevel::Debug:
    return spdlog::level::debug;
  case LogLevel::Info:
    return spdlog::level::info;
  case LogLevel::Warn:
    return spdlog::level::warn;
  case LogLevel::Error:
    return spdlog::level::err;
  }
  return spdlog::level::info;
}

std::string_view level_name(LogLevel level) {
  switch (level) {
  case LogLevel::Trace:
    return "TRACE";
  case LogLevel::Debug:
    return "DEBUG";
  case LogLevel::Info:
    return "INFO";
  case LogLevel::Warn:
    return "WARN";
  case LogLevel::Error:
    return "ERROR";
  }
  return "INFO";
}

std::shared_ptr<spdlog::logger> make_logger(std::vector<spdlog::sink_ptr> sinks) {
  auto logger = std::make_shared<spdlog::logger>("zel", sinks.begin(), sinks.end());
  logger->set_formatter(std::make_unique<spdlog::pattern_formatter>(kPattern));
  logger->set_level(spdlog::level::info);
  logger->flush_on(spdlog::level::info);
  return logger;
}

struct Sink {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger = make_logger({std::make_shared<spdlog::sinks::stderr_sink_mt>()});
};

Sink& sink() {
  static Sink s;
  return s;
}

std::shared_ptr<spdlog::logger> current_logger() {
  std::lock_guard lock(sink().mutex);
  return sink().logger;
}

} // namespace

void log(LogLevel level, std::string_view target, std::string_view message,
         std::initializer_list<LogField> fields) {
  auto logger = current_logger();
  if (!logger->should_log(to_spdlog(level))) return;
  std::string text;
  text.reserve(target.size() + message.size() + 16);
  text += '[';
  text += target;
  text += "][";
  text += level_name(level);
  text += "] ";
  text += message;
  for (const auto& f : fields) {
    text += ' ';
    text += f.key;
    text += '=';
    text += f.value;
  }
  logger->log(to_spdlog(level), spdlog::string_view_t(text.data(), text.size()));
}

std::expected<void, std::string> install_log_sink(const LogSinkConfig& config) {
  std::vector<spdlog::sink_ptr> sinks;
  if (config.to_stdout) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  try {
    for (const auto& [dir, name] : {std::pair{config.app_log_dir, "zel-desktop.log"},
                                    std::pair{config.config_log_dir, "desktop.log"}}) {
      if (dir.empty()) continue;
      std::error_code ec;
      fs::create_directories(dir, ec);
      sinks.push_back(std::make_shared<KeepAllFileSink>(dir / name, config.max_file_size));
    }
  } catch (const spdlog::spdlog_ex& e) {
    return std::unexpected(std::string("could not open log file: ") + e.what());
  }
  auto logger = make_logger(std::move(sinks));
  logger->set_level(current_logger()->level());
  std::lock_guard lock(sink().mutex);
  sink().logger = std::move(logger);
  return {};
}

void set_log_level(LogLevel level) {
  current_logger()->set_level(to_spdlog(level));
}

void flush_log() {
  current_logger()->flush();
}

std::filesystem::path default_app_log_dir(const EnvLookup& env) {
  return unix_profile_base(env) / "com.quarnel.zel" / "logs";
}

} // namespace zel::desktop

#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <thread>

namespace zelk::test {

// An HTTP(S) server on 127.0.0.1 on a free port, run on its own thread for one test.
template <typename Server = httplib::Server>
class LoopbackServer {
 public:
  template <typename... Args>
  explicit LoopbackServer(Args&&... args) : server_(std::make_unique<Server>(std::forward<Args>(args)...)) {}
  ~LoopbackServer() { stop(); }

  Server& routes() { return *server_; }
  // Binds and starts serving; false when the server could not start (a bad certificate, say).
  bool start() {
    if (!server_->is_valid()) return false;
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  void stop() {
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  int port() const { return port_; }

 private:
  std::unique_ptr<Server> server_;
  std::thread thread_;
  int port_ = 0;
};

using LoopbackHttps = LoopbackServer<httplib::SSLServer>;

}  // namespace zelk::test

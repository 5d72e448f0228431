/*
 * Keeps one running copy per user and display by means of a Unix stream socket.
 * claim_single_instance first connects to any listener at the path and sends a fixed request. If
 * nothing answers, it binds and listens itself, and on failure removes the stale file once and
 * retries. The listening descriptor and its path are file-level state: the host polls the
 * descriptor, serve_single_instance drains it, and release_single_instance clears it.
 */
#include "platform/win32/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {
int listener = -1;
std::string listener_path;
// This is sent and checked without its terminating zero: 6 bytes.
constexpr char front_request[] = "front\n";

bool fill_address(const std::string& path, sockaddr_un* address) {
  // The path must leave room for a terminating zero in sun_path; the memset supplies that zero.
  if (path.size() >= sizeof address->sun_path) return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.data(), path.size());
  return true;
}

bool peer_is_this_user(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // Returns false when the peer's credentials cannot be read as well as when they name another
  // user.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

// A private folder of this user: made when missing, refused when someone else owns it or may
// enter it.
bool private_folder(const std::string& folder) {
  // lstat does not follow a symbolic link, so a link put in the folder's place fails the directory
  // test.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info{};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}

// Connects to a copy already listening there; -1 when none answers.
int connect_to_running(const sockaddr_un& address) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && peer_is_this_user(fd)) return fd;
  close(fd);
  return -1;
}

bool listen_at(const sockaddr_un& address) {
  // Non-blocking, so accept4 fails once the queue is empty, which ends serve_single_instance's
  // loop.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return false;
  }
  listener = fd;
  listener_path = address.sun_path;
  return true;
}
}  // namespace

std::string single_instance_socket_path(const std::string& display) {
  std::string folder;
  // The runtime folder is used only when it is an absolute path.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    folder = runtime;
  } else {
    folder = "/tmp/tarnwick-" + std::to_string(getuid());
  }
  std::string name = display;
  // Slashes become underscores so the display stays within one file name; ":0" gives
  // "tarnwick-instance:0.socket".
  for (char& c : name)
    if (c == '/') c = '_';
  return folder + "/tarnwick-instance" + name + ".socket";
}

instance_claim claim_single_instance(const std::string& socket_path) {
  sockaddr_un address;
  if (!fill_address(socket_path, &address)) return instance_claim::failed;
  const std::string folder = socket_path.substr(0, socket_path.rfind('/'));
  if (!private_folder(folder)) return instance_claim::failed;
  if (int running = connect_to_running(address); running >= 0) {
    const bool sent = send(running, front_request, sizeof front_request - 1, MSG_NOSIGNAL) > 0;
    close(running);
    // When sending fails, this copy goes on to claim the socket itself.
    if (sent) return instance_claim::other_raised;
  }
  if (listen_at(address)) return instance_claim::first;
  // Nobody answered: the file was left by a copy that ended without removing it.
  unlink(socket_path.c_str());
  return listen_at(address) ? instance_claim::first : instance_claim::failed;
}

int single_instance_socket() { return listener; }

void serve_single_instance(void (*bring_to_front)()) {
  if (listener < 0) return;
  for (;;) {
    int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) return;
    char request[sizeof front_request] = {};
    pollfd wait{peer, POLLIN, 0};
    // The peer must send exactly the 6 request bytes within one second. recv reads at most 6, so
    // the zeroed buffer stays terminated for strcmp.
    const bool asked = peer_is_this_user(peer) && poll(&wait, 1, 1000) == 1 &&
                       recv(peer, request, sizeof request - 1, 0) == ssize_t(sizeof front_request - 1) &&
                       std::strcmp(request, front_request) == 0;
    close(peer);
    // The front request is acted on only after the peer is closed.
    if (asked && bring_to_front) bring_to_front();
  }
}

void release_single_instance() {
  if (listener < 0) return;
  close(listener);
  unlink(listener_path.c_str());
  listener = -1;
  listener_path.clear();
}

/*
 * Exercises the single-instance guard built on a Unix domain socket: the first claim on a socket
 * path wins, and a later claim from another process raises that first copy and ends. Each fixture
 * case works in a fresh private folder from mkdtemp. TearDown releases the claim before removing
 * that folder. A second copy is a forked child that claims the same path and returns the result as
 * its exit status. The parent must then call serve_single_instance for the raise callback to be
 * counted.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/win32/single_instance.h"

namespace {
// Counts raise callbacks. It is global because the callback is a plain function with no context,
// and SetUp resets it.
int raised;
void count_raise() { ++raised; }

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the array must be writable, and it creates the
    // folder with mode 0700.
    char pattern[] = "/tmp/tarnwick-instance-XXXXXX";
    folder_ = mkdtemp(pattern);
    socket_ = folder_ + "/copy.socket";
    raised = 0;
  }
  void TearDown() override {
    release_single_instance();
    std::filesystem::remove_all(folder_);
  }
  // A second copy, as its own process, asks; its answer is its exit status.
  int second_copy() {
    const pid_t pid = fork();
    // The child leaves through _exit, which skips the parent's exit handlers and gtest teardown.
    // The claim result must fit the 0–255 exit status.
    if (pid == 0) _exit(int(claim_single_instance(socket_)));
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
  }
  std::string folder_, socket_;
};

TEST_F(SingleInstance, SecondCopyRaisesTheFirstAndEnds) {
  ASSERT_EQ(claim_single_instance(socket_), instance_claim::first);
  EXPECT_EQ(second_copy(), int(instance_claim::other_raised));
  serve_single_instance(count_raise);
  EXPECT_EQ(raised, 1);
  serve_single_instance(count_raise);
  EXPECT_EQ(raised, 1) << "each request raises once";
}

TEST_F(SingleInstance, SocketLeftByACrashedCopyIsTakenOver) {
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socket_.c_str());
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Binding created the socket file. Closing it without listen leaves a file that nobody answers,
  // as after a crash.
  close(stale);  // the file stays, nobody listens
  ASSERT_TRUE(std::filesystem::exists(socket_));
  EXPECT_EQ(claim_single_instance(socket_), instance_claim::first);
  EXPECT_EQ(second_copy(), int(instance_claim::other_raised));
}

TEST_F(SingleInstance, FolderOthersMayEnterIsRefused) {
  // Opening the folder to group and others makes the claim refuse it.
  chmod(folder_.c_str(), 0755);
  EXPECT_EQ(claim_single_instance(socket_), instance_claim::failed);
}

TEST_F(SingleInstance, ReleaseRemovesTheSocket) {
  ASSERT_EQ(claim_single_instance(socket_), instance_claim::first);
  release_single_instance();
  EXPECT_FALSE(std::filesystem::exists(socket_));
}

TEST(SingleInstancePath, OnePerDisplayInTheRuntimeFolder) {
  setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  EXPECT_EQ(single_instance_socket_path(":1"), "/run/user/1000/tarnwick-instance:1.socket");
  EXPECT_NE(single_instance_socket_path(":1"), single_instance_socket_path(":2"));
  setenv("XDG_RUNTIME_DIR", "relative", 1);
  // A relative runtime folder is not used, and the path falls back under /tmp.
  EXPECT_EQ(single_instance_socket_path(":1").rfind("/tmp/tarnwick-", 0), 0u);
  unsetenv("XDG_RUNTIME_DIR");
}
}  // namespace

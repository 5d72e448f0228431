// The buffered stream over a file of known bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <vector>

#include "fileformats/file_stream.h"
#include "toolbox/memory.h"

namespace {

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("tarnwick-stream-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    init_file_manager(folder_.string(), folder_.string());
    saved_budget_ = heap_budget();
    heap_budget_set(heap_bytes_in_use() + 1'000'000);
  }
  void TearDown() override {
    if (ref_ != 0) {
      ParamBlockRec pb{};
      pb.ioParam.ioRefNum = ref_;
      PBClose(&pb, false);
    }
    io_buffer_free();
    heap_budget_set(saved_budget_);
    std::filesystem::remove_all(folder_);
  }

  // A file of n bytes, byte i = i mod 251, opened; the stream over it.
  void open_file(int32_t n, SignedByte permission = fsRdPerm) {
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) bytes[size_t(i)] = uint8_t(i % 251);
    put("data", bytes);
    unsigned char name[] = {4, 'd', 'a', 't', 'a'};
    HParamBlockRec pb{};
    pb.ioParam.ioNamePtr = name;
    pb.ioParam.ioPermssn = permission;
    ASSERT_EQ(PBHOpen(&pb, false), noErr);
    ref_ = pb.ioParam.ioRefNum;
    stream_ = {};
    stream_.pb.ioParam.ioRefNum = ref_;
  }
  void put(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::vector<uint8_t> contents(const char* name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path folder_;
  Size saved_budget_ = 0;
  short ref_ = 0;
  file_stream stream_{};
};

TEST_F(FileStreamTest, BufferSizesAreMultiplesOf512AndSlicesOf1024) {
  ASSERT_TRUE(io_buffer_alloc(-5000));
  EXPECT_EQ(io_buffer_size, 65'536);  // temporary memory comes first
  io_buffer_free();
  heap_budget_set(heap_bytes_in_use() + 5000);  // no room for it: the size asked for, rounded
  ASSERT_TRUE(io_buffer_alloc(-5000));
  EXPECT_EQ(io_buffer_size, 4608);
  open_file(10);
  open_read_stream(&stream_, 2, 3, 0);
  EXPECT_EQ(stream_.slice_size, 1024u);
  EXPECT_EQ(stream_.buffer_start, io_buffer + 2048);
}

TEST_F(FileStreamTest, ReadsAcrossTheEndDeliverWhatExistsThenReportTheEnd) {
  ASSERT_TRUE(io_buffer_alloc(-4096));
  open_file(5000);
  ASSERT_EQ(open_read_stream(&stream_, 0, 1, 0), 5000);
  std::vector<uint8_t> got(6000, 0xEE);
  EXPECT_EQ(stream_read(&stream_, got.data(), 4990), 0);
  EXPECT_EQ(got[4989], uint8_t(4989 % 251));
  EXPECT_EQ(stream_read(&stream_, got.data(), 20), 1);
  EXPECT_EQ(got[9], uint8_t(4999 % 251));
  EXPECT_EQ(stream_.kept_error, eofErr);
  EXPECT_EQ(stream_read(&stream_, got.data(), 1), 2);
  EXPECT_EQ(stream_read(&stream_, got.data(), -3), 0);
}

TEST_F(FileStreamTest, SeeksInsideTheBufferReadNothingAndBackwardSeeksKeepHistory) {
  ASSERT_TRUE(io_buffer_alloc(-4096));
  ASSERT_EQ(io_buffer_size, 65'536);
  open_file(200'000);
  open_read_stream(&stream_, 0, 1, 0);
  uint8_t byte = 0;
  stream_seek(&stream_, 100'000);
  ASSERT_EQ(stream_read(&stream_, &byte, 1), 0);
  EXPECT_EQ(byte, uint8_t(100'000 % 251));
  EXPECT_EQ(stream_.buffer_position, 99'328u);  // refills start on 1024-byte boundaries

  // Inside the buffer: what the file says now does not matter.
  put("data", std::vector<uint8_t>(200'000, 0));
  stream_seek(&stream_, 120'000);
  ASSERT_EQ(stream_read(&stream_, &byte, 1), 0);
  EXPECT_EQ(byte, uint8_t(120'000 % 251));
  EXPECT_EQ(stream_position(&stream_), 120'001u);

  // Backward past the buffer: the wanted byte lands three quarters into the new slice.
  stream_seek(&stream_, 90'000);
  EXPECT_EQ(stream_.buffer_position, (90'000u - 49'152u) / 1024u * 1024u);
  EXPECT_EQ(stream_position(&stream_), 90'000u);
  ASSERT_EQ(stream_read(&stream_, &byte, 1), 0);
  EXPECT_EQ(byte, 0);  // read again from the file
  stream_seek(&stream_, 100);
  EXPECT_EQ(stream_.buffer_position, 0u);  // less history near the start
}

TEST_F(FileStreamTest, LinesEndAtEitherLineEndAndTakeTheOtherKindWithThem) {
  ASSERT_TRUE(io_buffer_alloc(-4096));
  open_file(0);
  put("data", {'a', 'b', 13, 10, 'c', 10, 13, 'd', 10, 'e', 'f', 'g', 'h'});
  open_read_stream(&stream_, 0, 1, 0);
  uint8_t line[8];
  int16_t length = 0;
  const char* expected[] = {"ab\r", "c\r", "d\r"};
  for (const char* text : expected) {
    ASSERT_EQ(stream_read_line(&stream_, line, &length, 8), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(line), text);
    EXPECT_EQ(length, int16_t(std::strlen(text)));
  }
  EXPECT_EQ(stream_read_line(&stream_, line, &length, 4), -1);
  EXPECT_STREQ(reinterpret_cast<char*>(line), "efg");
}

TEST_F(FileStreamTest, WritesAppendAcrossSlicesAndAFailedWriteKeepsItsError) {
  heap_budget_set(heap_bytes_in_use() + 3000);  // no temporary memory: a 2 KB buffer
  ASSERT_TRUE(io_buffer_alloc(-2048));
  ASSERT_EQ(io_buffer_size, 2048);
  open_file(0, fsRdWrPerm);
  open_write_stream(&stream_, 0, 1);
  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
  stream_write(&stream_, data.data(), 1000);
  stream_write(&stream_, data.data() + 1000, 2048);  // fills the slice exactly and more
  EXPECT_EQ(stream_write_position(&stream_), 3048u);
  stream_write(&stream_, data.data() + 3048, 1952);
  stream_flush_pending(&stream_);
  EXPECT_EQ(stream_.kept_error, noErr);
  EXPECT_EQ(contents("data"), data);

  // A read-only access path: the first flush fails and the rest of that write is dropped.
  ParamBlockRec close{};
  close.ioParam.ioRefNum = ref_;
  PBClose(&close, false);
  open_file(0, fsRdPerm);
  open_write_stream(&stream_, 0, 1);
  stream_write(&stream_, data.data(), 5000);
  EXPECT_EQ(stream_.kept_error, wrPermErr);
  EXPECT_EQ(stream_.cursor, stream_.buffer_start);  // the rest of the data was dropped
}

}  // namespace

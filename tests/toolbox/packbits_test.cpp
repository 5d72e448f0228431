#include "toolbox/packbits.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<Byte> pack(const std::vector<Byte>& row) {
  std::vector<Byte> packed(size_t(packbits_max_packed_size(long(row.size()))));
  Ptr s = reinterpret_cast<Ptr>(const_cast<Byte*>(row.data()));
  Ptr d = reinterpret_cast<Ptr>(packed.data());
  PackBits(&s, &d, short(row.size()));
  EXPECT_EQ(s, reinterpret_cast<Ptr>(const_cast<Byte*>(row.data())) + row.size());
  packed.resize(size_t(d - reinterpret_cast<Ptr>(packed.data())));
  return packed;
}

// Rows with long repeats, no repeats, runs of two, runs straddling the 128-byte limits.
std::vector<std::vector<Byte>> sample_rows() {
  std::vector<std::vector<Byte>> rows = {{}, {7}, {1, 1}, {5, 5, 5}, {1, 2, 2, 3, 3, 3, 4}};
  std::vector<Byte> ramp(300), flat(300, 0xAA), mixed;
  for (int i = 0; i < 300; ++i) ramp[size_t(i)] = Byte(i * 7);
  for (int i = 0; i < 400; ++i) mixed.push_back(Byte((i / 5) % 3 == 0 ? 9 : i));
  rows.push_back(ramp);
  rows.push_back(flat);
  rows.push_back(mixed);
  return rows;
}

TEST(PackBits, RoundTripsThroughBothUnpackers) {
  for (const auto& row : sample_rows()) {
    const std::vector<Byte> packed = pack(row);
    EXPECT_LE(long(packed.size()), packbits_max_packed_size(long(row.size())));

    std::vector<Byte> out(row.size() + 1, 0xEE);
    Ptr s = reinterpret_cast<Ptr>(const_cast<Byte*>(packed.data()));
    Ptr d = reinterpret_cast<Ptr>(out.data());
    UnpackBits(&s, &d, short(row.size()));
    EXPECT_EQ(s - reinterpret_cast<Ptr>(const_cast<Byte*>(packed.data())), long(packed.size()));
    EXPECT_EQ(d - reinterpret_cast<Ptr>(out.data()), long(row.size()));
    EXPECT_EQ(std::vector<Byte>(out.begin(), out.end() - 1), row);
    EXPECT_EQ(out.back(), 0xEE);

    std::vector<Byte> checked(row.size());
    const Byte* cs = packed.data();
    Byte* cd = checked.data();
    EXPECT_TRUE(unpack_bits_bounded(&cs, packed.data() + packed.size(), &cd, long(row.size())));
    EXPECT_EQ(cs, packed.data() + packed.size());
    EXPECT_EQ(checked, row);
  }
}

TEST(PackBits, RepeatsArePackedAndNoOpControlIsPassedOver) {
  EXPECT_EQ(pack(std::vector<Byte>(128, 3)), (std::vector<Byte>{0x81, 3}));
  const std::vector<Byte> packed = {0x80, 0x01, 'a', 'b', 0xFE, 'z'};
  std::vector<Byte> out(5);
  const Byte* s = packed.data();
  Byte* d = out.data();
  ASSERT_TRUE(unpack_bits_bounded(&s, packed.data() + packed.size(), &d, 5));
  EXPECT_EQ(out, (std::vector<Byte>{'a', 'b', 'z', 'z', 'z'}));
}

// Damaged data: a source cut short, a literal whose bytes are missing, a run that passes the
// end of the row. None reads or writes past its buffer (the sanitizer build checks), and each
// reports failure.
TEST(PackBits, DamagedRunsFailWithinBounds) {
  struct Case {
    std::vector<Byte> packed;
    long dst_bytes;
    long written;
  };
  const Case cases[] = {
      {{}, 4, 0},                       // no source at all
      {{0x02, 'a', 'b', 'c'}, 4, 3},    // source ends before the row is full
      {{0x05, 'a', 'b'}, 4, 0},         // literal claims more bytes than remain
      {{0xFD}, 4, 0},                   // repeat run without its byte
      {{0xF9, 'x'}, 4, 4},              // repeat of 8 into a row of 4
      {{0x07, 1, 2, 3, 4, 5, 6, 7, 8}, 3, 3},  // literal of 8 into a row of 3
  };
  for (const Case& c : cases) {
    // Exact-size heap copies so that any overrun is caught by the sanitizer.
    auto src = std::make_unique<Byte[]>(c.packed.size());
    std::copy(c.packed.begin(), c.packed.end(), src.get());
    auto dst = std::make_unique<Byte[]>(size_t(c.dst_bytes));
    const Byte* s = src.get();
    Byte* d = dst.get();
    EXPECT_FALSE(unpack_bits_bounded(&s, src.get() + c.packed.size(), &d, c.dst_bytes));
    EXPECT_LE(s, src.get() + c.packed.size());
    EXPECT_EQ(d - dst.get(), c.written);
  }
}

}  // namespace

/*
 * Tests the spectrum pattern generator and its Fourier transforms: one- and two-dimensional
 * transforms against their direct sums, the radius of a frequency, the range of each output kind,
 * seeding, and failure when memory runs short. The fixture's generate resets the global random
 * generator to one seed before each pattern, so two calls with the same arguments can be compared
 * pixel for pixel. TearDown releases the FFT table the transforms build, so each test starts
 * without it. A last test checks the memory thresholds that decide the largest pattern size
 * offered.
 */
#include "materials/libraries/spectrum_pattern.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "materials/libraries/spectrum_transform.h"
#include "shell/random_numbers.h"
#include "tests/imagestore/tiles_fixture.h"

namespace {

// The transform written out as its definition: sum x[m] e^(sign 2 pi i m k / n) / sqrt(n).
std::vector<std::complex<double>> spectrum_direct_dft(const std::vector<complex_f32>& x, int16_t flag) {
  // An O(n squared) sum. Flag 0 uses the positive exponent and anything else the negative, and
  // dividing by sqrt(n) makes the forward and inverse transforms each other's inverse.
  const size_t n = x.size();
  const double sign = flag == 0 ? 1.0 : -1.0;
  std::vector<std::complex<double>> out(n);
  for (size_t k = 0; k < n; ++k) {
    std::complex<double> sum = 0;
    for (size_t m = 0; m < n; ++m)
      sum += std::complex<double>(x[m].re, x[m].im) * std::polar(1.0, sign * 2 * M_PI * double(m * k) / double(n));
    out[k] = sum / std::sqrt(double(n));
  }
  return out;
}

std::vector<complex_f32> spectrum_test_signal(size_t n) {
  std::vector<complex_f32> x(n);
  // A fixed signal: the same n gives the same values on every call, which the two-dimensional test
  // relies on for each row.
  for (size_t i = 0; i < n; ++i) x[i] = {float(std::sin(0.7 * double(i)) + 0.25 * double(i)), float(std::cos(1.3 * double(i * i)))};
  return x;
}

class SpectrumPatternTest : public TileStoreTest {
 protected:
  void TearDown() override {
    release_fft_table();
    TileStoreTest::TearDown();
  }
  // The preview's way: quietly into a buffer, from a fixed seed.
  std::vector<uint32_t> generate(int16_t n, int16_t kind, double scale = 1.0, double spread = 0.0, double exponent = -1.5) {
    random_generator = {12345, true};
    // Prefilled so any pixel the generator fails to write stands out.
    std::vector<uint32_t> pixels(size_t(n) * size_t(n), 0xDEADBEEF);
    EXPECT_TRUE(make_spectrum_pattern(exponent, scale, spread, n, nullptr, true, pixels.data(), kind));
    return pixels;
  }
};

TEST_F(SpectrumPatternTest, OneDimensionalTransformMatchesTheDefinitionBothWays) {
  // Both sizes in both directions; float results are held to 1e-4 of the double-precision sums.
  for (int32_t n : {8, 16}) {
    for (int16_t flag : {0, 1}) {
      std::vector<complex_f32> data = spectrum_test_signal(size_t(n));
      const auto expected = spectrum_direct_dft(data, flag);
      ASSERT_TRUE(fft_1d(data.data(), n, flag));
      for (int32_t k = 0; k < n; ++k) {
        EXPECT_NEAR(data[size_t(k)].re, expected[size_t(k)].real(), 1e-4) << "n " << n << " flag " << flag << " k " << k;
        EXPECT_NEAR(data[size_t(k)].im, expected[size_t(k)].imag(), 1e-4) << "n " << n << " flag " << flag << " k " << k;
      }
    }
  }
}

TEST_F(SpectrumPatternTest, TwoDimensionalTransformIsRowsThenColumnsAndInvertsItself) {
  constexpr int32_t n = 8;
  std::vector<complex_f32> grid;
  for (int32_t i = 0; i < n; ++i) {
    const auto row = spectrum_test_signal(size_t(n));
    // Each row is offset by its index, so the rows differ and a transposed or misplaced row would
    // show.
    for (const complex_f32& c : row) grid.push_back({c.re + float(i), c.im - float(i) * 0.5f});
  }
  const std::vector<complex_f32> original = grid;
  ASSERT_TRUE(fft_2d(grid.data(), n, 0, true));
  // Element (1, 2) from the double sum.
  std::complex<double> sum = 0;
  // Element (1, 2) is the double sum of each value times e^(2 pi i (y x 1 + x x 2) / n).
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x)
      sum += std::complex<double>(original[size_t(y * n + x)].re, original[size_t(y * n + x)].im) *
             std::polar(1.0, 2 * M_PI * double(y * 1 + x * 2) / n);
  // Divided by n, the square root of the n x n element count, matching the 1/sqrt(n) of each
  // one-dimensional pass.
  EXPECT_NEAR(grid[size_t(1 * n + 2)].re, sum.real() / n, 1e-3);
  EXPECT_NEAR(grid[size_t(1 * n + 2)].im, sum.imag() / n, 1e-3);
  // The inverse pass must restore every element to within 1e-4.
  ASSERT_TRUE(fft_2d(grid.data(), n, 1, true));
  for (size_t i = 0; i < grid.size(); ++i) {
    EXPECT_NEAR(grid[i].re, original[i].re, 1e-4);
    EXPECT_NEAR(grid[i].im, original[i].im, 1e-4);
  }
}

TEST_F(SpectrumPatternTest, FrequenciesCountFromTheNearerEdge) {
  // Indices above half count back from the far edge: 15 of 16 is -1, so its radius equals that of
  // 1.
  EXPECT_EQ(spectrum_radius(0, 1, 16), spectrum_radius(0, 15, 16));
  // The radius is in 16.16 fixed point.
  EXPECT_NEAR(spectrum_radius(0, 1, 16) / 65536.0, 1.0, 1e-4);
  EXPECT_NEAR(spectrum_radius(1, 0, 16) / 65536.0, 1.0, 1e-4);
  // 13 and 12 of 16 are -3 and -4, so the radius is sqrt(9 + 16) = 5.
  EXPECT_NEAR(spectrum_radius(13, 12, 16) / 65536.0, 5.0, 1e-3);
  EXPECT_EQ(spectrum_radius(0, 0, 16), 0);
}

TEST_F(SpectrumPatternTest, GreyOutputSpansTheWholeRangeInAllFourBytes) {
  // The extremes are exactly 0 and all ones, so the grey values are stretched over the full range,
  // and each pixel repeats its low byte in all four bytes.
  const auto pixels = generate(32, spectrum_grey);
  EXPECT_EQ(*std::min_element(pixels.begin(), pixels.end()), 0x00000000u);
  EXPECT_EQ(*std::max_element(pixels.begin(), pixels.end()), 0xFFFFFFFFu);
  for (uint32_t p : pixels) EXPECT_EQ(p, (p & 0xFF) * 0x01010101u);
}

TEST_F(SpectrumPatternTest, TheSameSeedGivesTheSamePatternAndAnotherSeedAnother) {
  const auto first = generate(16, spectrum_slopes, 0.25, 0.5);
  EXPECT_EQ(generate(16, spectrum_slopes, 0.25, 0.5), first);
  // Seeded directly with another value; the resulting pattern must differ.
  random_generator = {777, true};
  std::vector<uint32_t> other(first.size());
  ASSERT_TRUE(make_spectrum_pattern(-1.5, 0.25, 0.5, 16, nullptr, true, other.data(), spectrum_slopes));
  EXPECT_NE(other, first);
}

TEST_F(SpectrumPatternTest, SlopeChannelsSpanTheirRangeAndWrapAtTheEdges) {
  constexpr int16_t n = 16;
  const auto slopes = generate(n, spectrum_slopes);
  const auto grey = generate(n, spectrum_direction);
  auto channel = [&](const std::vector<uint32_t>& p, int shift) {
    std::vector<int> c;
    for (uint32_t v : p) c.push_back(int(v >> shift & 0xFF));
    return c;
  };
  // Green is bits 8 to 15 and blue bits 0 to 7.
  const auto green = channel(slopes, 8), blue = channel(slopes, 0);
  EXPECT_EQ(*std::max_element(green.begin(), green.end()), 255);
  EXPECT_EQ(*std::min_element(green.begin(), green.end()), 0);
  EXPECT_EQ(*std::max_element(blue.begin(), blue.end()), 255);
  // Kinds 2 and 3 share the mask and the direction; kind 2 keeps the grey in green and blue.
  for (size_t i = 0; i < slopes.size(); ++i) {
    EXPECT_EQ(slopes[i] >> 16, grey[i] >> 16);
    // In the direction kind the top byte repeats the low byte.
    EXPECT_EQ(grey[i] >> 24, grey[i] & 0xFF);
  }
  // Column 0's horizontal difference looks at the last column: the steepest drop in the whole
  // map is found wherever it is, including across the seam.
  std::vector<float> m(size_t(n) * n);
  // The top byte of the direction output is used as a height map.
  for (size_t i = 0; i < m.size(); ++i) m[i] = float(grey[i] >> 24);
  int steepest_at = 0;
  float steepest = -1e9f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The left neighbour of column 0 is column n - 1; dh is positive where the height falls
      // going right.
      const float dh = m[size_t(y * n + (x + n - 1) % n)] - m[size_t(y * n + x)];
      if (dh > steepest) steepest = dh, steepest_at = y * n + x;
    }
  // Where the drop is steepest the green slope byte is near the top of its range.
  EXPECT_GE(green[size_t(steepest_at)], 230);
}

TEST_F(SpectrumPatternTest, ABandOutsideEveryFrequencyGivesBlackNotNaN) {
  // Scale 0.001 puts the band's lower edge at radius 1,000, beyond every frequency of 32.
  const auto pixels = generate(32, spectrum_grey, 0.001, 0.0);
  // Every byte is zero, alpha included.
  for (uint32_t p : pixels) EXPECT_EQ(p, 0u);
}

TEST_F(SpectrumPatternTest, NoMemoryForTheGridFailsWithMessage11) {
  // A 512 grid needs more than the whole tile pool could give back.
  std::vector<uint32_t> pixels(512 * 512, 7);
  // The budget allows only 1,000 bytes beyond what is already in use.
  heap_budget_set(heap_bytes_in_use() + 1'000);
  EXPECT_FALSE(make_spectrum_pattern(-1.5, 1.0, 0.0, 512, nullptr, true, pixels.data(), spectrum_grey));
  // One message, and the output buffer is left unwritten, as pixels[0] still holding 7 shows.
  EXPECT_EQ(messages, std::vector<int16_t>{11});
  EXPECT_EQ(pixels[0], 7u);
}

TEST_F(SpectrumPatternTest, NoMemoryForTheTwiddleTableLeavesTheDataAndSaysSo) {
  std::vector<complex_f32> data = spectrum_test_signal(16);
  const auto before = data;
  // The budget equals the bytes in use, so the table cannot be allocated and the data must come
  // back unchanged byte for byte.
  heap_budget_set(heap_bytes_in_use());
  EXPECT_FALSE(fft_1d(data.data(), 16, 0));
  EXPECT_EQ(std::memcmp(data.data(), before.data(), data.size() * sizeof(complex_f32)), 0);
  std::vector<complex_f32> grid(16 * 16);
  EXPECT_FALSE(fft_2d(grid.data(), 16, 0, true));
  // Across both failed transforms exactly one message 11 is recorded.
  EXPECT_EQ(messages, std::vector<int16_t>{11});
}

}  // namespace

#include "materials/libraries/make_pattern_command.h"

namespace {

TEST(MakePatternSizes, LargerSizesNeedTheirGridsMemory) {
  struct {
    int64_t bytes;
    int16_t largest;
  } cases[] = {{0, 256}, {2'419'999, 256}, {2'420'000, 512}, {9'650'000, 1024}, {38'599'999, 1024}, {38'600'000, 2048}};
  for (const auto& c : cases) EXPECT_EQ(largest_pattern_size(c.bytes), c.largest) << c.bytes;
}

}  // namespace

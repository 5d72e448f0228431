// The scribble measurement of the tracking dialog: samples counted, the exponents from the mean
// and maximum, and the spot's hue from the speed.
#include <gtest/gtest.h>

#include "brush/tracking_calibration.h"

namespace {

TEST(TrackingCalibration, ExponentsMakeTheMeanHalfResponse) {
  const struct {
    double mean, maximum;
    bool set;
    double exponent;
  } cases[] = {
      {5.0, 10.0, true, 1.0},          // half the maximum
      {2.5, 10.0, true, 0.5},          // a quarter
      {10.0, 10.0, false, 0.0},        // constant: the sliders stay
      {0.5e-5, 0.9e-5, false, 0.0},    // a maximum below 1/65536
      {9.99999, 10.0, true, 4.0},      // a hair below the maximum: the slider's end, not an overflow
  };
  for (const auto& c : cases) {
    Fixed exponent = 0;
    ASSERT_EQ(tracking_exponent(c.mean, c.maximum, &exponent), c.set) << c.mean << " of " << c.maximum;
    if (c.set) {
      EXPECT_NEAR(exponent / 65536.0, c.exponent, 1e-4) << c.mean << " of " << c.maximum;
    }
  }
}

TEST(TrackingCalibration, TheFirstSampleStartsAndSameTickSamplesAreSkipped) {
  tracking_scribble s;
  Fixed speed = -1;
  EXPECT_FALSE(add_tracking_sample(s, 0, 0, 100, 1 << 15, &speed));
  EXPECT_FALSE(add_tracking_sample(s, 30 << 16, 40 << 16, 100, 1 << 15, &speed));
  ASSERT_TRUE(add_tracking_sample(s, 30 << 16, 40 << 16, 105, 1 << 15, &speed));
  EXPECT_NEAR(speed / 65536.0, 10.0, 1e-3);  // 50 pixels in 5 ticks
  ASSERT_TRUE(add_tracking_sample(s, 30 << 16, 40 << 16, 106, 1 << 16, &speed));
  EXPECT_EQ(s.count, 2);
  EXPECT_NEAR(s.max_speed, 10.0, 1e-3);
  EXPECT_NEAR(s.speed_sum / s.count, 5.0, 1e-3);
  EXPECT_DOUBLE_EQ(s.max_pressure, 1.0);
}

TEST(TrackingCalibration, TheSpotHueRunsFromRestTo75PixelsATick) {
  EXPECT_EQ(tracking_spot_hue(0), 0);
  EXPECT_EQ(tracking_spot_hue(75 << 16), 255);
  EXPECT_EQ(tracking_spot_hue(Fixed(75.3 * 65536)), 0);
  EXPECT_GT(tracking_spot_hue(Fixed(37.5 * 65536)), 120);
}

}  // namespace

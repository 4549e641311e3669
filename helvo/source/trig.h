// Sine, cosine and the arctangent of a quotient for the hot loops of a chart
// (every projected point takes one of each), within two units of the last
// place of the library's values, without the library's saving and restoring
// of the rounding mode on every call. Outside the range they are made for
// (huge arguments, zeros, infinities, NaN) they hand over to the library.
#pragma once

#include <cmath>

namespace helvo {

// sin x and cos x for |x| up to 64 (radians); the library's own beyond.
// Always inlined: in a large unity batch the compiler's growth limits
// otherwise leave some hot callers (the fine grid's inverse projection)
// calling it out of line, depending on unrelated code of the batch.
[[gnu::always_inline]] inline void SineCosine(double x, double* sine, double* cosine) {
  if (!(std::fabs(x) <= 64.0)) {
    *sine = std::sin(x);
    *cosine = std::cos(x);
    return;
  }
  // x = k pi/2 + r with |r| <= pi/4: pi/2 in two parts, the first with 33
  // significant bits so that k times it is exact (Cody and Waite, Software
  // Manual for the Elementary Functions, 1980, ch. 8; the split of fdlibm's
  // __ieee754_rem_pio2).
  constexpr double kTwoOverPi = 0.63661977236758134308;
  constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
  constexpr double kHalfPiLow = 6.07710050650619224932e-11;
  // The nearest whole number by adding and taking away 1.5 * 2^52 (round
  // to nearest, the default), with no call.
  constexpr double kRoundAway = 6755399441055744.0;
  const double k = (x * kTwoOverPi + kRoundAway) - kRoundAway;
  const double r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
  // Taylor series to r^15 and r^16: at pi/4 the first terms left out are
  // below 7e-17 and 3e-18 of the result.
  const double r2 = r * r;
  const double s =
      r + r * r2 *
              (-1.0 / 6 +
               r2 * (1.0 / 120 +
                     r2 * (-1.0 / 5040 +
                           r2 * (1.0 / 362880 +
                                 r2 * (-1.0 / 39916800 +
                                       r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000)))))));
  const double c =
      1.0 + r2 * (-0.5 +
                  r2 * (1.0 / 24 +
                        r2 * (-1.0 / 720 +
                              r2 * (1.0 / 40320 +
                                    r2 * (-1.0 / 3628800 +
                                          r2 * (1.0 / 479001600 +
                                                r2 * (-1.0 / 87178291200 +
                                                      r2 * (1.0 / 20922789888000))))))));
  switch (static_cast<int>(k) & 3) {
    case 0: *sine = s; *cosine = c; break;
    case 1: *sine = c; *cosine = -s; break;
    case 2: *sine = -s; *cosine = -c; break;
    default: *sine = -c; *cosine = s; break;
  }
}

namespace trig_detail {

// atan(i/16) for i = 0..16 and the angles made from it for the other
// octants (pi/2 - a, pi - a, pi/2 + a), each as the nearest double and the
// remainder (computed with mpmath at 200 bits).
struct Parts {
  double high, low;
};
inline constexpr Parts kOctantAngles[4][17] = {
    {{0.0, 0.0},
     {0.06241880999595735, -1.5490756308295046e-18},
     {0.12435499454676144, -3.1253241424539383e-18},
     {0.18534794999569476, 4.180692268843079e-18},
     {0.24497866312686414, 1.0698755618734451e-17},
     {0.3028848683749714, -1.1010827903001369e-17},
     {0.35877067027057225, -2.4623815582638635e-17},
     {0.4124104415973873, -1.587652227770689e-17},
     {0.4636476090008061, 2.2698777452961687e-17},
     {0.5123894603107377, -2.5462781472855804e-17},
     {0.5585993153435624, -5.4556305485916264e-18},
     {0.6022873461349642, 2.950430737228402e-17},
     {0.6435011087932844, 1.5834785051444286e-17},
     {0.6823165548747481, 6.943223671560008e-18},
     {0.7188299996216245, -2.1478388444456983e-17},
     {0.7531512809621944, -2.4256934659182068e-17},
     {0.7853981633974483, 3.061616997868383e-17}},
    {{1.5707963267948966, 6.123233995736766e-17},
     {1.5083775167989393, -6.6075234508751206e-18},
     {1.446441332248135, 9.211323971545052e-17},
     {1.3854483767992019, 1.540496457266753e-18},
     {1.3258176636680326, -8.824429373951136e-17},
     {1.2679114584199251, 7.224316786036903e-17},
     {1.2120256565243244, 3.034500430874847e-17},
     {1.1583858851975093, 2.1597711003816724e-17},
     {1.1071487177940904, 9.40447137356638e-17},
     {1.0584068664841588, 8.669512143022346e-17},
     {1.0121970114513341, 6.668797050595929e-17},
     {0.9685089806599324, 3.172803258508363e-17},
     {0.9272952180016122, 4.5397554905923374e-17},
     {0.8884797719201485, 5.428911628580765e-17},
     {0.8519663271732721, -2.831157406069101e-17},
     {0.8176450458327023, -2.553302784596593e-17},
     {0.7853981633974483, 3.061616997868383e-17}},
    {{3.141592653589793, 1.2246467991473532e-16},
     {3.079173843593836, -1.6741978841853877e-16},
     {3.017237659043032, -6.869902525221314e-17},
     {2.9562447035940984, 6.277283641463441e-17},
     {2.896613990462929, 1.950326511428876e-16},
     {2.838707785214822, -8.856909710729462e-17},
     {2.782821983319221, 9.157734426611613e-17},
     {2.729182211992406, -1.3921455396384692e-16},
     {2.677945044588987, 1.5527705369303147e-16},
     {2.6292031932790554, 1.4792746138759113e-16},
     {2.5829933382462307, 1.2792031046332694e-16},
     {2.539305307454829, 2.0398267500496694e-16},
     {2.498091544796509, -4.392407599224622e-18},
     {2.459276098715045, 1.155214562431753e-16},
     {2.4227626539681686, 1.439430683591923e-16},
     {2.388441372627599, 3.569931211140173e-17},
     {2.356194490192345, 9.184850993605148e-17}},
    {{1.5707963267948966, 6.123233995736766e-17},
     {1.633215136790854, -9.297240155942088e-17},
     {1.695151321341658, 3.0351440199284805e-17},
     {1.7561442767905915, -1.0112042146756275e-16},
     {1.8157749899217608, -1.133563127078463e-17},
     {1.873681195169868, 5.022151205436629e-17},
     {1.9295669970654687, 9.211967560598685e-17},
     {1.9832067683922838, 1.0086696891091859e-16},
     {2.0344439357957027, 2.841996617907152e-17},
     {2.0831857871056343, 3.5769558484511857e-17},
     {2.129395642138459, 5.577670940877603e-17},
     {2.173083672929861, -2.0285655132863968e-17},
     {2.214297435588181, 1.880894274713276e-16},
     {2.2531128816696446, 6.817556362892767e-17},
     {2.289626326416521, 3.975395151291068e-17},
     {2.323947607757091, 1.4799770776070126e-16},
     {2.356194490192345, 9.184850993605148e-17}}};

}  // namespace trig_detail

// atan u by its Taylor series to u^13, for |u| up to 1/32: what is left out
// is below 1e-21.
inline double ArcTangentSeries(double u) {
  const double u2 = u * u;
  return u - u * u2 *
                 (1.0 / 3 -
                  u2 * (1.0 / 5 - u2 * (1.0 / 7 - u2 * (1.0 / 9 - u2 * (1.0 / 11 - u2 * (1.0 / 13))))));
}

// atan2(y, x) for y >= 0: the smaller of y and |x| over the larger is t in
// 0..1; with c = i/16 the nearest sixteenth, atan t = atan c + atan u where
// u = (t - c) / (1 + t c) lies within 1/32, by its series above. The
// octant then adds pi/2 or pi. ArcTangent2 is this with the sign of y.
inline double ArcTangentOfPositive(double y, double x) {
  const double ax = std::fabs(x);
  const bool steep = y > ax;
  const double big = steep ? y : ax, small = steep ? ax : y;
  // Both zero, an infinity or NaN (on either side: then small <= big is
  // false), or magnitudes whose sums could leave the range: the library's
  // own, with its conventions for those.
  if (!(big >= 1e-290 && big <= 1e290 && small <= big)) return std::atan2(y, x);
  const int i = static_cast<int>(small / big * 16 + 0.5);
  const double c = i * 0.0625;
  const double series = ArcTangentSeries((small - c * big) / (big + c * small));
  // Octants: atan t, pi/2 - atan t, pi - atan t, pi/2 + atan t.
  const int octant = (steep ? 1 : 0) + (x < 0 ? 2 : 0);
  const trig_detail::Parts& base = trig_detail::kOctantAngles[octant][i];
  const double turned = (octant == 1 || octant == 2) ? -series : series;
  return base.high + (base.low + turned);
}

inline constexpr double kTan15Degrees = 0.2679491924311227;

// atan u for |u| up to tan 15 degrees: u (1 + w P(w)), w = u^2, with P
// the Chebyshev fit of degree 7 to (atan u / u - 1) / w on 0..tan^2 15
// degrees (error 6e-17 relative).
inline double ArcTangentWithin15Degrees(double u) {
  const double w = u * u;
  const double fit =
      -0.3333333333333324 +
      w * (0.19999999999842888 +
           w * (-0.14285714239646263 +
                w * (0.11111105952681807 +
                     w * (-0.09090624479037739 +
                          w * (0.07683733126276468 + w * (-0.06522025164095224 + w * 0.045784475643283785))))));
  return u + u * w * fit;
}

// atan2(y, x) for y >= 0 with one division: t, the smaller of y and |x|
// over the larger, is taken to u within tan 15 degrees, either t itself or
// (t - c) / (1 + t c) with c the double nearest tan 30 degrees. The
// result is within 1e-15 of atan2 relative; the chart projection takes
// every distance by this (from angles, from their sines and cosines, from
// vectors), where ArcTangentOfPositive's choice of a sixteenth costs a
// second division.
inline double ArcTangentOfPositiveShort(double y, double x) {
  const double ax = std::fabs(x);
  const bool steep = y > ax;
  const double big = steep ? y : ax, small = steep ? ax : y;
  if (!(big >= 1e-290 && big <= 1e290 && small <= big)) return std::atan2(y, x);
  constexpr double kTan30 = 0.5773502691896257;
  // atan kTan30 in two parts.
  constexpr double kAtanTan30High = 0.5235987755982988, kAtanTan30Low = 3.2330503585443845e-17;
  const bool above = small > kTan15Degrees * big;
  const double c = above ? kTan30 : 0.0;
  const double u = (small - c * big) / (big + c * small);
  const double near = ArcTangentWithin15Degrees(u);
  const double inner = above ? kAtanTan30High + (kAtanTan30Low + near) : near;
  // Octants: atan t, pi/2 - atan t, pi - atan t, pi/2 + atan t.
  constexpr double kHalfPiHigh = 1.5707963267948966, kHalfPiLow = 6.123233995736766e-17;
  constexpr double kPiHigh = 3.141592653589793, kPiLow = 1.2246467991473532e-16;
  if (x < 0) return steep ? kHalfPiHigh + (kHalfPiLow + inner) : kPiHigh + (kPiLow - inner);
  return steep ? kHalfPiHigh + (kHalfPiLow - inner) : inner;
}

// atan2(y, x), odd in y (zeros and infinities included, as the library's).
inline double ArcTangent2(double y, double x) {
  return std::copysign(ArcTangentOfPositive(std::fabs(y), x), y);
}

}  // namespace helvo

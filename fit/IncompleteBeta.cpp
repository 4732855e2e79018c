// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fitter evaluates I_x(a, b) thousands of times a fit, much of it where
// one shape is small and the other large. There Boost.Math (1.74) sums
// DiDonato and Morris's series (BGRAT), whose every term divides by a
// factorial that the library's constexpr table hands over by building the
// whole 171-entry long double table on the stack, call after call: about a
// third of a least-squares fit's time. Below are the library's own dispatch
// (ibeta_imp) and series (beta_small_b_large_a_series), copied (laid out
// afresh) from boost/math/special_functions/beta.hpp of Boost 1.74 (Copyright John
// Maddock 2006, Boost Software License 1.0, https://www.boost.org/LICENSE_1_0.txt)
// except that the series reads the factorials, the same doubles, from a
// table filled once. Every operation is the library's, in the library's
// order, so the results are its results to the last bit (a fit test holds
// the two against each other). The copy sits in the library's namespace so
// that its text finds the library's helpers exactly as it does there.
#include "fit/IncompleteBeta.h"

#include <cmath>

#include <array>
#include <boost/math/special_functions/beta.hpp>
#include <limits>
#include <utility>

#include <boost/version.hpp>

// The copy is of 1.74's text; with another Boost the fitter takes the
// library's routine itself rather than a copy that may differ from it.
#if BOOST_VERSION == 107400
#define VANTREL_TABLED_IBETA 1
#endif

#ifdef VANTREL_TABLED_IBETA
namespace boost {
namespace math {
namespace detail {
namespace vantrel_fit {

// 0! to 170! as doubles: unchecked_factorial<double>'s values.
inline const std::array<double, 171>& factorial_table() {
    static const std::array<double, 171> table = [] {
        std::array<double, 171> t{};
        for (unsigned i = 0; i < t.size(); ++i) t[i] = boost::math::unchecked_factorial<double>(i);
        return t;
    }();
    return table;
}

template <class T, class Policy>
T bgrat_tabled(T a, T b, T x, T y, T s0, T mult, const Policy& pol, bool normalised) {
    typedef typename lanczos::lanczos<T, Policy>::type lanczos_type;
    BOOST_MATH_STD_USING
    //
    // This is DiDonato and Morris's BGRAT routine, see Eq's 9 through 9.6.
    //
    // Some values we'll need later, these are Eq 9.1:
    //
    T bm1 = b - 1;
    T t = a + bm1 / 2;
    T lx, u;
    if (y < 0.35)
        lx = boost::math::log1p(-y, pol);
    else
        lx = log(x);
    u = -t * lx;
    // and from from 9.2:
    T prefix;
    T h = regularised_gamma_prefix(b, u, pol, lanczos_type());
    if (h <= tools::min_value<T>()) return s0;
    if (normalised) {
        prefix = h / boost::math::tgamma_delta_ratio(a, b, pol);
        prefix /= pow(t, b);
    } else {
        prefix = full_igamma_prefix(b, u, pol) / pow(t, b);
    }
    prefix *= mult;
    //
    // now we need the quantity Pn, unfortunately this is computed
    // recursively, and requires a full history of all the previous values
    // so no choice but to declare a big table and hope it's big enough...
    //
    T p[::boost::math::detail::Pn_size<T>::value] = {1};  // see 9.3.
    //
    // Now an initial value for J, see 9.6:
    //
    T j = boost::math::gamma_q(b, u, pol) / h;
    //
    // Now we can start to pull things together and evaluate the sum in Eq 9:
    //
    T sum = s0 + prefix * j;  // Value at N = 0
    // some variables we'll need:
    unsigned tnp1 = 1;  // 2*N+1
    T lx2 = lx / 2;
    lx2 *= lx2;
    T lxp = 1;
    T t4 = 4 * t * t;
    T b2n = b;

    for (unsigned n = 1; n < sizeof(p) / sizeof(p[0]); ++n) {
        /*
        // debugging code, enable this if you want to determine whether
        // the table of Pn's is large enough...
        //
        static int max_count = 2;
        if(n > max_count)
        {
           max_count = n;
           std::cerr << "Max iterations in BGRAT was " << n << std::endl;
        }
        */
        //
        // begin by evaluating the next Pn from Eq 9.4:
        //
        tnp1 += 2;
        p[n] = 0;
        T mbn = b - n;
        unsigned tmp1 = 3;
        for (unsigned m = 1; m < n; ++m) {
            mbn = m * b - n;
            p[n] += mbn * p[n - m] / factorial_table()[tmp1];
            tmp1 += 2;
        }
        p[n] /= n;
        p[n] += bm1 / factorial_table()[tnp1];
        //
        // Now we want Jn from Jn-1 using Eq 9.6:
        //
        j = (b2n * (b2n + 1) * j + (u + b2n + 1) * lxp) / t4;
        lxp *= lx2;
        b2n += 2;
        //
        // pull it together with Eq 9:
        //
        T r = prefix * p[n] * j;
        sum += r;
        if (r > 1) {
            if (fabs(r) < fabs(tools::epsilon<T>() * sum)) break;
        } else {
            if (fabs(r / tools::epsilon<T>()) < fabs(sum)) break;
        }
    }
    return sum;
}  // template <class T, class Lanczos>T beta_small_b_large_a_series(T a, T b, T x, T y, T s0, T
   // mult, const Lanczos& l, bool normalised)

template <class T, class Policy>
T ibeta_imp_tabled(T a, T b, T x, const Policy& pol, bool inv, bool normalised, T* p_derivative) {
    static const char* function = "boost::math::ibeta<%1%>(%1%, %1%, %1%)";
    typedef typename lanczos::lanczos<T, Policy>::type lanczos_type;
    BOOST_MATH_STD_USING  // for ADL of std math functions.

        BOOST_MATH_INSTRUMENT_VARIABLE(a);
    BOOST_MATH_INSTRUMENT_VARIABLE(b);
    BOOST_MATH_INSTRUMENT_VARIABLE(x);
    BOOST_MATH_INSTRUMENT_VARIABLE(inv);
    BOOST_MATH_INSTRUMENT_VARIABLE(normalised);

    bool invert = inv;
    T fract;
    T y = 1 - x;

    BOOST_ASSERT((p_derivative == 0) || normalised);

    if (p_derivative) *p_derivative = -1;  // value not set.

    if ((x < 0) || (x > 1))
        return policies::raise_domain_error<T>(
            function,
            "Parameter x outside the range [0,1] in the incomplete beta function (got x=%1%).", x,
            pol);

    if (normalised) {
        if (a < 0)
            return policies::raise_domain_error<T>(
                function,
                "The argument a to the incomplete beta function must be >= zero (got a=%1%).", a,
                pol);
        if (b < 0)
            return policies::raise_domain_error<T>(
                function,
                "The argument b to the incomplete beta function must be >= zero (got b=%1%).", b,
                pol);
        // extend to a few very special cases:
        if (a == 0) {
            if (b == 0)
                return policies::raise_domain_error<T>(
                    function,
                    "The arguments a and b to the incomplete beta function cannot both be zero, "
                    "with x=%1%.",
                    x, pol);
            if (b > 0) return static_cast<T>(inv ? 0 : 1);
        } else if (b == 0) {
            if (a > 0) return static_cast<T>(inv ? 1 : 0);
        }
    } else {
        if (a <= 0)
            return policies::raise_domain_error<T>(function,
                                                   "The argument a to the incomplete beta function "
                                                   "must be greater than zero (got a=%1%).",
                                                   a, pol);
        if (b <= 0)
            return policies::raise_domain_error<T>(function,
                                                   "The argument b to the incomplete beta function "
                                                   "must be greater than zero (got b=%1%).",
                                                   b, pol);
    }

    if (x == 0) {
        if (p_derivative) {
            *p_derivative = (a == 1)  ? (T)1
                            : (a < 1) ? T(tools::max_value<T>() / 2)
                                      : T(tools::min_value<T>() * 2);
        }
        return (invert ? (normalised ? T(1) : boost::math::beta(a, b, pol)) : T(0));
    }
    if (x == 1) {
        if (p_derivative) {
            *p_derivative = (b == 1)  ? T(1)
                            : (b < 1) ? T(tools::max_value<T>() / 2)
                                      : T(tools::min_value<T>() * 2);
        }
        return (invert == 0 ? (normalised ? 1 : boost::math::beta(a, b, pol)) : 0);
    }
    if ((a == 0.5f) && (b == 0.5f)) {
        // We have an arcsine distribution:
        if (p_derivative) {
            *p_derivative = 1 / constants::pi<T>() * sqrt(y * x);
        }
        T p = invert ? asin(sqrt(y)) / constants::half_pi<T>()
                     : asin(sqrt(x)) / constants::half_pi<T>();
        if (!normalised) p *= constants::pi<T>();
        return p;
    }
    if (a == 1) {
        std::swap(a, b);
        std::swap(x, y);
        invert = !invert;
    }
    if (b == 1) {
        //
        // Special case see: http://functions.wolfram.com/GammaBetaErf/BetaRegularized/03/01/01/
        //
        if (a == 1) {
            if (p_derivative) *p_derivative = 1;
            return invert ? y : x;
        }

        if (p_derivative) {
            *p_derivative = a * pow(x, a - 1);
        }
        T p;
        if (y < 0.5)
            p = invert ? T(-boost::math::expm1(a * boost::math::log1p(-y, pol), pol))
                       : T(exp(a * boost::math::log1p(-y, pol)));
        else
            p = invert ? T(-boost::math::powm1(x, a, pol)) : T(pow(x, a));
        if (!normalised) p /= a;
        return p;
    }

    if ((std::min)(a, b) <= 1) {
        if (x > 0.5) {
            std::swap(a, b);
            std::swap(x, y);
            invert = !invert;
            BOOST_MATH_INSTRUMENT_VARIABLE(invert);
        }
        if ((std::max)(a, b) <= 1) {
            // Both a,b < 1:
            if ((a >= (std::min)(T(0.2), b)) || (pow(x, a) <= 0.9)) {
                if (!invert) {
                    fract = ibeta_series(a, b, x, T(0), lanczos_type(), normalised, p_derivative, y,
                                         pol);
                    BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                } else {
                    fract = -(normalised ? 1 : boost::math::beta(a, b, pol));
                    invert = false;
                    fract = -ibeta_series(a, b, x, fract, lanczos_type(), normalised, p_derivative,
                                          y, pol);
                    BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                }
            } else {
                std::swap(a, b);
                std::swap(x, y);
                invert = !invert;
                if (y >= 0.3) {
                    if (!invert) {
                        fract = ibeta_series(a, b, x, T(0), lanczos_type(), normalised,
                                             p_derivative, y, pol);
                        BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    } else {
                        fract = -(normalised ? 1 : boost::math::beta(a, b, pol));
                        invert = false;
                        fract = -ibeta_series(a, b, x, fract, lanczos_type(), normalised,
                                              p_derivative, y, pol);
                        BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    }
                } else {
                    // Sidestep on a, and then use the series representation:
                    T prefix;
                    if (!normalised) {
                        prefix = rising_factorial_ratio(T(a + b), a, 20);
                    } else {
                        prefix = 1;
                    }
                    fract = ibeta_a_step(a, b, x, y, 20, pol, normalised, p_derivative);
                    if (!invert) {
                        fract = bgrat_tabled(T(a + 20), b, x, y, fract, prefix, pol, normalised);
                        BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    } else {
                        fract -= (normalised ? 1 : boost::math::beta(a, b, pol));
                        invert = false;
                        fract = -bgrat_tabled(T(a + 20), b, x, y, fract, prefix, pol, normalised);
                        BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    }
                }
            }
        } else {
            // One of a, b < 1 only:
            if ((b <= 1) || ((x < 0.1) && (pow(b * x, a) <= 0.7))) {
                if (!invert) {
                    fract = ibeta_series(a, b, x, T(0), lanczos_type(), normalised, p_derivative, y,
                                         pol);
                    BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                } else {
                    fract = -(normalised ? 1 : boost::math::beta(a, b, pol));
                    invert = false;
                    fract = -ibeta_series(a, b, x, fract, lanczos_type(), normalised, p_derivative,
                                          y, pol);
                    BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                }
            } else {
                std::swap(a, b);
                std::swap(x, y);
                invert = !invert;

                if (y >= 0.3) {
                    if (!invert) {
                        fract = ibeta_series(a, b, x, T(0), lanczos_type(), normalised,
                                             p_derivative, y, pol);
                        BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    } else {
                        fract = -(normalised ? 1 : boost::math::beta(a, b, pol));
                        invert = false;
                        fract = -ibeta_series(a, b, x, fract, lanczos_type(), normalised,
                                              p_derivative, y, pol);
                        BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    }
                } else if (a >= 15) {
                    if (!invert) {
                        fract = bgrat_tabled(a, b, x, y, T(0), T(1), pol, normalised);
                        BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    } else {
                        fract = -(normalised ? 1 : boost::math::beta(a, b, pol));
                        invert = false;
                        fract = -bgrat_tabled(a, b, x, y, fract, T(1), pol, normalised);
                        BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    }
                } else {
                    // Sidestep to improve errors:
                    T prefix;
                    if (!normalised) {
                        prefix = rising_factorial_ratio(T(a + b), a, 20);
                    } else {
                        prefix = 1;
                    }
                    fract = ibeta_a_step(a, b, x, y, 20, pol, normalised, p_derivative);
                    BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    if (!invert) {
                        fract = bgrat_tabled(T(a + 20), b, x, y, fract, prefix, pol, normalised);
                        BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    } else {
                        fract -= (normalised ? 1 : boost::math::beta(a, b, pol));
                        invert = false;
                        fract = -bgrat_tabled(T(a + 20), b, x, y, fract, prefix, pol, normalised);
                        BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                    }
                }
            }
        }
    } else {
        // Both a,b >= 1:
        T lambda;
        if (a < b) {
            lambda = a - (a + b) * x;
        } else {
            lambda = (a + b) * y - b;
        }
        if (lambda < 0) {
            std::swap(a, b);
            std::swap(x, y);
            invert = !invert;
            BOOST_MATH_INSTRUMENT_VARIABLE(invert);
        }

        if (b < 40) {
            if ((floor(a) == a) && (floor(b) == b) &&
                (a < (std::numeric_limits<int>::max)() - 100) && (y != 1)) {
                // relate to the binomial distribution and use a finite sum:
                T k = a - 1;
                T n = b + k;
                fract = binomial_ccdf(n, k, x, y);
                if (!normalised) fract *= boost::math::beta(a, b, pol);
                BOOST_MATH_INSTRUMENT_VARIABLE(fract);
            } else if (b * x <= 0.7) {
                if (!invert) {
                    fract = ibeta_series(a, b, x, T(0), lanczos_type(), normalised, p_derivative, y,
                                         pol);
                    BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                } else {
                    fract = -(normalised ? 1 : boost::math::beta(a, b, pol));
                    invert = false;
                    fract = -ibeta_series(a, b, x, fract, lanczos_type(), normalised, p_derivative,
                                          y, pol);
                    BOOST_MATH_INSTRUMENT_VARIABLE(fract);
                }
            } else if (a > 15) {
                // sidestep so we can use the series representation:
                int n = itrunc(T(floor(b)), pol);
                if (n == b) --n;
                T bbar = b - n;
                T prefix;
                if (!normalised) {
                    prefix = rising_factorial_ratio(T(a + bbar), bbar, n);
                } else {
                    prefix = 1;
                }
                fract = ibeta_a_step(bbar, a, y, x, n, pol, normalised, static_cast<T*>(nullptr));
                fract = bgrat_tabled(a, bbar, x, y, fract, T(1), pol, normalised);
                fract /= prefix;
                BOOST_MATH_INSTRUMENT_VARIABLE(fract);
            } else if (normalised) {
                // The formula here for the non-normalised case is tricky to figure
                // out (for me!!), and requires two pochhammer calculations rather
                // than one, so leave it for now and only use this in the normalized case....
                int n = itrunc(T(floor(b)), pol);
                T bbar = b - n;
                if (bbar <= 0) {
                    --n;
                    bbar += 1;
                }
                fract = ibeta_a_step(bbar, a, y, x, n, pol, normalised, static_cast<T*>(nullptr));
                fract += ibeta_a_step(a, bbar, x, y, 20, pol, normalised, static_cast<T*>(nullptr));
                if (invert)
                    fract -= 1;  // Note this line would need changing if we ever enable this branch
                                 // in non-normalized case
                fract = bgrat_tabled(T(a + 20), bbar, x, y, fract, T(1), pol, normalised);
                if (invert) {
                    fract = -fract;
                    invert = false;
                }
                BOOST_MATH_INSTRUMENT_VARIABLE(fract);
            } else {
                fract = ibeta_fraction2(a, b, x, y, pol, normalised, p_derivative);
                BOOST_MATH_INSTRUMENT_VARIABLE(fract);
            }
        } else {
            fract = ibeta_fraction2(a, b, x, y, pol, normalised, p_derivative);
            BOOST_MATH_INSTRUMENT_VARIABLE(fract);
        }
    }
    if (p_derivative) {
        if (*p_derivative < 0) {
            *p_derivative = ibeta_power_terms(a, b, x, y, lanczos_type(), true, pol);
        }
        T div = y * x;

        if (*p_derivative != 0) {
            if ((tools::max_value<T>() * div < *p_derivative)) {
                // overflow, return an arbitrarily large value:
                *p_derivative = tools::max_value<T>() / 2;
            } else {
                *p_derivative /= div;
            }
        }
    }
    return invert ? (normalised ? 1 : boost::math::beta(a, b, pol)) - fract : fract;
}  // template <class T, class Lanczos>T ibeta_imp_tabled(T a, T b, T x, const Lanczos& l, bool inv,
   // bool normalised)

}  // namespace vantrel_fit
}  // namespace detail
}  // namespace math
}  // namespace boost
#endif

namespace fit {

namespace bmp = boost::math::policies;

double IncompleteBeta(double a, double b, double x) {
    // The fitter's policy, normalised as boost::math::ibeta forwards it.
    using Policy =
        bmp::policy<bmp::promote_double<false>, bmp::domain_error<bmp::ignore_error>,
                    bmp::overflow_error<bmp::ignore_error>,
                    bmp::evaluation_error<bmp::ignore_error>, bmp::pole_error<bmp::ignore_error>,
                    bmp::underflow_error<bmp::ignore_error>, bmp::denorm_error<bmp::ignore_error>>;
    using Forwarding = bmp::normalise<Policy, bmp::promote_float<false>, bmp::promote_double<false>,
                                      bmp::discrete_quantile<>, bmp::assert_undefined<>>::type;
#ifndef VANTREL_TABLED_IBETA
    return boost::math::ibeta(a, b, x, Policy());
#else
    return boost::math::detail::vantrel_fit::ibeta_imp_tabled(a, b, x, Forwarding(), false, true,
                                                              static_cast<double*>(nullptr));
#endif
}

constexpr double kFractionLeastShape = 0.01;

namespace {

using FractionPolicy =
    bmp::policy<bmp::promote_double<false>, bmp::domain_error<bmp::ignore_error>,
                bmp::overflow_error<bmp::ignore_error>, bmp::evaluation_error<bmp::ignore_error>,
                bmp::underflow_error<bmp::ignore_error>, bmp::denorm_error<bmp::ignore_error>>;

// The continued fraction on the side of the mean where it converges.
double Fraction(double a, double b, double x) {
    using Policy = FractionPolicy;
    double y = 1 - x;
    // The fraction converges on the side of the mean where x lies below it
    // (below (a + 1) / (a + b + 2) for a shape under 1); the other side is
    // 1 − I_{1−x}(b, a).
    bool invert = false;
    const bool above = a >= 1 && b >= 1 ? (a < b ? a - (a + b) * x : (a + b) * y - b) < 0
                                        : x * (a + b + 2) > a + 1;
    if (above) {
        std::swap(a, b);
        std::swap(x, y);
        invert = true;
    }
    const double f = boost::math::detail::ibeta_fraction2(a, b, x, y, Policy(), true,
                                                          static_cast<double*>(nullptr));
    return invert ? 1 - f : f;
}

}  // namespace

double IncompleteBetaFraction(double a, double b, double x) {
    if (!(a >= kFractionLeastShape && b >= kFractionLeastShape && x > 0 && x < 1))
        return IncompleteBeta(a, b, x);
    return Fraction(a, b, x);
}

double IncompleteBetaFractionAnyShape(double a, double b, double x, double* error) {
    *error = 0;
    if (!(a > 0 && b > 0 && x > 0 && x < 1)) return IncompleteBeta(a, b, x);
    const double f = Fraction(a, b, x);
    if (std::isnan(f)) return IncompleteBeta(a, b, x);
    *error = a >= kFractionLeastShape && b >= kFractionLeastShape ? kIncompleteBetaFractionError
                                                                  : kSmallShapeFractionError;
    return f;
}

namespace {

// The library's continued fraction for I_x(a, b) (ibeta_fraction2_t's
// terms), b0 + a1 / (b1 + a2 / (b2 + ...)), by the forward recurrence of its
// convergents A_m / B_m instead of Lentz's method: the recurrence is a chain
// of multiply-adds where Lentz's waits on two divisions a term, and it stops
// on the same test (successive convergents within `tolerance`, relative),
// checked without dividing. A and B are rescaled together before they leave
// the range of doubles; their ratio is unchanged. Each term's denominators
// are shared with the next's (a + 2m + 1 is the next a + 2m − 1).
double FractionByRecurrence(double a, double b, double x, double y, double tolerance) {
    constexpr double kHuge = 0x1p300;  // powers of two: rescaling is exact
    constexpr double kTiny = 0x1p-300;
    const double x2 = x * x;
    const double c0 = a * y - b * x + 1;
    const double d = 2 - x;
    const double sum = a + b;
    double aBefore = 1, bBefore = 0;             // A and B at m − 2
    double aLast = a * c0 / (a + 1), bLast = 1;  // and at m − 1 (b0)
    double inverse = 1 / (a + 1);                // 1 / (a + 2m − 1)
    for (int m = 1; m < kFractionMostTerms; ++m) {
        const double dm = m;
        const double current = inverse;
        inverse = 1 / (a + 2 * dm + 1);
        const double am = (a + dm - 1) * (sum + dm - 1) * dm * (b - dm) * x2 * current * current;
        const double bm = dm + dm * (b - dm) * x * current + (a + dm) * (c0 + dm * d) * inverse;
        const double aNow = bm * aLast + am * aBefore;
        const double bNow = bm * bLast + am * bBefore;
        const bool converged =
            std::fabs(aNow * bLast - bNow * aLast) <= tolerance * std::fabs(bNow * aLast);
        aBefore = aLast;
        bBefore = bLast;
        aLast = aNow;
        bLast = bNow;
        if (converged) break;
        // Rescaling every term would put a comparison and a product on the
        // chain from one term to the next. Every fourth term keeps A and B
        // inside the range: with shapes up to the fitter's 1e12 a term
        // multiplies them by at most |a_m| + |b_m|, below 2^80 (a_m is at
        // most about b²·x², b_m about b), so four stay within 2^±620.
        // Rescaling by a power of two changes no bit of what follows.
        if ((m & 3) != 0) continue;
        const double size = std::max(std::fabs(aLast), std::fabs(bLast));
        const double scale = size > kHuge ? kTiny : (size < kTiny ? kHuge : 1.0);
        aBefore *= scale;
        bBefore *= scale;
        aLast *= scale;
        bLast *= scale;
    }
    return aLast / bLast;
}

}  // namespace

FractionPoint::FractionPoint(double at) : x(at), logX(std::log(at)), logRest(std::log1p(-at)) {}

// The leading term, as the library forms it with the Lanczos approximation:
//   x^a (1 − x)^b / B(a, b) = scale · (x·cgh/agh)^a · ((1 − x)·cgh/bgh)^b
// with agh = a + g − ½ (likewise b, c = a + b) and scale the ratio of the
// three Lanczos sums times √(agh·bgh / (e·cgh)), symmetric in a and b. The
// two powers are exp(a (ln x + ln(cgh/agh)) + b (ln(1 − x) + ln(cgh/bgh))).
FractionAtShapes::FractionAtShapes(double a, double b) : a_(a), b_(b) {
    using Lanczos = boost::math::lanczos::lanczos13m53;
    const double c = a + b;
    const double agh = a + Lanczos::g() - 0.5;
    const double bgh = b + Lanczos::g() - 0.5;
    const double cgh = c + Lanczos::g() - 0.5;
    scale_ = Lanczos::lanczos_sum_expG_scaled(c) /
             (Lanczos::lanczos_sum_expG_scaled(a) * Lanczos::lanczos_sum_expG_scaled(b));
    scale_ *= std::sqrt(bgh / boost::math::constants::e<double>());
    scale_ *= std::sqrt(agh / cgh);
    shiftA_ = std::log(cgh / agh);
    shiftB_ = std::log(cgh / bgh);
}

double FractionAtShapes::At(const FractionPoint& p, double* error, double tolerance) const {
    tolerance = std::max(tolerance, bmp::get_epsilon<double, FractionPolicy>());
    double a = a_;
    double b = b_;
    double x = p.x;
    double y = 1 - p.x;
    double logX = p.logX;
    double logY = p.logRest;
    double shiftA = shiftA_;
    double shiftB = shiftB_;
    if (!(a > 0 && b > 0 && x > 0 && x < 1)) return IncompleteBetaFractionAnyShape(a, b, x, error);
    // The side of the mean where the fraction converges, as Fraction takes it.
    const bool above = a >= 1 && b >= 1 ? (a < b ? a - (a + b) * x : (a + b) * y - b) < 0
                                        : x * (a + b + 2) > a + 1;
    if (above) {
        std::swap(a, b);
        std::swap(x, y);
        std::swap(logX, logY);
        std::swap(shiftA, shiftB);
    }
    // Each logarithm, sum and product rounds by at most one unit of its
    // size: the exponent is off by a few units of the sizes summed, and the
    // leading term by that much relative.
    const double exponent = a * (logX + shiftA) + b * (logY + shiftB);
    const double exponentError = 4 * std::numeric_limits<double>::epsilon() *
                                 (a * (std::fabs(logX) + std::fabs(shiftA) + 1) +
                                  b * (std::fabs(logY) + std::fabs(shiftB) + 1));
    if (!(exponentError < kSharedShapesMostError))
        return IncompleteBetaFractionAnyShape(a_, b_, p.x, error);
    const double lead = scale_ * std::exp(exponent);
    double f = 0;
    if (lead != 0) f = lead / FractionByRecurrence(a, b, x, y, tolerance);
    if (!std::isfinite(f)) return IncompleteBetaFractionAnyShape(a_, b_, p.x, error);
    // The library's own leading term is as close to the true one; twice the
    // exponent's error, and a few units more for the scale and exp, cover
    // the difference between the two.
    *error = (a_ >= kFractionLeastShape && b_ >= kFractionLeastShape ? kIncompleteBetaFractionError
                                                                     : kSmallShapeFractionError) +
             f * (2 * exponentError + 64 * std::numeric_limits<double>::epsilon() +
                  kFractionToleranceCost * tolerance);
    return above ? 1 - f : f;
}

}  // namespace fit

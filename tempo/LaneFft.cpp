#include "tempo/LaneFft.h"

#include <atomic>
#include <cmath>
#include <numbers>

namespace tq::tempo {

// The 256 real samples are taken as 128 complex ones (even samples real, odd imaginary), whose
// transform is split into the real one's bins at the end. The complex transform of 128 points is
// built from the two-point transforms of samples 64 apart, then three radix-4 stages, each
// combining four transforms of a quarter of its size: of 8 points (quarters of 2), of 32 (quarters
// of 8) and of 128 (quarters of 32). This is kissfft's order (its factors 4, 4, 4, 2), and each
// step below is the very arithmetic it does, down to the twiddle factors made in double precision
// and rounded to float; which lane or block goes first changes no result.
static_assert(LaneFft::kSize == 256, "the stages below are those of 128 complex points");

const LaneFft::Tables& LaneFft::MadeTables() {
    static const Tables tables = [] {
        Tables made;
        Fill(made);
        return made;
    }();
    return tables;
}

void LaneFft::Fill(Tables& tables) {
    constexpr double pi = std::numbers::pi;
    const auto twiddle = [](double phase) {
        const auto r = static_cast<float>(std::cos(phase));
        const auto i = static_cast<float>(std::sin(phase));
        Twiddle w;
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            w.r[lane] = r;
            w.i[lane] = i;
        }
        return w;
    };
    for (std::size_t i = 0; i < kHalf; ++i) {
        tables.twiddles[i] = twiddle(-2 * pi * static_cast<double>(i) / static_cast<double>(kHalf));
    }
    for (std::size_t i = 0; i < kHalf / 2; ++i) {
        tables.split[i] =
            twiddle(-pi * (static_cast<double>(i + 1) / static_cast<double>(kHalf) + .5));
    }
    // Complex point p = 32 k1 + 8 k2 + 2 k3 + j starts as complex sample k1 + 4 k2 + 16 k3 + 64 j:
    // each stage then combines points that lie side by side.
    for (std::size_t p = 0; p < kHalf; ++p) {
        const std::size_t k1 = p / 32;
        const std::size_t k2 = p / 8 % 4;
        const std::size_t k3 = p / 2 % 4;
        const std::size_t j = p % 2;
        const std::size_t sample = k1 + 4 * k2 + 16 * k3 + 64 * j;
        tables.place[2 * sample] = static_cast<std::uint16_t>(2 * p);
        tables.place[2 * sample + 1] = static_cast<std::uint16_t>(2 * p + 1);
    }
}

// In each butterfly the four products of a point and its twiddle factor are formed as usual, and
// the sums grouped as in Debian's kissfft (built with -ffast-math, which regroups a few of them):
// x - (p - q) becomes (x + q) - p, and x + (p - q) becomes (x + p) - q. The comments give the
// plain formulas. Even a zero comes out with the sign kissfft gives it.
void LaneFft::Radix2() {
    const Twiddle& w = m_tables.twiddles[0];
    for (std::size_t k = 0; k < kHalf; k += 2) {
        const Complex a = Load(k);
        const Complex b = Load(k + 1);
        // t = b w; b' = a - t; a' = a + t.
        const Lanes rr = b.r * w.r;
        const Lanes ri = b.r * w.i;
        const Lanes ir = b.i * w.r;
        const Lanes ii = b.i * w.i;
        const Lanes ti = ri + ir;
        Store(k + 1, {(a.r + ii) - rr, a.i - ti});
        Store(k, {(a.r + rr) - ii, a.i + ti});
    }
}

void LaneFft::Radix4(std::size_t quarter, std::size_t stride) {
    const std::size_t m = quarter;
    for (std::size_t block = 0; block < kHalf; block += 4 * m) {
        for (std::size_t u = 0; u < m; ++u) {
            const std::size_t k = block + u;
            const Twiddle& w1 = m_tables.twiddles[u * stride];
            const Twiddle& w2 = m_tables.twiddles[2 * u * stride];
            const Twiddle& w3 = m_tables.twiddles[3 * u * stride];
            const Complex f0 = Load(k);
            const Complex f1 = Load(k + m);
            const Complex f2 = Load(k + 2 * m);
            const Complex f3 = Load(k + 3 * m);
            // s0 = f1 w1, s1 = f2 w2, s2 = f3 w3.
            const Complex s0{f1.r * w1.r - f1.i * w1.i, f1.r * w1.i + f1.i * w1.r};
            const Lanes rr2 = f2.r * w2.r;
            const Lanes ii2 = f2.i * w2.i;
            const Lanes s1i = f2.i * w2.r + f2.r * w2.i;
            const Lanes rr3 = f3.r * w3.r;
            const Lanes ii3 = f3.i * w3.i;
            const Lanes s2i = f3.r * w3.i + f3.i * w3.r;
            // s5 = f0 - s1; f0' = f0 + s1; s3 = s0 + s2; s4 = s0 - s2.
            const Complex s5{(f0.r + ii2) - rr2, f0.i - s1i};
            const Complex g0{(f0.r + rr2) - ii2, f0.i + s1i};
            const Complex s3{(s0.r - ii3) + rr3, s0.i + s2i};
            const Complex s4{(s0.r - rr3) + ii3, s0.i - s2i};
            Store(k + 2 * m, {g0.r - s3.r, g0.i - s3.i});
            Store(k, {s3.r + g0.r, s3.i + g0.i});
            Store(k + m, {s5.r + s4.i, s5.i - s4.r});
            // s5.r - s4.i, with -s4.i as s2.i - s0.i (the same but for the sign of a zero).
            Store(k + 3 * m, {(s2i - s0.i) + s5.r, s5.i + s4.r});
        }
    }
}

void LaneFft::Transform() {
    Radix2();
    Radix4(2, 16);
    Radix4(8, 4);
    Radix4(32, 1);
    // Bin 0 and the highest: the sums of the even and the odd samples, added and taken apart.
    const Complex dc = Load(0);
    Put(re, 0, dc.r + dc.i);
    Put(re, kHalf, dc.r - dc.i);
    Put(im, 0, Lanes{});
    Put(im, kHalf, Lanes{});
    // The rest from point k and the conjugate of point kHalf - k:
    // f1 = a + conj(b), f2 = a - conj(b), t = f2 w; bin k = (f1 + t) / 2, bin kHalf - k =
    // conj(f1 - t) / 2. At k = kHalf / 2 both are the same bin, and the second writing holds.
    for (std::size_t k = 1; k <= kHalf / 2; ++k) {
        const Complex a = Load(k);
        const Complex b = Load(kHalf - k);
        const Twiddle& w = m_tables.split[k - 1];
        const Lanes f1r = b.r + a.r;
        const Lanes f1i = a.i - b.i;
        const Lanes f2r = a.r - b.r;
        const Lanes f2i = b.i + a.i;
        const Lanes rr = f2r * w.r;
        const Lanes ii = f2i * w.i;
        const Lanes ti = f2i * w.r + f2r * w.i;
        Put(re, k, ((f1r + rr) - ii) * 0.5f);
        Put(im, k, (f1i + ti) * 0.5f);
        Put(re, kHalf - k, ((f1r + ii) - rr) * 0.5f);
        Put(im, kHalf - k, ((b.i - a.i) + ti) * 0.5f); // t.i - f1.i
    }
}

namespace {

std::atomic<bool> plainLoops{false};

} // namespace

bool RunAvx2Loops() {
#ifdef TQ_TEMPO_AVX2
    static const bool processor = __builtin_cpu_supports("avx2");
    return processor && !plainLoops.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void UsePlainLoops(bool plain) {
    plainLoops.store(plain, std::memory_order_relaxed);
}

#ifdef TQ_TEMPO_AVX2
TQ_TEMPO_WITH_AVX2 void TransformWithAvx2(LaneFft& spectra) {
    spectra.Transform();
}
#endif

void TransformPlain(LaneFft& spectra) {
    spectra.Transform();
}

void LaneFft::Forward() {
#ifdef TQ_TEMPO_AVX2
    if (RunAvx2Loops()) {
        TransformWithAvx2(*this);
        return;
    }
#endif
    TransformPlain(*this);
}

} // namespace tq::tempo

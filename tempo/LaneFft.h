// Eight frames of 256 samples transformed side by side: the onset envelope's transform, which
// takes most of the analysis's time. Each of the eight lanes of a `Lanes` value belongs to one
// frame, so every addition and multiplication works on eight frames at once, and each lane goes
// through the same steps, in the same order and with the same twiddle factors, as kissfft's real
// transform of 256 samples (RealFft): every bin is RealFft's to the last bit, so that
// the analysis reads the same whichever of the two makes its spectra. Plain C++ with the compiler's
// vector types.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The onset envelope's hot loops are made twice on x86-64, for processors with AVX2 (whose vector
// registers hold all eight lanes, where others need two) and for all others, and the processor's
// own is picked as they run. The arithmetic is the same in both, operation for operation (no
// contraction into fused multiply-adds, see cmake/Warnings.cmake): the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
#define TQ_TEMPO_AVX2 1
#define TQ_TEMPO_WITH_AVX2 __attribute__((target("avx2")))
#endif

namespace tq::tempo {

// Whether the AVX2 version runs: this build has one, the processor runs it, and the plain one
// was not asked for (UsePlainLoops, which the tests use to check both).
bool RunAvx2Loops();
void UsePlainLoops(bool plain);

class LaneFft {
public:
    static constexpr std::size_t kLanes = 8;
    static constexpr std::size_t kSize = 256;
    static constexpr std::size_t kBins = kSize / 2 + 1;
    using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));

    // Sample `i` of every lane's frame; all kSize of them must be set (a lane without a frame may
    // hold zeros) before Forward.
    void Set(std::size_t i, const Lanes& samples) {
        std::memcpy(&m_work[m_tables.place[i] * kLanes], &samples, sizeof(Lanes));
    }

    // The bins 0..kSize/2 of every lane's frame: bin k of lane l is re[k x kLanes + l] (real
    // part) and im[k x kLanes + l] (imaginary part).
    void Forward();

    alignas(sizeof(Lanes)) std::array<float, kBins * kLanes> re{};
    alignas(sizeof(Lanes)) std::array<float, kBins * kLanes> im{};

private:
    static constexpr std::size_t kHalf = kSize / 2; // the complex transform's size

    // A complex number of eight lanes.
    struct Complex {
        Lanes r;
        Lanes i;
    };
    // A twiddle factor: the same in every lane, ready to multiply lanes with.
    using Twiddle = Complex;

    // The transform itself, made into Forward's two versions (see LaneFft.cpp).
    [[gnu::always_inline]] inline void Transform();
    [[gnu::always_inline]] inline void Radix2();
    [[gnu::always_inline]] inline void Radix4(std::size_t quarter, std::size_t stride);
    friend void TransformWithAvx2(LaneFft& spectra);
    friend void TransformPlain(LaneFft& spectra);

    // The complex transform of kHalf points works in place in m_work, the real and imaginary
    // parts side by side: point k's lanes are m_work's (2k) x kLanes onwards, then (2k + 1) x
    // kLanes onwards. Copied in and out of Lanes, which the compiler makes plain vector loads.
    Complex Load(std::size_t k) const {
        Complex c;
        std::memcpy(&c.r, &m_work[2 * k * kLanes], sizeof(Lanes));
        std::memcpy(&c.i, &m_work[(2 * k + 1) * kLanes], sizeof(Lanes));
        return c;
    }
    void Store(std::size_t k, const Complex& c) {
        std::memcpy(&m_work[2 * k * kLanes], &c.r, sizeof(Lanes));
        std::memcpy(&m_work[(2 * k + 1) * kLanes], &c.i, sizeof(Lanes));
    }
    static void Put(std::array<float, kBins * kLanes>& bins, std::size_t k, const Lanes& value) {
        std::memcpy(&bins[k * kLanes], &value, sizeof(Lanes));
    }

    // Made once a process (see LaneFft.cpp).
    struct Tables {
        // Where sample i of a frame goes in m_work: already in the order the first stage takes.
        std::array<std::uint16_t, kSize> place{};
        std::array<Twiddle, kHalf> twiddles{};
        std::array<Twiddle, kHalf / 2> split{}; // the complex result into the real one's bins
    };
    static const Tables& MadeTables();
    static void Fill(Tables& tables);

    const Tables& m_tables = MadeTables();
    alignas(sizeof(Lanes)) std::array<float, kSize * kLanes> m_work{};
};

} // namespace tq::tempo

// A real-input FFT of one fixed size on kissfft, with its output buffer; its plans are made once a
// thread and size, and kept.
#pragma once

#include <kiss_fftr.h>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace tq::tempo {

class RealFft {
public:
    using Complex = kiss_fft_cpx;

    // `size` must be even; kissfft is fastest for sizes with factors 2, 3 and 5 only.
    explicit RealFft(std::size_t size);

    // The size/2 + 1 bins of the spectrum of `samples` (exactly `size` of them).
    std::span<const Complex> Forward(std::span<const float> samples);
    // The `size` samples whose spectrum `bins` is (size/2 + 1 bins), not divided by the size.
    std::span<const float> Inverse(std::span<const Complex> bins);

    std::size_t Size() const { return m_size; }

    // The smallest even size at least `n` that kissfft handles quickly.
    static std::size_t FastSize(std::size_t n);

private:
    std::size_t m_size;
    // Plans of this size, kept by the thread for every RealFft it makes (see RealFft.cpp).
    std::shared_ptr<kiss_fftr_state> m_forward;
    std::shared_ptr<kiss_fftr_state> m_inverse;
    std::vector<Complex> m_bins;
    std::vector<float> m_samples;
};

} // namespace tq::tempo

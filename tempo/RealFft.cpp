#include "tempo/RealFft.h"

#include <cstdlib>
#include <new>

namespace tq::tempo {

namespace {

kiss_fftr_state* Plan(std::size_t size, bool inverse) {
    kiss_fftr_state* plan =
        kiss_fftr_alloc(static_cast<int>(size), inverse ? 1 : 0, nullptr, nullptr);
    if (plan == nullptr) {
        throw std::bad_alloc();
    }
    return plan;
}

} // namespace

void RealFft::Free::operator()(kiss_fftr_state* state) const {
    kiss_fftr_free(state);
}

RealFft::RealFft(std::size_t size)
    : m_size(size), m_forward(Plan(size, false)), m_bins(size / 2 + 1), m_samples(size) {}

std::span<const RealFft::Complex> RealFft::Forward(std::span<const float> samples) {
    kiss_fftr(m_forward.get(), samples.data(), m_bins.data());
    return m_bins;
}

std::span<const float> RealFft::Inverse(std::span<const Complex> bins) {
    if (!m_inverse) {
        m_inverse.reset(Plan(m_size, true));
    }
    kiss_fftri(m_inverse.get(), bins.data(), m_samples.data());
    return m_samples;
}

std::size_t RealFft::FastSize(std::size_t n) {
    return static_cast<std::size_t>(kiss_fftr_next_fast_size_real(static_cast<int>(n)));
}

} // namespace tq::tempo

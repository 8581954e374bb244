// Shared pieces of the stand-in's tests: a fixture that starts every test from a fresh runtime,
// and device buffers that free themselves.
#pragma once

#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>
#include <gtest/gtest.h>

#include <vector>

namespace standin_test {

// Resetting both before and after each test keeps errors that are still recorded, including sticky
// launch failures, from carrying into another test.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override { ondrelle_standin::hooks::resetAll(); }
    void TearDown() override { ondrelle_standin::hooks::resetAll(); }
};

template <class T>
class DeviceBuffer {
public:
    // Every element is set to `fill` right after allocation. A failure is recorded with EXPECT, so
    // construction still goes on.
    explicit DeviceBuffer(size_t count, const T& fill = T{}) : m_count(count)
    {
        EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&m_data), count * sizeof(T)), cudaSuccess);
        upload(std::vector<T>(count, fill));
    }
    ~DeviceBuffer() { cudaFree(m_data); }
    // Copying is deleted so that exactly one object frees each allocation.
    DeviceBuffer(const DeviceBuffer&) = delete;
    DeviceBuffer& operator=(const DeviceBuffer&) = delete;

    T* get() const { return m_data; }
    void upload(const std::vector<T>& values)
    {
        // This always copies m_count elements, so `values` must hold at least that many.
        EXPECT_EQ(cudaMemcpy(m_data, values.data(), m_count * sizeof(T), cudaMemcpyHostToDevice), cudaSuccess);
    }
    std::vector<T> download() const
    {
        std::vector<T> values(m_count);
        EXPECT_EQ(cudaMemcpy(values.data(), m_data, m_count * sizeof(T), cudaMemcpyDeviceToHost), cudaSuccess);
        return values;
    }

private:
    size_t m_count;
    T* m_data = nullptr;
};

} // namespace standin_test

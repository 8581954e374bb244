#pragma once
// What a host path works out once per launch from the launch's inputs alone (the colours of the
// patterns' elements, the curves' samples), kept for the next launch with the same inputs: a
// look played frame after frame asks for the same values every time. Stand-in builds only.

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vexa::standin {

// The bytes of a launch's inputs, one after the other.
class LaunchInputs {
public:
    template <class T>
    LaunchInputs& add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return addBytes(&value, sizeof value);
    }
    // `count` values read where `values` points (nothing for a null pointer), and the count.
    template <class T>
    LaunchInputs& addArray(const T* values, int count)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        add(count);
        add(values != nullptr);
        return values && count > 0 ? addBytes(values, sizeof(T) * static_cast<std::size_t>(count)) : *this;
    }
    bool operator==(const LaunchInputs& other) const { return m_bytes == other.m_bytes; }

private:
    LaunchInputs& addBytes(const void* from, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(from);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return *this;
    }

    std::vector<unsigned char> m_bytes;
};

// The values of the last inputs asked for. Launches on several threads may ask at once; each gets
// values made from its own inputs.
template <class Value>
class LastLaunchMemo {
public:
    // The values for `inputs`: the kept ones when they were made from the same inputs, else
    // make()'s, which are then kept.
    template <class Make>
    std::shared_ptr<const Value> get(LaunchInputs inputs, Make make)
    {
        {
            const std::lock_guard lock(m_lock);
            if (m_value && m_inputs == inputs)
                return m_value;
        }
        auto value = std::make_shared<const Value>(make());
        const std::lock_guard lock(m_lock);
        m_inputs = std::move(inputs);
        m_value = value;
        return value;
    }

private:
    std::mutex m_lock;
    LaunchInputs m_inputs;
    std::shared_ptr<const Value> m_value;
};

} // namespace Vexa::standin

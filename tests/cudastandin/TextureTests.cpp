// Texture fetches against values derived by hand from CUDA's rules: normalised coordinates are
// scaled by the size, linear filtering samples at x - 0.5 and weighs the two neighbours by the
// fraction, and addressing applies to each tap.
#include <cuda_runtime.h>

#include <cmath>
#include <vector>

#include "StandInTest.h"
#include "kernels/TestKernels.h"

namespace standin_test {
namespace {

// Builds CUDA arrays of float4 texels with a texture object over each, samples them through the
// launch helpers, and compares the results with values worked out by hand. A Texture copies the
// host texels into its array and then builds the texture object from a TextureSetup, so the object
// always refers to filled data. sample() uploads one coordinate per output, runs the 2D or 3D
// kernel and downloads one float4 per coordinate. The tests cover a four-texel row under every
// address and filter mode, non-finite coordinates, a 2D corner, 3D mirroring, and one- and
// two-channel element types.
struct TextureSetup {
    cudaTextureAddressMode mode = cudaAddressModeClamp;
    cudaTextureFilterMode filter = cudaFilterModePoint;
    bool normalized = true;
};

// An array of float4 texels and a texture over it; released at the end of the test.
class Texture {
public:
    // texels must hold width × max(height,1) × max(depth,1) values in x-fastest order. A zero
    // height or depth still allocates the array CUDA makes for that extent, but the pitched
    // pointer and the copy extent need at least 1 in each axis.
    Texture(const std::vector<float4>& texels, cudaExtent extent, const TextureSetup& setup)
    {
        const cudaChannelFormatDesc desc = cudaCreateChannelDesc<float4>();
        // EXPECT rather than ASSERT, so a failed allocation is reported and construction goes on.
        EXPECT_EQ(cudaMalloc3DArray(&m_array, &desc, extent), cudaSuccess);
        cudaMemcpy3DParms copy{};
        // The rows are tightly packed, so the pitch is width × 16 bytes. The const_cast only
        // satisfies the non-const pointer field, because a host-to-device copy reads the source.
        copy.srcPtr = make_cudaPitchedPtr(const_cast<float4*>(texels.data()), extent.width * sizeof(float4),
                                          extent.width, extent.height ? extent.height : 1);
        copy.dstArray = m_array;
        copy.extent = make_cudaExtent(extent.width, extent.height ? extent.height : 1, extent.depth ? extent.depth : 1);
        copy.kind = cudaMemcpyHostToDevice;
        EXPECT_EQ(cudaMemcpy3D(&copy), cudaSuccess);
        // Done after the copy, so the texture object is built over an array that already holds the
        // texels.
        create(setup);
    }

    // The texture object is destroyed before the array it reads from.
    ~Texture()
    {
        cudaDestroyTextureObject(m_texture);
        cudaFreeArray(m_array);
    }

    cudaTextureObject_t get() const { return m_texture; }

private:
    void create(const TextureSetup& setup)
    {
        cudaResourceDesc resource{};
        resource.resType = cudaResourceTypeArray;
        resource.res.array.array = m_array;
        cudaTextureDesc texture{};
        // All three axes get the same mode; the row tests only use the first axis, the 3D test all
        // three.
        texture.addressMode[0] = texture.addressMode[1] = texture.addressMode[2] = setup.mode;
        texture.filterMode = setup.filter;
        // Element-type reads return the stored floats unscaled, which is what lets the expected
        // values be plain texel arithmetic.
        texture.readMode = cudaReadModeElementType;
        texture.normalizedCoords = setup.normalized;
        EXPECT_EQ(cudaCreateTextureObject(&m_texture, &resource, &texture, nullptr), cudaSuccess);
    }

    cudaArray_t m_array = nullptr;
    cudaTextureObject_t m_texture = 0;
};

// volume picks the kernel that reads z as well. The last-error check catches a failed launch
// before its output is downloaded.
std::vector<float4> sample(const Texture& texture, const std::vector<float4>& coords, bool volume)
{
    DeviceBuffer<float4> in(coords.size()), out(coords.size());
    in.upload(coords);
    if (volume)
        launchSample3D(texture.get(), in.get(), out.get(), static_cast<int>(coords.size()));
    else
        launchSample2D(texture.get(), in.get(), out.get(), static_cast<int>(coords.size()));
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    return out.download();
}

// A row of four texels 10, 20, 30, 40 (in every channel).
std::vector<float4> row()
{
    std::vector<float4> texels;
    for (float v : {10.0f, 20.0f, 30.0f, 40.0f})
        texels.push_back(make_float4(v, v, v, v));
    return texels;
}

// x is the first texture coordinate; y is fixed at 0.5, the centre of the single row in both
// coordinate kinds. expected is checked in the x and w channels.
struct AddressCase {
    cudaTextureAddressMode mode;
    cudaTextureFilterMode filter;
    bool normalized;
    float x;
    float expected;
};

// Worked cases on the row 10,20,30,40. Point wrap at u = -0.3 reduces to 0.7, then 0.7·4 = 2.8,
// texel 2, 30. Point mirror at u = 1.45 gives 5.8, texel 5, reflected to 2, 30. Linear at u = 0
// samples 0·4 − 0.5 = −0.5, taps −1 and 0 at half weight each; wrap sends −1 to texel 3, giving
// (40+10)/2 = 25, and border gives (0+10)/2 = 5. Unnormalised 1.75 − 0.5 = 1.25 gives 0.75·20 +
// 0.25·30 = 22.5.
TEST_F(StandInTest, AddressModesAtAndBeyondBothEdges)
{
    constexpr auto point = cudaFilterModePoint;
    constexpr auto linear = cudaFilterModeLinear;
    const AddressCase cases[] = {
        // point sampling, normalised: texel floor(u * 4)
        {cudaAddressModeClamp, point, true, -0.3f, 10}, {cudaAddressModeClamp, point, true, 0.0f, 10},
        {cudaAddressModeClamp, point, true, 0.99f, 40}, {cudaAddressModeClamp, point, true, 1.2f, 40},
        {cudaAddressModeWrap, point, true, -0.3f, 30},  {cudaAddressModeWrap, point, true, 1.0f, 10},
        {cudaAddressModeWrap, point, true, 1.3f, 20},   {cudaAddressModeMirror, point, true, -0.3f, 20},
        {cudaAddressModeMirror, point, true, 1.2f, 40}, {cudaAddressModeMirror, point, true, 1.45f, 30},
        {cudaAddressModeBorder, point, true, -0.01f, 0}, {cudaAddressModeBorder, point, true, 0.99f, 40},
        {cudaAddressModeBorder, point, true, 1.0f, 0},
        // linear at the left edge (u = 0): taps -1 and 0 weighted 1/2 each
        {cudaAddressModeClamp, linear, true, 0.0f, 10}, {cudaAddressModeWrap, linear, true, 0.0f, 25},
        {cudaAddressModeMirror, linear, true, 0.0f, 10}, {cudaAddressModeBorder, linear, true, 0.0f, 5},
        // linear at the right edge (u = 1): taps 3 and 4
        {cudaAddressModeClamp, linear, true, 1.0f, 40}, {cudaAddressModeWrap, linear, true, 1.0f, 25},
        {cudaAddressModeMirror, linear, true, 1.0f, 40}, {cudaAddressModeBorder, linear, true, 1.0f, 20},
        // a quarter of the way between texel centres 1 and 2
        {cudaAddressModeClamp, linear, false, 2.0f - 0.25f, 22.5f},
        // unnormalised coordinates: wrap and mirror act as clamp
        {cudaAddressModeWrap, point, false, -1.5f, 10}, {cudaAddressModeMirror, point, false, 5.5f, 40},
        {cudaAddressModeWrap, linear, false, 4.0f, 40},
    };
    // Each case builds and releases its own texture, because the mode, filter and normalisation
    // are fixed when the object is created.
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " filter " << c.filter << " normalised "
                                          << c.normalized << " x " << c.x);
        // Extent 4 × 1 with depth 0 gives a 2D array of one row, which the 2D kernel reads with x
        // and y.
        const Texture texture(row(), make_cudaExtent(4, 1, 0), TextureSetup{c.mode, c.filter, c.normalized});
        const float4 result = sample(texture, {make_float4(c.x, 0.5f, 0, 0)}, false)[0];
        // All four channels hold the same value, so the first and last channels together check
        // that no channel is mixed up.
        EXPECT_FLOAT_EQ(result.x, c.expected);
        EXPECT_FLOAT_EQ(result.w, c.expected);
    }
}

// Linear filtering with normalised coordinates. The table expects a NaN to clamp to the first
// texel, ±infinity to clamp to the matching edge, infinity under border to read 0, and the huge
// finite coordinates under wrap and mirror to read the first texel.
TEST_F(StandInTest, NanAndInfiniteCoordinatesReadEdgesOrBorder)
{
    const float inf = INFINITY;
    struct Case {
        cudaTextureAddressMode mode;
        float x;
        float expected;
    };
    const Case cases[] = {
        {cudaAddressModeClamp, NAN, 10},  {cudaAddressModeClamp, inf, 40},  {cudaAddressModeClamp, -inf, 10},
        {cudaAddressModeBorder, inf, 0},  {cudaAddressModeBorder, -inf, 0}, {cudaAddressModeWrap, 1e30f, 10},
        {cudaAddressModeMirror, -1e30f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " x " << c.x);
        // A fresh texture per case, as each mode needs its own texture object.
        const Texture texture(row(), make_cudaExtent(4, 1, 0), TextureSetup{c.mode, cudaFilterModeLinear, true});
        EXPECT_FLOAT_EQ(sample(texture, {make_float4(c.x, 0.5f, 0, 0)}, false)[0].x, c.expected);
    }
}

// The texels are stored row by row, 1 2 4 over 8 16 32. At unnormalised (2, 1) both axes sample at
// 1.5 and 0.5, so the taps are columns 1–2 and rows 0–1, each weighted ½·½: (2+4+16+32)/4 = 13.5.
TEST_F(StandInTest, LinearFilteringAtATexelCornerIsTheMeanOfFourTexels)
{
    // 3 × 2 texels; the corner shared by (1,0), (2,0), (1,1), (2,1) is at unnormalised (2, 1).
    std::vector<float4> texels;
    for (float v : {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f})
        texels.push_back(make_float4(v, -v, 0.5f * v, 1.0f));
    const Texture texture(texels, make_cudaExtent(3, 2, 0), TextureSetup{cudaAddressModeClamp, cudaFilterModeLinear, false});
    const float4 corner = sample(texture, {make_float4(2.0f, 1.0f, 0, 0)}, false)[0];
    const float mean = (2.0f + 4.0f + 16.0f + 32.0f) / 4.0f;
    EXPECT_FLOAT_EQ(corner.x, mean);
    EXPECT_FLOAT_EQ(corner.y, -mean);
    EXPECT_FLOAT_EQ(corner.z, 0.5f * mean);
    EXPECT_FLOAT_EQ(corner.w, 1.0f);
    // The texel centre reads the texel itself.
    EXPECT_FLOAT_EQ(sample(texture, {make_float4(0.5f, 1.5f, 0, 0)}, false)[0].x, 8.0f);
}

TEST_F(StandInTest, ThreeDimensionalMirrorAddressing)
{
    // 2 × 2 × 2 texels valued x + 2y + 4z.
    std::vector<float4> texels;
    // z is the outer loop and x the inner one, matching the x-fastest layout the array copy
    // expects.
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texels.push_back(make_float4(x + 2 * y + 4 * z, 0, 0, 1));
    const Texture point(texels, make_cudaExtent(2, 2, 2), TextureSetup{cudaAddressModeMirror, cudaFilterModePoint, true});
    const std::vector<float4> points = sample(point,
                                              {
                                                  make_float4(-0.25f, 1.25f, 0.5f, 0), // texels -1, 2, 1 -> 0, 1, 1
                                                  make_float4(1.75f, -0.75f, -0.25f, 0), // texels 3, -2, -1 -> 0, 1, 0
                                                  make_float4(2.25f, 0.25f, 1.6f, 0), // texels 4, 0, 3 -> 0, 0, 0
                                              },
                                              true);
    // Texel (0,1,1) = 0 + 2 + 4 = 6, texel (0,1,0) = 2, and texel (0,0,0) = 0.
    EXPECT_FLOAT_EQ(points[0].x, 6.0f);
    EXPECT_FLOAT_EQ(points[1].x, 2.0f);
    EXPECT_FLOAT_EQ(points[2].x, 0.0f);

    const Texture linear(texels, make_cudaExtent(2, 2, 2), TextureSetup{cudaAddressModeMirror, cudaFilterModeLinear, true});
    // The centre of the volume mixes all eight texels equally; beyond the last face the mirror
    // repeats the edge texels, so u = 1 in every axis reads texel (1, 1, 1).
    const std::vector<float4> linears =
        sample(linear, {make_float4(0.5f, 0.5f, 0.5f, 0), make_float4(1.0f, 1.0f, 1.0f, 0)}, true);
    // At 0.5, each axis samples 0.5·2 − 0.5 = 0.5, so the eight texels 0..7 get equal weight, a
    // mean of 3.5. At 1.0 the taps are 1 and 2, and 2 mirrors back to 1, so only texel (1,1,1) = 7
    // contributes.
    EXPECT_FLOAT_EQ(linears[0].x, 3.5f);
    EXPECT_FLOAT_EQ(linears[1].x, 7.0f);
}

// The same four floats form four 1-channel texels or two float2 texels (1,2) and (3,4). The
// zero-initialised descriptor gives unnormalised clamp addressing with element-type reads. At x =
// 1.0 the sample point is 0.5, halfway between texels 0 and 1: 1.5, or (2, 3) for two channels.
TEST_F(StandInTest, OneAndTwoChannelTexturesReadTheirElementType)
{
    const float texels[] = {1.0f, 2.0f, 3.0f, 4.0f};
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const cudaChannelFormatDesc desc =
            channels == 1 ? cudaCreateChannelDesc<float>() : cudaCreateChannelDesc<float2>();
        cudaArray_t array = nullptr;
        // The width is in elements: 4 floats or 2 float2. ASSERT stops the iteration before an
        // unallocated array is used.
        ASSERT_EQ(cudaMallocArray(&array, &desc, 4 / channels, 1), cudaSuccess);
        // The width and pitch are given in bytes, and the single row of 16 bytes fills either
        // array.
        ASSERT_EQ(cudaMemcpy2DToArray(array, 0, 0, texels, sizeof texels, sizeof texels, 1, cudaMemcpyHostToDevice),
                  cudaSuccess);
        cudaResourceDesc resource{};
        resource.resType = cudaResourceTypeArray;
        resource.res.array.array = array;
        cudaTextureDesc description{};
        description.filterMode = cudaFilterModeLinear;
        cudaTextureObject_t texture = 0;
        ASSERT_EQ(cudaCreateTextureObject(&texture, &resource, &description, nullptr), cudaSuccess);
        DeviceBuffer<float4> coords(1, make_float4(1.0f, 0.5f, 0, 0)); // halfway between texels 0 and 1
        if (channels == 1) {
            DeviceBuffer<float> out(1);
            launchSample2DOneChannel(texture, coords.get(), out.get(), 1);
            EXPECT_FLOAT_EQ(out.download()[0], 1.5f);
        } else {
            DeviceBuffer<float2> out(1);
            launchSample2DTwoChannels(texture, coords.get(), out.get(), 1);
            EXPECT_FLOAT_EQ(out.download()[0].x, 2.0f);
            EXPECT_FLOAT_EQ(out.download()[0].y, 3.0f);
        }
        // Checks the launch before the texture object and then its array are released, in that
        // order.
        EXPECT_EQ(cudaGetLastError(), cudaSuccess);
        EXPECT_EQ(cudaDestroyTextureObject(texture), cudaSuccess);
        EXPECT_EQ(cudaFreeArray(array), cudaSuccess);
    }
}

} // namespace
} // namespace standin_test

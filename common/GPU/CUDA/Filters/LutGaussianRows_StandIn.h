#pragma once
// The CUDA stand-in's host path of the table smoothing's passes (k_gaussianFilter{H,V,D}_LUT_3D):
// one row of lattice nodes along x per step, the samples of every node of the row read together
// for each tap, the tap weights and the weight sums worked out once per launch. Results are the
// kernels' bit for bit. Stand-in builds only.

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cuda_runtime.h>

#include <vector>

namespace Vexa::standin {

class LutGaussianPassRows {
public:
    // radius ≥ 0.
    LutGaussianPassRows(int axis, int sizeX, int sizeY, int sizeZ, cudaSurfaceObject_t source,
                        cudaSurfaceObject_t destination, int radius, float sigma);

    unsigned count() const;
    void run(unsigned task) const;

private:
    void runRow(int j, int k) const;

    int m_axis;
    int m_size[3];
    cudaSurfaceObject_t m_source;
    cudaSurfaceObject_t m_destination;
    int m_radius; // the radius the kernel sums over
    std::vector<float> m_weights;       // taps 0 … radius
    float m_lumaWeights;                // the sum of every tap's weight
    std::vector<float> m_colourWeights; // the sum of the taps within 0 … radius of the node's colour radius
};

} // namespace Vexa::standin

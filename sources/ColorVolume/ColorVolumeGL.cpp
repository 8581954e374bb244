/*
 * Draws the colour volume into an offscreen OpenGL context and hands the image back as floats.
 * initViewer makes the context current and builds the meshes, the shader programs and two
 * framebuffers: a multisampled one that is drawn into, and a single-sample one whose texture
 * receives the resolved image. For each frame, uploadInstances fills the voxel instance buffer,
 * renderVolume draws the picture and resolves it by blit, and readbackImage copies the resolved
 * texture into host memory. The upload and the read-back use CUDA on the objects registered by
 * registerInterop, and fall back to plain OpenGL calls when there is no registration or a CUDA
 * step fails. releaseViewer, which the destructor also runs, unregisters and deletes everything.
 */
#include "ColorVolumeGL.h"

// The loader's header first: it stands in for <GL/gl.h>, which the interop header includes.
#include <glad/gl.h>

#include <cuda_gl_interop.h>

#include "ColorVolumeMeshes.h"
#include "ColorVolumeShaders.h"
#include "Errors/CudaErrorCheck.h"
#include "Log/LogMessage.h"
#include "OffscreenGL/OffscreenContext.h"
#include "VoxelInstance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace Vexa {

namespace {

// The longest info log kept; the buffer has one extra byte so the text stays terminated.
constexpr int kInfoLogLimit = 512;
constexpr GLsizei kInstanceStride = sizeof(VoxelInstance);
constexpr int kDisplacementLineEvery = 16; // lines only where i + j + k is a multiple of this

// With a buffer bound, OpenGL takes buffer offsets as pointer values, so byte counts are cast to
// pointers.
const void* byteOffset(std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

template <std::size_t N>
GLsizeiptr bytesOf(const std::array<float, N>&)
{
    return static_cast<GLsizeiptr>(N * sizeof(float));
}

template <std::size_t N>
GLsizeiptr bytesOf(const std::array<std::uint32_t, N>&)
{
    return static_cast<GLsizeiptr>(N * sizeof(std::uint32_t));
}

std::string infoLog(GLuint object, bool program)
{
    char text[kInfoLogLimit + 1] = {};
    GLsizei length = 0;
    if (program)
        glGetProgramInfoLog(object, kInfoLogLimit, &length, text);
    else
        glGetShaderInfoLog(object, kInfoLogLimit, &length, text);
    // The length is clamped to 0 through the limit before it sizes the string read from the
    // buffer.
    return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, kInfoLogLimit)));
}

GLuint compileStage(GLenum stage, const char* source, const char* stageName, const char* programName)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // A failed compile is only logged; the shader name is still returned and linked.
    if (compiled != GL_TRUE)
        logMessage(std::string("OpenGL ") + stageName + " " + programName + " Shader Compilation failed: " +
                       infoLog(shader, false),
                   LogLevel::error);
    return shader;
}

// A program that fails to compile or link is logged and used all the same: it draws nothing.
GLuint buildProgram(const ColorVolumeShaders::ProgramSource& source)
{
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, source.vertex, "Vertex", source.name);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, source.fragment, "Fragment", source.name);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
        logMessage(std::string("OpenGL ") + source.name + " Shader Linking failed: " + infoLog(program, true),
                   LogLevel::error);
    // The shaders are detached and deleted after linking, because the linked program no longer
    // needs them.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

// Points the attribute at floats in the buffer bound to GL_ARRAY_BUFFER, which the bound vertex
// array records, so that buffer must be bound first. Divisor 0 advances the attribute per vertex
// and 1 per instance.
void floatAttribute(GLuint location, GLint components, GLsizei stride, std::size_t offset, GLuint divisor)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, byteOffset(offset));
    glVertexAttribDivisor(location, divisor);
}

// Position, colour and scale as floats and the grid index as an integer, one per instance,
// starting at attribute `first`.
void instanceAttributes(GLuint first)
{
    floatAttribute(first, 3, kInstanceStride, offsetof(VoxelInstance, position), 1);
    floatAttribute(first + 1, 3, kInstanceStride, offsetof(VoxelInstance, color), 1);
    floatAttribute(first + 2, 1, kInstanceStride, offsetof(VoxelInstance, scale), 1);
    glEnableVertexAttribArray(first + 3);
    // The integer form keeps gridIndex as an int in the shader; the float form would convert it.
    glVertexAttribIPointer(first + 3, 1, GL_INT, kInstanceStride, byteOffset(offsetof(VoxelInstance, gridIndex)));
    glVertexAttribDivisor(first + 3, 1);
}

template <std::size_t N>
void arrayBuffer(GLuint& buffer, const std::array<float, N>& data)
{
    // Leaves the new buffer bound to GL_ARRAY_BUFFER, which the attribute calls that follow rely
    // on.
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, bytesOf(data), data.data(), GL_STATIC_DRAW);
}

template <std::size_t N>
void indexBuffer(GLuint& buffer, const std::array<std::uint32_t, N>& data)
{
    // The element buffer binding is stored in the bound vertex array, so this must run while the
    // intended array is bound.
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytesOf(data), data.data(), GL_STATIC_DRAW);
}

// A vertex array of (position, colour) lines.
template <std::size_t N>
void axisArray(GLuint& array, GLuint& buffer, const std::array<float, N>& data)
{
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    arrayBuffer(buffer, data);
    // Each vertex is six floats, position then colour, so the stride is 24 bytes and the colour
    // starts at 12.
    floatAttribute(0, 3, 6 * sizeof(float), 0, 0);
    floatAttribute(1, 3, 6 * sizeof(float), 3 * sizeof(float), 0);
}

void setViewProjection(GLuint program, const Mat4& viewProjection)
{
    // Transpose is GL_FALSE because Mat4 is already stored column by column. A uniform the program
    // lacks gives location -1, which OpenGL ignores.
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, viewProjection.m.data());
}

// Each delete helper sets the name to zero afterwards, so releasing twice does nothing the second
// time.
void deleteArray(GLuint& array)
{
    if (array)
        glDeleteVertexArrays(1, &array);
    array = 0;
}

void deleteBuffer(GLuint& buffer)
{
    if (buffer)
        glDeleteBuffers(1, &buffer);
    buffer = 0;
}

void deleteProgram(GLuint& program)
{
    if (program)
        glDeleteProgram(program);
    program = 0;
}

void deleteRenderbuffer(GLuint& renderbuffer)
{
    if (renderbuffer)
        glDeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = 0;
}

void deleteFramebuffer(GLuint& framebuffer)
{
    if (framebuffer)
        glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
}

void renderbuffer(GLuint& buffer, GLenum format, int samples, int width, int height)
{
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    // A sample count of 0 selects single-sample storage, as the resolve depth uses.
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
}

bool framebufferComplete()
{
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Registration and copy failures are reported by their own lines; clear the runtime's last
// error so that the next launch check sees its own launch only.
cudaError_t interopCall(cudaError_t status)
{
    if (status != cudaSuccess)
        cudaGetLastError();
    return status;
}

// A registration refused as "not supported" means CUDA cannot reach this OpenGL at all (a
// software renderer, the runtime stand-in): the OpenGL upload and read-back are then the
// expected path rather than a fault, said once per process. Any other refusal is an error.
void reportInteropRefusal(cudaError_t status, const char* what)
{
    // Static and atomic, so the info line appears once per process even when several threads reach
    // it.
    static std::atomic<bool> unsupportedSaid{false};
    if (status != cudaErrorNotSupported)
        logMessage(std::string(what) + " interop registration failed: " + cudaGetErrorString(status), LogLevel::error);
    else if (!unsupportedSaid.exchange(true))
        logMessage("CUDA cannot share the cube view's OpenGL objects here (" + std::string(cudaGetErrorString(status)) +
                       "): it is drawn through OpenGL's own upload and read-back.",
                   LogLevel::info);
}

} // namespace

// Returns null when no context can be made, which leaves the cube view unavailable. The sample
// check here only logs; createFramebuffers later caps the samples to the same limit.
std::unique_ptr<OffscreenGL::OffscreenContext> ColorVolumeGL::createContext()
{
    std::string failure;
    std::unique_ptr<OffscreenGL::OffscreenContext> context = OffscreenGL::OffscreenContext::create(failure);
    if (!context) {
        logMessage("GLAD initialization failed! " + failure + ": the cube view is not available.", LogLevel::error);
        return nullptr;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (maxSamples >= kRequestedSamples)
        logMessage("MSAA supported.", LogLevel::info);
    else
        logMessage("MSAA not supported.", LogLevel::warning);
    return context;
}

ColorVolumeGL::~ColorVolumeGL()
{
    releaseViewer();
}

bool ColorVolumeGL::makeCurrent()
{
    // Returns false with no context as well as when the context can't be made current; every
    // drawing entry point stops on false.
    return m_context && m_context->makeCurrent();
}

// The context is not owned: it must stay alive for as long as this viewer uses it, including
// during the destructor's release. If it can't be made current, nothing is built and m_initialised
// keeps its value. CUDA registration is not done here; registerInterop is a separate call.
void ColorVolumeGL::initViewer(OffscreenGL::OffscreenContext& context, int width, int height)
{
    m_context = &context;
    if (!makeCurrent())
        return;
    m_initialised = true;
    m_width = width;
    m_height = height;
    // m_width and m_height must be set before createFramebuffers, which sizes every attachment
    // from them.
    createMeshes();
    createPrograms();
    createFramebuffers();
}

void ColorVolumeGL::createMeshes()
{
    glGenVertexArrays(1, &m_cubeArray);
    glBindVertexArray(m_cubeArray);
    arrayBuffer(m_cubeVertices, ColorVolumeMeshes::kCubeVertices);
    floatAttribute(0, 3, 6 * sizeof(float), 0, 0);
    floatAttribute(1, 3, 6 * sizeof(float), 3 * sizeof(float), 0);
    indexBuffer(m_cubeIndices, ColorVolumeMeshes::kCubeIndices);
    glGenBuffers(1, &m_instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    // Allocated once at the full kVoxelInstanceBufferBytes with no data; uploads overwrite only
    // its start, which is why byte sizes and counts are clamped to it elsewhere.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kVoxelInstanceBufferBytes), nullptr, GL_DYNAMIC_DRAW);
    // The cube mesh uses attributes 0 and 1, so the per-instance data takes 2 to 5.
    instanceAttributes(2);

    glGenVertexArrays(1, &m_lineArray);
    glBindVertexArray(m_lineArray);
    arrayBuffer(m_lineVertices, ColorVolumeMeshes::kLineVertices);
    floatAttribute(0, 3, 3 * sizeof(float), 0, 0);
    // The line array shares the instance buffer. It is bound again because arrayBuffer left the
    // line vertices bound, and the line vertex takes only attribute 0, so the instance data starts
    // at 1.
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    instanceAttributes(1);

    axisArray(m_axisArray, m_axisVertices, ColorVolumeMeshes::kAxisVertices);
    axisArray(m_neutralArray, m_neutralVertices, ColorVolumeMeshes::kNeutralAxisVertices);

    glGenVertexArrays(1, &m_hullArray);
    glBindVertexArray(m_hullArray);
    arrayBuffer(m_hullVertices, ColorVolumeMeshes::kHullCorners);
    floatAttribute(0, 3, 3 * sizeof(float), 0, 0);
    indexBuffer(m_hullIndices, ColorVolumeMeshes::kHullIndices);

    // Unbinding the vertex array first keeps later buffer binds out of the last array's recorded
    // state.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ColorVolumeGL::createPrograms()
{
    m_cubeProgram = buildProgram(ColorVolumeShaders::cube);
    m_lineProgram = buildProgram(ColorVolumeShaders::line);
    m_axisProgram = buildProgram(ColorVolumeShaders::axis);
    m_hullProgram = buildProgram(ColorVolumeShaders::hull);
}

void ColorVolumeGL::createFramebuffers()
{
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // m_samples is lowered to what the driver allows and stays lowered for later resizes. For
    // example, a request of 8 on a driver that allows 4 uses 4, and a driver reporting 0 gets
    // single-sample storage.
    m_samples = std::min(m_samples, static_cast<int>(maxSamples));

    glGenFramebuffers(1, &m_multisampleFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_multisampleFramebuffer);
    renderbuffer(m_multisampleColor, GL_RGBA32F, m_samples, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_multisampleColor);
    renderbuffer(m_multisampleDepth, GL_DEPTH_COMPONENT24, m_samples, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_multisampleDepth);
    // An incomplete framebuffer is only logged; drawing still goes ahead.
    if (!framebufferComplete())
        logMessage("Failed to create MSAA framebuffer!", LogLevel::error);

    glGenFramebuffers(1, &m_resolveFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer);
    glGenTextures(1, &m_resolveTexture);
    glBindTexture(GL_TEXTURE_2D, m_resolveTexture);
    // RGBA32F like the multisample colour, because a blit resolve needs matching formats, and the
    // read-back copies four floats per pixel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, m_width, m_height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_resolveTexture, 0);
    renderbuffer(m_resolveDepth, GL_DEPTH_COMPONENT24, 0, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_resolveDepth);
    if (!framebufferComplete())
        logMessage("Failed to complete OpenGL Framebuffer!", LogLevel::error);

    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Leaves the texture's CUDA registration alone, so callers must unregister it first, as
// resizeViewer and releaseViewer do.
void ColorVolumeGL::deleteFramebuffers()
{
    if (m_resolveTexture)
        glDeleteTextures(1, &m_resolveTexture);
    m_resolveTexture = 0;
    deleteRenderbuffer(m_resolveDepth);
    deleteRenderbuffer(m_multisampleColor);
    deleteRenderbuffer(m_multisampleDepth);
    deleteFramebuffer(m_multisampleFramebuffer);
    deleteFramebuffer(m_resolveFramebuffer);
}

// Registers each object only if it has no handle yet, so calling this again retries just the
// registrations that failed or were dropped. A refused registration leaves its handle null, which
// sends uploads or read-backs to the OpenGL path.
void ColorVolumeGL::registerInterop()
{
    if (!m_initialised)
        return;
    if (!m_bufferInterop) {
        const cudaError_t status = interopCall(
            cudaGraphicsGLRegisterBuffer(&m_bufferInterop, m_instanceBuffer, cudaGraphicsRegisterFlagsWriteDiscard));
        if (status != cudaSuccess) {
            m_bufferInterop = nullptr;
            reportInteropRefusal(status, "VBO");
        }
    }
    if (!m_textureInterop) {
        const cudaError_t status = interopCall(cudaGraphicsGLRegisterImage(&m_textureInterop, m_resolveTexture,
                                                                           GL_TEXTURE_2D,
                                                                           cudaGraphicsRegisterFlagsReadOnly));
        if (status != cudaSuccess) {
            m_textureInterop = nullptr;
            reportInteropRefusal(status, "FBO texture");
        }
    }
}

void ColorVolumeGL::unregisterInterop()
{
    if (m_bufferInterop)
        ONDRELLE_CHECK_CUDA(cudaGraphicsUnregisterResource(m_bufferInterop));
    if (m_textureInterop)
        ONDRELLE_CHECK_CUDA(cudaGraphicsUnregisterResource(m_textureInterop));
    m_bufferInterop = nullptr;
    m_textureInterop = nullptr;
}

void ColorVolumeGL::resizeViewer(int width, int height)
{
    // Nothing happens before initViewer or when the size is unchanged.
    if (!m_initialised || (width == m_width && height == m_height) || !makeCurrent())
        return;
    // Only the texture's registration follows the framebuffers; the instance buffer stays.
    const bool textureWasRegistered = m_textureInterop != nullptr;
    if (m_textureInterop)
        ONDRELLE_CHECK_CUDA(cudaGraphicsUnregisterResource(m_textureInterop));
    m_textureInterop = nullptr;
    deleteFramebuffers();
    m_width = width;
    m_height = height;
    createFramebuffers();
    // Registration runs again when the texture had one or when the buffer has none, so a resize
    // can also register a viewer that never called registerInterop.
    if (textureWasRegistered || !m_bufferInterop)
        registerInterop();
}

void ColorVolumeGL::uploadInstances(const void* hostInstances, std::size_t bytes, cudaStream_t glStream)
{
    // Bytes past the buffer's size are dropped; twice the buffer's size still writes only the
    // first kVoxelInstanceBufferBytes.
    bytes = std::min(bytes, kVoxelInstanceBufferBytes);
    if (!m_initialised || bytes == 0 || !makeCurrent())
        return;
    if (m_bufferInterop) {
        void* mapped = nullptr;
        std::size_t mappedBytes = 0;
        // Maps the buffer on glStream and copies the smaller of the requested and mapped sizes
        // into it.
        if (interopCall(cudaGraphicsMapResources(1, &m_bufferInterop, glStream)) == cudaSuccess) {
            const bool copied =
                interopCall(cudaGraphicsResourceGetMappedPointer(&mapped, &mappedBytes, m_bufferInterop)) ==
                    cudaSuccess &&
                interopCall(cudaMemcpyAsync(mapped, hostInstances, std::min(bytes, mappedBytes),
                                            cudaMemcpyHostToDevice, glStream)) == cudaSuccess;
            // Unmapped whether or not the copy worked, because OpenGL can't use the buffer while
            // it is mapped.
            ONDRELLE_CHECK_CUDA(cudaGraphicsUnmapResources(1, &m_bufferInterop, glStream));
            // Waits for the stream so the asynchronous copy from hostInstances has finished before
            // the caller regains that memory and OpenGL draws from the buffer.
            ONDRELLE_CHECK_CUDA(cudaStreamSynchronize(glStream));
            if (copied)
                return;
        }
    }
    // Reached when there is no registration or a CUDA step failed; the same bytes are then written
    // through OpenGL.
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), hostInstances);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ColorVolumeGL::renderVolume(int count, const Mat4& viewProjection, const GuiSettings& gui, float baseVoxelSize)
{
    if (!m_initialised || !makeCurrent())
        return;
    // count is limited to the number of instances the buffer holds, and a negative count becomes
    // 0.
    count = std::clamp(count, 0, static_cast<int>(kVoxelInstanceBufferBytes / sizeof(VoxelInstance)));

    glBindFramebuffer(GL_FRAMEBUFFER, m_multisampleFramebuffer);
    glViewport(0, 0, m_width, m_height);
    // The clear alpha is the clamped opacity raised to 1/2.2; an opacity of 0.5 clears to about
    // 0.73.
    glClearColor(0.2f, 0.2f, 0.2f, std::pow(std::clamp(gui.cubeBgOpacity, 0.0f, 1.0f), 1.0f / 2.2f));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Set once here, and used by every blended draw below.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The hull first, without depth test, so every frame starts from the same state (the test
    // stays on after the axes).
    glDisable(GL_DEPTH_TEST);
    glUseProgram(m_hullProgram);
    setViewProjection(m_hullProgram, viewProjection);
    // The hull's corners are those of the unit colour cube, before the model matrix centres and
    // scales it.
    glUniform3f(glGetUniformLocation(m_hullProgram, "uMinCorner"), 0.0f, 0.0f, 0.0f);
    glUniform3f(glGetUniformLocation(m_hullProgram, "uMaxCorner"), 1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    glLineWidth(1.5f);
    glBindVertexArray(m_hullArray);
    glDrawElements(GL_LINES, static_cast<GLsizei>(ColorVolumeMeshes::kHullIndices.size()), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_BLEND);

    glUseProgram(m_cubeProgram);
    setViewProjection(m_cubeProgram, viewProjection);
    glUniform1f(glGetUniformLocation(m_cubeProgram, "baseVoxelSize"), baseVoxelSize);
    // One cube mesh is drawn per uploaded instance, with depth testing and blending.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBindVertexArray(m_cubeArray);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(ColorVolumeMeshes::kCubeIndices.size()),
                            GL_UNSIGNED_INT, nullptr, count);
    glDisable(GL_BLEND);

    if (gui.cubeVertices) {
        glUseProgram(m_lineProgram);
        setViewProjection(m_lineProgram, viewProjection);
        glUniform1f(glGetUniformLocation(m_lineProgram, "baseVoxelSize"), baseVoxelSize);
        glUniform1i(glGetUniformLocation(m_lineProgram, "drawEachX"), kDisplacementLineEvery);
        glLineWidth(1.0f);
        // The lines are blended without writing depth, so draws that come after them are not
        // hidden behind them.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBindVertexArray(m_lineArray);
        // Each instance draws one two-vertex line.
        glDrawArraysInstanced(GL_LINES, 0, 2, count);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    glUseProgram(m_axisProgram);
    setViewProjection(m_axisProgram, viewProjection);
    glLineWidth(1.5f);
    glEnable(GL_BLEND);
    glBindVertexArray(m_axisArray);
    // The vertex count is the number of floats divided by the six floats per vertex.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ColorVolumeMeshes::kAxisVertices.size() / 6));
    glBindVertexArray(m_neutralArray);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ColorVolumeMeshes::kNeutralAxisVertices.size() / 6));
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_multisampleFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFramebuffer);
    // Copies colour only, so the resolve framebuffer's depth is never filled.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ColorVolumeGL::readbackImage(float* hostImage, cudaStream_t glStream)
{
    if (!m_initialised || !hostImage || !makeCurrent())
        return;
    if (m_textureInterop) {
        // Waits for OpenGL to finish drawing before CUDA maps the texture, so the copy reads the
        // finished image.
        glFinish();
        if (interopCall(cudaGraphicsMapResources(1, &m_textureInterop, glStream)) == cudaSuccess) {
            cudaArray_t array = nullptr;
            // Rows are packed tightly, at width times four floats each; a width of 512 gives 8192
            // bytes per row, and hostImage must hold that many bytes for every row.
            const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4 * sizeof(float);
            const bool copied =
                interopCall(cudaGraphicsSubResourceGetMappedArray(&array, m_textureInterop, 0, 0)) == cudaSuccess &&
                interopCall(cudaMemcpy2DFromArrayAsync(hostImage, rowBytes, array, 0, 0, rowBytes,
                                                       static_cast<std::size_t>(m_height), cudaMemcpyDeviceToHost,
                                                       glStream)) == cudaSuccess;
            ONDRELLE_CHECK_CUDA(cudaGraphicsUnmapResources(1, &m_textureInterop, glStream));
            ONDRELLE_CHECK_CUDA(cudaStreamSynchronize(glStream));
            if (copied)
                return;
        }
    }
    // The OpenGL fallback reads the same float RGBA rows from the resolve framebuffer, bottom row
    // first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFramebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_FLOAT, hostImage);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void ColorVolumeGL::releaseViewer()
{
    if (!m_initialised)
        return;
    // Cleared first, so a second release, or the destructor's release, returns at once.
    m_initialised = false;
    // Unregistered while the OpenGL objects still exist.
    unregisterInterop();
    // Without a usable context the objects went with it (or go when it is destroyed).
    if (!makeCurrent())
        return;
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    // glGetError returns any error still pending, so an error left over from earlier calls also
    // skips the deletion.
    if (glGetError() != GL_NO_ERROR || major < 3)
        return;
    // Bindings are reset to zero before deleting, so nothing stays bound to a deleted name.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    for (GLuint* array : {&m_cubeArray, &m_lineArray, &m_axisArray, &m_neutralArray, &m_hullArray})
        deleteArray(*array);
    for (GLuint* buffer : {&m_cubeVertices, &m_cubeIndices, &m_instanceBuffer, &m_lineVertices, &m_axisVertices,
                           &m_neutralVertices, &m_hullVertices, &m_hullIndices})
        deleteBuffer(*buffer);
    for (GLuint* program : {&m_cubeProgram, &m_lineProgram, &m_axisProgram, &m_hullProgram})
        deleteProgram(*program);
    deleteFramebuffers();
}

} // namespace Vexa

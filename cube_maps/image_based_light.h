// Image-based light from a sky: a specular chain prefiltered with the GGX distribution and
// the nine spherical-harmonics coefficients of its irradiance (cube_maps/irradiance_harmonics.h).
//
// Level i of n holds the sky as a surface of perceptual roughness r = i / (n − 1) reflects it
// (the levels "evenly map to roughness values from 0 to 1", as EXT_lights_image_based and the
// KHR_lights_environment draft ask; GGX's α = r², Burley's remapping). Each texel is the
// split-sum prefilter of Karis, "Real Shading in Unreal Engine 4" (SIGGRAPH 2013 course
// notes): with the normal, view and reflection taken as the texel's direction, half vectors
// are importance sampled from the GGX distribution D(h) = α² / (π ((n·h)² (α² − 1) + 1)²)
// (Walter et al., "Microfacet Models for Refraction through Rough Surfaces", EGSR 2007) on a
// Hammersley set, and the reflected light is weighted by n·l. Each sample reads the sky's mip
// level whose texels cover the sample's share of the lobe (Křivánek and Colbert, "Real-time
// Shading with Filtered Importance Sampling", EGSR 2008; GPU Gems 3, chapter 20), so that few
// samples give a smooth result. Level 0 is the sky resampled, unblurred.
#pragma once

#include "cube_maps/cube_directions.h"
#include "cube_maps/irradiance_harmonics.h"
#include "geometry/parallel_tasks.h"

#include <functional>
#include <string>
#include <vector>

struct ImageBasedLightRequest {
    // The side of the first specular level; each further level halves it (at least 1).
    int specularSide = 256;
    // The number of specular levels, 1 to the levels the side has.
    int levels = 6;
    // GGX samples for each texel of a rough level.
    int samples = 256;
    unsigned threads = allThreads;
    // Told after each level is made: levels done, of all.
    std::function<void(int done, int total)> progress;
};

struct ImageBasedLight {
    // specular[level]: the six faces of that level, GPU order, top row first.
    std::vector<LinearCube> specular;
    // The perceptual roughness each level stands for.
    std::vector<double> roughness;
    // The irradiance coefficients E_lm.
    Harmonics9 irradiance{};
};

// One level of the chain: the sky's chain (CubeChain of the sky) as a surface of that
// perceptual roughness reflects it, faces of that side.
LinearCube prefilteredLevel(const CubeChain& sky, int side, double roughness, int samples,
                            unsigned threads = allThreads);

// The roughness of level `level` of `levels`: level / (levels − 1), 0 for a single level.
double levelRoughness(int level, int levels);

// The light of the sky; an empty specular chain and the reason in problem when the sky's
// faces are not six squares of one side or the request is out of range (side 1 to 16384,
// levels 1 to the side's full chain, samples 1 to 65536).
struct ImageBasedLightOutcome {
    ImageBasedLight light;
    std::string problem;
};
// The sky is taken over: its faces become the first level of the chain the samples read.
ImageBasedLightOutcome bakeImageBasedLight(LinearCube sky, const ImageBasedLightRequest& request);

// A drawing call SDL turns down costs one log line naming the file drawn, however many frames
// keep drawing it. SDL refuses for real here: the pictures were made by one renderer and are
// drawn through another, on a 16-bit frame the filler cannot write, so skeletons and particles
// go to the renderer as geometry.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/particles/internal/particle_config.h"
#include "engine/core/particles/particle.h"
#include "engine/core/platform/assets.h"
#include "engine/core/scene/ref.h"
#include "engine/core/skeleton/skeleton.h"
#include "engine/sdl/node_drawing.h"
#include "engine/sdl/texture_cache.h"
#include "tests/engine/support/lines.h"
#include "tests/sdl/sdl_fixture.h"
#include "tests/support/shared_samples.h"

namespace engine::testing {
namespace {

class RendererRefusalTest : public SdlTest {};

TEST_F(RendererRefusalTest, EachRefusedFileIsLoggedOnceByNameNotEveryFrame) {
    GW_NEEDS_SAMPLES("skeleton-samples");
    Assets::instance().addSearchPath(gw_samples::folder("skeleton-samples") + "/coin-pro-4.0");
    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 16, SDL_PIXELFORMAT_RGB565);
    ASSERT_TRUE(other && frame);
    SDL_Renderer* maker = SDL_CreateSoftwareRenderer(other);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    ASSERT_TRUE(maker && renderer);
    {
        TextureCache textures(maker, true);  // not the renderer that draws
        std::string error;
        auto config = parseParticleConfig(
            "<plist><dict><key>maxParticles</key><integer>50</integer>"
            "<key>particleLifespan</key><real>5</real>"
            "<key>emissionRate</key><real>50</real>"
            "<key>startParticleSize</key><real>40</real></dict></plist>",
            &error);
        ASSERT_TRUE(config) << error;
        Retained<Node> root(Node::create());
        auto* coin = SkeletonAnimation::createWithFiles("coin-pro.json", "coin-pro.atlas", 1.0f);
        coin->setPosition(512, 384);
        root->addChild(coin);
        ParticleSystem* system = ParticleSystem::createWithConfig("squares.plist", config);
        system->setPosition(512, 384);
        root->addChild(system);
        const DrawTarget t = designTargetOn(frame, renderer, &textures);
        for (int f = 0; f < 5; ++f) {
            system->update(1.0f / 10);
            coin->update(1.0f / 10);
            drawTree(root.get(), t);
            SDL_RenderFlush(renderer);
        }
        ASSERT_GT(system->liveParticles(), 0);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyRenderer(maker);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(other);

    const auto refused = ::testing_support::linesContaining(trace(), "the renderer refused");
    ASSERT_EQ(refused.size(), 2u) << trace();
    EXPECT_NE(refused[0].find("skeleton \"coin-pro.json\": the renderer refused its triangles ("),
              std::string::npos)
        << refused[0];
    EXPECT_NE(
        refused[1].find("particle file \"squares.plist\": the renderer refused its squares ("),
        std::string::npos)
        << refused[1];
}

}  // namespace
}  // namespace engine::testing

#include "link/block_validation.h"
#include "link/ipc_channel.h"
#include "link/tile_iterator.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// Sound values in every field that is checked.
void makeSound(IPCBlock& block) {
    block.canvasWidth = 600;
    block.canvasHeight = 300;
    block.tile = {256, 512, 300, 600};
    block.newFaceSize = 512;
    std::memset(block.templateName, 0, sizeof block.templateName);
    std::strcpy(block.templateName, "Sky Box.ivr");
}

struct BadValue {
    const char* what;
    std::function<void(IPCBlock&)> spoil;
    const char* (*check)(const IPCBlock&);
};

const BadValue badValues[] = {
    {"zero width", [](IPCBlock& b) { b.canvasWidth = 0; }, checkCanvasSize},
    {"negative height", [](IPCBlock& b) { b.canvasHeight = -300; }, checkCanvasSize},
    {"width beyond a tile rectangle", [](IPCBlock& b) { b.canvasWidth = 32768; }, checkCanvasSize},
    {"tile checks the size too", [](IPCBlock& b) { b.canvasHeight = 40000; }, checkTile},
    {"tile right of the canvas",
     [](IPCBlock& b) {
         b.tile = {0, 512, 256, 601};
     },
     checkTile},
    {"tile below the canvas",
     [](IPCBlock& b) {
         b.tile = {256, 0, 301, 256};
     },
     checkTile},
    {"negative tile",
     [](IPCBlock& b) {
         b.tile = {-1, 0, 255, 256};
     },
     checkTile},
    {"tile wider than 256",
     [](IPCBlock& b) {
         b.tile = {0, 0, 256, 257};
     },
     checkTile},
    {"tile higher than 256",
     [](IPCBlock& b) {
         b.tile = {0, 0, 257, 256};
     },
     checkTile},
    {"empty tile",
     [](IPCBlock& b) {
         b.tile = {0, 0, 0, 0};
     },
     checkTile},
    {"reversed tile",
     [](IPCBlock& b) {
         b.tile = {256, 256, 0, 0};
     },
     checkTile},
    {"face size 0", [](IPCBlock& b) { b.newFaceSize = 0; }, checkNewFaceSize},
    {"face size 65535", [](IPCBlock& b) { b.newFaceSize = 65535; }, checkNewFaceSize},
    {"face size below 32", [](IPCBlock& b) { b.newFaceSize = 31; }, checkNewFaceSize},
    {"name without NUL",
     [](IPCBlock& b) { std::memset(b.templateName, 'a', sizeof b.templateName); },
     checkTemplateName},
    {"empty name", [](IPCBlock& b) { b.templateName[0] = 0; }, checkTemplateName},
    {"name with a folder", [](IPCBlock& b) { std::strcpy(b.templateName, "../../.ssh/id"); },
     checkTemplateName},
    {"absolute name", [](IPCBlock& b) { std::strcpy(b.templateName, "/etc/passwd"); },
     checkTemplateName},
    {"dot", [](IPCBlock& b) { std::strcpy(b.templateName, "."); }, checkTemplateName},
    {"dot dot", [](IPCBlock& b) { std::strcpy(b.templateName, ".."); }, checkTemplateName},
};

using BlockValidation = LinkTest;

} // namespace

TEST(BlockValidationValues, SoundValuesPassAtTheEdges) {
    auto owned = std::make_unique<IPCBlock>();
    IPCBlock& block = *owned;
    makeSound(block);
    EXPECT_EQ(checkTile(block), nullptr);
    EXPECT_EQ(checkNewFaceSize(block), nullptr);
    EXPECT_EQ(checkTemplateName(block), nullptr);
    EXPECT_EQ(templateName(block), "Sky Box.ivr");

    block.canvasWidth = block.canvasHeight = 32767;
    block.tile = {32512, 32512, 32767, 32767};
    EXPECT_EQ(checkTile(block), nullptr);
    block.canvasWidth = block.canvasHeight = 1;
    block.tile = {0, 0, 1, 1};
    EXPECT_EQ(checkTile(block), nullptr);
    block.newFaceSize = 32;
    EXPECT_EQ(checkNewFaceSize(block), nullptr);
    block.newFaceSize = 2048;
    EXPECT_EQ(checkNewFaceSize(block), nullptr);
    std::memset(block.templateName, 'n', sizeof block.templateName);
    block.templateName[259] = 0; // 259 bytes and the NUL: the longest name
    EXPECT_EQ(checkTemplateName(block), nullptr);
    EXPECT_EQ(templateName(block).size(), 259u);
    std::strcpy(block.templateName, "..sky..ivr");
    EXPECT_EQ(checkTemplateName(block), nullptr);
}

TEST(BlockValidationValues, BadValuesAreRefused) {
    for (const BadValue& bad : badValues) {
        SCOPED_TRACE(bad.what);
        auto block = std::make_unique<IPCBlock>();
        makeSound(*block);
        bad.spoil(*block);
        EXPECT_NE(bad.check(*block), nullptr);
    }
}

// A plug-in that writes nonsense: the editor refuses it before using it, tells the user and
// cancels, and the plug-in's next wait ends.
TEST_F(BlockValidation, HostilePeerValuesEndTheExchange) {
    for (const BadValue& bad : badValues) {
        SCOPED_TRACE(bad.what);
        shownTexts.clear();
        ChannelOpening editor = createChannel();
        ASSERT_TRUE(editor.channel) << editor.text;
        IPCChannel& channel = *editor.channel;
        const pid_t plugin = runPeer([&bad] {
            ChannelOpening opened = openChannel();
            if (!opened.channel || !opened.channel->waitToWrite()) {
                return 1;
            }
            IPCBlock& block = opened.channel->block();
            makeSound(block);
            block.command = cmdShift;
            bad.spoil(block);
            opened.channel->doneWriting();
            if (opened.channel->waitToWrite()) {
                return 2;
            }
            return opened.channel->block().command == cmdCancelled ? 0 : 3;
        });
        ASSERT_TRUE(channel.waitToRead());
        const char* text = bad.check(channel.block());
        ASSERT_NE(text, nullptr);
        channel.abandonExchange(text);
        EXPECT_EQ(joinPeer(plugin), 0);
        ASSERT_EQ(shownTexts.size(), 1u);
        EXPECT_EQ(shownTexts[0], text);
        EXPECT_NE(shownTexts[0].find("command cancelled"), std::string::npos);
    }
}

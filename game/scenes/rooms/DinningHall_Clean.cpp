#include "game/scenes/rooms/DinningHall_Clean.h"

#include "game/scenes/rooms/room_tools.h"
#include "game/shared/globals.h"

using namespace rooms;

namespace {

// The objects carry their container in the node tag.
constexpr int kBasketTag = 10;
constexpr int kBinTag = 20;
enum Container : int { kBin = 0, kBasket = 1 };

// clang-format off
constexpr ToolSpec kDiningTools[] = {
    // picture            anchor        z   rock  tip    offset      button icon         at        home        sound when picked  jet               jet at     sound while moving   work            arrow  park   keep   counts  check
    {"DH_Use_spray.png",  {0.5f, 0},    50, 0,    true,  {-40, 100}, "DH_ToolObj_1.png", {54, 59}, {960, 646}, "Mouth Spray.mp3", "fountain.plist", {16, 123}, nullptr,         0,     ToolWork::Foam, 30,    true,  false, false,  static_cast<DirtCheck>(&DinningHall_Clean::WaterSpred_Check)},
    {"DH_UseTowel.png",   {0.5f, 0.5f}, 50, 0,    false, {},         "DH_ToolObj_2.png", {54, 59}, {960, 525}, nullptr,           nullptr,          {},        "towel RUB.mp3", 0.79f, ToolWork::Fade, 30,    false, false, true,   static_cast<DirtCheck>(&DinningHall_Clean::Towel_Check)},
};
// clang-format on

// The rooms' bin, standing in its place from the start, lower and nearer the table.
ContainerSpec diningBin() {
    ContainerSpec bin = kRoomBin;
    bin.place = {947, 38};
    bin.slidesIn = false;
    bin.awayAfterOther = {1500, 38};
    bin.tag = kBinTag;
    bin.arrowAt = {962, 170};
    bin.landing = {{45, 68}, 71, 63, 0.6f};
    return bin;
}

const RoomPlan& diningPlan() {
    static const RoomPlan plan{
        .level = kLevelDiningHall,
        .containers =
            {
                diningBin(),
                {
                    .picture = "DH_Basket.png",
                    .front = "DH_Basket_Up.png",
                    .shadow = nullptr,
                    .shadowAt = {},
                    .place = {108, 60},
                    .slidesIn = false,
                    .away = {-500, 60},
                    .awayAfterOther = {-500, 60},
                    .tag = kBasketTag,
                    .arrowAt = {117, 155},
                    .sparkleAt = std::nullopt,  // at the basket
                    .landing = {{62, 22}, 114, 71, 0.8f},
                },
            },
        // clang-format off
        .waste = {
            {{"DH_BasketObj_%d.png", {
                {792, 408}, {272, 208}, {615, 246}, {738, 207}, {421, 246}, {698, 415},
                {550, 413}, {445, 406}, {447, 191}, {319, 175}, {542, 196}}}, kBasket},
            {{"DH_DustbeenObj_%d.png", {
                {263, 223}, {877, 405}, {719, 166}, {664, 207}, {349, 220}, {961, 425},
                {304, 214}, {518, 254}, {627, 175}, {454, 170}, {320, 258}, {726, 255},
                {386, 174}}}, kBin},
        },
        .dirt = {
            // The spray foams the stains; the towel wipes the same stains, foam and all.
            {{"DH_DurtTable_%d.png", {{568, 225}, {322, 201}, {409, 223}, {494, 177}, {611, 228},
                                      {24, 433}, {222, 401}, {42, 597}, {241, 489}, {143, 431}}},
             "DH_Bubbls.png"},
            {.items = {}, .overlay = nullptr, .sameItemsAsTool = DinningHall_Clean::kSpray},
        },
        // clang-format on
        .tools = kDiningTools,
        .toolBuildOrder = {},  // in tool order
        .buildOrder =
            {
                row::background("DH_BG.png"),
                row::picture("DH_Tabel.png", {512, 196}),
                row::dirtOf({DinningHall_Clean::kSpray}),
                row::wasteObjects(),
                row::containers(),
                row::toolTray(),
            },
        .quietAdListener = true,
        .handHintAtStart = false,
        .heldZOrder = 50,
        .stackedByIndex = true,
    };
    return plan;
}

}  // namespace

DinningHall_Clean::DinningHall_Clean() : Room_Clean(diningPlan()) {}

engine::Scene* DinningHall_Clean::createScene() {
    return createScreenScene<DinningHall_Clean>("DinningHall_Clean");
}

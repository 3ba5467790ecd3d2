#include "tools/placeholder_art/pictures.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "tools/placeholder_art/drawings.h"

namespace placeholder {
namespace {

using namespace palette;

// One row of the catalogue: the picture names it draws ('*' stands for any run of
// characters), what it is, how, and in which of its twin looks.
struct Entry {
    const char* pattern;
    const char* kind;
    Recipe recipe;
    Twin twin = Twin::Only;
    Color tint{0.6f, 0.6f, 0.62f, 1};
};

// Read from the top: the first row whose pattern fits the name draws the picture.
const std::vector<Entry>& catalogue() {
    static const std::vector<Entry> rows = {
        // Title screen
        {"MS_BG.png", "room", roomTitle},
        {"title_rays.png", "rays", rays},
        {"MS_Title.png", "title", titleBanner},
        {"MS_Dirt_*", "dirt", smudge},
        {"MS_Bean_*", "sweet", jellyBean},
        {"MS_Character.png", "character", character},
        {"MS_Character1.png", "character", character, Twin::On},
        {"MS_Play_Button.png", "play button", playButton},
        {"*sound_on*", "sound button", soundButton},
        {"*sound_off*", "sound button", soundButton, Twin::Off},
        {"Btn_Rate.png", "rate button", rateButton},
        {"Btn_more_app.png", "more-apps button", moreAppsButton},
        // Level map
        {"LS_Sky.png", "sky", sky},
        {"LS_GreenBG.png", "hills", hills},
        {"MS_house.png", "house", house},
        {"LS_Icon_Dirt_*", "map icon", mapIcon, Twin::Dirty},
        {"LS_Icon_Clean_*", "map icon", mapIcon, Twin::Clean},
        {"LS_up.png", "flowers", flowerStrip},
        {"LS_bush_front.png", "bush", bush},
        {"Home.png", "home button", homeButton},
        // In-level panel and hints
        {"Btn_setting.png", "settings button", gearButton},
        {"Btn_share.png", "share button", shareButton},
        {"Btn_Menu.png", "map button", mapButton},
        {"Hand_Indication.png", "hand", pointingHand},
        {"arrow.png", "arrow", arrowDown},
        {"CloseNormal.png", "probe", probe},
        // Every room: the bin and the tool tray
        {"KC_bin.png", "bin", bin},
        {"KC_binFront.png", "bin", binFront},
        {"KC_Sedow.png", "shadow", shadow},
        {"KC_Button.png", "tray button", trayButton},
        {"KC_ToolObj_1.png", "spray", sprayBottle, Twin::Only, kGreen},
        {"KC_Green _Dirt.png", "spray", sprayBottle, Twin::Only, kGreen},
        {"KC_ToolObj_2.png", "spray", sprayBottle, Twin::Only, kBlue},
        {"KC_Wall_spray.png", "spray", sprayBottle, Twin::Only, kBlue},
        {"KC_ToolObj_3.png", "duster", duster},
        {"KC_Use_dust_tool.png", "duster", duster},
        {"KC_ToolObj_4.png", "broom", broom},
        {"KC_Use_broom.png", "broom", broom},
        {"KC_ToolObj_5.png", "mop", mop},
        {"KC_Water_cleaner.png", "mop", mop},
        // Rooms
        {"BC_BG.png", "room", roomBathroom},
        {"BD_Backgrounds.png", "room", roomBedroom},
        {"KC_BG.png", "room", roomKitchen},
        {"*GreenDurt_*", "dirt", slime},
        {"*WallDurt_*", "dirt", wallStain},
        {"*WellDurt_*", "dirt", wallStain},
        {"*Web*", "dirt", cobweb},
        {"*WaterDurt_*", "dirt", puddle},
        {"BD_Water_*", "dirt", puddle},
        {"KC_Water_*", "dirt", puddle},
        {"*FoorDurt_*", "dirt", floorDirt},
        {"BD_Pencil_*", "dirt", scribble},
        {"*WestObj_*", "waste", waste},
        {"BD_DirtToy_*", "toy", toy, Twin::Dirty},
        {"BD_CleanToy_*", "toy", toy, Twin::Clean},
        {"BD_frame_2.png", "picture frame", pictureFrame, Twin::Dirty},
        {"BD_frame_*", "picture frame", pictureFrame},
        {"BD_lamp_2.png", "lamp", lamp, Twin::Off},
        {"BD_lamp_1.png", "lamp", lamp, Twin::On},
        {"BD_Table.png", "furniture", nightTable},
        {"BD_closet.png", "furniture", closet},
        {"BD_BED.png", "furniture", bed},
        // Dining hall
        {"DH_BG.png", "room", roomDining},
        {"DH_Tabel.png", "furniture", bigTable},
        {"DH_DurtTable_*", "dirt", tableStain},
        {"DH_Bubbls.png", "foam", foam},
        {"DH_BasketObj_*", "dish", tableware},
        {"DH_DustbeenObj_*", "waste", waste},
        {"DH_Basket.png", "basket", basket},
        {"DH_Basket_Up.png", "basket", basketRim},
        {"DH_ToolObj_1.png", "spray", sprayBottle, Twin::Only, kTeal},
        {"DH_Use_spray.png", "spray", sprayBottle, Twin::Only, kTeal},
        {"DH_ToolObj_2.png", "towel", towel},
        {"DH_UseTowel.png", "towel", towel},
        // Dish washing: the chooser, by hand, in the machine
        {"DP_bg.png", "room", roomChooser},
        {"DP_MACHINE_WASH.png", "machine", dishwasherLoaded},
        {"DP_HAND_WASH.png", "hands at a sink", handsAtSink},
        {"HD_Backgrounds.png", "room", roomSink},
        {"HD_dirtFloor_*", "dirt", sinkWater},
        {"HD_DurtPlate_*", "plate", plateTop},
        {"HD_dirt.png", "dirt", foodLeftovers},
        {"HD_Plate_*", "plate", plateSide},
        {"HD_basket.png", "rack", dishRack},
        {"HD_dishSoapDrop.png", "soap", soapDrop},
        {"HD_dishSoap*.png", "soap", soapBottle},
        {"HD_Drop .png", "soap", soapPuddle},
        {"HD_spongepnl.png", "sponge", spongeRack},
        {"HD_Usesponge.png", "sponge", sponge},
        {"HD_bubble_front.png", "bubble", bubble},
        {"DH_taps.png", "tap", faucet},
        {"DH_Blue.png", "tap", tapHandle},
        {"DH_read.png", "tap", tapHandle},
        {"MD_Backgrounds.png", "room", roomMachine},
        {"MD_Machine.png", "machine", dishwasher},
        {"MD_Machineup.png", "machine", machineRail},
        {"MD_Door_Opan.png", "machine", doorOpen},
        {"MD_Door_Close.png", "machine", doorClosed},
        {"MD_Door_Dummy.png", "probe", dropZone},
        {"MD_Basket.png", "basket", tub},
        {"MD_Basket_Up.png", "basket", tubRim},
        {"MD_*Dirt_Items_*", "dish", tableware, Twin::Dirty},
        {"MD_*Clean_Items_*", "dish", tableware, Twin::Clean},
        // Aquarium
        {"AC_Backgrounds.png", "room", roomAquarium},
        {"AC_taps1.png", "tap", wallTap},
        {"AC_taps2.png", "tap", wallTap, Twin::On},
        {"AC_table.png", "furniture", tankStand},
        {"AC_AquiramBack_part.png", "tank", tankBack},
        {"AC_AquiramWoter_Done.png", "water", tankWater},
        {"AC_AquiramSand.png", "tank", tankSand},
        {"AC_Aquiramup_glass.png", "tank", tankTopGlass},
        {"AC_Aquiram_FrontGlass.png", "tank", tankFrontGlass},
        {"AC_Green_1.png", "water button", waterButton},
        {"AC_Green_2.png", "water button", waterButton, Twin::On},
        {"AC_Red_1.png", "water button", waterButton},
        {"AC_Red_2.png", "water button", waterButton, Twin::On},
        {"AC_dirt1.png", "dirt", muckLump},
        {"AC_bin_dirt.png", "dirt", muckLump},
        {"AC_dirt*", "dirt", glassAlgae},
        {"AC_Aquiramcap_*", "lid", tankLid},
        {"AC_Cap_Thumb_*", "lid", tankLid},
        {"AC_Tooltable.png", "furniture", shelf},
        {"AC_Tool_1.png", "fish bowl", fishBowl},
        {"AC_ToolBowl_Up.png", "fish bowl", bowlRim},
        {"AC_Tool_2.png", "spray", sprayBottleLeft, Twin::Only, kPink},
        {"AC_Use_spray.png", "spray", sprayBottleLeft, Twin::Only, kPink},
        {"AC_Tool_3.png", "sponge", sponge},
        {"AC_Usesponge.png", "sponge", sponge},
        {"AC_Tool_4.png", "net", net},
        {"AC_Use_Net.png", "net", net},
        {"AC_Use_Front.png", "net", netFront},
        {"AC_Btn_*", "decoration button", decoButton},
        {"AC_Popup.png", "panel", popupPanel},
        {"AC_Sand_*", "sand decoration", sandDecor},
        {"AC_Sea_Use_*", "sea animal", seaAnimal},
        // Names the catalogue does not know yet, by the words in them
        {"*BG*", "room", roomPlain},
        {"*Background*", "room", roomPlain},
        {"*Btn*", "button", plainButton},
        {"*Button*", "button", plainButton},
        {"*Dirt*", "dirt", smudge},
        {"*Durt*", "dirt", smudge},
        {"*", "thing", thing},
    };
    return rows;
}

bool fits(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*')
        return fits(pattern + 1, name) || (*name != '\0' && fits(pattern, name + 1));
    return *pattern == *name && fits(pattern + 1, name + 1);
}

const Entry& entryFor(const std::string& name) {
    for (const Entry& e : catalogue())
        if (fits(e.pattern, name.c_str())) return e;
    return catalogue().back();
}

// The last number in the name: "BD_DirtToy_7.png" is the seventh toy.
int variantOf(const std::string& name) {
    int value = 1;
    for (size_t i = 0; i < name.size();) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            ++i;
            continue;
        }
        value = 0;
        for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
            value = value * 10 + (name[i] - '0');
    }
    return value;
}

// The colour of the screen a picture belongs to, by its prefix, for the pictures drawn in
// no colour of their own.
Color screenColor(const std::string& name) {
    struct Prefix {
        const char* text;
        Color color;
    };
    static const Prefix prefixes[] = {
        {"AC_", {0.05f, 0.6f, 0.68f, 1}},   {"BC_", {0.35f, 0.62f, 0.9f, 1}},
        {"BD_", {0.72f, 0.45f, 0.8f, 1}},   {"KC_", {0.94f, 0.6f, 0.2f, 1}},
        {"DH_", {0.75f, 0.38f, 0.25f, 1}},  {"HD_", {0.25f, 0.75f, 0.6f, 1}},
        {"MD_", {0.45f, 0.52f, 0.7f, 1}},   {"DP_", {0.9f, 0.78f, 0.25f, 1}},
        {"LS_", {0.38f, 0.72f, 0.32f, 1}},  {"MS_", {0.88f, 0.33f, 0.45f, 1}},
        {"Btn_", {0.98f, 0.75f, 0.15f, 1}},
    };
    for (const auto& p : prefixes)
        if (name.rfind(p.text, 0) == 0) return p.color;
    return {0.6f, 0.6f, 0.62f, 1};
}

}  // namespace

std::string kindOf(const std::string& name) {
    return entryFor(name).kind;
}

Canvas drawPicture(const std::string& name, int width, int height) {
    Canvas canvas(width, height);
    const Entry& entry = entryFor(name);
    // A dirty thing and its clean twin ("BD_DirtToy_1", "BD_CleanToy_1") share their dice,
    // and so their shape.
    std::string twin = name;
    for (const char* word : {"Dirt", "Clean"})
        if (auto at = twin.find(word); at != std::string::npos) twin.erase(at, std::strlen(word));
    Dice dice(twin);
    Look look;
    look.variant = variantOf(name);
    look.twin = entry.twin;
    look.dice = &dice;
    look.tint = entry.recipe == thing || entry.recipe == plainButton || entry.recipe == roomPlain
                    ? screenColor(name)
                    : entry.tint;
    // Pictures whose name carries the word say so themselves (a dirty twin of a new name).
    if (look.twin == Twin::Only && entry.recipe == thing &&
        (name.find("Dirt") != std::string::npos || name.find("Durt") != std::string::npos))
        look.twin = Twin::Dirty;
    // The tap handles and the aquarium's water buttons come in blue or green and red.
    if (name == "DH_read.png" || name.rfind("AC_Red_", 0) == 0) look.variant = 2;
    if (name == "DH_Blue.png" || name.rfind("AC_Green_", 0) == 0) look.variant = 1;
    entry.recipe(Pen(canvas), look);
    return canvas;
}

}  // namespace placeholder

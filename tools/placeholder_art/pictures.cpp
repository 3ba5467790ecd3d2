#include "tools/placeholder_art/pictures.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "tools/placeholder_art/drawings.h"

namespace placeholder {
namespace {

using namespace palette;

// One row of the catalogue: the picture names it draws ('*' stands for any run of
// characters), the recipe that draws them, in which of its twin looks, in what colour
// (none: the colour of the picture's screen) and which variant (0: the number in the name).
struct Entry {
    const char* pattern;
    Recipe recipe;
    Twin twin = Twin::Only;
    Color tint{0, 0, 0, 0};
    int variant = 0;
};

const Color kScreen{0, 0, 0, 0};

// Read from the top: the first row whose pattern fits the name draws the picture.
const std::vector<Entry>& catalogue() {
    static const std::vector<Entry> rows = {
        // Title screen
        {"MS_BG.png", roomTitle},
        {"title_rays.png", rays},
        {"MS_Title.png", titleBanner},
        {"MS_Dirt_*", smudge},
        {"MS_Bean_*", jellyBean},
        {"MS_Character.png", character},
        {"MS_Character1.png", character, Twin::On},
        {"MS_Play_Button.png", playButton},
        {"*sound_on*", soundButton},
        {"*sound_off*", soundButton, Twin::Off},
        {"Btn_Rate.png", rateButton},
        {"Btn_more_app.png", moreAppsButton},
        // Level map
        {"LS_Sky.png", sky},
        {"LS_GreenBG.png", hills},
        {"MS_house.png", house},
        {"LS_Icon_Dirt_*", mapIcon, Twin::Dirty},
        {"LS_Icon_Clean_*", mapIcon, Twin::Clean},
        {"LS_up.png", flowerStrip},
        {"LS_bush_front.png", bush},
        {"Home.png", homeButton},
        // In-level panel and hints
        {"Btn_setting.png", gearButton},
        {"Btn_share.png", shareButton},
        {"Btn_Menu.png", mapButton},
        {"Hand_Indication.png", pointingHand},
        {"arrow.png", arrowDown},
        {"CloseNormal.png", probe},
        // Every room: the bin and the tool tray
        {"KC_bin.png", bin},
        {"KC_binFront.png", binFront},
        {"KC_Sedow.png", shadow},
        {"KC_Button.png", trayButton},
        {"KC_ToolObj_1.png", sprayBottle, Twin::Only, kGreen},
        {"KC_Green _Dirt.png", sprayBottle, Twin::Only, kGreen},
        {"KC_ToolObj_2.png", sprayBottle, Twin::Only, kBlue},
        {"KC_Wall_spray.png", sprayBottle, Twin::Only, kBlue},
        {"KC_ToolObj_3.png", duster},
        {"KC_Use_dust_tool.png", duster},
        {"KC_ToolObj_4.png", broom},
        {"KC_Use_broom.png", broom},
        {"KC_ToolObj_5.png", mop},
        {"KC_Water_cleaner.png", mop},
        // Rooms
        {"BC_BG.png", roomBathroom},
        {"BD_Backgrounds.png", roomBedroom},
        {"KC_BG.png", roomKitchen},
        {"*GreenDurt_*", slime},
        {"*WallDurt_*", wallStain},
        {"*WellDurt_*", wallStain},
        {"*Web*", cobweb},
        {"*WaterDurt_*", puddle},
        {"BD_Water_*", puddle},
        {"KC_Water_*", puddle},
        {"*FoorDurt_*", floorDirt},
        {"BD_Pencil_*", scribble},
        {"*WestObj_*", waste},
        {"BD_DirtToy_*", toy, Twin::Dirty},
        {"BD_CleanToy_*", toy, Twin::Clean},
        {"BD_frame_2.png", pictureFrame, Twin::Crooked},
        {"BD_frame_*", pictureFrame},
        {"BD_lamp_2.png", lamp, Twin::Off},
        {"BD_lamp_1.png", lamp, Twin::On},
        {"BD_Table.png", nightTable},
        {"BD_closet.png", closet},
        {"BD_BED.png", bed},
        // Dining hall
        {"DH_BG.png", roomDining},
        {"DH_Tabel.png", bigTable},
        {"DH_DurtTable_*", tableStain},
        {"DH_Bubbls.png", foam},
        {"DH_BasketObj_*", tableware},
        {"DH_DustbeenObj_*", waste},
        {"DH_Basket.png", basket},
        {"DH_Basket_Up.png", basketRim},
        {"DH_ToolObj_1.png", sprayBottle, Twin::Only, kTeal},
        {"DH_Use_spray.png", sprayBottle, Twin::Only, kTeal},
        {"DH_ToolObj_2.png", towel},
        {"DH_UseTowel.png", towel},
        // Dish washing: the chooser, by hand, in the machine
        {"DP_bg.png", roomChooser},
        {"DP_MACHINE_WASH.png", dishwasherLoaded},
        {"DP_HAND_WASH.png", handsAtSink},
        {"HD_Backgrounds.png", roomSink},
        {"HD_dirtFloor_*", sinkWater},
        {"HD_DurtPlate_*", plateTop},
        {"HD_dirt.png", foodLeftovers},
        {"HD_Plate_*", plateSide},
        {"HD_basket.png", dishRack},
        {"HD_dishSoapDrop.png", soapDrop},
        {"HD_dishSoap*.png", soapBottle},
        {"HD_Drop .png", soapPuddle},
        {"HD_spongepnl.png", spongeRack},
        {"HD_Usesponge.png", sponge},
        {"HD_bubble_front.png", bubble},
        {"DH_taps.png", faucet},
        {"DH_Blue.png", tapHandle, Twin::Only, kScreen, 1},
        {"DH_read.png", tapHandle, Twin::Only, kScreen, 2},
        {"MD_Backgrounds.png", roomMachine},
        {"MD_Machine.png", dishwasher},
        {"MD_Machineup.png", machineRail},
        {"MD_Door_Opan.png", doorOpen},
        {"MD_Door_Close.png", doorClosed},
        {"MD_Door_Dummy.png", dropZone},
        {"MD_Basket.png", tub},
        {"MD_Basket_Up.png", tubRim},
        {"MD_*Dirt_Items_*", tableware, Twin::Dirty},
        {"MD_*Clean_Items_*", tableware, Twin::Clean},
        // Aquarium
        {"AC_Backgrounds.png", roomAquarium},
        {"AC_taps1.png", wallTap},
        {"AC_taps2.png", wallTap, Twin::On},
        {"AC_table.png", tankStand},
        {"AC_AquiramBack_part.png", tankBack},
        {"AC_AquiramWoter_Done.png", tankWater},
        {"AC_AquiramSand.png", tankSand},
        {"AC_Aquiramup_glass.png", tankTopGlass},
        {"AC_Aquiram_FrontGlass.png", tankFrontGlass},
        {"AC_Green_1.png", waterButton, Twin::Only, kScreen, 1},
        {"AC_Green_2.png", waterButton, Twin::On, kScreen, 1},
        {"AC_Red_1.png", waterButton, Twin::Only, kScreen, 2},
        {"AC_Red_2.png", waterButton, Twin::On, kScreen, 2},
        {"AC_dirt1.png", muckLump},
        {"AC_bin_dirt.png", muckLump},
        {"AC_dirt*", glassAlgae},
        {"AC_Aquiramcap_*", tankLid},
        {"AC_Cap_Thumb_*", tankLid},
        {"AC_Tooltable.png", shelf},
        {"AC_Tool_1.png", fishBowl},
        {"AC_ToolBowl_Up.png", bowlRim},
        {"AC_Tool_2.png", sprayBottleLeft, Twin::Only, kPink},
        {"AC_Use_spray.png", sprayBottleLeft, Twin::Only, kPink},
        {"AC_Tool_3.png", sponge},
        {"AC_Usesponge.png", sponge},
        {"AC_Tool_4.png", net},
        {"AC_Use_Net.png", net},
        {"AC_Use_Front.png", netFront},
        {"AC_Btn_*", decoButton},
        {"AC_Popup.png", popupPanel},
        {"AC_Sand_*", sandDecor},
        {"AC_Sea_Use_*", seaAnimal},
        // Names the catalogue does not know yet, by the words in them
        {"*BG*", roomPlain},
        {"*Background*", roomPlain},
        {"*Btn*", plainButton},
        {"*Button*", plainButton},
        {"*Dirt*", smudge},
        {"*Durt*", smudge},
        {"*", thing},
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
    look.variant = entry.variant != 0 ? entry.variant : variantOf(name);
    look.twin = entry.twin;
    look.dice = &dice;
    look.tint = entry.tint.a > 0 ? entry.tint : screenColor(name);
    // A name the catalogue does not know that carries the word is the dirty twin of a thing.
    if (entry.recipe == thing &&
        (name.find("Dirt") != std::string::npos || name.find("Durt") != std::string::npos))
        look.twin = Twin::Dirty;
    entry.recipe(Pen(canvas), look);
    return canvas;
}

}  // namespace placeholder

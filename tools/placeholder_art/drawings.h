#pragma once

#include "tools/placeholder_art/pen.h"

namespace placeholder {

// Which of a picture's looks to draw: the number in its name picks one of a kind's
// variants, and pictures that come in twins (dirty and clean, off and on, crooked and
// straight) say which twin. On also stands for pressed, and for an animation's second frame.
enum class Twin { Only, Dirty, Clean, Off, On, Crooked };

struct Look {
    int variant = 1;
    Twin twin = Twin::Only;
    Color tint{0.6f, 0.6f, 0.62f, 1};
    Dice* dice = nullptr;
    bool dirty() const { return twin == Twin::Dirty; }
    bool clean() const { return twin == Twin::Clean; }
    bool off() const { return twin == Twin::Off; }
};

// A drawing recipe: paints one kind of thing into the pen's box.
using Recipe = void (*)(const Pen& pen, const Look& look);

// The colours children know things by. Dirt is brown, grey or murky; toys, waste and the
// things of the game are bright, so the two never look alike.
namespace palette {
inline constexpr Color kRed{0.93f, 0.25f, 0.22f, 1}, kOrange{1, 0.58f, 0.1f, 1},
    kYellow{1, 0.84f, 0.12f, 1}, kGreen{0.28f, 0.76f, 0.3f, 1}, kBlue{0.2f, 0.55f, 0.95f, 1},
    kPurple{0.62f, 0.35f, 0.9f, 1}, kPink{1, 0.45f, 0.7f, 1}, kTeal{0.1f, 0.75f, 0.78f, 1},
    kWhite{1, 1, 1, 1}, kSkin{1, 0.82f, 0.66f, 1}, kSteel{0.78f, 0.82f, 0.86f, 1},
    kGlass{0.75f, 0.92f, 1, 0.35f}, kWater{0.3f, 0.62f, 0.95f, 0.55f};
inline constexpr Color kMud{0.43f, 0.3f, 0.16f, 0.85f}, kDarkMud{0.3f, 0.2f, 0.11f, 0.9f},
    kDust{0.52f, 0.5f, 0.46f, 0.8f}, kSlime{0.42f, 0.45f, 0.2f, 0.8f},
    kGraphite{0.32f, 0.32f, 0.36f, 0.9f}, kThread{0.62f, 0.62f, 0.65f, 0.95f};
}  // namespace palette

// Smudges of dirt over what is painted already (a muddy toy, a dirty plate).
void muddy(const Pen& pen, Dice& dice, int count);
// Small white four-pointed sparkles: something is clean.
void sparkles(const Pen& pen, Dice& dice, int count);

// Places and furniture.
void roomBathroom(const Pen&, const Look&);
void roomBedroom(const Pen&, const Look&);
void roomKitchen(const Pen&, const Look&);
void roomDining(const Pen&, const Look&);
void roomAquarium(const Pen&, const Look&);
void roomTitle(const Pen&, const Look&);
void roomChooser(const Pen&, const Look&);
void roomSink(const Pen&, const Look&);
void roomMachine(const Pen&, const Look&);
void roomPlain(const Pen&, const Look&);
void sky(const Pen&, const Look&);
void hills(const Pen&, const Look&);
void house(const Pen&, const Look&);
void flowerStrip(const Pen&, const Look&);
void bush(const Pen&, const Look&);
void mapIcon(const Pen&, const Look&);
void bed(const Pen&, const Look&);
void fishTank(const Pen&, const Look&);
void bathTub(const Pen&, const Look&);
void diningTable(const Pen&, const Look&);
void plateStack(const Pen&, const Look&);
void stove(const Pen&, const Look&);
void closet(const Pen&, const Look&);
void nightTable(const Pen&, const Look&);
void lamp(const Pen&, const Look&);
void pictureFrame(const Pen&, const Look&);
void bigTable(const Pen&, const Look&);
void bin(const Pen&, const Look&);
void binFront(const Pen&, const Look&);
void shadow(const Pen&, const Look&);
void basket(const Pen&, const Look&);
void basketRim(const Pen&, const Look&);
void dishRack(const Pen&, const Look&);
void dishwasher(const Pen&, const Look&);
void dishwasherLoaded(const Pen&, const Look&);
void machineRail(const Pen&, const Look&);
void doorOpen(const Pen&, const Look&);
void doorClosed(const Pen&, const Look&);
void dropZone(const Pen&, const Look&);
void tub(const Pen&, const Look&);
void tubRim(const Pen&, const Look&);
void handsAtSink(const Pen&, const Look&);
void sinkWater(const Pen&, const Look&);
void faucet(const Pen&, const Look&);
void tapHandle(const Pen&, const Look&);
void wallTap(const Pen&, const Look&);
void tankStand(const Pen&, const Look&);
void tankBack(const Pen&, const Look&);
void tankWater(const Pen&, const Look&);
void tankSand(const Pen&, const Look&);
void tankTopGlass(const Pen&, const Look&);
void tankFrontGlass(const Pen&, const Look&);
void tankLid(const Pen&, const Look&);
void shelf(const Pen&, const Look&);
void fishBowl(const Pen&, const Look&);
void bowlRim(const Pen&, const Look&);
void popupPanel(const Pen&, const Look&);

// Symbols, buttons and the title screen.
void playButton(const Pen&, const Look&);
void soundButton(const Pen&, const Look&);
void rateButton(const Pen&, const Look&);
void moreAppsButton(const Pen&, const Look&);
void homeButton(const Pen&, const Look&);
void gearButton(const Pen&, const Look&);
void mapButton(const Pen&, const Look&);
void shareButton(const Pen&, const Look&);
void plainButton(const Pen&, const Look&);
void waterButton(const Pen&, const Look&);
void decoButton(const Pen&, const Look&);
void trayButton(const Pen&, const Look&);
void pointingHand(const Pen&, const Look&);
void arrowDown(const Pen&, const Look&);
void probe(const Pen&, const Look&);
void rays(const Pen&, const Look&);
void titleBanner(const Pen&, const Look&);
void character(const Pen&, const Look&);
void jellyBean(const Pen&, const Look&);

// Tools, dirt and the things that are carried about.
void sprayBottle(const Pen&, const Look&);
void sprayBottleLeft(const Pen&, const Look&);
void sponge(const Pen&, const Look&);
void broom(const Pen&, const Look&);
void mop(const Pen&, const Look&);
void duster(const Pen&, const Look&);
void net(const Pen&, const Look&);
void netFront(const Pen&, const Look&);
void towel(const Pen&, const Look&);
void soapBottle(const Pen&, const Look&);
void soapDrop(const Pen&, const Look&);
void soapPuddle(const Pen&, const Look&);
void spongeRack(const Pen&, const Look&);
void smudge(const Pen&, const Look&);
void slime(const Pen&, const Look&);
void wallStain(const Pen&, const Look&);
void cobweb(const Pen&, const Look&);
void puddle(const Pen&, const Look&);
void scribble(const Pen&, const Look&);
void floorDirt(const Pen&, const Look&);
void muckLump(const Pen&, const Look&);
void glassAlgae(const Pen&, const Look&);
void foodLeftovers(const Pen&, const Look&);
void tableStain(const Pen&, const Look&);
void toy(const Pen&, const Look&);
void waste(const Pen&, const Look&);
void tableware(const Pen&, const Look&);
void plateTop(const Pen&, const Look&);
void plateSide(const Pen&, const Look&);
void bubble(const Pen&, const Look&);
void foam(const Pen&, const Look&);
void sandDecor(const Pen&, const Look&);
void seaAnimal(const Pen&, const Look&);
void thing(const Pen&, const Look&);

}  // namespace placeholder

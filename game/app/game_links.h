#pragma once

// Fills what the lower layers read but cannot include: the level table and the shell's links
// (the level map, the banner rule). Every entry runs it before the first screen; running it
// again restores the game's own table.
void linkGame();

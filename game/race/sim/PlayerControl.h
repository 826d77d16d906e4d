#pragma once
// The player's car: the game keys turned into steering, brake, shifts and
// the target; the speed the car is driven towards; the automatic gearbox;
// the steering and heading update, the sideways motion of a contact, the
// steering frame the painter shows, the steering slow-down; and the drive
// by itself after the finish. docs/driving.md gives the steering's design.
//
// Keys: brake 16; left 3 or 10; right 4 or 12; shift up and hop 6; target
// 2 or 14; nitro 8 or 1; items 11 or 5; item bar 15. The touch areas of the
// race screen come with the head-up display.
//
// Game thread only.
#include <cstdint>

namespace game {

class cEntity;

void updatePlayerCar(cEntity* car, std::int32_t dt);
void readPlayerInput(cEntity* car, std::int32_t dt);
bool isOnGround(const cEntity* car);
// The roadside profile of the side the car left the road on shakes it
// (column 11 of the profile at its segment).
bool isRoughSide(const cEntity* car);
// The automatic gearbox; `withShiftTimer` for the player's car.
void updateGear(cEntity* car, bool withShiftTimer);
std::int32_t getShiftPoint(const cEntity* car, std::int32_t gear, bool up);
std::int32_t getGearTargetSpeed(const cEntity* car);
void updateSteering(cEntity* car, std::int32_t dt);
void applySideMotion(cEntity* car, std::int32_t dt);
void updateSteerFrame(cEntity* car);
// The player's steering and gear-box statics as the car placed on the track
// finds them: the straight frame, no body-animation count, no steering
// held, no settle, no gear noted and no shift running.
void clearPlayerSteering();
void applySteerSlowdown(cEntity* car, std::int32_t angle);
// The three segments ahead of the car each bend less than 2 degrees.
bool straightAhead(const cEntity* car);
// The player's car met a wall in its move. On the ground, at least at
// `s_wallSpeedLow` and where the road ahead bends, it starts a side contact:
// `m_sideContact` is the side it is pushed to (+1 away from a wall on its
// left, -1 from one on its right) and the contact is active; the car then
// slides off the wall, pushed towards the middle, until it is back on the
// road or the road runs straight ahead (`updateSteering`, with a boost), it
// brakes to a stop or meets the other barrier, and leans back as it
// settles. The barrier strikes the car from that side (an impact; a crash
// instead, without the shove, when it is met fast and, by `heading`, the
// car's heading as it met it, turned hard towards it, as at an obstacle
// box), and the scrape costs an eighth of its speed. On a straight the wall only turns the car back.
void meetWall(cEntity* car, std::int32_t heading);

} // namespace game

/*
 * Runs the race presentation's share of a race's set-up in one call: the roadside, then the
 * scenery buffer from the race images, then the car painters.
 */
#include "game/racepaint/RacePresentation.h"

#include "game/framework/OrvelLibConfig.h"
#include "game/race/data/RaceImages.h"
#include "game/race/data/TrackData.h"
#include "game/racepaint/CarPainting.h"
#include "game/racepaint/RaceScene.h"
#include "game/racepaint/RoadBands.h"
#include "game/racepaint/RoadsideTrack.h"
#include "game/racepaint/RoadsideView.h"
#include "game/racepaint/SceneryBuffer.h"
#include "game/racepaint/SectionModels.h"
#include "game/racepaint/VergesAndWalls.h"

namespace game {

void setupRacePresentation() {
    setupRoadside();
    const RaceImageStatics& images = raceImageStatics();
    // A view width of zero or less falls back to the screen's width, so an unset width of 0 gives
    // a buffer as wide as the screen.
    const std::int32_t width =
        roadBandStatics().s_viewWidth > 0 ? roadBandStatics().s_viewWidth : screenWidth();
    setupScenery(images.s_sceneryPixels, images.s_sceneryWidth, images.s_sceneryHeight, width,
                 screenHeight());
    setupCarPainting();
}

} // namespace game

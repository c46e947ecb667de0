// The first game's tutorial: four prepared 2s raised above a dimmed board, a
// hand at the one tile to tap, then an arrow at the merge preview of the
// result. Its progress is the stored "tutorial", so it runs until finished once.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/singleton.h"
#include "engine/translations.h"

namespace tq {

class Tile;

// Lives on the tutorial overlay. A second copy keeps working beside the
// first; `instance` stays the first.
class Tutorial : public Singleton<Tutorial, SecondCopy::KeepFirst> {
  public:
    void awake() override;

    // Places the first step on the board as it stands.
    void tutorial_starter();
    void set_tiles();
    // The second step, once the prepared group has merged.
    void set_back_tiles();
    // Ends the tutorial for good.
    void finish_tutorial();

    // Move one tile's renderers between the board's layer and the raised one.
    static void make_front(Tile* tile);
    static void make_default(Tile* tile);
    static void make_front_text(Tile* tile);
    static void make_default_text(Tile* tile);

    // The step shown: 1 with the hand, 2 once `button` shows; 0 when the
    // overlay is not running.
    int step() const;

    // The board's column lists (Grid.gridTiles), not a copy.
    std::vector<std::vector<Tile*>>* gridTiles = nullptr;
    Object* hand = nullptr;
    Object* arrow = nullptr;
    Object* button = nullptr;  // shown in the second step; also the step marker
    Object* text_parent = nullptr;
    Object* bg = nullptr;
    Object* tut_text = nullptr;
    std::string tut_0 = N_("Tap 2 or more same number tiles to merge them!");
    std::string tut_1 = N_("Merge result is shown on upper right corner!");
    // The explanation box in each step (canvas units): its centre, its
    // height and its text's place in it. The second step's box is taller,
    // upwards, to hold the control under the text.
    float box_y[2] = {405, 455};
    float box_height[2] = {200, 300};
    float text_y[2] = {0, 70};

    // How the hand and the arrow sway so the eye finds them: each pointer's
    // first child moves this far from its rest and back, once per period.
    Vec3 hand_sway{0.12f, 0.12f, 0};
    Vec3 arrow_sway{0.12f, 0.12f, 0};
    float sway_period = 1.1f;

  private:
    // A pointer's sway: its routine and where its art rests.
    struct Motion {
        RoutineHandle routine;
        Vec3 rest;
        bool rest_known = false;
    };

    Tile* tile(int column, int row) const;
    void lay_out_box(int step);
    void point_at(Object* pointer, Vec3 world, Vec3 sway, Motion& motion);
    Routine sway(Object* art, Vec3 rest, Vec3 offset);

    Motion hand_motion_, arrow_motion_;
};

}  // namespace tq

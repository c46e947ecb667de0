#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/look.h"
#include "scene/palette.h"

namespace tq::scene {

using kit::child;
using kit::make_object;

namespace {

constexpr float kTileSize = 0.8f;  // with the default gaps: a pitch of 1.0 x 1.1
// The top row's centre and the backdrop's, in world units (150 canvas units
// each at 9:16). High enough that the power-up row's thumb-sized keys fit
// between the board and the banner, low enough to clear the top bar.
constexpr float kTopRowY = 3.7f;
constexpr float kBoardCentreY = kTopRowY - 3.85f;

// A board tile: the face and, in its upper right corner, the merge preview.
std::unique_ptr<Object> tile_template() {
    auto root = make_object("tile");
    Tile& t = root->add<Tile>();
    // Everything of a tile sits on the board's layer, behind the tutorial's
    // dimming; the tutorial raises single renderers in front of it.
    Object& bg = tile_face(*root, SortLayer::TileBg, SortLayer::TileBg, t.text);
    // High contrast's ring: light, a little wider than the face, drawn behind
    // it, so two neighbours of one colour still read as two.
    Object& outline = child(bg, "outline");
    outline.sprite = Sprite{palette::kTileText,
                            {kTileSize + 0.08f, kTileSize + 0.08f},
                            0.24f,
                            Shape::RoundedRect,
                            SortLayer::TileBg,
                            -1,
                            false};
    outline.set_active(false);
    t.outline = &outline;
    Object& preview = child(bg, "preview_text");
    preview.local_position = {0.33f, 0.285f, 0};
    preview.text =
        Text{"", palette::kPreviewText, 0.11f, TextAlign::Right, 0.4f, true, SortLayer::TileBg, 1};
    Object& close = child(bg, "close");
    close.local_position = {0.3f, 0.3f, 0};
    close.sprite =
        Sprite{palette::kClose, {0.22f, 0.22f}, 0.5f, Shape::Circle, SortLayer::TileBg, 2, false};
    Object& cross = child(close, "close_cross");
    cross.text = Text{"\u00d7", palette::kTileText,   0.14f, TextAlign::Center, 0.2f,
                      true,     SortLayer::TileLabel, 3};
    close.set_active(false);
    t.tile_bg = &bg;
    t.spriteRenderer = &bg;
    t.preview_text = &preview;
    t.close_go = &close;
    return root;
}

}  // namespace

Object& tile_face(Object& root, SortLayer face_layer, SortLayer label_layer, Object*& number_out) {
    Object& bg = child(root, "tile_bg");
    bg.sprite = Sprite{palette::kTileFallback,
                       {kTileSize, kTileSize},
                       0.2f,
                       Shape::RoundedRect,
                       face_layer,
                       0,
                       true};
    look::raise_tile(*bg.sprite);
    Object& number = child(bg, "text");
    number.local_position = {0, -0.01f, 0};
    number.text =
        Text{"", palette::kTileText, 0.24f, TextAlign::Center, 0.68f, true, label_layer, 1};
    number_out = &number;
    return bg;
}

void build_board(Scene& scene, Grid& grid, GameManager& gm) {
    // The board container sits at the world origin and shrinks with the layout.
    auto board = make_object("board");
    board->add_tag("scale");
    Object& tiles_parent = scene.add_root(std::move(board));
    Object& backdrop = child(tiles_parent, "board_backdrop");
    backdrop.local_position = {0, kBoardCentreY, 0};
    backdrop.sprite = Sprite{palette::kBoard,
                             {6.25f, 9.15f},
                             0.05f,
                             Shape::RoundedRect,
                             SortLayer::Background,
                             0,
                             false};
    tiles_parent.clip = Object::ClipArea{{0, kBoardCentreY}, {6.25f, 9.15f}};

    auto marker = make_object("first_item_pos");
    marker->local_position = {-250, kTopRowY * 100, 0};
    gm.first_item_pos = &scene.add_root(std::move(marker));

    grid.gridTileGO = tile_template;
    grid.tiles_parent = &tiles_parent;
}

}  // namespace tq::scene
